-- The sample's rank boards and arena: on the first map entry the tower board's first page and
-- the player's own place on it are asked for; the rows and the place are logged as they come,
-- and so are the arena's sign-up changes and the fight's result with its award. The first own
-- place on the arena's eighth-level board (F2) refreshes the arena; once its sign-up page comes,
-- the level, score and page are logged and ExitArena is called, which changes none of them.
local asked = false
local arenaRefreshed, arenaLogged = false, false
RegisterEvent("EnterMap", function()
  if asked or not GameScript then
    return
  end
  asked = true
  GameScript.ReqRankData(GameScript.RANK_TYPE_TTT, 0, 0)
  GameScript.ReqMyRank(GameScript.RANK_TYPE_TTT, 0)
  Log_Log("Script", 100, "RankList: the tower board's first page and the own place are asked for")
end)

RegisterEvent("RankListDataChanged", function(kind, subList, page)
  if kind ~= GameScript.RANK_TYPE_TTT then
    return
  end
  local first = page * GameScript.RANK_PAGE_NUM
  for index = first, first + 99 do
    local row = GameScript.GetTTTRankData(subList, index)
    if row.iNo == 0 then
      break
    end
    Log_Log("Script", 100, string.format("RankListRow %d %s level %d floor %d id %s", row.iNo, row.sName, row.iLevel,
      row.iPassLevel, row.ullPlayerId:ToString()))
  end
end)

RegisterEvent("RankListSelfInfoChanged", function(kind, subList)
  Log_Log("Script", 100, string.format("RankListSelfInfo %d of %d", GameScript.GetMyRank(kind, subList),
    GameScript.GetRankCount(kind, subList)))
  if kind == GameScript.RANK_TYPE_MARS and subList == 0 and not arenaRefreshed then
    arenaRefreshed = true
    Log_Log("Script", 100, "ArenaRefresh: the arena's record and its first sign-up page are asked for")
    GameScript.RefreshArenaAllInfo()
  end
end)

local function ArenaText()
  local G = GameScript
  return string.format("level %d score %d page %d of %d signed %d", G.GetArenaLevel(), G.GetArenaScore(),
    G.GetArenaSignedPageNum(), G.GetArenaSignedPageTotalNum(), G.GetArenaSignedItemCount())
end

RegisterEvent("ArenaSignedUpdated", function()
  if not arenaRefreshed or arenaLogged then
    return
  end
  arenaLogged = true
  Log_Log("Script", 100, string.format("ArenaInfo %s first %s", ArenaText(), GameScript.GetArenaSignedItem(0):GetName()))
  GameScript.ExitArena()
  Log_Log("Script", 100, "ExitArena: " .. ArenaText())
end)

RegisterEvent("ArenaSignStateChanged", function(state, _, wait)
  Log_Log("Script", 100, string.format("ArenaSignStateChanged %d wait %d", state, wait or 0))
end)

RegisterEvent("ArenaResultUpdated", function(info)
  if not info then
    return
  end
  -- The level's award for the result: its count and first entry (zeros without one).
  local award = GameScript.GetResultAwardInfo(GameScript.GetArenaLevel(), info:GetResult())
  local first = award:GetAccInfo(0)
  Log_Log("Script", 100, string.format("ArenaResultUpdated %d %s %d %s %d score %d reward %s award %d first %d/%d x%d",
    info:GetResult(), info:GetPlayer1Name(), info:GetPlayer1Damage(), info:GetPlayer2Name(), info:GetPlayer2Damage(),
    info:GetGainScore(), tostring(info:GetHasReward()), award:GetAccInfoNum(), first.iType, first.iId, first.iNum))
end)
