-- The ferryman keeps the sample's shop. F5 (virtual key 116) in the world fires his shop row
-- (his NPC function 6): the shop's goods open with the bag beside it.

local KeyF5 = 116
local kShopFunc = 6

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF5 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    FireFerrymanRow(kShopFunc)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end

-- The operate mode as the shop's repair buttons and the bag switch it: 1 repair, 2 soul repair,
-- 3 split, 0 normal; the bag and the sheet redraw their equipment for the repair look.
if not AxSwitchGameOperateMode then
  function AxSwitchGameOperateMode(mode)
    GameScript.AxSetGameOperateMode(mode)
    if mode == 1 or mode == 2 then
      GameScript.AxEnterRepairMode()
    else
      GameScript.AxQuitRepairMode()
    end
    return true
  end
end
