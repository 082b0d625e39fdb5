-- 4000000 calls of a function with two parameters and a local variable.
local function weigh(a, b)
    local product = a * b
    return product % 7 + a
end
local total = 0
for i = 1, 4000000 do
    total = total + weigh(i, 3)
end
print("sum " .. total)
