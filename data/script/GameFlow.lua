-- The game flow's script side: the connection retries, the interface string table, the
-- interface defaults, the procedures' resources and the hot keys.

-- The reconnectors: start and game connections tried every 2 s, three times each; a ping every
-- second, one echo waited for.
function GetReconnectConfig()
  local c = GameScript.AxReconnectorConfig()
  c.StartInterval = 2.0
  c.StartTimes = 3
  c.GameInterval = 2.0
  c.GameTimes = 3
  c.PingTimeOut = 1000
  c.PingRepeatTime = 1
  return c
end

-- The interface string table (211 texts, indexed from 0).
UIStrings = {}
for i = 0, 210 do
  UIStrings[i] = string.format("UIString%03d", i)
end
UIStrings[0] = "%s"
UIStrings[1] = "%d"
-- The target head frame's portrait back and cover: an NPC's by its rank (117.. and 122..), a
-- player's (121 and 126); the skin's portrait frame for all.
for i = 117, 126 do
  UIStrings[i] = "Frame.Portrait"
end

-- The compose panel's texts: the class filter's "all", the submit button, the start and success
-- texts (product, count), the fee, the short and enough styles, and its notices (161 + n).
UIStrings[154] = "全部"
UIStrings[155] = "合成"
UIStrings[156] = "开始合成%s(%d)"
UIStrings[157] = "合成成功：%s"
UIStrings[158] = "费用："
UIStrings[159] = "V5_Glob_TextLabel_Red_Left"
UIStrings[160] = "V5_Glob_TextLabel_Left"
UIStrings[164] = "材料不足"
UIStrings[166] = "材料分布过散，请先整理背包"
UIStrings[168] = "当前状态无法合成"
UIStrings[169] = "精力不足"
UIStrings[170] = "体力不足"
-- The login's boxes: the connection failed or broke off, the role's creation failed or waits.
UIStrings[136] = "无法连接到服务器，请稍后再试。"
UIStrings[137] = "与服务器的连接已断开。"
UIStrings[138] = "创建角色失败。"
UIStrings[139] = "正在创建角色，请稍候……"

function GetStringTableSize()
  local n = 0
  while UIStrings[n] ~= nil do
    n = n + 1
  end
  return n
end

function LoadStringTables(index)
  return UIStrings[index]
end

-- The game's string table: the quest texts' styles, images and status words (other keys: nil,
-- read as "(null string)").
GameStrings = {
  E_STYLE_QUEST_CONTENT = "Default",
  E_STYLE_QUEST_NORMAL = "Default",
  E_STYLE_QUEST_TRACE_COUNTER = "Default",
  E_STYLE_QUEST_RED = "QuestRed",
  E_STYLE_QUEST_GREEN = "QuestGreen",
  E_STYLE_QUEST_BLUE = "QuestBlue",
  E_STYLE_QUEST_LEVEL_RED = "QuestRed",
  E_STYLE_QUEST_LEVEL_PINK = "QuestPink",
  E_STYLE_QUEST_LEVEL_GREEN = "QuestGreen",
  E_STYLE_QUEST_LEVEL_GRAY = "QuestGray",
  E_STYLE_QUEST_FINISH = "QuestGreen",
  E_STYLE_QUEST_UNFINISH = "__UI_SLS",
  E_STYLE_NPC = "__UI_SLS",
  E_STYLE_MONSTER = "__UI_SLS",
  E_IMAGE_QUEST_TANHAO = "Plates.QuestOffer",
  E_IMAGE_QUEST_TANHAO_CIRCLE = "Plates.QuestRing",
  E_IMAGE_QUEST_LANTANHAO = "Plates.QuestBlue",
  E_IMAGE_QUEST_WENHAO = "Plates.QuestDone",
  E_IMAGE_QUEST_HUIWENHAO = "Plates.QuestOpen",
  E_QUEST_STATUS_AVALIABLE = "可接受",
  E_QUEST_STATUS_ONGOING = "进行中",
  E_QUEST_STATUS_FINISHED = "已完成",
}

-- The interface scale: the 1024 x 768 layouts at their own size on any screen.
function GetScreenScaleValue(width, height)
  return 1.0
end

function GetUiDefaultFont()
  return "Default"
end

function GetUiDefaultCursor()
  return "Normal"
end

