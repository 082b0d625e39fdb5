# Sum of i*3+1 for i = 1 .. 5000000, and how many of those values exceed 7500000.
proc main {} {
    set total 0
    set count 0
    for {set i 1} {$i <= 5000000} {incr i} {
        set value [expr {$i * 3 + 1}]
        incr total $value
        if {$value > 7500000} {
            incr count
        }
    }
    puts "sum $total"
    puts "count $count"
}
main
