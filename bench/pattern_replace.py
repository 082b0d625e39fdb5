# Every run of digits in about 10 MB of text replaced by "#".
import re


def main():
    text = "abc123 def4567 ghi89 jkl0 mno 12 pqr345678"
    for i in range(18):
        text = text + "\r\n" + text
    result = re.sub("[0-9]+", "#", text)
    print(f"before {len(text)}")
    print(f"after {len(result)}")
    print(f"head {result[:24]}")


main()