-- Every procedure's files ship with the sample data: nothing waits for a download.
function CheckResourceReady(kind, index)
  return true
end

function PostResourceToTask(taskId, kind, index)
end

-- Every map's files ship with the sample data too; a map the server asks about is confirmed.
function CheckSceneReady(mapId)
  return true
end

function SceneResourcePrompt(kind, mapId)
  return true
end

-- The hot keys: F12 (virtual key 123) only logs itself; B (66) opens and closes the bag (panel
-- 5), T (84) the team window (panel 20); I (73) the achievement book (panel 28); H (72) builds, force-hides and shows again the sample
-- hint (SamplePanels.lua); L (76) opens and closes the quest log (Quests.lua); every other event
-- goes on to the interface.
function SysAcceleratorNotifyInputEvent(event)
  if event.eKey == 123 then
    Log_Log("Script", 100, "HotKey F12")
    -- F12 ends the team follow, as its status text says.
    local G = GameScript
    if G and G.AxGetCurProcedure() == 3 and G.ZQTeamSystem_IsTeamFollow() == 1 then
      G.ZQTeamSystem_RequestTeamFollowStop()
      Log_Log("Script", 100, "HotKey F12: team follow stopped")
    end
    return true
  end
  if event.eKey == 66 then
    GameScript.AxSetGamePanelVisible(5)
    return true
  end
  if event.eKey == 84 then
    GameScript.AxSetGamePanelVisible(20)
    return true
  end
  if event.eKey == 73 then
    GameScript.AxSetGamePanelVisible(28)
    return true
  end
  if event.eKey == 76 and QuestLogKey then
    QuestLogKey()
    return true
  end
  if event.eKey == 72 and SampleHintKey then
    SampleHintKey()
    return true
  end
  return false
end

function SysAcceleratorNotifyUpEvent(event)
  return false
end

function AcceleratorCheckPressed(event)
  return false
end

-- C (virtual key 67) opens and closes the character sheet.
function AcceleratorNotifyInputEvent(event)
  if event.eKey == 67 then
    Log_Log("Script", 100, "HotKey C")
    GameScript.AxSwitchPlayerAttrPanel()
  end
end

function AcceleratorNotifyUpEvent(event)
end

RegisterEvent("ProcedureChanged", function(index)
  Log_Log("Script", 100, "ProcedureChanged " .. tostring(index))
end)

-- The main player set off on a planned walk.
RegisterEvent("MainPlayerMove", function()
  Log_Log("Script", 100, "MainPlayerMove")
end)

-- Bubbles on the main bar's buttons (a join request on the team button): the kind and text go
-- to the log.
-- A voice chat bubble ("HWTalk": the serial, its kind, its title and seconds) also shows on the
-- sample team form.
function AxAddBubble(kind, index, count, text, seconds)
  Log_Log("Script", 100, "AxAddBubble " .. tostring(kind) .. " " .. tostring(text))
  if kind == "HWTalk" and SampleVoiceBubbleAdd then
    SampleVoiceBubbleAdd(index, count, text, seconds)
  end
end
function AxDelBubble(kind, index, count)
  Log_Log("Script", 100, "AxDelBubble " .. tostring(kind))
  if kind == "HWTalk" and SampleVoiceBubbleDel then
    SampleVoiceBubbleDel(index, count)
  end
end
function AxSetBubbleTimeout(kind, index, count, seconds)
  Log_Log("Script", 100, "AxSetBubbleTimeout " .. tostring(kind) .. " " .. tostring(index) .. " " .. tostring(seconds))
  if kind == "HWTalk" and SampleVoiceBubbleTimeout then
    SampleVoiceBubbleTimeout(index, seconds)
  end
end

-- Game texts shown to the player: the channel and the text go to the log.
function AxUIShowGameInfo(text, channel)
  Log_Log("Script", 100, "AxUIShowGameInfo " .. tostring(channel) .. " " .. tostring(text))
  if SampleTeamShowInfo then
    SampleTeamShowInfo(text)
  end
end

-- A friend's details arrived (the relation panel refreshes the friend of that name).
-- The first friend to arrive is inspected.
local inspected = false
function AxRelationUpdateFriendInfo(name)
  Log_Log("Script", 100, "AxRelationUpdateFriendInfo " .. tostring(name))
  if name and not inspected then
    inspected = true
    GameScript.AxWatchOtherPlayer(name, GameScript.AxIdType())
  end
