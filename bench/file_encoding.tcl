# About 20 MB of text written in Shift-JIS (CP932), read, written in UTF-8
# and read back. The files go to the folder named by LUMORA_HOME.
encoding system utf-8
proc writeText {path encoding text} {
    set f [open $path w]
    fconfigure $f -encoding $encoding -translation lf
    puts -nonewline $f $text
    close $f
}
proc readText {path encoding} {
    set f [open $path r]
    fconfigure $f -encoding $encoding -translation lf
    set text [read $f]
    close $f
    return $text
}
proc main {} {
    global env
    set home [expr {[info exists env(LUMORA_HOME)] ? $env(LUMORA_HOME) : "."}]
    set sjis [file join $home bench_sjis.txt]
    set utf8 [file join $home bench_utf8.txt]
    set text "漢字かなカナ漢字かなカナ ABC 0123456789"
    for {set i 0} {$i < 19} {incr i} {
        set text "$text\r\n$text"
    }
    writeText $sjis cp932 "$text\r\n"
    set read [readText $sjis cp932]
    writeText $utf8 utf-8 $read
    set back [readText $utf8 utf-8]
    puts "chars [string length $back]"
    puts [expr {$back eq "$text\r\n" ? "same yes" : "same no"}]
    file delete $sjis $utf8
}
main
