-- The fort and capitol wars in the sample: the war panels (fort NPC list 49, fort income 50, fort
-- look-up 51, capitol 52) are script panels for now and hear their refreshes here by name: "Panel"
-- with the panel's number, "Instruments" and "Participants" with 0, "Invitation" with the text of
-- the capitol invitation opened. Each refresh is logged; a started fort war logs the war lists.

-- A fort at war marks its map with the client string 176: the mini-map's war banner.
UIStrings[176] = "<IMG|file=MiniMap.WarMark>"

function AxWarPanelRefresh(what, value)
  Log_Log("Script", 100, "AxWarPanelRefresh " .. tostring(what) .. " " .. tostring(value))
end

RegisterEvent("FortStarted", function()
  local G = GameScript
  local mine = G.GetMyFortInfo()
  Log_Log("Script", 100, string.format("War forts %d mine %d (%d) capitols %d", G.GetFortInfoNum(),
                                       G.GetMyFortIndex(), mine.iFortId, G.GetCapitolInfoNum()))
  -- The first fort's record is a copy: a change stays in the script until SetFortInfo stores it.
  local first = G.GetFortInfo(0)
  first.iFortId = 9
  Log_Log("Script", 100, string.format("War first fort copy id %d map %d state %d signed %d attackers %d kept %d",
                                       G.GetFortInfo(0).iFortId, first.iMapId, first.iState, first:GetSignFamilyCount(),
                                       first:GetAttackFamilyCount(), first.iFortId))
end)

-- A family's sign-up: the text, then the first fort's sign-up count and first family.
RegisterEvent("FortSignUpEvent", function(text)
  local fort = GameScript.GetFortInfo(0)
  Log_Log("Script", 100, string.format("War FortSignUpEvent %s: fort %d signed %d first [%s]", tostring(text),
                                       fort.iFortId, fort:GetSignFamilyCount(), fort:GetSignFamilyName(0)))
end)

RegisterEvent("CapitolInfoUpdate", function(count)
  Log_Log("Script", 100, "War CapitolInfoUpdate " .. tostring(count))
end)

-- The capitol war panel "WarCapitol.fcf": the capitol list is asked for as the world comes; when it
-- comes the panel shows the first capitol and the family holding it.
local warCapitol = { form = 0 }

RegisterEvent("ProcedureChanged", function(index)
  warCapitol.form = 0
  if index == 3 then
    GameScript.RequestAllCapitolInfo()
  end
end)

RegisterEvent("CapitolInfoUpdate", function(count)
  local G = GameScript
  if count == nil or count < 1 then
    return
  end
  if warCapitol.form == 0 then
    warCapitol.form = G.AxLuaLoadForm("WarCapitol.fcf")
    Log_Log("Script", 100, "AxLuaLoadForm WarCapitol.fcf " .. tostring(warCapitol.form))
  end
  if warCapitol.form == 0 then
    return
  end
  local capitol = G.GetCapitolInfo(0)
  local text = string.format("%s£º%sÊØ³Ç", capitol.sCapitolName, capitol.sOccFamilyName)
  local info = G.AxGetWindowChildByName(warCapitol.form, "WarCapitolInfo")
  if info ~= 0 then
    G.AxSetWindowText(info, text)
  end
  G.AxOpenForm(warCapitol.form)
  Log_Log("Script", 100, "WarCapitol shown " .. text)
end)

-- 5 (virtual key 53) in the world fires the ferryman's capitol row (his NPC function 8): the
-- capitol panel's invite form opens with the keyboard in its name box.
local Key5 = 53
local kCapitolFunc = 8
-- 7 (virtual key 55) clicks the capitol bubble: the first invitation opens in the capitol panel.
local Key7 = 55

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == Key5 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxFireNPCEntryFunc " .. kCapitolFunc)
    GameScript.AxFireNPCEntryFunc(kCapitolFunc)
    return true
  end
  if event and event.eKey == Key7 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxUseBubbleByCapitol -1")
    GameScript.AxUseBubbleByCapitol(-1, 0)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end

-- The sample map's notice 1 is the fort steward's cue: the fort's hire box (48) opens with the
-- sample fort's miner post, the ferryman's kind, its cost of 5 a period of 60.
local kSampleMapId = 1001
RegisterEvent("GTSNotify_" .. kSampleMapId .. "_1", function()
  local G = GameScript
  local texts = {
    HireFortNpcText = "\185\205\211\182\180\172\183\242\206\170\190\221\181\227\178\201\191\243",
    HireFortNpcFortNameText = "\190\221\181\227\163\186" .. G.AxGetMapName(kSampleMapId),
    HireFortNpcNpcNameText = "\185\205\212\177\163\186\180\172\183\242",
    HireFortNpcConditionMoney = "\203\249\208\232\189\240\199\174\163\1865",
    HireFortNpcConditionStone = "\203\249\208\232\191\243\202\175\163\1860",
    HireFortNpcConditionLv = "\203\249\208\232\181\200\188\182\163\18610",
    HireFortNpcPropertyLv = "\185\205\212\177\181\200\188\182\163\1861",
    HireFortNpcPropertyTime = "\185\205\211\182\214\220\198\218\163\18660",
  }
  for name, text in pairs(texts) do
    G.AxSetWindowText(G.AxGetWindow(name), text)
  end
  local form = G.GetFormId(G.AxGetWindow("HireFortNpcForm"))
  Log_Log("Script", 100, "War hire box " .. tostring(form))
  G.AxOpenForm(form)
end)
