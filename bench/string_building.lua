-- Appends "ab" to a string 8000000 times (through a buffer, as Lua builds
-- long strings).
local parts = {}
for i = 1, 8000000 do
    parts[#parts + 1] = "ab"
end
local s = table.concat(parts)
print("length " .. #s)
print("tail " .. s:sub(-4))
