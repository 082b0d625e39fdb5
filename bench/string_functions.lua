-- 100000 times: the first 9 characters, the position of "fox", a replacement.
local total = 0
local text = "the quick brown fox jumps over the lazy dog"
local new = ""
for i = 1, 100000 do
    local head = text:sub(1, 9)
    local at = (text:find("fox", 1, true) or 0)
    new = head:gsub("quick", "slow")
    total = total + at + #new
end
print("sum " .. total)
print("last " .. new)
