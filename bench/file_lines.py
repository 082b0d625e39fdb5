# A file of 600000 lines written, read, cut into lines and each line cut at
# its commas; the second fields are summed. The file goes to the folder
# named by LUMORA_HOME.
import os


def main():
    path = os.path.join(os.environ.get("LUMORA_HOME", "."), "bench_lines.txt")
    text = "line1,1,x"
    for i in range(2, 600001):
        text += f"\r\nline{i},{i % 1000},x"
    # Every line of the file ends with a line break, so the last part is empty.
    with open(path, "w", newline="") as f:
        f.write(text + "\r\n")
    with open(path, newline="") as f:
        read = f.read()
    lines = read.split("\r\n")
    count = len(lines) - 1
    total = 0
    fields = []
    for i in range(count):
        fields = lines[i].split(",")
        total = total + int(fields[1])
    print(f"lines {count}")
    print(f"sum {total}")
    print(f"last {fields[0]}")
    os.remove(path)


main()
