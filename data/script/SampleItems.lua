-- The item side of the server's messages as the sample shows them: the system chat's lines (loot
-- rolls, roses) go to the log with their channel, and the item events with their values.

local addChatText = AxChat_AddChatText
function AxChat_AddChatText(text, channel)
  Log_Log("Script", 100, "AxChat_AddChatText " .. tostring(channel) .. " " .. tostring(text))
  if addChatText then
    addChatText(text, channel)
  end
end

RegisterEvent("RollSyncNotify", function(handle, container, kind, quality, name, ends, low, high)
  Log_Log("Script", 100, string.format("RollSyncNotify kind %d quality %d %s ends %d entity %d:%d", kind, quality,
    tostring(name), ends, high, low))
end)

RegisterEvent("PutDownItem", function(handle, container)
  Log_Log("Script", 100, "PutDownItem " .. tostring(handle) .. " " .. tostring(container))
end)

RegisterEvent("RoleLegalDefEvent", function(attacker)
  Log_Log("Script", 100, "RoleLegalDefEvent")
end)

for _, name in ipairs({"UseItem", "UseItemFailed", "UseItemCountLimited", "OnSendRoseRsp", "GetItem", "EquipSplitFinish",
                       "PlayerStoreSync"}) do
  RegisterEvent(name, function(a, b)
    Log_Log("Script", 100, name .. " " .. tostring(a) .. " " .. tostring(b))
  end)
end
