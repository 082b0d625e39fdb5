# Sorts 800000 numbers made by a linear congruential generator.
def main():
    x = 1
    a = []
    for i in range(800000):
        x = (x * 75 + 74) % 65537
        a.append(x)
    a.sort()
    print(f"first {a[0]}")
    print(f"middle {a[399999]}")
    print(f"last {a[799999]}")


main()
