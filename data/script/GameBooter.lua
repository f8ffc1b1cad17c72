-- 墨川行记 boot script: defines the globals the engine calls, then loads the other scripts.

local function out(text)
  if GameScript and GameScript.AxConsolePrint then
    GameScript.AxConsolePrint(text)
  else
    print(text)
  end
end

-- Log lines of the engine: category, level, text (GBK).
function Log_Log(category, level, text)
  out(string.format("[%s] %d %s", tostring(category), tonumber(level) or 0, tostring(text)))
end

local handlers = {}

function RegisterEvent(name, handler)
  local list = handlers[name]
  if not list then
    list = {}
    handlers[name] = list
  end
  list[#list + 1] = handler
end

function FireEvent(name, ...)
  Log_Log("Script", 100, "FireEvent " .. tostring(name))
  local list = handlers[name]
  if list then
    for _, handler in ipairs(list) do
      handler(...)
    end
  end
end

local eventTime = 0
function UpdateEventSystem(seconds)
  eventTime = eventTime + seconds
end

function GetEventSystemTime()
  return eventTime
end

GraphicOptions = {}

function GetOptionGraphic(key)
  return GraphicOptions[key]
end

function ReloadAll()
  Log_Log("Script", 100, "ReloadAll: 脚本已载入")
end

local chunk, err = loadfile("Script\\Events.lua")
if not chunk then
  error(err)
end
chunk()
