# Sorts 800000 numbers made by a linear congruential generator.
proc main {} {
    set x 1
    set a {}
    for {set i 0} {$i < 800000} {incr i} {
        set x [expr {($x * 75 + 74) % 65537}]
        lappend a $x
    }
    set a [lsort -integer $a]
    puts "first [lindex $a 0]"
    puts "middle [lindex $a 399999]"
    puts "last [lindex $a 799999]"
}
main
