# About 20 MB of text written in Shift-JIS (CP932), read, written in UTF-8
# and read back. The files go to the folder named by LUMORA_HOME.
import os


def main():
    home = os.environ.get("LUMORA_HOME", ".")
    sjis = os.path.join(home, "bench_sjis.txt")
    utf8 = os.path.join(home, "bench_utf8.txt")
    text = "漢字かなカナ漢字かなカナ ABC 0123456789"
    for i in range(19):
        text = text + "\r\n" + text
    with open(sjis, "wb") as f:
        f.write((text + "\r\n").encode("cp932"))
    with open(sjis, "rb") as f:
        read = f.read().decode("cp932")
    with open(utf8, "wb") as f:
        f.write(read.encode("utf-8"))
    with open(utf8, "rb") as f:
        back = f.read().decode("utf-8")
    print(f"chars {len(back)}")
    print("same yes" if back == text + "\r\n" else "same no")
    os.remove(sjis)
    os.remove(utf8)


main()
