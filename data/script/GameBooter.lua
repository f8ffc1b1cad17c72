-- 墨川行记 boot script: defines the globals the engine calls, then loads the other scripts. It
-- runs before the module "GameScript" is opened; "ReloadAll" runs after.

-- Log lines of the engine: category, level, text (GBK).
function Log_Log(category, level, text)
  print(string.format("[%s] %d %s", tostring(category), tonumber(level) or 0, tostring(text)))
end

Log_Log("Script", 100, "GameBooter: GameScript " .. (GameScript and "open" or "not open yet"))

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
  -- A form's showing and closing name the form.
  if name == "FormShow" or name == "FormClose" then
    Log_Log("Script", 100, "FireEvent " .. name .. " " .. tostring((...)))
  else
    Log_Log("Script", 100, "FireEvent " .. tostring(name))
  end
  local list = handlers[name]
  if list then
    for _, handler in ipairs(list) do
      handler(...)
    end
  end
end

-- The event system's clock: the engine hands over the time gathered since its last call
-- (0.03 s or more); a line every second shows how it arrives.
local eventTime = 0
local shownAt = 0
local calls = 0
function UpdateEventSystem(seconds)
  eventTime = eventTime + seconds
  calls = calls + 1
  if eventTime - shownAt >= 1 then
    Log_Log("Script", 100, string.format("UpdateEventSystem: %.2f s in %d calls", eventTime - shownAt, calls))
    shownAt = eventTime
    calls = 0
  end
  if EventSystemTick then
    EventSystemTick(eventTime)
  end
end

function GetEventSystemTime()
  return eventTime
end

GraphicOptions = {}

-- The far-view record of a graphics level (0 to 3), built from GraphicOptions.Levels.
function GetOptionGraphic(level)
  local values = GraphicOptions.Levels and GraphicOptions.Levels[level]
  if not values or not GameScript then
    return nil
  end
  local record = GameScript.GeOptionGraphic()
  record.AlphaFade = values.AlphaFade
  record.NearVisual = values.Near
  record.NormalVisual = values.Normal
  record.FarVisual = values.Far
  record.GrassVisual = values.Grass
  record.ModelLodRang = values.ModelLod
  record.TerrianLodRang = values.TerrainLod
  return record
end

function ReloadAll()
  Log_Log("Script", 100, "ReloadAll: 脚本已载入")
  Log_Log("Script", 100, string.format("ReloadAll: GameScript open, GE_KEY_ESCAPE = %d, download limit %d",
                                       GameScript.GE_KEY_ESCAPE, GameScript.Preload_Setting_DOWNLOAD_LIMIT))
  -- Ids and values computed by the scripts.
  Log_Log("Script", 100, "ReloadAll: id " .. GameScript.AxIdType(1, 2):ToString())
  Log_Log("Script", 100, "ReloadAll: id " .. GameScript.AxIdType(5):Minus(7):ToString())
  Log_Log("Script", 100, "ReloadAll: rect " ..
          GameScript.GeRectHelper_RectToString(GameScript.GeRect(GameScript.GePoint(1, 2), GameScript.GeSize(3, 4))))
  Log_Log("Script", 100, "ReloadAll: colour " .. GameScript.GeColorHelper_ColorToString(GameScript.GeColor(1, 0, 0, 1)))
  -- The role before the world: every query answers its missing value.
  Log_Log("Script", 100, string.format("ReloadAll: Role %s level %d job %s HP %d/%d", tostring(GameScript.AxGetRoleName()),
                                       GameScript.AxGetRoleLevel(), tostring(GameScript.AxGetRoleJobName()),
                                       GameScript.AxGetHP(), GameScript.AxGetMaxHP()))
  -- Vectors count from 0 and refuse bad sizes and indexes with the binding's own texts.
  local sevens, texts = GameScript.IntVector(3, 7), {}
  for i = 0, sevens:size() - 1 do
    texts[#texts + 1] = tostring(sevens[i])
  end
  Log_Log("Script", 100, "ReloadAll: IntVector " .. table.concat(texts, ","))
  local ids = GameScript.IdTypeVector()
  ids:push_back(GameScript.AxIdType(1, 2))
  ids:push_back(GameScript.AxIdType(7))
  Log_Log("Script", 100, "ReloadAll: IdTypeVector " .. ids[0]:ToString() .. "," .. ids[1]:ToString())
  local _, negative = pcall(GameScript.IntVector, -1)
  local _, past = pcall(function() return GameScript.IntVector(2)[2] end)
  Log_Log("Script", 100, "ReloadAll: IntVector(-1) " .. tostring(negative) .. "; IntVector(2)[2] " .. tostring(past))
end

local chunk, err = loadfile("Script\\Events.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Kills.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\GameFlow.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Character.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\ItemTips.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SamplePanels.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SampleLayout.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SampleLines.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\NpcList.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Spells.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Quests.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\DebugKeys.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Steering.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\ArtTips.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Bubbles.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SampleActors.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Stalls.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\ServerNotices.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Farm.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\WorldSystems.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Achievements.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Family.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SampleQuestShare.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\EquipSets.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Ranks.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\MiniMap.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SampleItems.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Instances.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\InstanceAward.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\EquipWorkshop.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\CocBubble.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\SwordSparks.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Warehouse.lua")
if not chunk then
  error(err)
end
chunk()
chunk, err = loadfile("Script\\Stable.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Shop.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Options.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Console.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Relations.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Mail.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\War.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Tower.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\LiveSkills.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\ChatLinks.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\VerifyCode.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\FamilyInvites.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Compose.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Boards.lua")
if not chunk then
  error(err)
end
chunk()

chunk, err = loadfile("Script\\Scenery.lua")
if not chunk then
  error(err)
end
chunk()

-- The loading animation shown in place of images whose texture has not arrived: the skin's glow
-- frames "Frame.Glow00", "Frame.Glow01" and the seconds between its frames.
function GetDefaultTex()
  return "Frame.Glow"
end

function GetDefaultInv()
  return 0.2
end

-- The "Icons" atlas: texture and cell sizes (the skill bar's slots show 28 pixels), its pixel
-- format and the icon shown until a file arrives.
function GetUiIconTextureConfig()
  return { TextureWidth = 512, TextureHeight = 512, TextureHeightExpand = 1024, IconWidth = 28, IconHeight = 28,
           Format = "RGBA32", DefaultIcon = "default.tga" }
end

-- Runs a script file of the script folder again (the interface reloads "UIRes.lua" at start).
function ReloadFile(name)
  local chunk, err = loadfile("Script\\" .. tostring(name))
  if not chunk then
    error(err)
  end
  chunk()
end
