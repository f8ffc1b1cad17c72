-- The sample's shared quests: a quest a teammate shares opens the accept dialog ("QuestAccept")
-- and the sample takes it at once (the server answers with the accept, whose "QuestAccessSuccess"
-- FireEvent logs).
RegisterEvent("QuestAccept", function(name, questId)
  local shared = GameScript.AxIsSharedAcceptQuest()
  Log_Log("Script", 100, "QuestAccept " .. tostring(questId) .. (shared and " shared" or ""))
  if shared then
    GameScript.AxQuestAcceptShared()
  end
end)
