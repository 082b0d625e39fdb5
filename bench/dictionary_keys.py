# Writes 300000 keys into a dictionary (keys ignore letter case), then reads them all.
def main():
    d = {}
    for i in range(1, 300001):
        d[f"k{i}".casefold()] = i
    total = 0
    for i in range(1, 300001):
        total += d[f"k{i}".casefold()]
    print(f"sum {total}")
    print(f"k77777 {d['K77777'.casefold()]}")


main()
