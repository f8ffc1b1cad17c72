-- The ferryman's client-only double: once the ferryman comes into view a character of his look
-- stands beside the path (tools/map/SampleWorldMap.h: kSampleDoubleStart), walks up the path
-- towards the house (kSampleDoubleGoal) and then turns towards the spawn point; each of its two
-- actions ends with one "AIActionEnd", logged with the action's name. Its name plate holds two
-- lines (the second drawn in brackets). As it is made, the sample map's regions are looked up by
-- id (tools/map/SampleWorldMap.h: the yard round the spawn point, the pond's circle) and the
-- player's place tested in each.

local DoubleLook = 1  -- the sample NPC appearance (model N001)
local DoubleStart = {3060, 3600}
local DoubleGoal = {3000, 3800}
local SpawnPoint = {3328, 3328}
local WalkSpeed = 150
local DoubleTitle = {"\204\230\201\237", "\196\171\180\168\182\201\191\218"}  -- "the double", "the Mochuan ferry", GBK
local YardRegion, PondRegion = 1, 2
local double = nil

local function LogRegions()
  local G = GameScript
  local at = G.AxGetRolePos()
  local x, y = math.floor(at.x), math.floor(at.y)
  local yard, pond = G.AxFindMapRegion(YardRegion), G.AxFindMapRegion(PondRegion)
  Log_Log("Script", 100, "MapRegion " .. yard.m_regionName .. " shape " .. yard.m_iRegionShape .. " half " ..
    yard.m_iRectangle_Width .. "x" .. yard.m_iRectangle_Height .. " player " .. tostring(G.AxTestPosInRegion(x, y, YardRegion)) ..
    ", " .. pond.m_regionName .. " shape " .. pond.m_iRegionShape .. " radius " .. pond.m_iCircle_Radius .. " player " ..
    tostring(G.AxTestPosInRegion(x, y, PondRegion)))
end

RegisterEvent("NpcEnter", function(configId, id)
  if double then
    return
  end
  -- Loaded as the NPCs are (the load flag off).
  double = GameScript.CreateClientMan(DoubleLook, GameScript.GePoint3(DoubleStart[1], DoubleStart[2], 0), 180, 1, false)
  GameScript.SetClientManTitle(double, DoubleTitle[1], DoubleTitle[2])
  Log_Log("Script", 100, "SampleDouble plate " .. DoubleTitle[1] .. " / " .. DoubleTitle[2])
  LogRegions()
  -- The walk's record without animations: it moves and stands with the default ones.
  local walk = GameScript.AIMoveData(GameScript.GePoint3(DoubleGoal[1], DoubleGoal[2], 0), WalkSpeed, true)
  local action = GameScript.AddSubAction(double, walk)
  GameScript.SetAIActionName(action, "walk")
  Log_Log("Script", 100, "SampleDouble " .. double:ToString() .. " walks, action " .. action:ToString() ..
    ", animations " .. walk.m_iMoveAnimation .. " " .. walk.m_iIdleAnimation)
end)

RegisterEvent("AIActionEnd", function(action, name, owner)
  Log_Log("Script", 100, "AIActionEnd " .. tostring(name) .. " of " .. owner:ToString())
  if name ~= "walk" then
    return
  end
  -- The turn towards its point, with the double as its target among the client men.
  local G = GameScript
  local turn = G.AIDirData(G.GePoint3(SpawnPoint[1], SpawnPoint[2], 0), owner, G.AI_Owner_ClientMan, 0, G.Dir_Pos)
  G.SetAIActionName(G.AddSubAction(owner, turn), "turn")
  Log_Log("Script", 100, "SampleDouble turns: dir " .. turn.m_kType .. " owner type " .. turn.m_kTargetType ..
    " to " .. turn.m_kPos.x .. "," .. turn.m_kPos.y)
end)

-- The decorations' layout settings ("Entity" of the designers' macro table): the custom title's
-- model and its text geometry, centred, 200 units over the feet, drawn in the "CustomTitle" style
-- into a texture of 4 x 2 cells of 32 pixels. Other sections and keys go to an earlier macro.
local EntityMacros = {
  CustomTitleNifName = "CustomTitle.nif",
  TextTextureGeometryName = "TextTexture",
  CustomTitleAlignment = 1,
  CustomScale = 1.0,
  CustomTranslateX = 0,
  CustomTranslateY = 0,
  CustomTranslateZ = 200,
  CustomTranslateLength = 0,
  CustomTitleStyle = "<style|value=CustomTitle>",
  CustomFontSize = 32,
}
local earlierMacro = macro
function macro(section, key)
  if section == "Entity" and EntityMacros[key] ~= nil then
    return EntityMacros[key]
  end
  if earlierMacro then
    return earlierMacro(section, key)
  end
  return nil
end

-- The sample map's notice 27 (the sample server's step word "ferry-title"): a client-only ferry
-- hand of the ferryman's look stands left of the player (tools/map/SampleWorldMap.h:
-- kSampleFerryHandStart) under the custom title of the ferry crossing in four cells, and walks towards the world
-- camera (kSampleFerryHandGoal), so that he and his title face it; the walk's end is logged
-- ("AIActionEnd ferry-walk").
local FerryHandStart = {3050, 3200}
local FerryHandGoal = {3200, 3200}
local FerryHandTitle = "\182\201\191\218"  -- the ferry crossing, GBK
local ferryHand = nil

RegisterEvent("GTSNotify_1001_27", function()
  if ferryHand then
    return
  end
  local G = GameScript
  ferryHand = G.CreateClientMan(DoubleLook, G.GePoint3(FerryHandStart[1], FerryHandStart[2], 0), 0, 1)
  -- A client-only character: the fourth argument looks him up among the client men.
  G.AttachCustomNameToEntity(tonumber(ferryHand:ToString()), FerryHandTitle, 4, true)
  local walk = G.AIMoveData(G.GePoint3(FerryHandGoal[1], FerryHandGoal[2], 0), WalkSpeed, true, 300, 100)
  local action = G.AddSubAction(ferryHand, walk)
  G.SetAIActionName(action, "ferry-walk")
  Log_Log("Script", 100, "SampleFerryHand " .. ferryHand:ToString() .. " titled, walks, action " .. action:ToString())
end)
