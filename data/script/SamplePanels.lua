-- The sample script panels: "SampleSelect" in the role selection and "SampleHud" in the world,
-- the world's welcome box and the loading form's script part.
-- One set of functions serves every script panel; each is called with the panel's name first.

local layouts = {
  SampleSelect = "SampleSelect.fcf",
  SampleHud = "SampleHud.fcf",
}

local function Attach(name)
  local form = GameScript.AxAttachScriptPanel(name, layouts[name])
  Log_Log("Script", 100, string.format("AxAttachScriptPanel %s %d", name, form))
  return form
end

-- The sample scripts' own forms in the world (the panel "SampleHud" and the forms below): loaded as
-- the world comes, each shown only while J (virtual key 74) has opened them all; J again closes
-- them. The world starts with its HUD alone. On a screen smaller than the layouts' 1024 x 768 all
-- of them would cover most of it: there they take turns, each J that opens them opening the next
-- of three (first the team form and the pull-down list; then the panel, the layout sample and the
-- letter; then the rest).
local sampleForms = { list = {}, shown = false, turn = 0, lastTurn = 0 }

RegisterEvent("ProcedureChanged", function(index)
  sampleForms.list, sampleForms.shown, sampleForms.turn, sampleForms.lastTurn = {}, false, 0, 0
end)

local function SmallScreen()
  local screen = GameScript.AxGetScreenSize()
  return screen.w < 1024 or screen.h < 768
end

local function InTurn(entry)
  return sampleForms.turn == 0 or entry.turn == sampleForms.turn
end

local function ShowSampleForm(entry, shown)
  local G = GameScript
  if entry.panel then
    G.AxSwitchScriptPanel(entry.panel, shown and G.GUPSS_SHOW or G.GUPSS_HIDE)
  elseif shown then
    G.AxOpenForm(entry.form)
  else
    G.AxCloseForm(entry.form)
  end
end

-- A screen that shrinks while all of them are open leaves the first turn open.
RegisterEvent("Resolution_Changed", function()
  if not sampleForms.shown or sampleForms.turn ~= 0 or not SmallScreen() then
    return
  end
  sampleForms.turn, sampleForms.lastTurn = 1, 1
  for _, entry in ipairs(sampleForms.list) do
    ShowSampleForm(entry, InTurn(entry))
  end
  Log_Log("Script", 100, "SampleForms turn 1 of 3")
end)

