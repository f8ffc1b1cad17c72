-- The developer keys of the sample run, and the procedure the scripts see: R (virtual key 82)
-- changes the window to 800 x 600, V (86) switches the video mode and asks for more speed, P (80)
-- switches the picture to flat grey and back (the image-mask effect with the flat colourise shader),
-- J (74) opens the sample scripts' own forms in the world and closes them again; H (72) logs its
-- modifier keys and goes on to the sample hint.
-- The procedure index is logged when the scripts load and when the world is entered.

local KeyR = 82
local KeyV = 86
local KeyP = 80
local KeyJ = 74
local KeyH = 72

local reload = ReloadAll
function ReloadAll()
  if reload then
    reload()
  end
  Log_Log("Script", 100, "AxGetCurProcedure " .. tostring(GameScript.AxGetCurProcedure()))
end

RegisterEvent("ProcedureChanged", function(index)
  if index == 3 then
    Log_Log("Script", 100, "AxGetCurProcedure " .. tostring(GameScript.AxGetCurProcedure()))
  end
end)

-- A new screen size lays every form under the root out again by its anchor (the HUD, the open
-- forms and the hidden ones alike); a form that then sticks out of the screen, though it would fit
-- on it, moves onto it.
RegisterEvent("Resolution_Changed", function()
  Log_Log("Script", 100, "Resolution_Changed")
  local G = GameScript
  local root = G.AxGetRootWindow()
  local screen = G.AxGetWindowRect(root)
  local count = G.AxGetWindowChildCount(root)
  for i = 0, count - 1 do
    local form = G.AxGetWindowChildAt(root, i)
    if form ~= 0 then
      G.AxReAnchorWindow(form)
      local r = G.AxGetWindowRect(form)
      if r and screen and r.w <= screen.w and r.h <= screen.h then
        local x = math.max(0, math.min(r.x, screen.w - r.w))
        local y = math.max(0, math.min(r.y, screen.h - r.h))
        if x ~= r.x or y ~= r.y then
          G.AxSetWindowPosition(form, G.GePoint(x, y))
        end
      end
    end
  end
  Log_Log("Script", 100, "Resolution_Changed: " .. tostring(count) .. " windows anchored")
  LaySmallScreen()
end)

-- On a screen smaller than the layouts' 1024 x 768 the HUD is packed tighter and the forms keep
-- clear of it: the companion's frame stands left of the mini-map, in the top row, so that the right
-- column below the quest trace is left to the boxes and forms (the route description's place there
-- is where the open world map's side column stands empty; the sample pull-down list and layout
-- sample, whose places for 1024 x 768 would stand nearer the middle there, stand below it); the
-- chat shows three lines; the cast bar and the new-spell strip stand over the skill bar's upper
-- rows, whose empty slots show only while a spell is dragged. Laid when the size changes and when
-- the world's forms have come on a small screen (the sample forms as they load).
local function SmallScreenMove(name, x, y)
  local G = GameScript
  local form = G.AxGetWindow(name)
  if form ~= 0 then
    G.AxSetWindowPosition(form, G.GePoint(x, y))
    Log_Log("Script", 100, string.format("SmallScreen %s at %d %d", name, x, y))
  end
end

function LaySmallScreen()
  local G = GameScript
  local screen = G.AxGetScreenSize()
  if not screen or (screen.w >= 1024 and screen.h >= 768) then
    return
  end
  local rect = function(name)
    local form = G.AxGetWindow(name)
    return form ~= 0 and G.AxGetWindowRect(form) or nil
  end
  local minimap, companion = rect("MinimapForm"), rect("SKGMMain")
  if minimap and companion then
    SmallScreenMove("SKGMMain", minimap.x - 4 - companion.w, minimap.y)
  end
  -- (They take different turns.)
  local trace = rect("QuestTraceForm")
  for _, name in ipairs({ "SamplePulldownForm", "SampleLayoutForm" }) do
    local form = rect(name)
    if trace and form then
      SmallScreenMove(name, trace.x + trace.w - form.w, trace.y + trace.h + 4)
    end
  end
  -- The chat three lines high, its bottom edge kept.
  local chat = G.AxGetWindow("ChatForm")
  local lines = 56
  if chat ~= 0 then
    local r = G.AxGetWindowRect(chat)
    local content = G.AxGetWindowChildByName(chat, "ChatContent")
    local c = content ~= 0 and G.AxGetWindowRect(content) or nil
    if c and c.h ~= lines then
      local shorter = c.h - lines
      G.AxSetWindowRect(chat, G.GeRect(r.x, r.y + shorter, r.w, r.h - shorter))
      G.AxSetWindowRect(content, G.GeRect(c.x, c.y, c.w, lines))
      local frame = G.AxGetWindowChildByName(chat, "Frame")
      if frame ~= 0 then
        G.AxSetWindowRect(frame, G.GeRect(0, 0, r.w, r.h - shorter))
      end
      local input = G.AxGetWindowChildByName(chat, "ChatInput")
      if input ~= 0 then
        local i = G.AxGetWindowRect(input)
        G.AxSetWindowRect(input, G.GeRect(i.x, i.y - shorter, i.w, i.h))
      end
      Log_Log("Script", 100, string.format("SmallScreen ChatForm at %d %d %d %d", r.x, r.y + shorter, r.w, r.h - shorter))
    end
  end
  -- The skill bar's upper rows (two of 36 above its own row) hold the cast bar and the strip.
  local bar, cast, strip = rect("SkillBarForm"), rect("IntonateForm"), rect("NewObtainForm")
  if bar and cast and strip then
    SmallScreenMove("IntonateForm", cast.x, bar.y + 2)
    SmallScreenMove("NewObtainForm", strip.x, bar.y + 72 - strip.h)
  end
end

local smallPending = false
RegisterEvent("ProcedureChanged", function(index)
  smallPending = index == 3
end)

local smallTick = ScriptSampleTick
function ScriptSampleTick(now)
  if smallTick then
    smallTick(now)
  end
  if smallPending and not GameScript.AxIsShowLoading() and GameScript.AxGetWindow("ChatForm") ~= 0 then
    smallPending = false
    LaySmallScreen()
  end
end

local videoMode = false
local grey = false
local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyR then
    Log_Log("Script", 100, "DebugKeys R: ChangeResolution 800 600")
    GameScript.ChangeResolution(800, 600)
    return true
  end
  if event and event.eKey == KeyV then
    videoMode = not videoMode
    Log_Log("Script", 100, "DebugKeys V: video mode " .. tostring(videoMode))
    GameScript.SetVideoMode(videoMode)
    GameScript.PlayerSpeedUp()
    return true
  end
  if event and event.eKey == KeyP then
    grey = not grey
    if grey then
      GameScript.AxSetupImgMaskPostProcess("ScreenColorizeFlat", "", 1.0)
    end
    GameScript.AxSetImgMaskPostProcessVisble(grey)
    Log_Log("Script", 100, "DebugKeys P: flat colourise " .. tostring(grey))
    return true
  end
  if event and event.eKey == KeyJ and GameScript.AxGetCurProcedure() == 3 then
    ToggleSampleForms()
    return true
  end
  if event and event.eKey == KeyH then
    Log_Log("Script", 100, string.format("DebugKeys H shift %s ctrl %s alt %s", tostring(event:IsShiftDown()),
      tostring(event:IsControlDown()), tostring(event:IsAltDown())))
  end
  if previous then
    return previous(event)
  end
  return false
end
