-- The sample's compose panel: F4 (virtual key 115) in the world opens it on the spirit-stone
-- recipe of the compose skill; the compose answers go to it while it waits for one.

local KeyF4 = 115
local kSampleComposeRecipe = 11

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF4 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "OpenLiveSkillCommonPanel " .. kSampleComposeRecipe)
    GameScript.OpenLiveSkillCommonPanel(kSampleComposeRecipe)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end

local composeWaits = false

function AxSetCraftNetCommonRsp()
  composeWaits = true
end

-- The answer of a compose request: the panel's when it sent one.
function AxRouteCraftRsp(recipe, code)
  if not composeWaits then
    return false
  end
  composeWaits = false
  GameScript.CallLiveSkillCommonRecv(code)
  return true
end

function AxGetGoodsShortNameLen()
  return 6
end
