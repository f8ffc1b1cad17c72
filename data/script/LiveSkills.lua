-- The sample's live skills: a level-up (announced before the server's live-skill sync is taken
-- in) is logged with the product level the new level opens for the sample recipes, the synced
-- skill with its level and mastery, and the craft answers.

RegisterEvent("LiveSkillLevelUp", function(skill, old, new)
  local product = GameScript.AxQueryPhyCreateProductLevel(skill, new)
  local nextLevel = GameScript.AxQueryPhyNextLevelNeedPoint(skill, new)
  Log_Log("Script", 100, string.format("LiveSkillLevelUp %d %d %d product %d next %d", skill, old, new, product,
    nextLevel))
end)

RegisterEvent("AxNetPlayerCraftSkillSync", function()
  Log_Log("Script", 100, string.format("AxNetPlayerCraftSkillSync level %d mastery %d",
    GameScript.AxGetLiveSkillLevel(1), GameScript.AxGetLiveSkillMastery(1)))
end)

function AxNetCraftRsp(recipe, code)
  Log_Log("Script", 100, string.format("AxNetCraftRsp %d %d", recipe, code))
  if AxRouteCraftRsp then
    AxRouteCraftRsp(recipe, code)
  end
end

function AxNetCraftSkillRsp(skill, forget, kind, ret)
  Log_Log("Script", 100, string.format("AxNetCraftSkillRsp %d %d %d %d", skill, forget, kind, ret))
end
