-- X (virtual key 88) in the world plays the sword sparks on the role: the cinematic
-- "SwordSparks.cmt" holds "SwordSparks.nif", a blade spraying glowing sparks, at her side for 3 s.

local KeyX = 88

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyX and GameScript.AxGetCurProcedure() == 3 then
    GameScript.AxRolePlayCmt("SwordSparks.cmt")
    Log_Log("Script", 100, "SwordSparks X: AxRolePlayCmt SwordSparks.cmt")
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end
