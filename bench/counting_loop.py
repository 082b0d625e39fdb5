# Sum of i*3+1 for i = 1 .. 1000000, and how many of those values exceed 1500000.
def main():
    total = 0
    count = 0
    for i in range(1, 1000001):
        value = i * 3 + 1
        total += value
        if value > 1500000:
            count += 1
    print(f"sum {total}")
    print(f"count {count}")


main()
