-- Sum of i*3+1 for i = 1 .. 1000000, and how many of those values exceed 1500000.
local total = 0
local count = 0
for i = 1, 1000000 do
    local value = i * 3 + 1
    total = total + value
    if value > 1500000 then
        count = count + 1
    end
end
print("sum " .. total)
print("count " .. count)
