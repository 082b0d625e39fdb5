# 4000000 calls of a function with two parameters and a local variable.
def weigh(a, b):
    product = a * b
    return product % 7 + a


def main():
    total = 0
    for i in range(1, 4000001):
        total = total + weigh(i, 3)
    print(f"sum {total}")


main()
