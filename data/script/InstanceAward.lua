-- The end of an instance run ("InstanceEnd", "SingleInstanceEnd"): the scripts read the run's
-- award (AxGetInstanceAwardInfo) and tell the player its result, time and rewards as a system
-- notice (kind 0); the award goes to the log with each participant's damage and each item.

local kWon, kLost = 1, 2

-- A reward item: the goods' name (equipment: a word for it) and the count.
local function ItemText(item)
  local G = GameScript
  local name = item.iItemType == 2 and G.AxGetGoodsName(item.iItemTypeId) or nil
  return string.format("%s%s%d", name or "\215\176\177\184", "\161\193", item.iItemCount)
end

local function ShowAward(event)
  local G = GameScript
  local award = G.AxGetInstanceAwardInfo()
  Log_Log("Script", 100, string.format("InstanceAward %s result %d map %d spent %d left %d exp %d silver %d bound %d "
    .. "max %d players %d items %d", event, award.iResult, award.iInstance, award.iSpendTime, award.iRemainTime,
    award.iExpExtra, award.iSilverExtra, award.iSilverBindExtra, award.iMaxHurt, award:GetPlayerCount(),
    award:GetItemCount()))
  for i = 0, award:GetPlayerCount() - 1 do
    local player = award:GetPlayer(i)
    Log_Log("Script", 100, string.format("InstanceAwardPlayer %d %s hurt %d", i, player.szName, player.iHurtValue))
  end
  -- Experience, silver, bound silver, then the items.
  local rewards = {}
  if award.iExpExtra > 0 then
    rewards[#rewards + 1] = "\190\173\209\233+" .. award.iExpExtra
  end
  if award.iSilverExtra > 0 then
    rewards[#rewards + 1] = "\210\248\193\189+" .. award.iSilverExtra
  end
  if award.iSilverBindExtra > 0 then
    rewards[#rewards + 1] = "\176\243\182\168\210\248\193\189+" .. award.iSilverBindExtra
  end
  for i = 0, award:GetItemCount() - 1 do
    local item = award:GetItem(i)
    Log_Log("Script", 100, string.format("InstanceAwardItem %d type %d id %d count %d", i, item.iItemType,
      item.iItemTypeId, item.iItemCount))
    rewards[#rewards + 1] = ItemText(item)
  end
  local verdict = award.iResult == kWon and G.AxGetInstanceSuccessText(award.iInstance)
    or award.iResult == kLost and G.AxGetInstanceFailText(award.iInstance) or nil
  -- "<name> <verdict>! time taken N s, time left N s; <rewards>"
  local text = string.format("%s %s\163\161\211\195\202\177%d\195\235\163\172\202\163\211\224%d\195\235",
    G.AxGetInstanceName(award.iInstance) or "", verdict or "", award.iSpendTime, award.iRemainTime)
  if #rewards > 0 then
    text = text .. "\163\187" .. table.concat(rewards, "\163\172")
  end
  G.AxAddSystemNotifyInfo(text, 0)
end

RegisterEvent("InstanceEnd", function()
  ShowAward("InstanceEnd")
end)

RegisterEvent("SingleInstanceEnd", function()
  ShowAward("SingleInstanceEnd")
end)
