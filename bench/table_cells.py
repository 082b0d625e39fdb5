# A table of 15000 rows by 100 columns written cell by cell (row, column),
# then every cell read back by (row, column) and summed.
def main():
    table = [[None] * 100 for _ in range(15000)]
    for r in range(1, 15001):
        for c in range(1, 101):
            table[r - 1][c - 1] = r * c
    total = 0
    for r in range(1, 15001):
        for c in range(1, 101):
            total += table[r - 1][c - 1]
    print(f"sum {total}")
    print(f"cell {table[776][54]}")


main()
