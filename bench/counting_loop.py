# Sum of i*3+1 for i = 1 .. 5000000, and how many of those values exceed 7500000.
def main():
    total = 0
    count = 0
    for i in range(1, 5000001):
        value = i * 3 + 1
        total += value
        if value > 7500000:
            count += 1
    print(f"sum {total}")
    print(f"count {count}")


main()
