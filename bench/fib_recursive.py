# fib(33) by a recursive function.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


print(f"fib {fib(33)}")