end

-- The mall, two seconds into the world: the price of the sample commodity 1 (price type 2). The
-- mall asks the server for its archive unless the cached copy matched the announced digest.
local mallAskAt
-- A red notice on the board's lane of two, three seconds into the world and every four seconds
-- after (a slow frame may outlast one), said three times.
local noticeAt
local noticesLeft = 0
-- The role as the head frame reads it, two seconds into the world (the team has formed by then),
-- with the first teammate's name and level as the other players' functions read them, its map, the
-- bag's silver as the bag shows it, an hour ahead as a count-down reads it, and its server.
local roleAt
-- The head panel's bars follow the role's life and mana while in the world ("false": not yet
-- shown); each life the bar takes is logged.
local headShown = nil
local function UpdateHead()
  local G = GameScript
  local hp, maxHp, mp, maxMp = G.AxGetHP(), G.AxGetMaxHP(), G.AxGetMP(), G.AxGetMaxMP()
  if maxHp <= 0 then
    return
  end
  local key = hp .. "/" .. maxHp .. " " .. mp .. "/" .. maxMp
  if key == headShown then
    return
  end
  if G.AxGetWindow("PlayerLifeBar", "winHead") == 0 then
    return
  end
  headShown = key
  Log_Log("Script", 100, "LifeBar " .. hp .. "/" .. maxHp)
end
RegisterEvent("ProcedureChanged", function(index)
  if index == 3 then
    mallAskAt = GetEventSystemTime() + 2
    roleAt = mallAskAt
    noticeAt = GetEventSystemTime() + 3
    noticesLeft = 3
    headShown = false
  else
    noticeAt = nil
    roleAt = nil
    headShown = nil
  end
end)
-- With the mall's tables the scripts read commodity 1 with its preview item, then give it back.
RegisterEvent("MallConfigReady", function()
  local G = GameScript
  local c = G.AxGetMallSingleCommodity(1)
  local line = string.format("MallConfigReady: price %s, commodity %d %s of item %d preview %s",
                             tostring(G.AxMallGetCurrentPrice(1, 2)), c.commodityId, c.commodityName, c.iItemTypeId,
                             tostring(c.itemClientId > 0))
  c:Release()
  Log_Log("Script", 100, line .. ", released " .. tostring(c.commodityId == 0 and c.itemClientId == 0))
end)
function EventSystemTick(now)
  if headShown ~= nil then
    UpdateHead()
  end
  if ScriptSampleTick then
    ScriptSampleTick(now)
  end
  if HelpTipTick then
    HelpTipTick(now)
  end
  if ShowLoginAccount then
    ShowLoginAccount()
  end
  if mallAskAt and now >= mallAskAt then
    mallAskAt = nil
    Log_Log("Script", 100, "Mall price " .. tostring(GameScript.AxMallGetCurrentPrice(1, 2)))
  end
  if roleAt and now >= roleAt then
    roleAt = nil
    local G = GameScript
    local mate = G.AxGetWatchActorId(G.AWT_TEAM1)
    Log_Log("Script", 100, string.format("Role %s level %d job %s HP %d/%d MP %d/%d team %d head %s mate %s level %d"
                                         .. " map %s index %d money %s left %s fight %d shield %d pvp %d server [%s] local %s"
                                         .. " vocation %s",
                                         tostring(G.AxGetRoleName()), G.AxGetRoleLevel(), tostring(G.AxGetRoleJobName()),
                                         G.AxGetHP(), G.AxGetMaxHP(), G.AxGetMP(), G.AxGetMaxMP(), G.AxGetRoleTeamNum(),
                                         G.AxGetRoleHeadIcon(), tostring(G.AxGetPlayerName(mate)), G.AxGetPlayerLevel(mate),
                                         G.AxGetCurMapName(), G.AxCurMapIndex(),
                                         G.AxGetMoneyString(G.AX_MONEY_SILVER, G.AxGetMoney(G.AX_MONEY_SILVER)),
                                         G.AxGetSurplusTimeBySec(G.AxGetServerRealTime() + 3600),
                                         G.AxGetActorFightStats().MaxHP, G.AxGetActorFightStats().ShildHp,
                                         G.AxGetRolePVPMode(),
                                         tostring(G.AxGetPlayerServerName(G.AxGetRoleId())), tostring(G.AxIsInLocalServer()),
                                         G.GetEquipVocationName(G.AxGetRoleJob())))
  end
  if noticeAt and now >= noticeAt then
    noticesLeft = noticesLeft - 1
    noticeAt = noticesLeft > 0 and now + 4 or nil
    GameScript.AxAddSystemNotifyInfo("渡口的船黄昏时分启航", 3)
    Log_Log("Script", 100, "SampleNotice")
  end
