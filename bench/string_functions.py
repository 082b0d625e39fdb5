# Many short strings, each cut from the left, the right and the middle,
# searched, replaced in, upper-cased and measured.
def main():
    total = 0
    new = upper = middle = ""
    for i in range(1, 300001):
        text = f"item-{i}-of-list"
        head = text[:6]
        tail = text[-4:]
        middle = text[5:8]
        at = text.find("-of", 5) + 1
        new = text.replace("-", "_")
        upper = head.upper()
        total = total + len(head) + len(tail) + len(middle) + at + len(new) + len(upper)
    print(f"sum {total}")
    print(f"last {new} {upper} {middle}")


main()
