-- The sample's equipment workshop. K (virtual key 75) in the world logs the worn bracer's (server
-- id 0x5006) remould row and set stuffs and remoulds it: the sample server answers with a product
-- held a day, the scripts look at its source, preview and hold, and take it; the server's
-- acknowledgement reports the bracer's changed attributes ("AttrChangeHint", EquipSets.lua). K
-- again splits the bracer (the server answers with two split items, "EquipSplitFinish" of
-- SampleItems.lua). 9 enchases the sample material as a gem into the worn weapon's first hole
-- (server id 0x5000); once the server has answered, the weapon's gem count and the length of its
-- attribute tooltip text are logged.
-- Every step is logged.

local KeyK = 75
local Key9 = 57
local workshop = { remoulded = false }

local function Bracer()
  return GameScript.GetItemIdByServerId(GameScript.AxIdType(0, 0x5006))
end

-- The quality a remould asks for: the item's appended attribute count.
function GetEquipQualityId(handle)
  return 1
end

RegisterEvent("EquipRemoldProductSync", function()
  local G = GameScript
  local source = G.GetRemoldSource()
  local preview = G.GetRemoldProduct()
  local hold = G.GetRemoldProductHoldSpan()
  Log_Log("Script", 100, string.format("EquipRemoldProductSync source=%s preview=%s held=%s",
                                       tostring(source == Bracer()), tostring(preview ~= 0),
                                       tostring(hold:GetTotalSeconds() > 0)))
  Log_Log("Script", 100, "SubmitEquipRemoldConfirm " .. tostring(G.SubmitEquipRemoldConfirm(Bracer(), true)))
end)

RegisterEvent("EquipRemoldProductFailed", function()
  Log_Log("Script", 100, "EquipRemoldProductFailed")
end)

RegisterEvent("EquipRemoldAck", function(id)
  workshop.remoulded = true
  Log_Log("Script", 100, "EquipRemoldAck " .. tostring(id == Bracer()))
end)

local function WorkshopKey()
  local G = GameScript
  if not workshop.remoulded then
    -- The bracer's remould row (quality from GetEquipQualityId) and its set stuffs.
    local config = G.GetEquipRemoldConfig(Bracer())
    Log_Log("Script", 100, string.format("EquipRemoldConfig exp=%d lucky=%d best=%s stuffs=%d", config.remoldExp,
                                         config.luckyCost, tostring(config.bestQuality),
                                         G.GetEquipSetStuffInfos(Bracer()):size()))
    Log_Log("Script", 100, "SubmitEquipRemold " .. tostring(G.SubmitEquipRemold(Bracer(), 1)))
    return
  end
  local items = G.ClientIdVector()
  items:push_back(Bracer())
  Log_Log("Script", 100, "SubmitEquipSplit " .. tostring(G.SubmitEquipSplit(items)))
end

local function Worn(serverId)
  return GameScript.GetItemIdByServerId(GameScript.AxIdType(0, serverId))
end

local function EnchaseKey()
  local G = GameScript
  local weapon, gem = Worn(0x5000), Worn(0x5005)
  Log_Log("Script", 100, string.format("AxSubmitEnchaseGem gems=%d valid=%s", G.AxGetEquipEnchasedGemCount(weapon),
                                       tostring(G.AxCheckGemValid(weapon, gem))))
  G.AxSubmitEnchaseGem(weapon, 0, gem)
end

-- The server took the gem: the weapon's record came before this answer.
function NotifyEnchanseSuccess(handle)
  Log_Log("Script", 100, "NotifyEnchanseSuccess gems=" .. GameScript.AxGetEquipEnchasedGemCount(handle))
  -- The attribute tooltip text the soul-gem window shows, here of the weapon.
  local desc = GameScript.AxGetSkgmAttribDesc(handle)
  Log_Log("Script", 100, "AxGetSkgmAttribDesc length=" .. (desc and #desc or -1))
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyK and GameScript and GameScript.AxGetCurProcedure() == 3 then
    WorkshopKey()
    return true
  end
  if event and event.eKey == Key9 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    EnchaseKey()
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end
