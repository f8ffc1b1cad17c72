-- The mini-map on entering a map: both map panels show the map's first picture.
RegisterEvent("EnterMap", function(map)
  GameScript.AxChangeMapImage()
  Log_Log("Script", 100, "MiniMapImage " .. tostring(map))
end)

-- The sample's game runs no test server: the world map's world view is usable there.
local beforeWorldMapCheck = CheckUseableInGTS
function CheckUseableInGTS(name)
  if name == "WORLDMAP" then
    return true
  end
  if beforeWorldMapCheck then
    return beforeWorldMapCheck(name)
  end
  return false
end

-- M (virtual key 77) in the world opens and closes the world map (panel 10), on the player's map.
local KeyM = 77
local beforeWorldMap = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  local G = GameScript
  if event and event.eKey == KeyM and G and G.AxGetCurProcedure() == 3 then
    G.AxSetGamePanelVisible(10)
    Log_Log("Script", 100, "WorldMap shown " .. tostring(G.AxGetWindowVisible(G.AxGetWindow("WorldMapForm"))) ..
      " marker " .. tostring(G.AxGetWindowVisible(G.AxGetWindow("WorldMap_Indication"))) .. " " ..
      tostring(G.AxGetWindowText(G.AxGetWindow("stPlayerPosition"))))
    return true
  end
  if beforeWorldMap then
    return beforeWorldMap(event)
  end
  return false
end
