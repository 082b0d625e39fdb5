-- Builds an array of 1500000 elements by index, then sums it by index.
local a = {}
for i = 1, 1500000 do
    a[i] = i * 2
end
local total = 0
for i = 1, 1500000 do
    total = total + a[i]
end
print("sum " .. total)
print("count " .. #a)
print("last " .. a[1500000])
