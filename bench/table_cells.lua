-- A table of 15000 rows by 100 columns written cell by cell (row, column),
-- then every cell read back by (row, column) and summed.
local tbl = {}
for r = 1, 15000 do
    local row = {}
    tbl[r] = row
    for c = 1, 100 do
        row[c] = r * c
    end
end
local total = 0
for r = 1, 15000 do
    for c = 1, 100 do
        total = total + tbl[r][c]
    end
end
print("sum " .. total)
print("cell " .. tbl[777][55])
