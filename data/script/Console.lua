-- The script console (Ctrl+Tab, enabled once the scripts are loaded): a line typed on the client target is answered in the console,
-- Tab completes the sample's console words, Up and Down walk the lines typed before. F10
-- (virtual key 121) in the world fires the ferryman's double-experience row (his NPC function 7).
-- "ferry" asks for the way to the other shore (the neighbour map's landing): the route
-- description shows it.

local KeyF10 = 121
-- F1 (virtual key 112) in the world asks, as a game master, for the sample role's warehouses.
local KeyF1 = 112
local kSeeStoreLine = "/gm seestore \196\171\191\205"
local kDoubleExpFunc = 7
local kWords = { "where", "help", "hello", "ferry" }
local kOtherShore = { map = 1002, x = 1200, y = 1200 }
local typed = {}
local back = 0

function OnChatMessage(text)
  Log_Log("Script", 100, "OnChatMessage " .. tostring(text))
  table.insert(typed, text)
  back = 0
  GameScript.PrintToConsole("> " .. tostring(text))
  if text == "where" then
    GameScript.PrintToConsole("Ä«´¨¶É¿Ú")
  elseif text == "help" then
    GameScript.PrintToConsole("where help hello ferry")
  elseif text == "ferry" then
    GameScript.AxMoveToPos(kOtherShore.map, kOtherShore.x, kOtherShore.y)
  end
end

function OnServerScript(text, target)
  Log_Log("Script", 100, "OnServerScript " .. tostring(text) .. " " .. tostring(target))
end

function OnTabMessage(text)
  Log_Log("Script", 100, "OnTabMessage " .. tostring(text))
  for _, word in ipairs(kWords) do
    if text ~= "" and string.sub(word, 1, string.len(text)) == text then
      return word
    end
  end
  return nil
end

function OnKeyUpMessage()
  if back < #typed then
    back = back + 1
  end
  return typed[#typed - back + 1]
end

function OnKeyDownMessage()
  if back > 1 then
    back = back - 1
    return typed[#typed - back + 1]
  end
  back = 0
  return ""
end

-- The sample opens its console to the player.
local reload = ReloadAll
function ReloadAll()
  if reload then
    reload()
  end
  GameScript.SetConsoleEnable(true)
end

local previousKey = SysAcceleratorNotifyInputEvent
function SysAcceleratorNotifyInputEvent(event)
  if event and event.eKey == KeyF10 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxFireNPCEntryFunc " .. kDoubleExpFunc)
    GameScript.AxFireNPCEntryFunc(kDoubleExpFunc)
    return true
  end
  if event and event.eKey == KeyF1 and GameScript and GameScript.AxGetCurProcedure() == 3 then
    Log_Log("Script", 100, "AxCheckGMCommand " .. kSeeStoreLine)
    GameScript.AxCheckGMCommand(kSeeStoreLine)
    return true
  end
  if previousKey then
    return previousKey(event)
  end
  return false
end
