-- The mini-map on entering a map: both map panels show the map's first picture.
RegisterEvent("EnterMap", function(map)
  GameScript.AxChangeMapImage()
  Log_Log("Script", 100, "MiniMapImage " .. tostring(map))
end)
