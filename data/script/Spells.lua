-- Spells: the stages of a spell instance play the spell's kind-named cinematic here, and the hurts
-- its hits release reach the scripts as "HurtEvent". The target is the cinematic's attack id, so a
-- spell aimed at the role updates every frame, however slow the frames.

function PlaySpellCMT(caster, option, target, spellId, kind)
  local id = GameScript.PlaySpellCMT(caster, option, target, spellId, kind)
  if id ~= 0 then
    if target and target:ToDouble() ~= 0 then GameScript.SetCmtAttackID(id, target) end
    Log_Log("Script", 100, string.format("PlaySpellCMT %d kind %d: cinematic %d", spellId, kind, id))
  end
  return id
end

-- A spell's attack stage asks by the running instance's key whether its cinematic stands at the
-- caster: the scripts read the instance's spell and caster, and the spell's answer decides.
function IsSpellLockAttack(key)
  local G = GameScript
  local instance = G.AxIdType(math.floor(key / 4294967296), key % 4294967296)
  local spell = G.GetSpellID(instance)
  Log_Log("Script", 100, string.format("Spell instance %d: spell %d cast by %s", key, spell,
                                       G.GetSpellOwnerID(instance):ToString()))
  if spell <= 0 then return 0 end
  return G.IsSpellLockAttack(spell) and 1 or 0
end

RegisterEvent("HurtEvent", function(first, second, target, caster, amount, extra)
  Log_Log("Script", 100, string.format("HurtEvent: %s hurts %s by %d", caster:ToString(), target:ToString(),
                                       tonumber(amount) or 0))
end)

-- Buffs: every buff plays its plain status cinematic "status<effect number>.cmt" (state 1), and
-- the changes of the lists reach the log.
function AxGetBuffState(buff)
  return 1
end

RegisterEvent("OnBuffChange", function(owner, buff, kind)
  Log_Log("Script", 100, string.format("OnBuffChange: %s buff %d kind %d", owner:ToString(), buff:GetID(), kind))
end)

-- The battle-soul gauge: when a hurt reaches the scripts they read the role's souls and ask to
-- burst once.
local burstAsked = false
RegisterEvent("HurtEvent", function()
  local G = GameScript
  local role = G.AxGetWatchActorId(G.AWT_PLAYER)
  -- The state by the role's id and by its watch slot given as a text.
  Log_Log("Script", 100, string.format("CBE souls %d + %d = %d of %d, burst at %d, state %d, by slot %d",
                                       G.AxGetCBESoulNum(G.AWT_PLAYER), G.AxGetCBETempSoulNum(role),
                                       G.AxGetCBETotalSoulNum(G.AWT_PLAYER), G.AxGetCBEMaxSoul(role),
                                       G.AxGetCBEBrunSoul(role), G.AxGetCBEState(role), G.AxGetCBEState("0")))
  if not burstAsked then
    burstAsked = true
    G.AxRequestBurstSoul()
  end
end)
