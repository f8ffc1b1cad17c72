-- The characters' looks: the model folders and module names the appearance builders ask for.

-- The folder of a career's characters for n = gender + 1 (1 to 4) in the "Actor" folder: career 0
-- is "Hero", careers 1 to 4 "Hero1" to "Hero4", each in its own clothes; women (gender 1) have
-- their own body in the folder's "F" twin ("HeroF" ...). n = 5 + 6 * gender + i
-- names the armour module of part i (head, face, chest, hands, legs, feet) in the "Avatar" folder:
-- every career wears the sample head piece, breastplate, greaves and boots of its own folder, women
-- those of its "F" twin, fitted to their body (the textures sized for the career's atlas layout).
-- Other numbers (the creation scene's items) have no answer yet.
local careerFolders = {[0] = "Hero", "Hero1", "Hero2", "Hero3", "Hero4"}
local armourParts = {[0] = "Head", nil, "Chest", nil, "Legs", "Feet"}

function ZQGetChaPrimaryModuleEx(career, n)
  if n >= 1 and n <= 4 then
    if n == 2 and careerFolders[career] then
      return careerFolders[career] .. "F"
    end
    return careerFolders[career]
  end
  if n >= 5 and n <= 28 and careerFolders[career] then
    local part = armourParts[(n - 5) % 6]
    if part then
      local twin = math.floor((n - 5) / 6) == 1 and "F" or ""
      return careerFolders[career] .. twin .. "\\" .. part
    end
  end
  return nil
end

-- Where a career's weapons hang (k 0 and 1: the first and second weapon, k 2 and 3: the same in
-- the fighting stance) and the trail texture (k 4, under "Weapons"): every career holds its first
-- weapon in the right hand, its trail "SwordTrail".
function GetWeaponAttachInfo(career, k)
  if k == 0 or k == 2 then
    return "Bip01 R Hand"
  elseif k == 4 then
    return "SwordTrail"
  end
  return nil
end

-- The creation panel's portrait image: portrait p (0 to 4) of sex s (0 male, 1 female).
function GetPlayerHeadIcon(p, s)
  return string.format("Portraits.Head%d%d", s, p)
end

-- The scar states of the name plates: one state for every state number below 100, the flag icon
-- (the plates' scar flag) 40 left of the plate's left column and the family's flag 64 left of it.
function GetActorScarStateNum()
  return 1
end

function GetActorScarInfo(i)
  local state = GameScript.ScarInfo()
  state.nMaxState = 100
  state.szImage = "Plates.ScarFlag"
  local icon = GameScript.GePoint()
  icon.x = -40
  state.imagePos = icon
  local text = GameScript.GePoint()
  text.x = -64
  state.textPos = text
  return state
end

-- The character sheet: the sample world has no level limit and no war standing. As the sheet
-- fills, the local player's profile logs its career and level when they change.
local sheetProfile = nil
function IsLevelupLimited()
  local p = GameScript.AxGetActorProfile()
  local line = string.format("CharacterSheet profile career %d level %d", p.Career, p.Level)
  if line ~= sheetProfile then
    sheetProfile = line
    Log_Log("Script", 100, line)
  end
  return false
end

function GetLevelupLimitedTipString()
  return ""
end

function GetLevelupLimitedDetailString()
  return ""
end

function AxGetWarStandingType(id)
  return ""
end

function AxGetWarStandingTip(id, name)
  return ""
end

-- The worn soul gem takes spirit: its name, level and spirit as the scripts' record of it reads
-- before this sync applies, and the spirit gained.
RegisterEvent("SKGMExpExchange", function(gained)
  local gem = GameScript.AxSKGMGetInfo()
  Log_Log("Script", 100, string.format("SoulGemExp %s level %d spirit %.0f gained %.0f", gem.szName, gem.iLevel,
                                       gem.spirit, gained))
end)
