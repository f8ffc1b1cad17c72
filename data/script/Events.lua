-- Graphics options and the handlers of the application's events.

GraphicOptions.ShadowQuality = 1
GraphicOptions.TextureQuality = 2
GraphicOptions.ViewDistance = 300
GraphicOptions.Levels = {
  [0] = {AlphaFade = false, Near = 0, Normal = 1, Far = 1, Grass = 0, ModelLod = 0, TerrainLod = 1},
  [1] = {AlphaFade = false, Near = 1, Normal = 2, Far = 2, Grass = 1, ModelLod = 1, TerrainLod = 1},
  [2] = {AlphaFade = true, Near = 1, Normal = 2, Far = 3, Grass = 2, ModelLod = 1, TerrainLod = 2},
  [3] = {AlphaFade = true, Near = 2, Normal = 3, Far = 4, Grass = 3, ModelLod = 2, TerrainLod = 3},
}

-- Sounds that download before the others when the sound system asks for them.
function IsSoundInWhiteList(name)
  return string.find(name, "/ui", 1, true) ~= nil
end

RegisterEvent("ExitApplicationEvent", function()
  Log_Log("Script", 100, "ExitApplicationEvent: ты╪Ш")
end)

-- The team of the sample server: the member count as it changes.
RegisterEvent("TeammateNumChange", function(old, new)
  Log_Log("Script", 100, string.format("TeammateNumChange(%d, %d)", old, new))
  if MarkTeammate then
    MarkTeammate(GameScript.AxGetWatchActorId(GameScript.AWT_TEAM1))
  end
end)

-- An inspected player's details came back.
RegisterEvent("OtherPlayerInfoReady", function(name)
  local info = GameScript.AxGetOtherPlayerInfos()
  Log_Log("Script", 100, string.format("OtherPlayerInfoReady %s level %d hp %d equips %d scar %s", tostring(name),
    info.Level, info.MaxHP, GameScript.AxGetOtherPlayerEquips():size(), info.ScarInfo.szFamily_name))
end)

RegisterEvent("NpcEnter", function(configId, id)
  Log_Log("Script", 100, "NpcEnter: id " .. tostring(id))
  if PointAtSampleNpc then
    PointAtSampleNpc(id)
  end
end)

-- Other players coming into view and leaving it.
RegisterEvent("CreatePlayer", function(id)
  Log_Log("Script", 100, "CreatePlayer: id " .. tostring(id))
  MarkTeammate(id)
end)

-- A teammate's plate shows the team icon left of his name: a head icon moved down beside the
-- name line (marks stand 14 above the lines, the icon 16 high) and 40 to the left.
TeamIconOffsetX = -40
TeamIconOffsetY = 18
function MarkTeammate(id)
  if not GameScript.AxIsTeammate(id) then
    return
  end
  local offset = GameScript.GePoint()
  offset.x = TeamIconOffsetX
  offset.y = TeamIconOffsetY
  local shown = GameScript.AxSetActorHeadIcon(id, 0, "Plates.TeamIcon", offset, GameScript.GeSize())
  Log_Log("Script", 100, "TeamIcon " .. tostring(id) .. " " .. tostring(shown))
end

RegisterEvent("DeletePlayer", function(id)
  Log_Log("Script", 100, "DeletePlayer: id " .. tostring(id))
end)

-- NPCs and monsters leaving view.
RegisterEvent("MonsterLeave", function(configId, id)
  Log_Log("Script", 100, "MonsterLeave: " .. tostring(configId) .. " id " .. tostring(id))
end)

-- Battle hints (kind and text) and the achievements other players complete.
RegisterEvent("MainPlayerGainExp", function(kind, gain)
  Log_Log("Script", 100, "MainPlayerGainExp " .. tostring(kind) .. " " .. (gain and gain:ToString() or "nil"))
end)

function AxAddBattleHint(kind, text)
  Log_Log("Script", 100, "AxAddBattleHint " .. tostring(kind) .. " " .. tostring(text))
end

RegisterEvent("PlayerAchvmentCompleteNofity", function(actor, name, family, achvName, achvId, time)
  Log_Log("Script", 100, "PlayerAchvmentCompleteNofity: " .. tostring(name) .. " " .. tostring(achvName) ..
    " id " .. (achvId and achvId:ToString() or "nil"))
end)

-- The gameplays the server opens and closes, and the player's prestige changes.
RegisterEvent("GameplayStatusChange", function(id, state)
  Log_Log("Script", 100, string.format("GameplayStatusChange %d %d", id, state))
end)

RegisterEvent("PrestigeChangeEvent", function(camp, difference)
  Log_Log("Script", 100, string.format("PrestigeChangeEvent %d %d", camp, difference))
end)

-- Pushed messages: each start is logged with a copy whose time is cleared, and answered
-- (action 1); each end logged.
RegisterEvent("MessagePushAdd", function(model)
  local copy = GameScript.MessagePushModel(model)
  copy:SetLeftTime(0)
  Log_Log("Script", 100, string.format("MessagePushAdd %d left %d copy left %d", model:GetId(), model:GetLeftTime(),
                                       copy:GetLeftTime()))
  model:Operate(1)
end)

RegisterEvent("MessagePushDelete", function(id)
  Log_Log("Script", 100, "MessagePushDelete " .. tostring(id))
end)

-- An item taken up for a move (its handle and goods id).
RegisterEvent("TakeupItem", function(handle, tableId)
  Log_Log("Script", 100, "TakeupItem " .. tostring(tableId))
end)

-- The scene target arrow: pointed at the ferry landing below the ferryman when he comes into view.
FerryLanding = {x = 3328, y = 3700}
RegisterEvent("NpcEnter", function(configId, id)
  local landing = GameScript.GePoint3()
  landing.x = FerryLanding.x
  landing.y = FerryLanding.y
  landing.z = 0
  GameScript.AxSetSceneTargetByPos(landing, "Arrow_FX_01(root).nif")
end)
RegisterEvent("SceneTargetSet", function(id)
  Log_Log("Script", 100, "SceneTargetSet: id " .. tostring(id))
end)

-- A to-do item changed: its name and its count of its maximum, read from the copy it brings.
RegisterEvent("ToDoItemChanged", function(model)
  Log_Log("Script", 100, string.format("ToDoItemChanged %s %d/%d", model:GetName(), model.CurNum, model.MaxNum))
end)
