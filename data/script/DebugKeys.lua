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
end)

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
