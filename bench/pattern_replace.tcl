# Every run of digits in about 4 MB of text replaced by "#".
proc main {} {
    set text "abc123 def4567 ghi89 jkl0 pq12"
    for {set i 0} {$i < 17} {incr i} {
        set text "$text\r\n$text"
    }
    regsub -all {[0-9]+} $text "#" result
    puts "before [string length $text]"
    puts "after [string length $result]"
    puts "head [string range $result 0 22]"
}
main
