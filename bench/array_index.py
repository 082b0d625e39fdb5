# Builds an array of 100000 elements by index, then sums it by index.
def main():
    a = []
    for i in range(1, 100001):
        a.append(i * 2)
    total = 0
    for i in range(1, 100001):
        total += a[i - 1]
    print(f"sum {total}")
    print(f"count {len(a)}")
    print(f"last {a[99999]}")


main()
