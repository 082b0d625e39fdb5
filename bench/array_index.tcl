# Builds an array of 1500000 elements by index, then sums it by index.
proc main {} {
    set a {}
    for {set i 1} {$i <= 1500000} {incr i} {
        lappend a [expr {$i * 2}]
    }
    set total 0
    for {set i 1} {$i <= 1500000} {incr i} {
        incr total [lindex $a [expr {$i - 1}]]
    }
    puts "sum $total"
    puts "count [llength $a]"
    puts "last [lindex $a 1499999]"
}
main
