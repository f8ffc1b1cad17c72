-- The ferryman's client-only double: once the ferryman comes into view a character of his look
-- stands beside the path (tools/map/SampleWorldMap.h: kSampleDoubleStart), walks up the path
-- towards the house (kSampleDoubleGoal) and then turns towards the spawn point; each of its two
-- actions ends with one "AIActionEnd", logged with the action's name.

local DoubleLook = 1  -- the sample NPC appearance (model N001)
local DoubleStart = {3060, 3600}
local DoubleGoal = {3000, 3800}
local SpawnPoint = {3328, 3328}
local WalkSpeed = 150
local double = nil

RegisterEvent("NpcEnter", function(configId, id)
  if double then
    return
  end
  -- Loaded as the NPCs are (the load flag off).
  double = GameScript.CreateClientMan(DoubleLook, GameScript.GePoint3(DoubleStart[1], DoubleStart[2], 0), 180, 1, false)
  local walk = GameScript.AIMoveData(GameScript.GePoint3(DoubleGoal[1], DoubleGoal[2], 0), WalkSpeed, true, 300, 100)
  local action = GameScript.AddSubAction(double, walk)
  GameScript.SetAIActionName(action, "walk")
  Log_Log("Script", 100, "SampleDouble " .. double:ToString() .. " walks, action " .. action:ToString())
end)

RegisterEvent("AIActionEnd", function(action, name, owner)
  Log_Log("Script", 100, "AIActionEnd " .. tostring(name) .. " of " .. owner:ToString())
  if name ~= "walk" then
    return
  end
  local turn = GameScript.AIDirData()
  turn.m_kPos = GameScript.GePoint3(SpawnPoint[1], SpawnPoint[2], 0)
  turn.m_kType = GameScript.Dir_Pos
  GameScript.SetAIActionName(GameScript.AddSubAction(owner, turn), "turn")
end)
