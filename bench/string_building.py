# Appends "ab" to a string 100000 times.
def main():
    s = ""
    for i in range(1, 100001):
        s += "ab"
    print(f"length {len(s)}")
    print(f"tail {s[-4:]}")


main()
