-- The sample's wheel instance. F8 (virtual key 119) in the world fires the ferryman's way into it
-- (his NPC function 4): the client asks for the entry information, and once the server has
-- answered ("EnterInstanceInfoRsp") the scripts enter (AxEnterInstance). Inside, the wheel's panel
-- (76) shows its count-down; the run's end ("InstanceEnd") and the box it opens are logged. 2 takes the scripts into
-- the plain instance the same way, whose panel (35) shows its ten minutes; 3, the ferryman's
-- dialogue open, asks whether to leave it. The treasure event's
-- inquiry (panel 65) lists its maps of demons and of demon kings in a form of its own.

local KeyF8 = 119
local Key2 = 50
local Key3 = 51
local Key4 = 52
local kLeaveFunc = 9
local kQuietMap = 1102
local kEnterFunc = 4
local kWheelMap = 1101
-- The treasure event's inquiry (panel 65): the maps holding demons and demon kings, a line each.
local inquiry = { form = 0, lines = {} }

local function ShowInquiry(shown)
  local G = GameScript
  if inquiry.form ~= 0 and G.AxGetWindowName(inquiry.form) ~= "SampleInquiryForm" then
    inquiry.form = 0
  end
  if shown and inquiry.form == 0 then
    local form = G.AxLuaLoadForm("SampleInquiry.fcf")
    local demons = form ~= 0 and G.AxGetWindowChildByName(form, "SampleInquiryDemons") or 0
    local kings = form ~= 0 and G.AxGetWindowChildByName(form, "SampleInquiryKings") or 0
    if form == 0 or demons == 0 or kings == 0 then
      Log_Log("Script", 100, "SampleInquiryForm not built")
      return
    end
    inquiry.form, inquiry.lines = form, { [0] = demons, [1] = kings }
  end
  if inquiry.form ~= 0 then
    if shown then
      G.AxOpenForm(inquiry.form)
      G.AxBringFormToTop(inquiry.form)
    else
      G.AxCloseForm(inquiry.form)
    end
    Log_Log("Script", 100, "SampleInquiryForm " .. tostring(shown))
  end
end

-- Its close button closes it.
function SampleInquiry_OnMsg(msg)
  local G = GameScript
  if msg.Msg == G.UIMSG_BUTTON_CLICK and G.AxGetWindowName(msg.SrcWindowId) == "SampleInquiryClose" then
    ShowInquiry(false)
    return G.UMR_HANDLE
  end
  return G.UMR_PASS
end

-- The inquiry is the scripts' own; the other script panels go on as before.
local previousSwitch = SwitchScriptPanel
function SwitchScriptPanel(name, kind)
  if name == "AxUIPanelFieldBossInquiry" then
    Log_Log("Script", 100, string.format("SwitchScriptPanel %s %d", name, kind))
    ShowInquiry(kind ~= 2)
    return
  end
  if previousSwitch then
    return previousSwitch(name, kind)
  end
end

-- A text window of an instance panel: the inquiry's lines, "ÑýÄ§£º" and "Ä§Íõ£º" before the maps.
function OnInstancePanelText(name, slot, text)
  Log_Log("Script", 100, string.format("OnInstancePanelText %s %d %s", tostring(name), slot, tostring(text)))
  local line = inquiry.lines[slot]
  if name == "AxUIPanelFieldBossInquiry" and line then
    local caption = slot == 0 and "ÑýÄ§£º" or "Ä§Íõ£º"
    GameScript.AxSetWindowText(line, caption .. string.gsub(tostring(text), "\t", " "))
  end
end

RegisterEvent("EnterInstanceInfoRsp", function(map)
  local info = GameScript.AxGetInstanceDynamicInfo(map)
  Log_Log("Script", 100, string.format("EnterInstanceInfoRsp %s level %d members %d gear %d", tostring(map),
    info.iEnterLevel, info.iEnterNum, info.iGSLimit))
  GameScript.AxEnterInstance()
end)

-- An opened box: its first reward and item, read while this call runs (the lists go right after).
function AxRewardBoxDrop(rewards, items)
  local G = GameScript
  local first = G.AxGetRewardData(0)
  local item = G.AxGetRewardItem(0)
  Log_Log("Script", 100, string.format("AxRewardBoxDrop %d %d: reward %d %d %d, item %s", rewards, items, first.type,
    first.val1, first.val2, item ~= 0 and tostring(G.AxGetItemName(item)) or "none"))
end

RegisterEvent("InstanceEnd", function()
  Log_Log("Script", 100, "InstanceEnd")
end)

RegisterEvent("SingleInstanceEnd", function()
  Log_Log("Script", 100, "SingleInstanceEnd")
end)

-- The animation layers of cinematics (the sample's "levelup.cmt" on 4) start and end here.
function OnAnimationStart(caster, attack, owner, speed, kind, action, mode, anyState, layerSpeed, playFlag, keyFlag,
                          layer)
  Log_Log("Script", 100, string.format("OnAnimationStart action %d kind %d", action, kind))
  -- The character plays the layer's action (or its god companion does, by the layer's mode).
  GameScript.OnAnimationStart(0, caster, attack, action, speed, kind, layer)
  Log_Log("Script", 100, string.format("GameScript.OnAnimationStart played action %d mode %d", action, mode))
end

function OnAnimationEnd(caster, attack, owner, speed, kind, action)
  Log_Log("Script", 100, string.format("OnAnimationEnd action %d kind %d", action, kind))
  -- Its action over, the character goes back to its default one.
  GameScript.OnAnimationEnd(caster, action, 0, kind)
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF8 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxFireNPCEntryFunc " .. kEnterFunc)
    GameScript.AxFireNPCEntryFunc(kEnterFunc)
    -- Away from the ferryman's menu the scripts ask for the wheel instance themselves.
    if GameScript.GetInstanceMapID() == 0 then
      Log_Log("Script", 100, "AxSendInstanceEnterInfoReq " .. kWheelMap)
      GameScript.AxSendInstanceEnterInfoReq(kWheelMap)
    end
    return true
  end
  -- 2 asks for the plain instance; its panel (35) counts its ten minutes down.
  if event and event.eKey == Key2 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxSendInstanceEnterInfoReq " .. kQuietMap)
    GameScript.AxSendInstanceEnterInfoReq(kQuietMap)
    return true
  end
  -- 3 takes the ferryman's way out (his NPC function 9): panel 35 asks whether to leave.
  if event and event.eKey == Key3 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxFireNPCEntryFunc " .. kLeaveFunc)
    GameScript.AxFireNPCEntryFunc(kLeaveFunc)
    return true
  end
  -- 4 turns the camera to yaw 90 and plays the sample cinematic on the player.
  if event and event.eKey == Key4 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    local G = GameScript
    G.AxSetCameraYaw(90)
    local cmt = G.PlayCMT(G.AxGetRoleId(), 0, "levelup.cmt")
    Log_Log("Script", 100, string.format("SampleCmt yaw %.1f final %.4f cmt %s", G.AxGetCameraYaw(),
      G.AxGetCameraFinalYaw(), tostring(cmt ~= 0)))
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
