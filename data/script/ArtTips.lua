-- The sample's art tip: G (virtual key 71) pops up, over the player in the world, the seal and
-- the brush stroke of "ArtTips" as one front-layer tip, which fades from 1 to 0 over its one
-- second of life while it rises (160 pixels a second at first, 80 at the end). The log names the
-- tip and the player's centre on the screen it starts from; the tip plays the interface's opening
-- sound, whose id and length are logged.

local KeyG = 71

function ShowSampleArtTip()
  local G = GameScript
  local player = G.AxGetRoleId()
  local centre = G.GePoint()
  local seen = G.AxGetUnitCenterScreenPos(player, centre)
  local tip = G.AxArtTipManager_CreateTip(player, player, 1.0, 1.0, 1.0, G.ATLO_UI_FRONT)
  local white = G.GeColor(1, 1, 1, 1)
  G.AxArtTipManager_CreateComponent(tip, "ArtTips", "Seal", white, white, 1.0, G.GePoint(0, 4))
  G.AxArtTipManager_CreateComponent(tip, "ArtTips", "Stroke", white, white, 1.0, G.GePoint(0, 0))
  G.AxArtTipManager_CreateAlphaController(tip)
  G.AxArtTipManager_CreateAlphaControllerKey(tip, 0, 1.0)
  G.AxArtTipManager_CreateAlphaControllerKey(tip, 1.0, 0.0)
  G.AxArtTipManager_CreateSpeedController(tip)
  G.AxArtTipManager_CreateSpeedControllerKey(tip, 0, G.GePoint(0, -160))
  G.AxArtTipManager_CreateSpeedControllerKey(tip, 1.0, G.GePoint(0, -80))
  Log_Log("Script", 100, string.format("ArtTip %d over the player at %.2f %.2f %s", tip, centre.x, centre.y,
                                       tostring(seen)))
  -- The tip's sound: the interface's opening sound on its second segment, and how long it lasts.
  local sound = G.AxPlay2DSound("Sound\\UI\\Open", 2)
  Log_Log("Script", 100, string.format("ArtTipSound %d length %.3f", sound, G.AxGetSoundLength("Sound\\UI\\Open")))
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyG and GameScript and GameScript.AxGetCurProcedure() == 3 then
    ShowSampleArtTip()
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end
