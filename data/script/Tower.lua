-- The sample's tower challenge: F6 (virtual key 117) in the world asks to enter the tower's
-- level 12 (AxSendTTTEnterReq, a normal entry); every change of the day's entries logs the
-- counts and level 12's best time (in seconds and as a span's text) and HP as the tower record
-- holds them. Before the request F6 logs what the tower tables tell of the level: its
-- experience, its box for the role's career and the box's first display item, the monster's
-- icon, the targets and the recommendation.

local KeyF6 = 117
local kSampleTowerLevel = 12

RegisterEvent("TTTEnterCountUpdated", function()
  local G = GameScript
  local best = G.AxGetTTTLevelBestTime(kSampleTowerLevel)
  Log_Log("Script", 100, string.format("TTTEnterCountUpdated normal %d of %d best %d (%s) hp %d passed %d",
                                       G.AxGetTTTNormalEnterCount(), G.AxGetTTTFreeEnterLimit(), best,
                                       G.TimeSpan(best):ToString(), G.AxGetTTTLevelActorHp(kSampleTowerLevel),
                                       G.AxGetTTTSuccessChallengeLevel()))
end)

local function LogTowerLevel(level)
  local G = GameScript
  local targets, listed = G.AxGetTTTRaceTarget(level), {}
  for i = 0, targets:size() - 1 do
    listed[#listed + 1] = string.format("%s x%d", targets[i].strTarget, targets[i].iNum)
  end
  local buffs, removable = G.AxGetTTTDeleteBuffIds(), {}
  for i = 0, buffs:size() - 1 do
    removable[#removable + 1] = tostring(buffs[i])
  end
  Log_Log("Script", 100, string.format(
      "TTT level %d exp %d repeat %s box %s item %s past %d icon %s targets %d: %s recommend %s buffs %s",
      level, G.AxGetTTTRaceExpReward(level), tostring(G.AxGetTTTCanRepeatExp(level)),
      tostring(G.AxGetTTTLevelBoxName(level)), G.AxGetTTTLevelBoxItem(level, 0) ~= 0 and "made" or "none",
      G.AxGetTTTLevelBoxItem(level, 12), G.AxGetTTTRaceMonsterIcon(level), targets:size(),
      table.concat(listed, ", "), tostring(G.AxGetTTTLevelRecommend(level)), table.concat(removable, " ")))
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF6 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    LogTowerLevel(kSampleTowerLevel)
    Log_Log("Script", 100, "AxSendTTTEnterReq " .. kSampleTowerLevel)
    GameScript.AxSendTTTEnterReq(kSampleTowerLevel, false)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
