-- K (virtual key 75) in the world plays the sword sparks on the role: the cinematic
-- "SwordSparks.cmt" holds "SwordSparks.nif", a blade spraying small cubes, at her side for 3 s.

local KeyK = 75

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyK and GameScript.AxGetCurProcedure() == 3 then
    GameScript.AxRolePlayCmt("SwordSparks.cmt")
    Log_Log("Script", 100, "SwordSparks K: AxRolePlayCmt SwordSparks.cmt")
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end
