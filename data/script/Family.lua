-- The sample's family: F (virtual key 70) in the world asks for the family's event list; the
-- answer of the request is logged (false outside a family or without the connection).
local KeyF = 70

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF and GameScript and GameScript.AxGetCurProcedure() == 3 then
    local sent = GameScript.ZQFamilySystem_RequestFamilyEventData()
    Log_Log("Script", 100, "ZQFamilySystem_RequestFamilyEventData " .. tostring(sent))
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end

-- The family's typed events of the sample: a member's join and the family's level-up are logged
-- with what they carry (the data change is logged by FireEvent itself).
RegisterEvent("FamilyMemberJoin", function(name)
  Log_Log("Script", 100, "FamilyMemberJoin " .. tostring(name))
end)
RegisterEvent("FamilyLevelupSuccess", function(level, name)
  Log_Log("Script", 100, "FamilyLevelupSuccess " .. tostring(level) .. " " .. tostring(name))
end)
