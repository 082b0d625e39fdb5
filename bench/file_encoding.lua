-- About 20 MB of text written in Shift-JIS (CP932), read, written in UTF-8
-- and read back. The files go to the folder named by LUMORA_HOME. Lua has
-- no code page conversion: the characters of this text are converted by
-- table.
local toSjis = {
    ["漢"] = "\x8A\xBF", ["字"] = "\x8E\x9A", ["か"] = "\x82\xA9",
    ["な"] = "\x82\xC8", ["カ"] = "\x83\x4A", ["ナ"] = "\x83\x69",
}
local fromSjis = {}
for k, v in pairs(toSjis) do fromSjis[v] = k end

local function writeFile(path, bytes)
    local f = assert(io.open(path, "wb"))
    f:write(bytes)
    f:close()
end
local function readFile(path)
    local f = assert(io.open(path, "rb"))
    local bytes = f:read("a")
    f:close()
    return bytes
end
local function utf8Length(s)
    return utf8.len(s)
end

local home = os.getenv("LUMORA_HOME") or "."
local sjis = home .. "/bench_sjis.txt"
local utf8path = home .. "/bench_utf8.txt"
local text = "漢字かなカナ漢字かなカナ ABC 0123456789"
for i = 1, 19 do
    text = text .. "\r\n" .. text
end
writeFile(sjis, (string.gsub(text .. "\r\n", "[\xE3-\xE9][\x80-\xBF][\x80-\xBF]", toSjis)))
local read = string.gsub(readFile(sjis), "[\x81-\x9F\xE0-\xFC].", fromSjis)
writeFile(utf8path, read)
local back = readFile(utf8path)
print("chars " .. utf8Length(back))
print(back == text .. "\r\n" and "same yes" or "same no")
os.remove(sjis)
os.remove(utf8path)