end

-- The interface's events: the login screen's account box and the creation's name box log their
-- text as it changes, with the bytes of its code page 936 form.
function UIEventFire(name, code)
  if (name == "Account" or name == "edtNickname") and code == 1901 then
    local window = name == "Account" and GameScript.AxGetWindow("Account", "Login") or GameScript.AxGetWindow(name)
    local text = GameScript.AxGetWindowText(window) or ""
    local hex = (string.gsub(text, ".", function(c) return string.format("%02X", string.byte(c)) end))
    Log_Log("Script", 100, name .. " text " .. text .. " [" .. hex .. "]")
  end
  if SampleHintEvent then
    SampleHintEvent(name, code)
  end
end

-- The pop-up menu's attributes the interface asks for (lists of combo boxes, menus): its order
-- sets it in front of every form (theirs is 0, the console's 1), so a list opens above the form it
-- belongs to; its lines are 1.2 fonts high with a margin of 2 on the skin's panel, the chosen and
-- the hovered line on the line stripe. (Every attribute is asked for: one left out reads 0.)
local menuAttributes = {
  Order = 500, DefaultLineHight = 16, LineSpace = 1.2, Margin = 2,
  Background = "Frame.Panel", SelectImage = "Frame.LineSelect", HoverImage = "Frame.LineSelect",
}
function AxGetMenuAttrib(key)
  return menuAttributes[key]
end

-- The world interface: messages no form claims are not the scripts' (false lets Escape and Enter
-- act); Escape's last step asks for the normal exit hint.
function AxDispGlobeUIMsg(msg)
  -- Enter with no box holding the keyboard opens the chat's input line.
  if msg and msg.Msg == 201 and msg.MsgData == 13 and msg.wParam == 0 and msg.lParam == 0 and OpenChatInput then
    return OpenChatInput()
  end
  return false
end

-- The script panels the client switches by name: the to-do list's exit (Escape with nothing left
-- to close) and the exit hints ask whether to leave the game; yes ends it.
local leaveBox = 0
local leavePanels = { ToDoListExit = true, ExitHintPanel = true, OldFriendExitHintPanel = true }
function SwitchScriptPanel(name, kind)
  if not leavePanels[name] or not GameScript then
    return
  end
  local G = GameScript
  if leaveBox ~= 0 and G.AxGetWindowVisible(leaveBox) then
    return
  end
  leaveBox = G.AxShowMessageBox("确定要离开游戏吗？", G.MBT_YESNO, 0, "SampleLeave")
  Log_Log("Script", 100, "SampleLeave asked " .. tostring(name))
end

RegisterEvent("SampleLeave", function(box, answer)
  leaveBox = 0
  Log_Log("Script", 100, "SampleLeave " .. tostring(answer))
  if answer == 1 then
    GameScript.ExitApplication()
  end
end)

function IsShowNormalExitPanel()
  return true
end

-- The broadcast board: its top, the gap before the notice lanes, its lines and their spacing. The
-- board and the lanes stand below the main player's feet (at 452 of 768 rows, in proportion on
-- other screens), clear of the boxes at the top of the screen; they are drawn over the forms.
function GetBroadcastPosition()
  local screen = GameScript and GameScript.AxGetScreenSize and GameScript.AxGetScreenSize()
  if not screen or not screen.h or screen.h <= 0 then
    return 452
  end
  return math.floor(screen.h * 452 / 768)
end

function GetBroadcastOffset()
  return 8
end

function GetBroadcastMaxLine()
  return 3
end

function GetBroadcastLinespace()
  return 1.2
