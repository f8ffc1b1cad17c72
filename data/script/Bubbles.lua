-- The speech bubbles' art: the sample skin's bubble frame, stretched behind the text, and its
-- arrow pointing down at the speaker, drawn 3 pixels up into the frame's bottom edge.
function GetChatBubble_BackgroundImage()
  return "Bubble.Frame"
end

function GetChatBubble_ArrowImage()
  return "Bubble.Arrow"
end

function GetChatBubble_Offset()
  return 3
end

-- Interface fonts 3 and 4 (UI texts 9 and 10): the notice lanes' font and the broadcast board's.
UIStrings[9] = "Default"
UIStrings[10] = "Default"

-- Server notices on channel bit 8 also show as screen notices of kind 3 (red, on the lane of two).
local serverNotify = OnNetEvent_Chat_ServerNotify
function OnNetEvent_Chat_ServerNotify(lane, text, extra, family)
  serverNotify(lane, text, extra, family)
  if lane == 8 then
    GameScript.AxAddSystemNotifyInfo(text, 3)
  end
end

-- The ferryman hails the player in a bubble over his head from twenty seconds into the world, every
-- eight seconds (his bubble lasts five).
local hailAt
RegisterEvent("ProcedureChanged", function(index)
  hailAt = index == 3 and GetEventSystemTime() + 20 or nil
end)
local hailTick = EventSystemTick
function EventSystemTick(now)
  hailTick(now)
  if hailAt and now >= hailAt then
    hailAt = now + 8
    local G = GameScript
    G.AxAddBubble("\182\201\180\172\190\205\210\170\191\170\193\203\163\172\191\236\201\207\180\172\176\201",
                  G.AxIdType(0x00020000, 0x00000777))
    Log_Log("Script", 100, "FerrymanHails")
  end
end
