-- A file of 600000 lines written, read, cut into lines and each line cut at
-- its commas; the second fields are summed. The file goes to the folder
-- named by LUMORA_HOME.
local path = (os.getenv("LUMORA_HOME") or ".") .. "/bench_lines.txt"
local parts = {"line1,1,x"}
for i = 2, 600000 do
    parts[i] = "line" .. i .. "," .. (i % 1000) .. ",x"
end
-- Every line of the file ends with a line break, so the last part is empty.
local f = assert(io.open(path, "wb"))
f:write(table.concat(parts, "\r\n"), "\r\n")
f:close()
f = assert(io.open(path, "rb"))
local read = f:read("a")
f:close()
local lines = {}
for line in (read):gmatch("(.-)\r\n") do
    lines[#lines + 1] = line
end
local total = 0
local fields = {}
for i = 1, #lines do
    fields = {}
    for field in lines[i]:gmatch("[^,]*") do
        fields[#fields + 1] = field
    end
    total = total + tonumber(fields[2])
end
print("lines " .. #lines)
print("sum " .. total)
print("last " .. fields[1])
os.remove(path)
