# A table of 15000 rows by 100 columns written cell by cell (row, column),
# then every cell read back by (row, column) and summed.
proc main {} {
    for {set r 1} {$r <= 15000} {incr r} {
        for {set c 1} {$c <= 100} {incr c} {
            set table($r,$c) [expr {$r * $c}]
        }
    }
    set total 0
    for {set r 1} {$r <= 15000} {incr r} {
        for {set c 1} {$c <= 100} {incr c} {
            incr total $table($r,$c)
        }
    }
    puts "sum $total"
    puts "cell $table(777,55)"
}
main
