-- The ferryman keeps the sample's shop. F5 (virtual key 116) in the world fires his shop row
-- (his NPC function 6): the shop's goods open with the bag beside it.

local KeyF5 = 116
local kShopFunc = 6

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF5 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxFireNPCEntryFunc " .. kShopFunc)
    GameScript.AxFireNPCEntryFunc(kShopFunc)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
