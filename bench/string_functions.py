# 100000 times: the first 9 characters, the position of "fox", a replacement.
def main():
    total = 0
    text = "the quick brown fox jumps over the lazy dog"
    new = ""
    for i in range(1, 100001):
        head = text[:9]
        at = text.find("fox", 0) + 1
        new = head.replace("quick", "slow")
        total = total + at + len(new)
    print(f"sum {total}")
    print(f"last {new}")


main()
