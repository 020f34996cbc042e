-- The framework the games of this collection share: paths into a game's own folder, the checks a
-- game reports through the log, the frame number a generated disc's picture shows, and small saved
-- tables. A game loads it with dofile; it defines the global table `kit`.
kit = {checks = 0, passed = 0}

-- A file of the game's own folder (<game>.vantrel beside the launcher) as the engine's loaders of
-- fonts, pictures and sounds take it: through the "flarn/" root while the host rewrites paths.
function kit.asset(game, name)
  if rewriteStatus() then return "flarn/" .. game .. "/" .. name end
  return game .. ".vantrel/" .. name
end

-- The same file as a path taken as given (subtitle files, io): from the launcher's folder.
function kit.local_file(game, name) return game .. ".vantrel/" .. name end

function kit.report(text) debugPrint("demo: " .. text) end

-- Counts the check and reports it; returns whether it passed.
function kit.check(name, ok, detail)
  kit.checks = kit.checks + 1
  if ok then kit.passed = kit.passed + 1 end
  kit.report(name .. (ok and " ok" or " FAILED") .. (detail and (": " .. detail) or ""))
  return ok
end

function kit.summary() return kit.passed .. " of " .. kit.checks .. " checks passed" end

-- The frame number on a generated disc's picture: 19 cells across the middle of the picture, a
-- white and a black marker, 16 bits (most significant first, white for one) and an even parity,
-- read with the pixel query in the overlay's coordinates (width x height). -1 when it shows none.
function kit.frame_code(width, height)
  local cells = {}
  for cell = 0, 18 do
    cells[cell] = vldpGetYUVPixel(math.floor((cell + 0.5) * width / 19), math.floor(height / 2)) > 125 and 1 or 0
  end
  local frame, parity = 0, cells[18]
  for cell = 2, 17 do
    frame = frame * 2 + cells[cell]
    parity = parity + cells[cell]
  end
  if cells[0] ~= 1 or cells[1] ~= 0 or parity % 2 ~= 0 then return -1 end
  return frame
end

-- A saved table: one "key=value" a line, in the RAM folder, where io reads a name first and
-- writes it always. Empty when the file is not there.
function kit.load_table(name)
  local saved = {}
  local file = io.open(name, "r")
  if not file then return saved end
  for line in file:lines() do
    local key, value = line:match("^([%w_]+)=(.*)$")
    if key then saved[key] = value end
  end
  file:close()
  return saved
end

-- Writes the table (keys in order); true when every byte reached the file.
function kit.save_table(name, values)
  local file, why = io.open(name, "w")
  if not file then return false, why end
  local keys = {}
  for key in pairs(values) do keys[#keys + 1] = key end
  table.sort(keys)
  for _, key in ipairs(keys) do
    if not file:write(key, "=", tostring(values[key]), "\n") then
      file:close()
      return false, "write failed"
    end
  end
  return file:close()
end

-- A filled rectangle, row by row.
function kit.fill(x1, y1, x2, y2)
  for y = y1, y2 do overlayLine(x1, y, x2, y) end
end
