-- The sample quest log and help tips: the key L opens and closes the quest log and, the first time,
-- a help tip points at its trace button; the quest description the log shows, and the tips' style,
-- place and fade speeds.

local traceTip = 0

-- The key L (GameFlow.lua's hot keys call it).
function QuestLogKey()
  Log_Log("Script", 100, "QuestList key L")
  GameScript.AxSwitchForm(GameScript.AGPT_QUEST_LIST, GameScript.GUPSS_SWITCH)
end

-- The quest log's description of a quest: its goal, the sample quest's words, a link to the
-- ferry, a picture of the skin and the quest's goods. The first one
-- shown points a help tip at the quest's trace button (a traced quest shows its untrace button in
-- that place).
function AxQuestTextFormatInfo(questId)
  Log_Log("Script", 100, "AxQuestTextFormatInfo " .. tostring(questId))
  if traceTip == 0 then
    local button = "btnTraceQuest"
    if not GameScript.AxGetWindowVisible(GameScript.AxGetWindow(button)) then
      button = "btnUnTraceQuest"
    end
    traceTip = GameScript.HelpTipPopupAndPointAtUIWindow(button, "\181\227\187\247\213\226\192\239\215\183\215\217\200\206\206\241", false, false, 0, 0, true)
    Log_Log("Script", 100, "HelpTip " .. button .. " " .. tostring(traceTip))
  end
  return "<style|value=QuestGreen>\200\206\206\241\196\191\177\234<br><style|value=Default>\200\165\182\201\191\218\191\180\191\180\196\171\180\168\181\196\203\174\161\163"
    .. "<br><link|style=QuestGreen|id=1|text=[\182\201\191\218]> <img|file=Frame.LifeBar> <goods|id=1|file=red>"
end

-- Tips of style value 1 take the arrow style, the others the normal one.
function GetHelpTipStyle(rect, flag1, value, flag2)
  if value == 1 then
    return "HelpTipArrow"
  end
  return "HelpTipNormal"
end

-- A normal tip stands above what it points at, an arrow tip (160 x 48) left of it, its middle
-- level with it; the text goes in the form's text window.
function HelpTipPopupAndPointAt(rect, text, form, tipId, pointer)
  local style = GameScript.AxGetWindowName(form)
  if style == "HelpTipArrow" then
    GameScript.AxSetWindowPosition(form, GameScript.GePoint(rect.x - 160, rect.y - 24))
  else
    GameScript.AxSetWindowPosition(form, GameScript.GePoint(rect.x, rect.y - 68))
  end
  local body = GameScript.AxGetWindowChildByName(form, style .. "Text")
  if body ~= 0 then
    GameScript.AxSetWindowText(body, text)
  end
  Log_Log("Script", 100, string.format("HelpTipPopupAndPointAt %s %s %.0f %.0f", tostring(tipId), style, rect.x, rect.y))
end

-- The sample NPC coming into view: an arrow tip points at its chest (170 above its feet, 40 to
-- either side) for ten seconds, or until its dialog opens.
local npcTip = 0
local npcTipCloseAt
function PointAtSampleNpc(id)
  if npcTip ~= 0 then
    return
  end
  npcTip = GameScript.HelpTipPopupAndPointAtUnit(id, 0, "\181\227\187\247\180\172\183\242", 170, 40, true, false, 0, 1, false)
  Log_Log("Script", 100, "HelpTip unit " .. tostring(id) .. " " .. tostring(npcTip))
  npcTipCloseAt = GetEventSystemTime() + 10
end

function HelpTipTick(now)
  -- Once the NPC's dialog is open the tip has done its work and must not cover the dialog.
  local talking = npcTipCloseAt and GameScript.AxGetWindowVisible(GameScript.AxGetWindow("NPCDialogListView"))
  if npcTipCloseAt and (talking or now >= npcTipCloseAt) then
    npcTipCloseAt = nil
    Log_Log("Script", 100, "HelpTipCloseTip " .. tostring(GameScript.HelpTipCloseTip(npcTip)))
  end
end

-- Tips fade in and out in half a second.
function GetHelpTipFadeFactor(fadingOut)
  return 2
end

function OnAppCloseTip(tipId)
  Log_Log("Script", 100, "OnAppCloseTip " .. tostring(tipId))
end

