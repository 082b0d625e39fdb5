# Builds an array of 1500000 elements by index, then sums it by index.
def main():
    a = []
    for i in range(1, 1500001):
        a.append(i * 2)
    total = 0
    for i in range(1, 1500001):
        total += a[i - 1]
    print(f"sum {total}")
    print(f"count {len(a)}")
    print(f"last {a[1499999]}")


main()
