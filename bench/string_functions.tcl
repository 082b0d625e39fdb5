# 100000 times: the first 9 characters, the position of "fox", a replacement.
proc main {} {
    set total 0
    set text "the quick brown fox jumps over the lazy dog"
    set new ""
    for {set i 1} {$i <= 100000} {incr i} {
        set head [string range $text 0 8]
        set at [expr {[string first "fox" $text 0] + 1}]
        set new [string map {quick slow} $head]
        set total [expr {$total + $at + [string length $new]}]
    }
    puts "sum $total"
    puts "last $new"
}
main
