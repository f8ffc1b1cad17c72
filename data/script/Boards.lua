-- The sample's arena board and online reward: F2 (virtual key 113) in the world asks for the first
-- page of the arena's eighth-level board; its rows' names are logged as the page comes, then the
-- player's own place on it is asked for and logged, and the first reward of the first online
-- activity (table 231) is claimed. F2 also logs the sign-up sample table's rows and third text and
-- how many to-do items are recommended of three asked.
local KeyF2 = 113
local asked = false

RegisterEvent("RankListDataChanged", function(kind, subList, page)
  local G = GameScript
  if not asked or kind ~= G.RANK_TYPE_MARS or subList ~= 0 or page ~= 0 then
    return
  end
  local names = {}
  for index = 0, G.RANK_PAGE_NUM - 1 do
    local row = G.GetMarsRankData(subList, index)
    if row.iNo == 0 then
      break
    end
    names[#names + 1] = row.sName
  end
  Log_Log("Script", 100, string.format("ArenaBoard page %d: %s", page + 1, table.concat(names, " ")))
  G.ReqMyRank(kind, subList)
end)

RegisterEvent("RankListSelfInfoChanged", function(kind, subList)
  local G = GameScript
  if not asked or kind ~= G.RANK_TYPE_MARS or subList ~= 0 then
    return
  end
  asked = false
  Log_Log("Script", 100, string.format("ArenaBoard own place %d of %d", G.GetMyRank(kind, subList),
    G.GetRankCount(kind, subList)))
  local activities = G.AxQueryActivityConfigSet()
  if activities:get_size() == 0 then
    return
  end
  local activity = activities:get_item(0)
  local first = activity:get_reward_item(0)
  Log_Log("Script", 100, string.format("OnlineActivity %d levels %d-%d from %s: reward %d after %d s", activity.id,
    activity.min_level, activity.max_level, activity.activity_start_tiem, first.id, first.time))
  Log_Log("Script", 100, "AxRequestActivityReward " .. first.id)
  G.AxRequestActivityReward(first.id)
end)

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF2 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    asked = true
    Log_Log("Script", 100, "ArenaBoard: the eighth-level board's first page is asked for")
    local sample = GameScript.AxSignupGetTestTable()
    Log_Log("Script", 100, string.format("SignupTestTable rows %d third %s; recommended %d", sample:GetRowCount(),
      sample:GetItem(0, 2):GetString(), GameScript.AxGetRecommandList(3):size()))
    GameScript.ReqRankData(GameScript.RANK_TYPE_MARS, 0, 0)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
