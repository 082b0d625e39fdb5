# Appends "ab" to a string 8000000 times.
proc main {} {
    set s ""
    for {set i 1} {$i <= 8000000} {incr i} {
        append s ab
    }
    puts "length [string length $s]"
    puts "tail [string range $s end-3 end]"
}
main
