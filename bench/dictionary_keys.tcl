# Writes 300000 keys into a dictionary (keys ignore letter case), then reads them all.
proc main {} {
    set d [dict create]
    for {set i 1} {$i <= 300000} {incr i} {
        dict set d [string tolower "k$i"] $i
    }
    set total 0
    for {set i 1} {$i <= 300000} {incr i} {
        incr total [dict get $d [string tolower "k$i"]]
    }
    puts "sum $total"
    puts "k77777 [dict get $d [string tolower K77777]]"
}
main