-- The sample quest as the scripts read it two seconds into the world (its information arrives a
-- second after the entry); then the role sits down to meditate and reports a quest counter.
local questAt
RegisterEvent("ProcedureChanged", function(index)
  questAt = index == 3 and GetEventSystemTime() + 2 or nil
end)
local worldTick = EventSystemTick
function EventSystemTick(now)
  if worldTick then
    worldTick(now)
  end
  if questAt and now >= questAt then
    questAt = nil
    local G = GameScript
    Log_Log("Script", 100, string.format("Quest 1 status %d title %s trace %s", G.AxGetQuestStatus(1),
                                         G.AxGetQuestTitle(1), G.AxGetQuestTrace(1)))
    G.AxSetRoleMeditation(true)
    G.AxFinishQuestCounterReq(5, 9)
  end
end

-- A quest row of the NPC's dialog opens the quest's page where the dialog stood: its title, its
-- text and, for a quest to take or to hand in, the button that does it ("QuestAccept",
-- "QuestGoing", "QuestCommit"). A shared quest is taken without a page (SampleQuestShare.lua).
local questPage = { form = 0, kind = nil, quest = 0, choice = 0 }

local function QuestPageChild(name)
  return GameScript.AxGetWindowChildByName(questPage.form, name)
end

local function OpenQuestPage(kind, questId, text, action)
  local G = GameScript
  if questPage.form ~= 0 and G.AxGetWindowName(questPage.form) ~= "SampleQuestPageForm" then
    questPage.form = 0
  end
  if questPage.form == 0 then
    questPage.form = G.AxLuaLoadForm("SampleQuestPage.fcf")
    if questPage.form == 0 then
      Log_Log("Script", 100, "SampleQuestPage not built")
      return
    end
  end
  questPage.kind, questPage.quest = kind, questId
  G.AxSetWindowText(QuestPageChild("SampleQuestPageTitle"), G.AxGetQuestTitle(questId))
  G.AxSetWindowText(QuestPageChild("SampleQuestPageText"), text or "")
  local button = QuestPageChild("SampleQuestPageAction")
  G.AxSetWindowText(button, action or "")
  G.AxSetWindowVisible(button, action ~= nil)
  G.AxOpenForm(questPage.form)
  G.AxBringFormToTop(questPage.form)
  Log_Log("Script", 100, string.format("QuestPage %s %d %s", kind, questId, action or "-"))
  local rewards = G.AxGetQuestRewardGroup(questId, 0)
  local first = rewards:GetReward(0)
  Log_Log("Script", 100, string.format("QuestPageReward %d %s kind %d amount %d of %d", questId, rewards:GetName(),
    first.Type, first.Arg1, rewards:GetRewardNum()))
end

local function CloseQuestPage()
  if questPage.form ~= 0 then
    GameScript.AxCloseForm(questPage.form)
  end
  questPage.kind = nil
end

RegisterEvent("QuestAccept", function(name, questId)
  if GameScript.AxIsSharedAcceptQuest() then
    return
  end
  OpenQuestPage("accept", questId, GameScript.AxGetQuestAcceptDialog(questId), "\189\211\202\220")
end)

RegisterEvent("QuestGoing", function(name, questId)
  OpenQuestPage("going", questId, GameScript.AxGetQuestGoingDialog(questId), nil)
end)

RegisterEvent("QuestCommit", function(name, questId, choice, hasChoice)
  questPage.choice = choice or 0
  OpenQuestPage("commit", questId, GameScript.AxGetQuestCommitDialog(questId), "\205\234\179\201")
end)

-- Its button takes or hands in the quest and closes the page; the close button only closes it.
function SampleQuestPage_OnMsg(msg)
  local G = GameScript
  if msg.Msg ~= G.UIMSG_BUTTON_CLICK then
    return G.UMR_PASS
  end
  local name = G.AxGetWindowName(msg.SrcWindowId)
  if name == "SampleQuestPageAction" then
    Log_Log("Script", 100, string.format("QuestPage %s %d done", tostring(questPage.kind), questPage.quest))
    if questPage.kind == "accept" then
      G.AxQuestAccept()
    elseif questPage.kind == "commit" then
      G.AxQuestCommit(questPage.choice)
    end
    CloseQuestPage()
    return G.UMR_HANDLE
  elseif name == "SampleQuestPageClose" then
    CloseQuestPage()
    return G.UMR_HANDLE
  end
  return G.UMR_PASS
end

-- The daily to-do list is ready: how many of its items each category hands the scripts.
RegisterEvent("ToDoListInit", function()
  local G = GameScript
  Log_Log("Script", 100, string.format("ToDoModels daily %d weal %d activity %d", G.AxGetToDoModels(G.TD_CAT_DAILY):size(),
    G.AxGetToDoModels(G.TD_CAT_WEAL):size(), G.AxGetToDoModels(G.TD_CAT_ACTIVITY):size()))
end)
