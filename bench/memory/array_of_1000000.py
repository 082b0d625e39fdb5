# An array of 1,000,000 short numbers written by index and read once.
def main():
    a = []
    for i in range(1, 1000001):
        a.append(i % 997)
    print(f"count {len(a)}")
    print(f"middle {a[499999]}")


main()
