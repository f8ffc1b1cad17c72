-- The lights of active equipment sets and the attribute hints of changed pieces.

-- A set of bonus kind 0 from level 2 hangs one light, "SetLight.nif" of the effect folder, on
-- each hand model's root ("Sword" for the sample sword), whatever the element; kind 1 and 2 sets
-- light nothing. No set cinematic plays.
function GetEquipSetLightSize(career, level, kind)
  if kind == 0 and level >= 2 then
    return 1
  end
  return 0
end

function GetEquipSetLightName(career, level, kind, i)
  return "SetLight"
end

function GetEquipSetLightFile(career, level, kind, i, element)
  return "SetLight.nif"
end

function GetEquipSetLightNode(career, level, kind, i)
  return "Sword"
end

function GetEquipSetLightScale()
  return 1.0
end

function GetEquipSetCMTFile(level, kind)
  return ""
end

-- A changed piece's attributes: kind 5, the attribute's index and its change.
RegisterEvent("AttrChangeHint", function(kind, index, delta)
  Log_Log("Script", 100, string.format("AttrChangeHint %d %d %+d", kind, index, delta))
end)
