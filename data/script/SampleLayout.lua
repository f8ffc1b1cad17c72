-- The layout sample "SampleLayout.fcf": a box of three containers in a canvas window, with a grip
-- that widens the form; loaded and opened a second into the world. With it, above it, the pull-down
-- list sample "SamplePulldown.fcf", which the client's sample hook fills; its bars take their look
-- from the two functions below.
local sampleLayout = { at = nil }

-- The pull-down bars' eleven rectangles (x, y, width, height): the bar, icon, icon background,
-- main title, other title, point, content, content paddings, rewards, reward paddings, finished mark.
-- An opened bar's content takes the rewards' row, and the rewards (kept to the bar's bottom) move
-- below it.
local pulldownRects = {
  0, 0, 160, 48,   6, 12, 24, 24,   4, 10, 28, 28,   36, 2, 86, 15,
  36, 17, 86, 13,   124, 4, 32, 15,   32, 31, 110, 0,   0, 4, 0, 0,
  36, 31, 86, 14,   2, 0, 0, 0,   140, 28, 16, 16,
}
function GetPulldownPosotion(index)
  return pulldownRects[index + 1] or 0
end

-- The text styles of the main title, the other title, the point and the rewards.
function GetPulldownNormalStyle(slot)
  return "Default"
end

RegisterEvent("ProcedureChanged", function(index)
  sampleLayout.at = index == 3 and GetEventSystemTime() + 1 or nil
end)

local function OpenSampleLayout()
  local G = GameScript
  local form = G.AxLuaLoadForm("SampleLayout.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleLayout.fcf " .. tostring(form))
  AddSampleForm(form, nil, 2)
  local pulldown = G.AxLuaLoadForm("SamplePulldown.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SamplePulldown.fcf " .. tostring(pulldown))
  AddSampleForm(pulldown)
  if LaySmallScreen then
    LaySmallScreen()
  end
end

local previousTick = ScriptSampleTick
function ScriptSampleTick(now)
  if previousTick then
    previousTick(now)
  end
  if sampleLayout.at and now >= sampleLayout.at then
    sampleLayout.at = nil
    OpenSampleLayout()
  end
end
