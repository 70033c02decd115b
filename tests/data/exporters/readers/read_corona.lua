-- Loads a Corona sprite-sheet module with dofile and prints what a game sees of each frame
-- as JSON (see read_plist.py), with "executed" telling whether loading it ran a command.
local executed = false
os.execute = function() executed = true end
io.popen = function() executed = true end

local function quoted(text)
    return '"' .. text:gsub('[%c"\\]', function(c) return string.format("\\u%04x", c:byte()) end) .. '"'
end

local sheet = dofile(arg[1])
local data = sheet.getSpriteSheetData()
local items = {}
for _, frame in ipairs(data.frames) do
    local area, color, source = frame.textureRect, frame.spriteColorRect, frame.spriteSourceSize
    local w, h = area.width, area.height
    if frame.textureRotated then w, h = h, w end
    items[#items + 1] = string.format(
        '{"name": %s, "x": %d, "y": %d, "w": %d, "h": %d, "rotated": %s, "trimmed": %s, '
            .. '"trimX": %d, "trimY": %d, "sourceW": %d, "sourceH": %d}',
        quoted(frame.name), area.x, area.y, w, h, tostring(frame.textureRotated), tostring(frame.spriteTrimmed),
        color.x, color.y, source.width, source.height)
end
io.write('{"executed": ', tostring(executed), ', "frames": [', table.concat(items, ", "), "]}\n")
