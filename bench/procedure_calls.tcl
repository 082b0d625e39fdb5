# 4000000 calls of a procedure with two parameters and a local variable.
proc weigh {a b} {
    set product [expr {$a * $b}]
    return [expr {$product % 7 + $a}]
}
proc main {} {
    set total 0
    for {set i 1} {$i <= 4000000} {incr i} {
        set total [expr {$total + [weigh $i 3]}]
    }
    puts "sum $total"
}
main
