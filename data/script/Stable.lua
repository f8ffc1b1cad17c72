-- The ferryman keeps the sample's stable. 8 (virtual key 56) in the world, his dialogue open,
-- fires his stable row (his NPC function 41): the stable opens. A right click on one of the
-- character's mounts while the stable or the breeding is shown deals the mount to it. A stone
-- dropped on the breeding asks the sample's count asker, which offers the whole stack.

local Key8 = 56
local kStableFunc = 41

RegisterEvent("RightClickPlayerEquip", function(handle)
  if handle and handle ~= 0 then
    GameScript.AxDealHorseItem(handle)
  end
end)

function ShowSplitter(handle, callback, extra)
  local count = GameScript.AxGetItemCountInBag(handle)
  Log_Log("Script", 100, "ShowSplitter " .. tostring(callback) .. " " .. count)
  local offer = GameScript[callback]
  if type(offer) == "function" and count > 0 then
    offer(handle, count, extra or 0)
  end
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == Key8 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    FireFerrymanRow(kStableFunc)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
