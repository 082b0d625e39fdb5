# Every run of digits in about 4 MB of text replaced by "#".
import re


def main():
    text = "abc123 def4567 ghi89 jkl0 pq12"
    for i in range(17):
        text = text + "\r\n" + text
    result = re.sub("[0-9]+", "#", text)
    print(f"before {len(text)}")
    print(f"after {len(result)}")
    print(f"head {result[:23]}")


main()