end
-- The role list's pictures (UI texts 202-207): the row mask (the skin's portrait frame) and the
-- portrait of a male and a female role, and the greyed picture of a role pending deletion.
UIStrings[202] = "Frame.Portrait"
UIStrings[203] = "Portraits.Head00"
UIStrings[204] = "Frame.ButtonDisable"
UIStrings[205] = "Frame.Portrait"
UIStrings[206] = "Portraits.Head10"
UIStrings[207] = "Frame.ButtonDisable"
-- The item qualities' colours (UI texts 13-21, qualities 0 to 8, AARRGGBB): grey, white, green,
-- blue, purple, orange, gold, red and pink.
UIStrings[13] = "FFB0B0B0"
UIStrings[14] = "FFFFFFFF"
UIStrings[15] = "FF40E040"
UIStrings[16] = "FF40A0FF"
UIStrings[17] = "FFC060FF"
UIStrings[18] = "FFFF9020"
UIStrings[19] = "FFFFD040"
UIStrings[20] = "FFFF4040"
UIStrings[21] = "FFFF80C0"
-- The role creation's boxes: its failure (138) and the wait for the server's answer (139).
UIStrings[138] = "创建角色失败，请稍后再试。"
UIStrings[139] = "正在创建角色，请稍候……"
-- The character sheet's labels before the fighting capacity and the discipline (UI texts 75, 84).
UIStrings[75] = "战斗力："
UIStrings[84] = "修为："

-- The script string table: display texts by key, and the money drop's model and drop sound.
local stringTable = {
  E_STRING_MONEY_ENTITY_MODEL = "Trophy\\Money.nif",
  E_STRING_MONEY_ENTITY_DROPSOUND = "morvath_sound/sound/scene/money_drop",
  E_STRING_DELETED_PLAYER_TIPS = "该角色将在%s后删除，进入游戏可取消删除",
  E_STRING_DELETE_PLAYER_INMIDIATE = "确定要删除角色%s吗？删除后无法恢复。",
  E_STRING_DELETE_PLAYER_DELAY = "确定要删除角色%s吗？角色将在7天后删除。",
  E_STRING_ACHV_LEVELUP_PROMPT = "成就等级提升到%d级",
  E_STRING_ACHV_BADGE_PROMPT = "获得成就徽章：%s",
  E_STRING_ACHV_BADGE_DESC = "%s：%d级，%d点，下一级%d点",
  E_STRING_ACHV_REWARD_TITLE = "称号：%s",
  E_STRING_ACHV_REWARD_ITEM = "物品：%s",
  E_STRING_ACHV_COUNTER_TEXT = "%d/%d",
  E_STRING_ACHV_COUNTER_CUSTOM = "（%d/%d）",
  E_STRING_ACHV_MATCH_YES = "√ %s",
  E_STRING_ACHV_MATCH_NO = "× %s",
  E_STRING_ACHV_CAPITOL_COUNT = "占领城池 %d/%d",
  E_STRING_ACHV_CAPITOL_NUM = "家族城池 %d/%d",
  E_STRING_LOCK_SPELL_TIPS = "锁定技能栏",
  E_STRING_UNLOCK_SPELL_TIPS = "解锁技能栏",
  E_STRING_LOCK_SPELL_ALPHA_TIPS = "技能栏已解锁，可以拖动技能",
  E_STRING_UNLOCK_SPELL_ALPHA_TIPS = "技能栏已锁定，再次点击解锁",
  E_STRING_BAG_NOT_MAT_SLOT = "器灵只能放入器灵背包",
  E_STRING_BAG_NOT_NORMAL_SLOT = "该物品不能放入器灵背包",
  E_STRING_CANNOT_DRAG_TO_SHORTCUT = "该物品不能放入快捷栏",
  E_STRING_SKGM_EXP_ITEM_NOEQUIP = "请先装备器灵再使用此物品",
  E_STRING_SKGM_EXP_ITEM_TOP_LEVEL = "器灵已达当前等级上限，无法再获得经验",
  E_STRING_MOUNT_SEX_UNDEFINE = "未定义",
  E_STRING_MOUNT_SEX_MALE = "雄性",
  E_STRING_MOUNT_SEX_FEMALE = "雌性",
  E_STRING_MOUNT_REFINE_AUX_SAME = "同类辅助石只能放入一块",
  E_STRING_MOUNT_REFINE_NOT_MARTERIAL = "这不是炼化材料",
  E_STRING_MOUNT_BIND_AFTER_REFINE = "炼化后坐骑将会绑定，确定炼化吗？",
  E_STRING_MOUNT_REFINE_RESULT_SUCCESS_HINT = "炼化成功",
  E_STRING_MOUNT_REFINE_RESULT_FAIL_HINT = "炼化失败",
  E_STRING_MOUNT_REFINE_RESULT_NORMAL_HINT = "炼化完成",
  E_STRING_MOUNT_REFINE_RESULT_SUCCESS_TEXT = "%s的属性提升了",
  E_STRING_MOUNT_REFINE_RESULT_FAIL_TEXT = "%s的属性没有变化",
  E_STRING_MOUNT_REFINE_RESULT_NORMAL_TEXT = "%s的属性有了变化",
  E_STRING_MOUNT_HIGHEST_LEVEL = "已达最高等级",
  E_STRING_MOUNT_RIDE_REQUIRE_LEVEL = "骑乘需要%d级",
  E_STRING_MOUNT_CANT_FOSTER = "不可培养",
  E_STRING_MOUNT_BREED_BABY = "可得幼崽：%s",
  E_STRING_MOUNT_BREED_RATIO = "成功率：%d%%",
}
function GetStringTableString(key)
  return stringTable[key] or GameStrings[key]
