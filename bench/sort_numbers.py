# Sorts 100000 numbers made by a linear congruential generator.
def main():
    x = 1
    a = []
    for i in range(100000):
        x = (x * 75 + 74) % 65537
        a.append(x)
    a.sort()
    print(f"first {a[0]}")
    print(f"middle {a[49999]}")
    print(f"last {a[99999]}")


main()
