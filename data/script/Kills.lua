-- A kill's experience as the interface hears it (with the monster's death, not the blow).
RegisterEvent("GetExpEvent", function(gain, compensation)
  Log_Log("Script", 100, "GetExpEvent " .. gain:ToString() .. " " .. compensation:ToString())
end)