end

-- The notice board's server list: each server and its state.
local loginServers = { { "电信一区·墨川", "畅通" }, { "电信二区·青山", "繁忙" }, { "网通一区·渡口", "维护" },
                       { "网通二区·石桥", "畅通" }, { "双线一区·青石", "繁忙" }, { "双线二区·烟雨", "新服" } }
function FillLoginServerList()
  local G = GameScript
  local list = G.AxGetWindow("Ranking", "Showcase")
  if list == 0 then
    return
  end
  for _, row in ipairs(loginServers) do
    G.AxListViewItemVectorClear()
    G.AxListViewItemVectorAdd(row[1])
    G.AxListViewItemVectorAdd(row[2])
    G.AxListViewAddItem(list)
  end
  G.AxListViewItemVectorClear()
end

-- The login screen's forms are the scripts' own while the login layer is current.
local loginForms = {}
local loginAccountShown = false
RegisterEvent("ProcedureChanged", function(index)
  if index == 0 then
    for _, file in ipairs({ "LoginBack.fcf", "Login.fcf", "CanvasPlate.fcf", "Showcase.fcf" }) do
      local form = GameScript.AxLuaLoadForm(file)
      Log_Log("Script", 100, string.format("AxLuaLoadForm %s %d", file, form))
      if form ~= 0 then
        loginForms[#loginForms + 1] = form
      end
    end
    FillLoginServerList()
  else
    loginForms = {}
  end
  loginAccountShown = false
end)

-- The launcher's context signs the player on by itself: once its login has gone out, the login
-- screen's account box shows the account it carries (a box the player has typed into keeps its text).
function ShowLoginAccount()
  if loginAccountShown or #loginForms == 0 then
    return
  end
  local G = GameScript
  local account = G.AxGetRoleAccount()
  local box = G.AxGetWindow("Account", "Login")
  if account == 0 or box == 0 then
    return
  end
  loginAccountShown = true
  if (G.AxGetWindowText(box) or "") == "" then
    G.AxSetWindowText(box, tostring(account))
  end
end

-- The login queue: the place, a value of the server's own and the wait in seconds.
RegisterEvent("AxLoginQueueInfo", function(place, value, wait)
  Log_Log("Script", 100, string.format("AxLoginQueueInfo %d %d %d", place, value, wait))
end)

-- The scene cursors ("UI/Cursor/<name>.cur") by what lies under the mouse: ground, an enemy, a
-- thing to pick up, someone to talk to, ground that cannot be reached, -, a thing to use, a
-- spell's aim and its turn.
local sceneCursors = { [0] = "Scene", "Attack", "Pick", "Talk", "Forbid", "Scene", "Use", "Spell", "Spell" }
function GetSceneCursorState(index)
  return sceneCursors[index] or "Scene"
end

-- The music played when the bank of the requested one is not on disk (yet): the login tune.
function GetDefaultBGMusicName(current)
  return "music/mulogin"
end

-- The chat actions: nine strings each (menu text, action number, three command words, the
-- sentence without and with a target, the sound events of the male and female body).
local ChatActions = {
  "Wave", "2000", "/wave", "/hi", "/hello", "XXX waves.", "XXX waves at YYY.", "sound/action/wave_m", "sound/action/wave_f",
  "Bow", "2100", "/bow", "/salute", "", "XXX bows.", "XXX bows to YYY.", "sound/action/bow_m", "sound/action/bow_f",
}

function GetChatActionCount()
  return #ChatActions
end

function GetChatActionInfo(n)
  return ChatActions[n + 1]
end

-- The achievement panel's requirement rows: rectangles (x, y, width, height by index, four
-- numbers each) and their images and styles.
local AchRequireLayout = {
  0, 0, 240, 18,   -- progress row
  2, 3, 236, 12,   -- its bar
  0, 0, 240, 18,   -- its text
  4, 2, 28, 28,    -- achievement icon
  0, 0, 36, 32,    -- achievement back
  40, 8, 0, 0,     -- achievement text
  0, 0, 240, 36,   -- series row
  4, 4, 28, 28,    -- series icon
  0, 0, 36, 36,    -- series back
  208, 6, 24, 24,  -- points background
  214, 10, 12, 16, -- one digit
  208, 10, 12, 16, -- tens
  220, 10, 12, 16, -- units
}
function GetAchRequireLayout(n)
  return AchRequireLayout[n + 1] or 0
