-- The family bubbles of the sample: a family invitation ("Family") shows the skin's common button
-- "FamilyBubble" (no caption: "Frame.ButtonNormal" texel for texel) on the bubble bar above the
-- bottom of the screen; a click uses the bubble, and the invitation's panel accepts it. Gather
-- notices ("Family_Gather") are logged.
local familyBubbles = { form = 0, keys = {} }

RegisterEvent("ProcedureChanged", function(index)
  familyBubbles.form, familyBubbles.keys = 0, {}
end)

local function ShowFamilyBubbleBar()
  local G = GameScript
  if familyBubbles.form ~= 0 and G.AxGetWindowName(familyBubbles.form) ~= "SampleFamilyBubbleBar" then
    familyBubbles.form = 0
  end
  if familyBubbles.form == 0 then
    familyBubbles.form = G.AxLuaLoadForm("SampleFamilyBubble.fcf")
    if familyBubbles.form == 0 then
      Log_Log("Script", 100, "SampleFamilyBubbleBar not built")
      return
    end
  end
  if #familyBubbles.keys > 0 then
    G.AxOpenForm(familyBubbles.form)
    G.AxBringFormToTop(familyBubbles.form)
  else
    G.AxCloseForm(familyBubbles.form)
  end
end

local addBubble = AxAddBubble
function AxAddBubble(kind, index, count, text, seconds)
  addBubble(kind, index, count, text, seconds)
  if kind == "Family" then
    table.insert(familyBubbles.keys, index)
    ShowFamilyBubbleBar()
    Log_Log("Script", 100, string.format("FamilyBubble shown %d %s", index, tostring(text)))
  elseif kind == "Family_Gather" then
    Log_Log("Script", 100, string.format("FamilyGatherBubble %d %s", index, tostring(text)))
  end
end

local delBubble = AxDelBubble
function AxDelBubble(kind, index, count)
  delBubble(kind, index, count)
  if kind == "Family" then
    for i, key in ipairs(familyBubbles.keys) do
      if key == index then
        table.remove(familyBubbles.keys, i)
        break
      end
    end
    ShowFamilyBubbleBar()
    Log_Log("Script", 100, "FamilyBubble hidden " .. tostring(index))
  end
end

-- The bubble opens the first waiting invitation.
function SampleFamilyBubble_OnMsg(msg)
  local G = GameScript
  if msg.Msg ~= G.UIMSG_BUTTON_CLICK or G.AxGetWindowName(msg.SrcWindowId) ~= "FamilyBubble" then
    return G.UMR_PASS
  end
  local key = familyBubbles.keys[1] or -1
  Log_Log("Script", 100, "FamilyBubble used " .. tostring(key))
  G.AxUseBubbleByFamily(key, 0)
  return G.UMR_HANDLE
end

-- The family panel's invitation: the sample accepts every one.
function ShowInviteFamilyPanel(text)
  Log_Log("Script", 100, "ShowInviteFamilyPanel " .. tostring(text))
  GameScript.ZQFamilySystem_SendInviteRsp(true)
  Log_Log("Script", 100, "ZQFamilySystem_SendInviteRsp sent")
end

function ShowFamilyGatherPanel(text)
  Log_Log("Script", 100, "ShowFamilyGatherPanel " .. tostring(text))
end

RegisterEvent("OpenFamilyBtnFlash", function(on)
  Log_Log("Script", 100, "OpenFamilyBtnFlash " .. tostring(on))
end)
