-- Every run of digits in about 4 MB of text replaced by "#".
local text = "abc123 def4567 ghi89 jkl0 pq12"
for i = 1, 17 do
    text = text .. "\r\n" .. text
end
local result = string.gsub(text, "[0-9]+", "#")
print("before " .. #text)
print("after " .. #result)
print("head " .. result:sub(1, 23))
