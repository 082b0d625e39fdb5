# Every run of digits in about 10 MB of text replaced by "#".
proc main {} {
    set text "abc123 def4567 ghi89 jkl0 mno 12 pqr345678"
    for {set i 0} {$i < 18} {incr i} {
        set text "$text\r\n$text"
    }
    regsub -all {[0-9]+} $text "#" result
    puts "before [string length $text]"
    puts "after [string length $result]"
    puts "head [string range $result 0 23]"
}
main
