-- Sum of i*3+1 for i = 1 .. 5000000, and how many of those values exceed 7500000.
local total = 0
local count = 0
for i = 1, 5000000 do
    local value = i * 3 + 1
    total = total + value
    if value > 7500000 then
        count = count + 1
    end
end
print("sum " .. total)
print("count " .. count)
