# Many short strings, each cut from the left, the right and the middle,
# searched, replaced in, upper-cased and measured.
proc main {} {
    set total 0
    for {set i 1} {$i <= 300000} {incr i} {
        set text "item-$i-of-list"
        set head [string range $text 0 5]
        set tail [string range $text end-3 end]
        set middle [string range $text 5 7]
        set at [expr {[string first "-of" $text 5] + 1}]
        set new [string map {- _} $text]
        set upper [string toupper $head]
        set total [expr {$total + [string length $head] + [string length $tail] +
            [string length $middle] + $at + [string length $new] + [string length $upper]}]
    }
    puts "sum $total"
    puts "last $new $upper $middle"
}
main
