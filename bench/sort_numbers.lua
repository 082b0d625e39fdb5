-- Sorts 800000 numbers made by a linear congruential generator.
local x = 1
local a = {}
for i = 1, 800000 do
    x = (x * 75 + 74) % 65537
    a[i] = x
end
table.sort(a)
print("first " .. a[1])
print("middle " .. a[400000])
print("last " .. a[800000])
