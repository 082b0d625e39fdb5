# Sum of i*3+1 for i = 1 .. 1000000, and how many of those values exceed 1500000.
proc main {} {
    set total 0
    set count 0
    for {set i 1} {$i <= 1000000} {incr i} {
        set value [expr {$i * 3 + 1}]
        incr total $value
        if {$value > 1500000} {
            incr count
        }
    }
    puts "sum $total"
    puts "count $count"
}
main
