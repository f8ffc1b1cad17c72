-- The ferryman keeps the sample's warehouse. F9 (virtual key 120) in the world fires his
-- warehouse row (his NPC function 5): the warehouse opens with the bag beside it.

local KeyF9 = 120
local kWarehouseFunc = 5

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF9 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    FireFerrymanRow(kWarehouseFunc)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
