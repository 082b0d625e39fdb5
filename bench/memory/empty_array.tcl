# The same run as array_of_1000000 without the array: the interpreter's own
# memory, taken away from that run's.
proc main {} {
    set a {}
    puts "count [llength $a]"
}
main