-- A sample form (or, with its name, a script panel) joins the others, open only while they are
-- (on a small screen while its turn is: `turn`, 1 when not given).
function AddSampleForm(form, panel, turn)
  if form == 0 then
    return
  end
  local entry = { form = form, panel = panel, turn = turn or 1 }
  sampleForms.list[#sampleForms.list + 1] = entry
  ShowSampleForm(entry, sampleForms.shown and InTurn(entry))
end

function ToggleSampleForms()
  sampleForms.shown = not sampleForms.shown
  if sampleForms.shown then
    sampleForms.turn = SmallScreen() and sampleForms.lastTurn % 3 + 1 or 0
    sampleForms.lastTurn = sampleForms.turn
  end
  for _, entry in ipairs(sampleForms.list) do
    ShowSampleForm(entry, sampleForms.shown and InTurn(entry))
  end
  Log_Log("Script", 100, string.format("SampleForms %s %d", tostring(sampleForms.shown), #sampleForms.list))
  if sampleForms.shown and sampleForms.turn ~= 0 then
    Log_Log("Script", 100, string.format("SampleForms turn %d of 3", sampleForms.turn))
  end
end

-- The scripts' own form "ScriptSample.fcf" (the post station's letter), loaded and opened two
-- seconds into the world; its info line counts the messages its handler has had.
local scriptSample = { form = 0, at = nil, messages = 0 }

local function ShowScriptSampleInfo()
  local G = GameScript
  local info = scriptSample.form ~= 0 and G.AxGetWindowChildByName(scriptSample.form, "ScriptSampleInfo") or 0
  if info ~= 0 then
    local text = string.format("驿卒已来过 %d 回", scriptSample.messages)
    G.AxSetWindowText(info, text)
    Log_Log("Script", 100, "ScriptSampleInfo " .. text)
  end
end

RegisterEvent("ProcedureChanged", function(index)
  if index == 1 then
    Attach("SampleSelect")
  elseif index == 3 then
    AddSampleForm(Attach("SampleHud"), "SampleHud", 2)
    scriptSample.at = GetEventSystemTime() + 2
  end
  if index ~= 3 then
    scriptSample.form, scriptSample.at = 0, nil
  end
end)

function ScriptSampleTick(now)
  SampleTeamTick()
  if not scriptSample.at or now < scriptSample.at then
    return
  end
  scriptSample.at = nil
  local G = GameScript
  scriptSample.form, scriptSample.messages = G.AxLuaLoadForm("ScriptSample.fcf"), 0
  Log_Log("Script", 100, "AxLuaLoadForm ScriptSample.fcf " .. tostring(scriptSample.form))
  ShowScriptSampleInfo()
  AddSampleForm(scriptSample.form, nil, 2)
end

-- Its messages: each is logged with its window and counted on the info line; a click on its
-- button closes the form.
function ScriptSample_OnMsg(msg)
  Log_Log("Script", 100, string.format("ScriptSample_OnMsg %d %d", msg.Msg, msg.SrcWindowId))
  scriptSample.messages = scriptSample.messages + 1
  ShowScriptSampleInfo()
  if msg.Msg == GameScript.UIMSG_BUTTON_CLICK then
    GameScript.AxCloseForm(msg.SrcFormId)
    return GameScript.UMR_HANDLE
  end
  return GameScript.UMR_PASS
end

-- The world greets the player once its HUD has shown: a one-button box whose answer is logged,
-- opened when the loading has been gone for a second and five ticks of the client's clock (so the
-- world's first frames show the HUD alone, however slowly they come).
local welcomeBox = { pending = false, hudAt = nil, ticks = 0 }

RegisterEvent("ProcedureChanged", function(index)
  if index ~= 3 then
    welcomeBox.pending = false
  end
end)

-- A list-view page as the scripts build one for a list view: three rows of two cells, the second
-- row selected; its row count, size and selection are logged once the HUD is built.
local function LogSamplePage()
  local G = GameScript
  local page = G.GuiLVDataPage()
  for row = 1, 3 do
    local line = G.GuiLVDataLine()
    line.Data = row
    line:AddCell("row " .. row)
    line:AddCell(tostring(row * 10))
    page:AddLine(line)
  end
  page:SetSelected(1)
  Log_Log("Script", 100, string.format("SamplePage %d rows of %d, size %s, selected %d", page:GetCount(),
    page:GetRow(0):GetColumnNum(), swig_type(page:GetSize()), page:GetFirstSelected()))
end

function OnPanelInit(name)
  Log_Log("Script", 100, "OnPanelInit " .. tostring(name))
  if name == "SampleHud" then
    welcomeBox.pending, welcomeBox.hudAt, welcomeBox.ticks = true, nil, 0
    LogSamplePage()
  end
end

local welcomeTick = ScriptSampleTick
function ScriptSampleTick(now)
  welcomeTick(now)
  local G = GameScript
  if not welcomeBox.pending or G.AxIsShowLoading() then
    return
  end
  welcomeBox.hudAt = welcomeBox.hudAt or now
  welcomeBox.ticks = welcomeBox.ticks + 1
  if now < welcomeBox.hudAt + 1 or welcomeBox.ticks < 5 then
    return
  end
  welcomeBox.pending = false
  local box = G.AxShowMessageBox("欢迎来到墨川。", G.MBT_YES, 0, "SampleWelcome")
  Log_Log("Script", 100, "AxShowMessageBox " .. tostring(box))
end

-- A family's sign-up for a fort, as the war system tells it.
RegisterEvent("FortSignUpEvent", function(text)
  Log_Log("Script", 100, "FortSignUpEvent " .. tostring(text))
end)

RegisterEvent("SampleWelcome", function(box, answer)
  Log_Log("Script", 100, "SampleWelcome " .. tostring(answer))
end)

-- The loading form's script part: the kind of loading and whether it is the first of its run.
function AxCallInitLoadUI(number, flag)
  Log_Log("Script", 100, string.format("AxCallInitLoadUI %d %s", number, tostring(flag)))
end

function OnPanelRelease(name)
  Log_Log("Script", 100, "OnPanelRelease " .. tostring(name))
end

function OnPanelReload(name, beginning)
  Log_Log("Script", 100, "OnPanelReload " .. tostring(name) .. " " .. tostring(beginning))
end

-- Each panel's one button hides it.
function OnPanelMessage(name, msg)
  if not msg or msg.Msg ~= GameScript.UIMSG_BUTTON_CLICK then
    return GameScript.UMR_PASS
  end
  Log_Log("Script", 100, string.format("OnPanelMessage %s %d", tostring(name), msg.Msg))
  if name == "SampleHud" or name == "SampleSelect" then
    GameScript.AxSwitchScriptPanel(name, GameScript.GUPSS_HIDE)
  end
  return GameScript.UMR_HANDLE
end

function OnPanelSwitch(name, form, shown)
  Log_Log("Script", 100, string.format("OnPanelSwitch %s %d %s", tostring(name), form, tostring(shown)))
end

-- Plain forms are placed by the scripts as they open and close; the sample's stay where their
-- layouts put them.
function PanelLocatorOpenForm(form)
  Log_Log("Script", 100, "PanelLocatorOpenForm " .. tostring(form))
end

function PanelLocatorCloseForm(form)
  Log_Log("Script", 100, "PanelLocatorCloseForm " .. tostring(form))
end

-- The sample hint, on the hot key H: the first press builds a form under the root (the skin's
-- tooltip frame at 800, 300, 160 x 72, a title, the ferry's hint and a close button) and brings it
-- to the front; the second forces it hidden by reason 3 (the script's own wish stays "visible");
-- the third clears the reason and shows it again. Once closed (its button, Escape) the next press
-- opens it again.
local hint = { form = 0, presses = 0, close = 0, closed = false, forced = false }

-- Closed by its button, by Escape or by any other close of its form (not by the forced hiding).
RegisterEvent("FormClose", function(name)
  if name == "SampleHintForm" and not hint.forced then
    hint.closed = true
  end
end)

local function BuildHint()
  local G = GameScript
  local form = G.AxCreateWindow("GeForm", "SampleHintForm")
  local frame = G.AxCreateWindow("GeStaticImage", "SampleHintFrame")
  local title = G.AxCreateWindow("GeStaticText", "SampleHintTitle")
  if form == 0 or frame == 0 or title == 0 then
    Log_Log("Script", 100, "SampleHint not built")
    return 0
  end
  G.AxSetWindowProperty(form, "Rect", "x:800 y:300 w:160 h:72")
  G.AxSetWindowProperty(frame, "Rect", "x:0 y:0 w:160 h:72")
  G.AxSetWindowProperty(frame, "Image", "Frame.Tooltip")
  G.AxSetWindowProperty(title, "Rect", "x:8 y:8 w:144 h:24")
  G.AxSetWindowText(title, "渡口提示")
  -- the hint's rich text: the place in green, a link to walk there, the ferryman's quest mark and
  -- the fare's goods icon at the atlas' size
  local rich = G.AxCreateWindow("GeRichText", "SampleHintRich")
  G.AxAddChildWindow(form, frame)
  G.AxAddChildWindow(form, title)
  if rich ~= 0 then
    G.AxSetWindowProperty(rich, "Rect", "x:8 y:32 w:148 h:34")
    G.AxAddChildWindow(form, rich)
    G.AxSetWindowText(rich, "<COLOR|value=FF40E040>渡口<COLOR|value=FFF9F2E8>船家候客 "
      .. "<LINK|text=前往|id=7|color=FF60C0FF> <IMG|file=Plates.QuestMark> <IMG|file=item_goods|goods=1|size=28,28>")
  end
  hint.close = G.AxCreateWindow("CommonButton", "SampleHintClose")
  if hint.close ~= 0 then
    G.AxSetWindowProperty(hint.close, "Rect", "x:138 y:4 w:18 h:18")
    G.AxSetWindowText(hint.close, "X")
    G.AxAddChildWindow(form, hint.close)
  end
  G.AxAddChildWindow(G.AxGetRootWindow(), form)
  G.AxBringFormToTop(form)
  return form
end

-- The hint's close button, on its mouse-up (103; GameFlow.lua's UIEventFire hands the events over).
function SampleHintEvent(name, code)
  local G = GameScript
  if name ~= "SampleHintClose" or code ~= 103 or hint.form == 0 then
    return
  end
  if G.AxGetWindowName(hint.form) == "SampleHintForm" and not hint.closed then
    G.AxCloseForm(hint.form)
    Log_Log("Script", 100, "SampleHint closed by its button")
  end
end

function SampleHintKey()
  local G = GameScript
  hint.presses = hint.presses + 1
  if hint.form == 0 or G.AxGetWindowName(hint.form) ~= "SampleHintForm" then
    hint.form = BuildHint()
    hint.presses, hint.closed = 1, false
    Log_Log("Script", 100, string.format("SampleHint built %d", hint.form))
  elseif hint.closed then
    G.AxSetWindowForceInvisible(hint.form, false, 3)
    hint.closed, hint.forced = false, false
    G.AxOpenForm(hint.form)
    hint.presses = 1
    Log_Log("Script", 100, "SampleHint shown")
  elseif hint.presses % 2 == 0 then
    hint.forced = true
    G.AxSetWindowForceInvisible(hint.form, true, 3)
    Log_Log("Script", 100, "SampleHint forced " .. tostring(G.AxGetWindowVisible(hint.form)))
  else
    G.AxSetWindowForceInvisible(hint.form, false, 3)
    hint.forced = false
    Log_Log("Script", 100, "SampleHint cleared " .. tostring(G.AxGetWindowVisible(hint.form)))
  end
end

-- The team form "SampleTeam.fcf", loaded and opened as the world is entered: its button invites
-- "侠客" into the team, its text shows each game text that arrives.
local sampleTeam = { form = 0, status = 0, due = false }

RegisterEvent("ProcedureChanged", function(index)
  sampleTeam.form, sampleTeam.status, sampleTeam.due = 0, 0, index == 3
end)

function SampleTeamTick()
  if not sampleTeam.due then
    return
  end
  sampleTeam.due = false
  local G = GameScript
  sampleTeam.form = G.AxLuaLoadForm("SampleTeam.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleTeam.fcf " .. tostring(sampleTeam.form))
  if sampleTeam.form ~= 0 then
    sampleTeam.status = G.AxGetWindow("txtTeamStatus")
    AddSampleForm(sampleTeam.form)
  end
end

-- The voice chat bubble: a one-to-one invitation shows the skin's common button "HWTalkBubble"
-- (no caption: "Frame.ButtonNormal" texel for texel) at the team form's top right, clear of its
-- text's start and of its button; a click uses the bubble, and the invitation it asks about is
-- accepted.
local voiceBubble = { window = 0, serial = -1, seconds = 0 }

RegisterEvent("ProcedureChanged", function(index)
  voiceBubble.window, voiceBubble.serial = 0, -1
end)

function SampleVoiceBubbleAdd(serial, kind, text, seconds)
  local G = GameScript
  if kind ~= 0 or sampleTeam.form == 0 then
    return
  end
  if voiceBubble.window == 0 then
    local w = G.AxCreateWindow("CommonButton", "HWTalkBubble")
    if w == 0 then
      Log_Log("Script", 100, "HWTalkBubble not built")
      return
    end
    G.AxSetWindowProperty(w, "Rect", "x:136 y:12 w:32 h:16")
    G.AxAddChildWindow(sampleTeam.form, w)
    voiceBubble.window = w
  end
  voiceBubble.serial, voiceBubble.seconds = serial, seconds
  G.AxSetWindowVisible(voiceBubble.window, true)
  Log_Log("Script", 100, string.format("HWTalkBubble shown %d %s %d", serial, tostring(text), seconds))
end

function SampleVoiceBubbleDel(serial, kind)
  if voiceBubble.window ~= 0 and serial == voiceBubble.serial then
    GameScript.AxSetWindowVisible(voiceBubble.window, false)
    voiceBubble.serial = -1
    Log_Log("Script", 100, "HWTalkBubble hidden " .. tostring(serial))
  end
end

function SampleVoiceBubbleTimeout(serial, seconds)
  if serial == voiceBubble.serial then
    voiceBubble.seconds = seconds
  end
end

RegisterEvent("InvitePZTalk", function(text, seconds)
  Log_Log("Script", 100, "InvitePZTalk " .. tostring(seconds) .. " " .. tostring(text))
  GameScript.AxPZTalkAccept()
end)

function SampleTeam_OnMsg(msg)
  local G = GameScript
  if msg.Msg == G.UIMSG_BUTTON_CLICK and voiceBubble.window ~= 0 and msg.SrcWindowId == voiceBubble.window then
    Log_Log("Script", 100, "HWTalkBubble used " .. tostring(voiceBubble.serial))
    G.AxUseBubbleByHWTalk(voiceBubble.serial, 0, voiceBubble.seconds)
    return G.UMR_HANDLE
  end
  if msg.Msg ~= G.UIMSG_BUTTON_CLICK or G.AxGetWindowName(msg.SrcWindowId) ~= "btnTeamInvite" then
    return G.UMR_PASS
  end
  local sent = G.ZQTeamSystem_RequestTeamInvite("侠客")
  Log_Log("Script", 100, "SampleTeam invite " .. tostring(sent))
  -- The invited player is asked to be a friend too (the server answers, then a mail and a fort
  -- notice come).
  local asked = G.ZQRelationSystem_RequestAddFriend("侠客")
  Log_Log("Script", 100, "SampleFriend request " .. tostring(asked))
  return G.UMR_HANDLE
end

function SampleTeamShowInfo(text)
  if sampleTeam.status ~= 0 and text then
    GameScript.AxSetWindowText(sampleTeam.status, text)
    Log_Log("Script", 100, "txtTeamStatus " .. text)
  end
end

-- The sample widgets "SampleWidgets.fcf" (the armoury), loaded with the sample slots: three weapons
-- and their counts in the list view, the combo's kinds with the second shown, the check box
-- checked and the forging skill's bar at 3 of 5; the
-- log line gives what the list view, the combo and the check box read back.
local function FillSampleWidgets(G)
  local form = G.AxLuaLoadForm("SampleWidgets.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleWidgets.fcf " .. tostring(form))
  if form == 0 then
    return
  end
  local list = G.AxGetWindowChildByName(form, "SampleWidgetsList")
  for _, row in ipairs({ { "青锋剑", "12" }, { "开山斧", "3" }, { "落雁弓", "7" } }) do
    G.AxListViewItemVectorClear()
    G.AxListViewItemVectorAdd(row[1])
    G.AxListViewItemVectorAdd(row[2])
    G.AxListViewAddItem(list)
  end
  G.AxListViewItemVectorClear()
  local combo = G.AxGetWindowChildByName(form, "SampleWidgetsCombo")
  G.AxComboxSetItems(combo, "全部|兵刃|弓弩")
  G.AxComboxSetIndex(combo, 1)
  local check = G.AxGetWindowChildByName(form, "SampleWidgetsCheck")
  G.AxSetCheckBoxChecked(check, true)
  G.AxSetProgressValue(G.AxGetWindowChildByName(form, "SampleWidgetsBar"), G.AxIdType(0, 3), G.AxIdType(0, 5))
  AddSampleForm(form, nil, 3)
  Log_Log("Script", 100, string.format("SampleWidgets filled %d %d %s", G.AxGetListViewCurSel(list),
    G.AxComboxGetIndex(combo), tostring(G.AxGetCheckBoxChecked(check))))
end

-- The sample item slots "SampleSlots.fcf", loaded with the scripts' own form two seconds into the
-- world: goods 1 (five of them) in the first slot, its cool-down 300 of 1000 seconds still to run,
-- and the frame animation below the slots looping.
local sampleSlots = { at = nil }

RegisterEvent("ProcedureChanged", function(index)
  sampleSlots.at = index == 3 and GetEventSystemTime() + 2 or nil
end)

local scriptSampleTick = ScriptSampleTick
function ScriptSampleTick(now)
  scriptSampleTick(now)
  if not sampleSlots.at or now < sampleSlots.at then
    return
  end
  sampleSlots.at = nil
  local G = GameScript
  FillSampleWidgets(G)
  local form = G.AxLuaLoadForm("SampleSlots.fcf")
  Log_Log("Script", 100, "AxLuaLoadForm SampleSlots.fcf " .. tostring(form))
  if form == 0 then
    return
  end
  local slot = G.AxGetWindowChildByName(form, "SampleSlot1")
  G.AxContainerSetItemById(slot, 1)
  G.AxContainerSetNum(slot, 5)
  G.AxContainerStartCD(slot, 300, 1000)
  G.AxPlayAniImage(G.AxGetWindowChildByName(form, "SampleSlotsAni"), 1, 0)
  AddSampleForm(form, nil, 3)
  Log_Log("Script", 100, string.format("SampleSlots filled %d %s %d %s", slot, G.AxGetWindowClassName(slot),
    G.AxGetWindowChildCount(slot), tostring(G.AxContainerIsInCD(slot))))
end

