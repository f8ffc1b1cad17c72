-- The sample's tower challenge: F6 (virtual key 117) in the world asks to enter the tower's
-- level 12 (AxSendTTTEnterReq, a normal entry); every change of the day's entries logs the
-- counts and level 12's best time and HP as the tower record holds them.

local KeyF6 = 117
local kSampleTowerLevel = 12

RegisterEvent("TTTEnterCountUpdated", function()
  local G = GameScript
  Log_Log("Script", 100, string.format("TTTEnterCountUpdated normal %d of %d best %d hp %d passed %d",
                                       G.AxGetTTTNormalEnterCount(), G.AxGetTTTFreeEnterLimit(),
                                       G.AxGetTTTLevelBestTime(kSampleTowerLevel),
                                       G.AxGetTTTLevelActorHp(kSampleTowerLevel),
                                       G.AxGetTTTSuccessChallengeLevel()))
end)

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF6 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxSendTTTEnterReq " .. kSampleTowerLevel)
    GameScript.AxSendTTTEnterReq(kSampleTowerLevel, false)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
