-- The sample's live skills: a level-up (announced before the server's live-skill sync is taken
-- in) is logged with the product level the new level opens for the sample recipes, the synced
-- skill with its level and mastery, and the craft answers; the craft form's recipe tree.

RegisterEvent("LiveSkillLevelUp", function(skill, old, new)
  local product = GameScript.AxQueryPhyCreateProductLevel(skill, new)
  local nextLevel = GameScript.AxQueryPhyNextLevelNeedPoint(skill, new)
  Log_Log("Script", 100, string.format("LiveSkillLevelUp %d %d %d product %d next %d", skill, old, new, product,
    nextLevel))
end)

RegisterEvent("AxNetPlayerCraftSkillSync", function()
  Log_Log("Script", 100, string.format("AxNetPlayerCraftSkillSync level %d mastery %d",
    GameScript.AxGetLiveSkillLevel(1), GameScript.AxGetLiveSkillMastery(1)))
end)

-- The sample craft form "CraftTree.fcf": at the sample map's notice 3 the engraving recipes fill
-- its tree (all unfolded, the stone stamp selected, a click picks another); its make button sends
-- the selected recipe with the materials its entries name (drawing, stone, metal, stuff), after
-- logging its cost, and the answer updates the tree's counts. Each step logs the categories, the selected recipe and the
-- bag's count of its first material.
GameStrings.E_STRING_LIVE_SPELL_UNLEARNED = "\206\180\209\167\197\228\183\189"
GameStrings.E_STRING_LIVE_SPELL_UNLEARNED_LEVEL = "%d\188\182"

local kEngrave, kStampRecipe = 1, 3
local craftTree = { form = 0, view = nil, selected = 0, waits = false }

RegisterEvent("ProcedureChanged", function(index)
  craftTree.form, craftTree.view, craftTree.selected, craftTree.waits = 0, nil, 0, false
end)

local function ShowCraftTree(step)
  local G = GameScript
  local view = craftTree.view
  local names = {}
  for i = 0, view:GetCategoryCount() - 1 do
    names[#names + 1] = view:GetCategoryName(i)
  end
  local recipe = G.QueryCraftRecipeInfo(craftTree.selected)
  local name = recipe:GetKeyInfo():GetRecipeName() or ""
  local material = recipe:GetMaterialAt(0)
  local cache = G.AxLiveSkillTreeCache()
  cache:Update()
  local have = cache:GetMaterialCount(material.iItem_id)
  G.AxSetWindowText(G.AxGetWindowChildByName(craftTree.form, "CraftTreeInfo"),
                    string.format("%s\163\186\178\196\193\207 %d/%d", name, have, material.iItem_num))
  Log_Log("Script", 100, string.format("CraftTree %s selected %d categories %d %s material %d", step,
                                       craftTree.selected, #names, table.concat(names, "|"), have))
end

RegisterEvent("GTSNotify_1001_3", function()
  local G = GameScript
  if craftTree.form == 0 then
    craftTree.form = G.AxLuaLoadForm("CraftTree.fcf")
    Log_Log("Script", 100, "AxLuaLoadForm CraftTree.fcf " .. tostring(craftTree.form))
    if craftTree.form == 0 then
      return
    end
  end
  G.AxOpenForm(craftTree.form)
  craftTree.view = G.AxLiveSkillTreeView(G.AxGetWindowChildByName(craftTree.form, "CraftTreeList"))
  craftTree.selected = craftTree.view:UpdateData(kEngrave, kStampRecipe, 0)
  craftTree.view:FoldAll(false)
  -- The role's learned live skills with their levels and maxima.
  local learned, entries = G.AxQueryRoleLiveSkill(true, 0), {}
  for i = 0, learned:get_size() - 1 do
    local e = learned:get_at(i)
    entries[#entries + 1] = string.format("%s %d/%d", e:get_name(), e:get_level(), e:get_max_level())
  end
  Log_Log("Script", 100, "AxQueryRoleLiveSkill " .. table.concat(entries, ", "))
  ShowCraftTree("UpdateData")
end)

-- The selected recipe's physical request: its first four entries in the order the recipes match them.
local function SendSelectedCraft()
  local G = GameScript
  local recipe = G.QueryCraftRecipeInfo(craftTree.selected)
  local req = G.AxCraftPhyReq()
  req.LiveSkillId = kEngrave
  local fields = { { "DrawingId", "DrawingNum" }, { "StoneId", "StoneNum" }, { "MetalId", "MetalNum" },
                   { "StuffId", "StuffNum" } }
  for i, f in ipairs(fields) do
    local m = recipe:GetMaterialAt(i - 1)
    if m.iItem_id > 0 and m.iItem_num > 0 then
      req[f[1]], req[f[2]] = m.iItem_id, m.iItem_num
    end
  end
  -- The cost of the request, and the recipe the request record of the panel keeps as its choice.
  local cost = G.AxGetCraftPhyCost(req)
  local chosen = G.AxCraftRecipePhy()
  chosen.m_CraftRecipeRes = recipe
  chosen:SetErrorCode(G.CRPEC_OK)
  Log_Log("Script", 100, string.format("AxGetCraftPhyCost %s phy %d eng %d chosen %d %s", cost:GetRecipeName() or "-",
                                       cost.iReq_phy_count, cost.iReq_eng_count,
                                       chosen.m_CraftRecipeRes:GetKeyInfo().iRecipe_id, tostring(chosen:IsValid())))
  local code = G.AxSendCraftPhyReq(req)
  Log_Log("Script", 100, string.format("AxSendCraftPhyReq %d %d", craftTree.selected, code))
  craftTree.waits = code == 0
end

-- A recipe picked in the tree (1001 with its id) becomes the selected one; the buttons make it
-- or close the form.
function CraftTree_OnMsg(msg)
  local G = GameScript
  local name = G.AxGetWindowName(msg.SrcWindowId)
  if msg.Msg == 1001 and name == "CraftTreeList" and craftTree.view and msg.lParam > 0 then
    craftTree.selected = msg.lParam
    ShowCraftTree("Select")
    return G.UMR_HANDLE
  end
  if msg.Msg ~= G.UIMSG_BUTTON_CLICK then
    return G.UMR_PASS
  end
  if name == "CraftTreeMake" and craftTree.view and craftTree.selected > 0 then
    SendSelectedCraft()
  elseif name == "CraftTreeClose" then
    G.AxCloseForm(craftTree.form)
  else
    return G.UMR_PASS
  end
  return G.UMR_HANDLE
end

function AxNetCraftRsp(recipe, code)
  Log_Log("Script", 100, string.format("AxNetCraftRsp %d %d", recipe, code))
  if AxRouteCraftRsp and AxRouteCraftRsp(recipe, code) then
    return
  end
  if craftTree.waits and craftTree.view then
    craftTree.waits = false
    craftTree.view:Update()
    ShowCraftTree("Update")
  end
end

function AxNetCraftSkillRsp(skill, forget, kind, ret)
  Log_Log("Script", 100, string.format("AxNetCraftSkillRsp %d %d %d %d", skill, forget, kind, ret))
end
