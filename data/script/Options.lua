-- Where the sample keeps its options (the option store puts every item with the machine first):
-- the skill bar's lock with the account, so that it survives the next start; the team and
-- friend refusals and the to-do list's show flag with the role (bytes 0, 1 and 2 of the settings
-- block's option area); the costume and back shows with the appearance (show bits 16 and 19).
function BindSampleOptions()
  local gs = GameScript
  if not gs or not gs.AxBindOptionGroup then
    return
  end
  gs.AxBindOptionGroup(gs.GOT_GAME_LOCK_SKILLPANEL, gs.GOG_ACCOUNT)
  local role = { gs.GOT_GAME_DENYTEAM, gs.GOT_GAME_DENYFRIEND, gs.GOT_GAME_TDL_SHOW }
  for index, id in ipairs(role) do
    gs.AxBindOptionGroup(id, gs.GOG_ROLE)
    gs.AxSetOptionIndex(id, index - 1)
  end
  gs.AxBindOptionGroup(gs.GOT_GAME_FASHION, gs.GOG_AVATAR)
  gs.AxSetOptionIndex(gs.GOT_GAME_FASHION, 16)
  gs.AxBindOptionGroup(gs.GOT_GAME_FASHION_HANG, gs.GOG_AVATAR)
  gs.AxSetOptionIndex(gs.GOT_GAME_FASHION_HANG, 19)
end

-- The options are bound once GameScript is open.
local reloadAll = ReloadAll
function ReloadAll()
  if reloadAll then
    reloadAll()
  end
  BindSampleOptions()
end

RegisterEvent("OptionChanged", function(what)
  local gs = GameScript
  if gs and (what == "Saved" or what == "Reset") then
    Log_Log("Script", 100, "Options " .. what .. ": lock " .. gs.AxGetOptionValue(gs.GOT_GAME_LOCK_SKILLPANEL))
  end
end)
