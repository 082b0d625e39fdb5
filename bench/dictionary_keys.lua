-- Writes 300000 keys into a dictionary (keys ignore letter case), then reads them all.
local d = {}
for i = 1, 300000 do
    d[string.lower("k" .. i)] = i
end
local total = 0
for i = 1, 300000 do
    total = total + d[string.lower("k" .. i)]
end
print("sum " .. total)
print("k77777 " .. d[string.lower("K77777")])
