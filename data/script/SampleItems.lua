-- The item side of the server's messages as the sample shows them: the system chat's lines (loot
-- rolls, roses) go to the log with their channel, and the item events with their values.

local addChatText = AxChat_AddChatText
function AxChat_AddChatText(text, channel)
  Log_Log("Script", 100, "AxChat_AddChatText " .. tostring(channel) .. " " .. tostring(text))
  if addChatText then
    addChatText(text, channel)
  end
end

-- The role answers a loot roll at once: it rolls for the item (0; 1 would give it up). The mate
-- who rolls too is named with his zone, and the bag's free places and the materials bag's size
-- tell where the item would go.
RegisterEvent("RollSyncNotify", function(handle, container, kind, quality, name, ends, low, high)
  local G = GameScript
  Log_Log("Script", 100, string.format("RollSyncNotify kind %d quality %d %s ends %d entity %d:%d", kind, quality,
    tostring(name), ends, high, low))
  G.RequestActorRoll(G.AxIdType(high, low), 0)
  Log_Log("Script", 100, "RequestActorRoll " .. high .. ":" .. low)
  local mate = G.AxGetWatchActorId(G.AWT_TEAM1)
  Log_Log("Script", 100, string.format("RollMate %s short %s bag free %d of %d mats %d",
    G.AxGetPlayerNameWithServer(mate, nil), G.AxGetPlayerNameWithServerShort(mate, nil), G.GetGoodsBagEmptySlots(),
    G.GetGoodsBagSize(), G.GetMatsBagSize()))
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

-- A second into the world the bag's first goods shows its name, quality and count, and the worn
-- weapon's set its bonuses; F11 (virtual
-- key 122) takes the worn weapon (equipment place 1) off into the first free bag place.
local sampleBag = { at = nil }

RegisterEvent("ProcedureChanged", function(index)
  sampleBag.at = index == 3 and GetEventSystemTime() + 1 or nil
end)

local bagTick = ScriptSampleTick
function ScriptSampleTick(now)
  if bagTick then
    bagTick(now)
  end
  if sampleBag.at and now >= sampleBag.at then
    sampleBag.at = nil
    local G = GameScript
    local goods = G.GetAllBagGoods()
    if goods:size() > 0 then
      local first = goods[0]
      Log_Log("Script", 100, string.format("SampleBag first %s quality %d count %d held %d style %s", G.AxGetItemName(first),
        G.GetItemQuality(first), G.GetItemCount(first), G.AxGetItemCount(G.GetItemTypeId(first)),
        G.AxGetItemQualityStyle(first)))
    end
    -- The worn weapon's set: its bonuses in use and the pieces the first needs.
    local suit = G.AxGetEquipSuitId(G.GetClientIdByBagPos(1))
    local bonuses = G.GetSuitAttr(suit)
    local used = 0
    for i = 0, bonuses:size() - 1 do
      if bonuses[i].partCount > 0 then
        used = used + 1
      end
    end
    if used > 0 then
      Log_Log("Script", 100, string.format("SampleBag suit %s bonuses %d first needs %d", G.GetSuitName(suit), used,
        bonuses[0].partCount))
    end
  end
end

local stripKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == 122 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    local weapon = GameScript.GetClientIdByBagPos(1)
    Log_Log("Script", 100, "SampleBag strip " .. tostring(GameScript.AxStripEquip(weapon)))
    return true
  end
  return stripKey and stripKey(event) or false
end

-- The sample has no bubble bar: F3 (virtual key 114) uses the trade bubble, whose box asks
-- whether to trade with the inviter.
local dealKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == 114 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "SampleDeal bubble used")
    GameScript.AxUseBubbleByDeal(1, 1)
    return true
  end
  return dealKey and dealKey(event) or false
end
