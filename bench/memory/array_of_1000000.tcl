# An array of 1,000,000 short numbers written by index and read once.
proc main {} {
    set a {}
    for {set i 1} {$i <= 1000000} {incr i} {
        lappend a [expr {$i % 997}]
    }
    puts "count [llength $a]"
    puts "middle [lindex $a 499999]"
}
main
