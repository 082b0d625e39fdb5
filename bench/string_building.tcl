# Appends "ab" to a string 100000 times.
proc main {} {
    set s ""
    for {set i 1} {$i <= 100000} {incr i} {
        append s ab
    }
    puts "length [string length $s]"
    puts "tail [string range $s end-3 end]"
}
main
