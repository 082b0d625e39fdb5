# A file of 600000 lines written, read, cut into lines and each line cut at
# its commas; the second fields are summed. The file goes to the folder
# named by LUMORA_HOME.
proc main {} {
    global env
    set home [expr {[info exists env(LUMORA_HOME)] ? $env(LUMORA_HOME) : "."}]
    set path [file join $home bench_lines.txt]
    set text "line1,1,x"
    for {set i 2} {$i <= 600000} {incr i} {
        append text "\r\n" "line$i,[expr {$i % 1000}],x"
    }
    # Every line of the file ends with a line break, so the last part is empty.
    set f [open $path w]
    fconfigure $f -translation binary
    puts -nonewline $f "$text\r\n"
    close $f
    set f [open $path r]
    fconfigure $f -translation binary
    set read [read $f]
    close $f
    set lines [split [string map {"\r\n" "\n"} $read] "\n"]
    set count [expr {[llength $lines] - 1}]
    set total 0
    set fields {}
    for {set i 0} {$i < $count} {incr i} {
        set fields [split [lindex $lines $i] ","]
        incr total [lindex $fields 1]
    }
    puts "lines $count"
    puts "sum $total"
    puts "last [lindex $fields 0]"
    file delete $path
}
main
