-- The sample's steering keys: N while the NPC list shows (the list's own N closes it) picks the
-- ferryman and walks to him, U hides and shows the whole interface, Y moves the other-players
-- shield on to its next mode.

local KeyN = 78
local KeyU = 85
local KeyY = 89

-- The sample NPC's id (0x0002000000000777), high and low halves.
local function Ferryman()
  return GameScript.AxIdType(0x00020000, 0x00000777)
end

local function NpcListShown()
  local form = GameScript.AxGetWindow("NpcListForm")
  return form ~= 0 and GameScript.AxGetWindowVisible(form)
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyU then
    GameScript.AxSwitchAllUIVisible()
    Log_Log("Script", 100, "Steering U: interface switched")
    return true
  end
  if event and event.eKey == KeyY then
    GameScript.AxSwitchHideOtherPlayer()
    return true
  end
  if event and event.eKey == KeyN and NpcListShown() then
    local id = Ferryman()
    local distance = GameScript.AxGetPlayerDistance(id)
    local picked = GameScript.AxPickNpcById(id)
    Log_Log("Script", 100, "Steering N: picked " .. tostring(picked) .. " distance " .. tostring(distance))
  end
  if previous then
    return previous(event)
  end
  return false
end

RegisterEvent("StatusChanged", function(kind, text)
  Log_Log("Script", 100, "StatusChanged " .. tostring(kind) .. " '" .. tostring(text) .. "'")
end)

-- The account's hot keys come with the login: stored by the player (sync) or the defaults.
function AcceleratorNotifySync()
  Log_Log("Script", 100, "AcceleratorNotifySync")
end
function AcceleratorNotifyResetDefault()
  Log_Log("Script", 100, "AcceleratorNotifyResetDefault")
end
