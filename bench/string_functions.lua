-- Many short strings, each cut from the left, the right and the middle,
-- searched, replaced in, upper-cased and measured.
local total = 0
local new, upper, middle = "", "", ""
for i = 1, 300000 do
    local text = "item-" .. i .. "-of-list"
    local head = text:sub(1, 6)
    local tail = text:sub(-4)
    middle = text:sub(6, 8)
    local at = text:find("-of", 6, true) or 0
    new = text:gsub("-", "_")
    upper = head:upper()
    total = total + #head + #tail + #middle + at + #new + #upper
end
print("sum " .. total)
print("last " .. new .. " " .. upper .. " " .. middle)
