-- The sample's wheel instance. F8 (virtual key 119) in the world fires the ferryman's way into it
-- (his NPC function 4): the client asks for the entry information, and once the server has
-- answered ("EnterInstanceInfoRsp") the scripts enter (AxEnterInstance). Inside, the wheel's panel
-- ("AxUIPanelInstancePoint", a script panel) shows the instance's name and its count-down in a form
-- of the sample skin; the run's end ("InstanceEnd") is logged, and the form closes when the server
-- takes the role back to the sample map. The treasure event's inquiry (panel 65) lists its maps
-- of demons and of demon kings in a form of its own.

local KeyF8 = 119
local kEnterFunc = 4
local kWheelMap = 1101
local panel = { form = 0, title = 0, time = 0, lastLogged = nil, map = 0 }

local function BuildPanel()
  local G = GameScript
  local form = G.AxCreateWindow("GeForm", "SampleInstanceForm")
  local frame = G.AxCreateWindow("GeStaticImage", "SampleInstanceFrame")
  local title = G.AxCreateWindow("GeStaticText", "SampleInstanceTitle")
  local time = G.AxCreateWindow("GeStaticText", "SampleInstanceTime")
  if form == 0 or frame == 0 or title == 0 or time == 0 then
    Log_Log("Script", 100, "SampleInstanceForm not built")
    return
  end
  -- Under the quest trace (which turns to its small canvas meanwhile), its right edges aligned.
  G.AxSetWindowProperty(form, "Rect", "x:788 y:298 w:220 h:72")
  G.AxSetWindowProperty(frame, "Rect", "x:0 y:0 w:220 h:72")
  G.AxSetWindowProperty(frame, "Image", "Frame.Tooltip")
  G.AxSetWindowProperty(title, "Rect", "x:12 y:8 w:196 h:24")
  G.AxSetWindowProperty(time, "Rect", "x:12 y:38 w:196 h:24")
  G.AxAddChildWindow(form, frame)
  G.AxAddChildWindow(form, title)
  G.AxAddChildWindow(form, time)
  G.AxAddChildWindow(G.AxGetRootWindow(), form)
  panel.form, panel.title, panel.time = form, title, time
end

local function ShowPanel(shown)
  local G = GameScript
  -- A form the interface destroyed gives its handle to another window: built again.
  if panel.form ~= 0 and G.AxGetWindowName(panel.form) ~= "SampleInstanceForm" then
    panel.form = 0
  end
  if shown and panel.form == 0 then
    BuildPanel()
  end
  if panel.form == 0 then
    return
  end
  if shown then
    -- Entered by script, the map is the one whose entry information came.
    local map = G.GetInstanceMapID()
    if map == 0 then
      map = panel.map
    end
    local name = G.AxGetInstanceName(map)
    G.AxSetWindowText(panel.title, tostring(name or "¸±±¾"))
    Log_Log("Script", 100, "SampleInstanceTitle " .. tostring(name or "¸±±¾"))
    G.AxBringFormToTop(panel.form)
  end
  G.AxSetWindowVisible(panel.form, shown)
  Log_Log("Script", 100, "SampleInstanceForm " .. tostring(shown))
end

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

-- The instance panels are the scripts' own; the other script panels go on as before.
local previousSwitch = SwitchScriptPanel
function SwitchScriptPanel(name, kind)
  if name == "AxUIPanelInstancePoint" or name == "AxUIPanelInstanceInfo" then
    Log_Log("Script", 100, string.format("SwitchScriptPanel %s %d", name, kind))
    ShowPanel(kind == 1)
    return
  end
  if name == "AxUIPanelFieldBossInquiry" then
    Log_Log("Script", 100, string.format("SwitchScriptPanel %s %d", name, kind))
    ShowInquiry(kind ~= 2)
    return
  end
  if previousSwitch then
    return previousSwitch(name, kind)
  end
end

-- The panel's time field: "Ê£Óà 00:01:30"; logged once a second's text changes.
function OnInstancePanelTime(name, text, seconds)
  if panel.time ~= 0 then
    GameScript.AxSetWindowText(panel.time, "Ê£Óà " .. text)
  end
  if panel.lastLogged ~= text then
    panel.lastLogged = text
    Log_Log("Script", 100, string.format("OnInstancePanelTime %s %s", tostring(name), tostring(text)))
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

function OnInstancePanelValue(name, slot, value)
  Log_Log("Script", 100, string.format("OnInstancePanelValue %s %d %d", tostring(name), slot, value))
end

RegisterEvent("EnterInstanceInfoRsp", function(map)
  Log_Log("Script", 100, "EnterInstanceInfoRsp " .. tostring(map))
  panel.map = tonumber(map) or 0
  GameScript.AxEnterInstance()
end)

RegisterEvent("InstanceEnd", function()
  Log_Log("Script", 100, "InstanceEnd")
end)

RegisterEvent("SingleInstanceEnd", function()
  Log_Log("Script", 100, "SingleInstanceEnd")
end)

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
  if previousKey then
    return previousKey(event)
  end
  return false
end