end
-- No images or styles of their own yet: the rows draw in the default style.
function GetAchResourceTable(i)
  return ""
end

-- The NPC quest marks, by index: 0 a quest to hand in (the plates' own mark), 1 one in progress,
-- 2 one to take, 3 a circle, 4 another offer, 5 one near the player's level.
function GetNpcHeadIconState()
  return { [0] = "Plates.QuestMark", "Plates.QuestOpen", "Plates.QuestOffer", "Plates.QuestRing", "Plates.QuestBlue",
           "Plates.QuestLow" }
end

-- The NPC and quest texts pass through here before they are shown; the sample keeps them as they
-- are.
function PatternSystemParse(kind, text)
  Log_Log("Script", 100, "PatternSystemParse " .. tostring(kind))
  return text
end

function GetNpcCursorState()
  return { [0] = "Normal", "Normal", "Normal", "Normal", "Normal", "Normal" }
end

-- The broadcasts' looks: seconds shown and fading, and the board's colour tag put before the text.
local BroadcastConfigs = {
  Game = {ShowTime = 5, FadeTime = 1, Style = "<FFFFE080>"},
  Server = {ShowTime = 8, FadeTime = 1, Style = "<FFFF30FF>"},
}

function GetBroadcastConfig(kind, field)
  local config = BroadcastConfigs[kind]
  return config and config[field]
end

-- The designer tags' looks: the style of a link type ("" for the engine's own).
function SuperLinkGetStyle(linkType)
  return ""
end

