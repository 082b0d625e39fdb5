# Appends "ab" to a string 8000000 times.
def main():
    s = ""
    for i in range(1, 8000001):
        s += "ab"
    print(f"length {len(s)}")
    print(f"tail {s[-4:]}")


main()
