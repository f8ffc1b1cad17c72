-- The sample NPC list: the key N opens and closes it, and the texts of its route-description form.
-- N is among the keys the interface leaves to the game (as C is), so it works whichever form holds
-- the keyboard (a clicked form takes it, and a closed box gives it back), but not while an edit box
-- takes the key.

local KeyN = 78

local previous = AcceleratorNotifyInputEvent
function AcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyN and GameScript then
    Log_Log("Script", 100, "NpcList key N")
    GameScript.AxSwitchForm(GameScript.AGPT_NPCLIST, GameScript.GUPSS_SWITCH)
  end
  if previous then
    return previous(event)
  end
end

-- A row of the ferryman's dialogue taken by its key (F5 his shop, F9 his warehouse, 8 his
-- stable): the row runs while an NPC is talked to; with nobody talked to the notice lane says to
-- talk to the ferryman first.
function FireFerrymanRow(func)
  local G = GameScript
  if G.AxGetTalkNPCId():ToString() == "0" then
    Log_Log("Script", 100, "FerrymanRow " .. func .. ": nobody talked to")
    G.AxAddSystemNotifyInfo("\199\235\207\200\211\235\180\172\183\242\189\187\204\184", 3)
    return
  end
  Log_Log("Script", 100, "AxFireNPCEntryFunc " .. func)
  G.AxFireNPCEntryFunc(func)
end

-- The route descriptions: a line a segment.
local function Describe(points, lead)
  local count = points and points:Size() or 0
  local text = lead
  for i = 0, count - 1 do
    local p = points:At(i)
    text = text .. string.format(" (%d,%d)", p.x, p.y)
  end
  return text
end

function FormatLocalPathDesc(points)
  return Describe(points, "\212\218\177\190\181\216\205\188\201\207\215\223\185\253\200\165")
end

function FormatWorldPathDesc(points)
  return Describe(points, "\190\173\211\201\182\201\191\218\199\176\205\249")
end

-- The switch button's text for the preference it switches to (1 the first route, 2 the free one).
function GetSwitchPreferDesc(preference)
  if preference == 1 then
    return "\184\196\215\223\189\252\194\183"
  end
  return "\184\196\215\223\195\226\183\209\194\183\207\223"
end

-- The ferryman's entry of the path list (table 12, id 1), read once the first NPC comes into view.
local FerrymanPath = 1
local pathLogged = false
RegisterEvent("NpcEnter", function()
  if pathLogged then
    return
  end
  pathLogged = true
  local p = GameScript.AxGetPathInfo(FerrymanPath)
  Log_Log("Script", 100, string.format("PathInfo %d %s target %d map %d at %d,%d quest %s shop %s %s", p.ID, p.Name,
    p.SpecifiedID, p.MapID, p.Pos.x, p.Pos.y, tostring(p.IsQuest), tostring(p.IsShop), p.Desc))
end)
