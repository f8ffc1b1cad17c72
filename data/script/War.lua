-- The fort and capitol wars in the sample: the war panels (fort NPC list 49, fort income 50, fort
-- look-up 51, capitol 52) are script panels for now and hear their refreshes here by name: "Panel"
-- with the panel's number, "Instruments" and "Participants" with 0, "Invitation" with the text of
-- the capitol invitation opened. Each refresh is logged; a started fort war logs the war lists.

function AxWarPanelRefresh(what, value)
  Log_Log("Script", 100, "AxWarPanelRefresh " .. tostring(what) .. " " .. tostring(value))
end

RegisterEvent("FortStarted", function()
  local G = GameScript
  local mine = G.GetMyFortInfo()
  Log_Log("Script", 100, string.format("War forts %d mine %d (%d) capitols %d", G.GetFortInfoNum(),
                                       G.GetMyFortIndex(), mine.iFortId, G.GetCapitolInfoNum()))
end)

RegisterEvent("FortSignUpEvent", function(text)
  Log_Log("Script", 100, "War FortSignUpEvent " .. tostring(text))
end)

RegisterEvent("CapitolInfoUpdate", function(count)
  Log_Log("Script", 100, "War CapitolInfoUpdate " .. tostring(count))
end)