-- The four title icons: the interface images of the war titles over characters (1 holders and
-- defenders, 2 the player's own attacking family, 3 other attackers); 0 none.
local TitleIcons = {[0] = "", "Plates.WarGuard", "Plates.WarAttack", "Plates.WarFoe"}

function GetManTitleIcons(index)
  return TitleIcons[index]
end

-- Chat lines and server notices that reach the player: the sender (or lane) and the text go to
-- the log.
function OnNetEvent_Chat_RecvChat(channel, sender, name, career, source, receiver, receiverName, receiverCareer, text, subtype)
  Log_Log("Script", 100, "RecvChat " .. tostring(channel) .. " " .. tostring(name) .. " " .. tostring(text))
  -- The scene's environment file and the watched role and first teammate.
  Log_Log("Script", 100, "Watch " .. tostring(GameScript.AxGetCurrentSceneEnvFile()) .. " " ..
    GameScript.AxGetWatchActorId(GameScript.AWT_PLAYER):ToString() .. " " ..
    GameScript.AxGetWatchActorId(GameScript.AWT_TEAM1):ToString())
end
function OnNetEvent_Chat_ServerNotify(lane, text, extra, family)
  Log_Log("Script", 100, "ServerNotify " .. tostring(lane) .. " " .. tostring(text))
end

-- The welcome, one second into the world: the role's name is stored as the argument of the game
-- text "WELCOME_TO_MOCHUAN", which shows on its channels and once as a screen notice of kind 0;
-- the sample NPC (the ferryman) says it in a bubble, worded through the hint of the same key.
local welcomeAt, welcomeNotice
RegisterEvent("ProcedureChanged", function(index)
  welcomeAt = index == 3 and GetEventSystemTime() + 1 or nil
end)
local showInfo = AxUIShowGameInfo
function AxUIShowGameInfo(text, channel)
  showInfo(text, channel)
  if welcomeNotice then
    welcomeNotice = nil
    GameScript.AxAddSystemNotifyInfo(text, 0)
  end
end
-- The welcome goes before the tick's other work: a slow first second may bring it due on the tick
-- the red notice is, and it must not push that notice off its line.
local welcomeTick = EventSystemTick
function EventSystemTick(now)
  if welcomeAt and now >= welcomeAt then
    welcomeAt = nil
    local G = GameScript
    G.LuaAxClearShowGameInfoVar()
    G.LuaAxAddShowGameInfoVar(G.AxGetRoleName())
    welcomeNotice = true
    G.LuaAxShowGameInfo(0, "WELCOME_TO_MOCHUAN", 1)
    welcomeNotice = nil
    local args = G.AxHintArgs()
    args:AddArg(G.AxGetRoleName())
    local text = G.AxGetHintByKey("WELCOME_TO_MOCHUAN", args)
    G.AxAddBubble(text, G.AxIdType(0x00020000, 0x00000777), "\180\172\183\242")
    Log_Log("Script", 100, "NpcBubble " .. tostring(text))
  end
  welcomeTick(now)
end

-- The team window's voice button: the player joins the team's voice room.
function AxAddToHWTeamChat()
  GameScript.AxAddToHWTeamChat()
end

-- At the first map entry: the launcher's zone and the client's version are logged and the
-- server's resource configuration asked for; its answer is logged and sends one generic request
-- to the world server's first logic.
local resourcesAsked = false
RegisterEvent("EnterMap", function()
  if resourcesAsked then
    return
  end
  resourcesAsked = true
  local G = GameScript
  Log_Log("Script", 100, "ServerZoneId " .. tostring(G.AxGetServerZoneId()))
  Log_Log("Script", 100, "CurVersion '" .. G.GetCurVersionString() .. "'")
  G.AxDynamicResCfgPullReq()
end)

RegisterEvent("DynamicResCfgRsp", function(text)
  Log_Log("Script", 100, "DynamicResCfgRsp " .. tostring(text))
  local request = GameScript.AxSC_GENERIC_CHANNEL_DATA()
  request:SetMsgLogicId(1)
  request:SetMsgType(1)
  request:SetMsg32(0, 1)
  request:SetMsgChar(0, "ferry")
  GameScript.AxGenericReq(request)
end)

-- At the first map entry the scripts preload two of their own files as a custom task: both ship
-- with the sample, so the task ends as it is started ("PreloadStop" without "PreloadStart") and
-- Start answers false. Then the role's look goes onto a hidden client-only character of the
-- ferryman's look beside the path.
local SampleTaskName = "SampleScripts"
local sampleTask, sampleLook = nil, nil
for _, event in ipairs({"PreloadAdd", "PreloadStart", "PreloadStop"}) do
  RegisterEvent(event, function(info)
    if info:GetName() == SampleTaskName then
      Log_Log("Script", 100, event .. " " .. info:GetName() .. " type " .. info:GetType() .. " size " ..
        info:GetDownloadSize() .. "/" .. info:GetTotalSize() .. " ready " .. tostring(info:IsAllFileReady()))
    end
  end)
end
RegisterEvent("EnterMap", function()
  if sampleTask then
    return
  end
  local G = GameScript
  sampleTask = G.Preload_Task(G.PRE_LOAD_CUSTOM, SampleTaskName)
  sampleTask:AddFile("Script\\GameFlow.lua")
  sampleTask:AddFile("Script\\Character.lua", G.GFFT_ALL)
  Log_Log("Script", 100, "SampleTask start " .. tostring(sampleTask:Start()) .. " loading " ..
    tostring(sampleTask:IsLoading()))
  local man = G.CreateClientMan(1, G.GePoint3(3060, 3500, 0), 0, 1)
  G.SetClientManVisible(man, false, 0)
  sampleLook = G.AppearPlayerAvatar()
  sampleLook:SetCareer(G.AxGetRoleJob())
  sampleLook:SetGender(G.AxGetRoleGender())
  Log_Log("Script", 100, "SampleLook " .. tostring(sampleLook:Apply2ClientMan(man)) .. " on " .. man:ToString())
end)
