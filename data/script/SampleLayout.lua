-- The layout sample "SampleLayout.fcf": a box of three containers in a canvas window, with a grip
-- that widens the form; loaded and opened a second into the world.
local sampleLayout = { at = nil }

RegisterEvent("ProcedureChanged", function(index)
  sampleLayout.at = index == 3 and GetEventSystemTime() + 1 or nil
end)

local function OpenSampleLayout()
  local G = GameScript
  local form = G.AxLuaLoadForm("SampleLayout.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleLayout.fcf " .. tostring(form))
  if form ~= 0 then
    G.AxOpenForm(form)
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
