-- The sample's steering keys: N while the NPC list shows (the list's own N closes it) picks the
-- ferryman, logs his name, life and buff count, the nearest NPC and the ferryman's squared
-- distance, and walks to him, U hides and shows the whole
-- interface, Y moves the other-players shield on to its next mode. At world entry the account's hot
-- keys are saved.

local KeyN = 78
local KeyU = 85
local KeyY = 89

-- The sample NPC's id (0x0002000000000777), high and low halves.
local function Ferryman()
  return GameScript.AxIdType(0x00020000, 0x00000777)
end

local function NpcListShown()
  local form = GameScript.AxGetWindow("NpcListForm")
  return form ~= 0 and GameScript.AxGetWindowVisible(form)
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyU then
    GameScript.AxSwitchAllUIVisible()
    Log_Log("Script", 100, "Steering U: interface switched")
    return true
  end
  if event and event.eKey == KeyY then
    GameScript.AxSwitchHideOtherPlayer()
    return true
  end
  if event and event.eKey == KeyN and NpcListShown() then
    local id = Ferryman()
    local distance = GameScript.AxGetPlayerDistance(id)
    local picked = GameScript.AxPickNpcById(id)
    local G = GameScript
    Log_Log("Script", 100, "Steering N: picked " .. tostring(picked) .. " distance " .. tostring(distance) ..
      " name " .. tostring(G.AxGetUnitName(id)) .. " hp " .. G.AxGetUnitHp(id) .. "/" .. G.AxGetUnitMaxHp(id) ..
      " buffs " .. G.GetPlayerBuffCount(id) .. " nearest " .. G.AxGetNearestNPC(0):ToString() ..
      string.format(" at %.0f", G.AxGetManDistance(id)))
  end
  if previous then
    return previous(event)
  end
  return false
end

-- The team follow's status line below the head frame: the client's text (it names F12, which ends
-- the follow) while the role follows, hidden when the follow ends.
local followStatus = { form = 0, text = 0 }

RegisterEvent("ProcedureChanged", function(index)
  followStatus.form, followStatus.text = 0, 0
end)

local function FollowStatusForm()
  local G = GameScript
  if followStatus.form ~= 0 and G.AxGetWindowName(followStatus.form) == "FollowStatusForm" then
    return followStatus.form
  end
  local form = G.AxCreateWindow("GeForm", "FollowStatusForm")
  local frame = G.AxCreateWindow("GeStaticImage", "FollowStatusFrame")
  local text = G.AxCreateWindow("GeStaticText", "FollowStatusText")
  if form == 0 or frame == 0 or text == 0 then
    return 0
  end
  G.AxSetWindowProperty(form, "Rect", "x:16 y:84 w:280 h:24")
  G.AxSetWindowUserProperty(form, "GamePanelType", "StaticPanel")
  G.AxSetWindowProperty(frame, "Rect", "x:0 y:0 w:280 h:24")
  G.AxSetWindowProperty(frame, "Image", "Frame.Tooltip")
  G.AxSetWindowProperty(text, "Rect", "x:8 y:4 w:264 h:16")
  G.AxAddChildWindow(form, frame)
  G.AxAddChildWindow(form, text)
  G.AxAddChildWindow(G.AxGetRootWindow(), form)
  followStatus.form, followStatus.text = form, text
  return form
end

RegisterEvent("StatusChanged", function(kind, text)
  Log_Log("Script", 100, "StatusChanged " .. tostring(kind) .. " '" .. tostring(text) .. "'")
  local G = GameScript
  if kind ~= "TeamFollow" or not G or G.AxGetCurProcedure() ~= 3 then
    return
  end
  if text and text ~= "" then
    local form = FollowStatusForm()
    if form ~= 0 then
      G.AxSetWindowText(followStatus.text, text)
      G.AxSetWindowVisible(form, true)
    end
  elseif followStatus.form ~= 0 and G.AxGetWindowName(followStatus.form) == "FollowStatusForm" then
    G.AxSetWindowVisible(followStatus.form, false)
  end
end)

-- At the first world entry the sample saves two hot keys as the account's: function 1 on F1, and
-- function 2 on B with Shift+N as its second combination.
local hotKeysSaved = false
RegisterEvent("ProcedureChanged", function(index)
  local G = GameScript
  if index ~= 3 or hotKeysSaved or not G then
    return
  end
  hotKeysSaved = true
  local function Key(code, shift)
    local k = G.AxCombineKey()
    k.key = code
    k.bShift = shift
    return k
  end
  local desc = G.AxAcceleratorDesc()
  local first = G.AxAcceleratorRecord(1)
  first.combineKey1 = Key(0x70, false)
  desc:Add(first)
  local second = G.AxAcceleratorRecord(2)
  second.combineKey1 = Key(0x42, false)
  second.combineKey2 = Key(0x4E, true)
  desc:Add(second)
  desc:Commit()
  Log_Log("Script", 100, "AxAcceleratorDesc committed " .. desc:GetCount() .. ", kept " .. G.AxGetAcceleratorDesc():GetCount())
end)

-- The account's hot keys come with the login: stored by the player (sync) or the defaults.
function AcceleratorNotifySync()
  Log_Log("Script", 100, "AcceleratorNotifySync")
end
function AcceleratorNotifyResetDefault()
  Log_Log("Script", 100, "AcceleratorNotifyResetDefault")
end
