-- Graphics options and the handlers of the application's events.

GraphicOptions.ShadowQuality = 1
GraphicOptions.TextureQuality = 2
GraphicOptions.ViewDistance = 300

RegisterEvent("ExitApplicationEvent", function()
  Log_Log("Script", 100, "ExitApplicationEvent: ты╪Ш")
end)
