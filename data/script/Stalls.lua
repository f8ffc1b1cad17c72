-- The sample's stall and auction house. O (virtual key 79) in the world looks at the stall of the
-- mate ("同伴"), whose two priced goods the sample server answers, searches the auction house
-- for everything and refreshes the sample's boss page; the form "SamplePitchBuyForm" shows the
-- stall's owner, its places with their prices and its purchase log. O again buys one of the stall's first goods; the form shows the
-- changed stall; a third O or its close button closes the form. A sale from the role's own stall
-- shows under the log.
-- Every step is logged.

local KeyO = 79
local stall = { form = 0, title = 0, rich = 0, looked = false }

local function MateId()
  return GameScript.AxIdType(0x10000, 0x456)
end

local function FilledPlaces()
  local ids = GameScript.GetAllPitchItemId()
  local prices = GameScript.GetAllPitchItemMoney()
  local places = {}
  for i = 0, ids:size() - 1 do
    if ids[i] ~= 0 then
      places[#places + 1] = { place = i + 1, id = ids[i], price = prices[i]:ToString() }
    end
  end
  return places
end

local function BuildStallForm()
  local G = GameScript
  local form = G.AxLuaLoadForm("SamplePitchBuy.fcf")
  local title = form ~= 0 and G.AxGetWindowChildByName(form, "SamplePitchBuyTitle") or 0
  local rich = form ~= 0 and G.AxGetWindowChildByName(form, "SamplePitchBuyGoods") or 0
  if form == 0 or title == 0 or rich == 0 then
    Log_Log("Script", 100, "SamplePitchBuy not built")
    return
  end
  G.AxBringFormToTop(form)
  stall.form, stall.title, stall.rich = form, title, rich
end

-- The form put away: the next O looks at the stall again.
local function CloseStall()
  stall.looked, stall.bought = false, false
  if stall.form ~= 0 and GameScript.AxGetWindowName(stall.form) == "SamplePitchBuyForm" then
    GameScript.AxSetWindowVisible(stall.form, false)
    Log_Log("Script", 100, "SamplePitchBuy closed")
  end
end

-- Its close button closes it as the third O does.
function SamplePitchBuy_OnMsg(msg)
  local G = GameScript
  if msg.Msg == G.UIMSG_BUTTON_CLICK and G.AxGetWindowName(msg.SrcWindowId) == "SamplePitchBuyClose" then
    CloseStall()
    return G.UMR_HANDLE
  end
  return G.UMR_PASS
end

local function ShowStall(owner, purchaseLog)
  -- A form the interface destroyed gives its handle to another window: built again.
  if stall.form ~= 0 and GameScript.AxGetWindowName(stall.form) ~= "SamplePitchBuyForm" then
    stall.form = 0
  end
  if stall.form == 0 then
    BuildStallForm()
  end
  if stall.form == 0 then
    return
  end
  local G = GameScript
  G.AxSetWindowText(stall.title, owner .. "的摊位")
  local text = ""
  for _, p in ipairs(FilledPlaces()) do
    text = text .. string.format("第%d位  单价 %s文<br>", p.place, p.price)
  end
  stall.log = purchaseLog
  G.AxSetWindowText(stall.rich, text .. purchaseLog .. (stall.sale or ""))
  G.AxSetWindowVisible(stall.form, true)
end

RegisterEvent("PitchBuyOpen", function(owner, pitchName, purchaseLog, money)
  local places = FilledPlaces()
  Log_Log("Script", 100, string.format("PitchBuyOpen %s [%s] places %d", tostring(owner), tostring(pitchName), #places))
  for _, p in ipairs(places) do
    Log_Log("Script", 100, string.format("PitchPlace %d item %d price %s", p.place, p.id, p.price))
  end
  stall.owner = owner
  ShowStall(owner, purchaseLog)
end)

RegisterEvent("PitchBuyItemChanged", function(place, emptied, purchaseLog, money)
  Log_Log("Script", 100, string.format("PitchBuyItemChanged %d %s", place, tostring(emptied)))
  ShowStall(stall.owner or "", purchaseLog)
end)

-- A sale from the role's own stall: the line shows under the form's log.
RegisterEvent("PitchItemChanged", function(place, count, text)
  Log_Log("Script", 100, string.format("PitchItemChanged %d %d %s", place, count, tostring(text)))
  stall.sale = "<br>我的摊位：" .. tostring(text)
  if stall.form ~= 0 then
    ShowStall(stall.owner or "", stall.log or "")
  end
end)

RegisterEvent("AuctionSearchDone", function(total, start, count)
  Log_Log("Script", 100, string.format("AuctionSearchDone %d %d %d", total, start, count))
  local listings = GameScript.AxAuctionGetSearchResult()
  for i = 0, listings:size() - 1 do
    local l = listings[i]
    Log_Log("Script", 100, string.format("AuctionListing %s %s bid %d buyout %d least %d left %d", l.InstanceId:ToString(),
                                         l.OwnerName, l.CurrentBid, l.FixedPrice, l:GetMinBid(), l:GetLastingTime()))
  end
  -- The rules a sale would follow: the offered durations and the deposit of a sale at 1000.
  local rules = GameScript.AxAuctionConfig()
  local hours = {}
  for i = 0, rules:GetDurationTypes() - 1 do
    hours[#hours + 1] = tostring(rules:GetDuration(i))
  end
  Log_Log("Script", 100, string.format("AuctionRules hours %s bail %d", table.concat(hours, " "), rules:GetBail(1000)))
end)

-- The sample's boss page, refreshed with the auction search; each boss's state as the server
-- reports it.
local BossPage = "渡口首领"

RegisterEvent("BossStatusRefreshed", function()
  local bosses = GameScript.AxGetBossInfoByPage(BossPage)
  local states = {}
  for i = 0, bosses:size() - 1 do
    local b = bosses[i]
    states[#states + 1] = string.format("%d kind %d status %d hp %d time %d", b.monsterId, b.refreshType, b.status,
                                        b.currentHPRate, b.refreshTime)
  end
  Log_Log("Script", 100, string.format("BossStatusRefreshed %s %d: %s", BossPage, bosses:size(), table.concat(states, ", ")))
end)

local function StallKey()
  local G = GameScript
  if not stall.looked then
    stall.looked = true
    Log_Log("Script", 100, "RequestPitchData " .. tostring(G.RequestPitchData(MateId())))
    local any = 0x0FFFFFFF
    Log_Log("Script", 100, "AxAuctionBrowseSearch " ..
                           tostring(G.AxAuctionBrowseSearch(any, any, any, "", "", 0, 0, false, 0, 0, 0, true)))
    Log_Log("Script", 100, "AxRefreshBossInfoByPage " .. tostring(G.AxRefreshBossInfoByPage(BossPage)))
    return
  end
  if not stall.bought then
    stall.bought = true
    local places = FilledPlaces()
    if #places > 0 then
      Log_Log("Script", 100, string.format("BuyPitchGoods %d %d", places[1].place,
                                           G.BuyPitchGoods(places[1].id, 1)))
    end
    return
  end
  CloseStall()
end

local previous = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyO and GameScript and GameScript.AxGetCurProcedure() == 3 then
    StallKey()
    return true
  end
  if previous then
    return previous(event)
  end
  return false
end
