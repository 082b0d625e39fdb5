-- An array of 1,000,000 short numbers written by index and read once.
local a = {}
for i = 1, 1000000 do
    a[i] = i % 997
end
print("count " .. #a)
print("middle " .. a[500000])
