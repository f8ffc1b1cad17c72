-- 6 (virtual key 54) in the world lays the map's red-fog preset over the live fog and draws the
-- walk from the player to the shed on both maps.
local Key6 = 54
local kFogPreset = "fog_red.env"
local kShed = { 4300, 6300 }

local function ApplyFogPreset(G)
  local preset = G.AxFogConfig()
  if not preset:Load(kFogPreset) then
    Log_Log("Script", 100, "FogPreset missing")
    return
  end
  local fog = G.AxFogProxy()
  fog:SetFogColor(preset:GetFogColor())
  fog:SetFogStart(preset:GetFogStart())
  fog:SetFogRange(preset:GetFogRange())
  fog:SetFogDensity(preset:GetFogDensity())
  fog:SetHFogStart(preset:GetHFogStart())
  fog:SetHFogRange(preset:GetHFogRange())
  fog:SetHFogDensity(preset:GetHFogDensity())
  local c = fog:GetFogColor()
  Log_Log("Script", 100, string.format("FogPreset %.2f %.2f %.2f %.2f", c.r, c.g, c.b, fog:GetFogDensity()))
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  local G = GameScript
  if event and event.eKey == Key6 and G and G.AxGetCurProcedure() == 3 then
    ApplyFogPreset(G)
    local at = G.AxGetRolePos()
    G.AxMapDrawRoute(G.GePoint(at.x, at.y), G.GePoint(kShed[1], kShed[2]), "MiniMap.Dot")
    Log_Log("Script", 100, "AxMapDrawRoute shed")
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
