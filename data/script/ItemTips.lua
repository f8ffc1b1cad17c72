-- The item tooltips' layouts: the components each tooltip kind shows, in order, and the style
-- names and sizes the components use ("GetTipsLayout"); the texts the components ask the scripts
-- for, the windows' dynamic tips and the sample spells' tips.

local equipHead = {"AxTipsEquipPreInfo", "AxTipsItemBackImage", "AxTipsIcon", "AxTipsEquipName", "AxTipsBind",
                   "AxTipsCareerAndDressPart", "AxTipsUseLevel", "AxTipsQulityLevel", "AxTipsEndure"}
local equipBody = {"AxTipsEquipBaseAttr", "AxTipsAppendAttr", "AxTipsGemEnchaseAttr", "AxTipsSuitAttr", "AxTipsLine",
                   "AxTipsEquipNormalDesc", "AxTipsEquipRepairPrice", "AxTipsPriceDesc", "AxTipsItemExpireTime"}
local goods = {"AxTipsGoodsPreInfo", "AxTipsItemBackImage", "AxTipsGoodsIcon", "AxTipsBind", "AxTipsGoodsDescPos",
               "AxTipsGoodsNormalDesc", "AxTipsGoodsCDLeftTime", "AxTipsGoodsUseTime", "AxTipsNormalGoodsExtraInfo",
               "AxTipsItemExpireTime", "AxTipsPriceDesc", "AxTipsRightFunc"}
local mount = {"AxTipsGoodsPreInfo", "AxTipsMountName", "AxTipsMountBindAndKindName", "AxTipsMountPowerInfo",
               "AxTipsMountReqLevel", "AxTipsMountLevel", "AxTipsMountSex", "AxTipsMountBreedInfo",
               "AxTipsMountSpeed", "AxTipsMountBravery", "AxTipsMountStable", "AxTipsMountNextKindName"}
local skgmEquip = {"AxTipsEquipPreInfo", "AxTipsSkgmTipName", "AxTipsSkgmTipBase", "AxTipsSkgmTipQuality",
                   "AxTipsEquipHolesCount", "AxTipsEquipSkgmBaseAttr", "AxTipsSkgmAppendAttr", "AxTipsSkgmTipMatrix",
                   "AxTipsSkgmTipMatrixEndure", "AxTipsSkgmTipAttachedGoods", "AxTipsSkgmTipDesc"}
local skgmGoods = {"AxTipsSKGMGoodsPreInfo", "AxTipsGoodsIcon", "AxTipsSKGMGoodsPartName", "AxTipsSKGMGoodsQuality",
                   "AxTipsSKGMGoodsMinSKGMLevel", "AxTipsSKGMGoodsGS", "AxTipsSKGMGoodsAttr", "AxTipsSKGMGoodsLatent",
                   "AxTipsSKGMGoodsBGDesc"}

local function join(...)
  local all = {}
  for _, list in ipairs({...}) do
    for _, name in ipairs(list) do
      all[#all + 1] = name
    end
  end
  return all
end

TipsLayouts = {
  AxNormalEquipTips = join(equipHead, {"AxTipsEquipEnhanceLevel", "AxTipsEquipGS", "AxTipsGodAttr"}, equipBody),
  AxShopEquipTips = join(equipHead, equipBody, {"AxTipsShopItemExtraInfo"}),
  AxNormalGoodsTips = goods,
  AxShopGoodsTips = join(goods, {"AxTipsShopItemExtraInfo"}),
  AxGemsGoodsTips = join(goods, {"AxTipsGemExp"}),
  AxPosGoodsTips = join(goods, {"AxTipsPosGoodsPosInfo", "AxTipsNormalGoodsPosInfo", "AxTipsPortalEndure"}),
  AxDynamicGoodsTips = join(goods, {"AxTipsDynamicGoodsExtraInfo"}),
  AxMountGoodsTips = mount,
  AxShopMountGoodsTips = join(mount, {"AxTipsMountGoodsExtraInfo", "AxTipsShopItemExtraInfo"}),
  AxSKGMEquipTips = join(skgmEquip, {"AxTipsSkgmEquipGS", "AxTipsSkgmTipEot", "AxTipsSkgmTipMiji",
                                     "AxTipsSkgmTipAoyi"}),
  AxShopSKGMEquipTips = join(skgmEquip, {"AxTipsShopItemExtraInfo"}),
  AxSKGMGoodsTips = skgmGoods,
  AxShopSKGMGoodsTips = join(skgmGoods, {"AxTipsShopItemExtraInfo"}),
}

function AxGetTipsComponentConfigNum(layout)
  local list = TipsLayouts[layout]
  return list and #list or 0
end

function AxGetTipsComponentConfigName(layout, index)
  local list = TipsLayouts[layout]
  return list and list[index + 1]
end

TipsStyles = {
  DefaultFont = "<font|value=SIMSUN_A2>",
  TitleFont = "<font|value=SIMSUN_A3>",
  GemIconSize = 16,
  EquipEndureStyle = "V5_Tips_Equip_Text_White",
  EquipGemStyle = "V5_Tips_Equip_Text_Blue",
  EquipAppendAttrStyle = "V5_Tips_Equip_Text_Green",
  EquipSuitNameStyle = "V5_Tips_Equip_Text_Orange_B",
  EquipFiveElementStyle = "V5_Tips_Equip_Text_Gold",
  EquipNormalStyle = "V5_Tips_Equip_Text_White",
  EquipDisableStyle = "V5_Tips_Equip_Text_Gray",
  EquipTipLine = "<img|file=Tips_V50.Tips_Line>",
  EquipSuitPartStyle = "V5_Tips_Equip_Text_Yellow",
}
for quality = 0, 8 do
  TipsStyles["GemTextStyle" .. quality] = "Q" .. quality
end

function GetTipsLayout(key)
  return TipsStyles[key]
end

-- The bag's arrange order ("CompareItem"(criterion, item handle a, item handle b)): criteria 1
-- and 2 do not decide for the sample items (0: the next criterion); criterion 3 puts the item
-- that came first (the lower handle) first (2), else keeps b first (4).
function CompareItem(key, a, b)
  if key == 3 then
    if a < b then return 2 end
    return 4
  end
  return 0
end

-- The tip's head: the item's name in its quality's style, its icon below.
local function tipName(handle)
  local name = GameScript.AxGetItemName(handle)
  return name == "" and "" or string.format("<reset><cursor|value=6,6|scale=1><style|value=%s>%s",
    GameScript.AxGetItemQualityStyle(handle), name)
end

local function tipIcon(handle)
  local icon = GameScript.AxGetItemIcon(handle)
  return icon == "" and "" or string.format("<reset><cursor|value=6,30|scale=1><img|file=%s|goods=1|size=40,40>", icon)
end

-- The equipment tips' script texts ("GetEquipTipString"(key, item handle, context)): the tip's
-- background is the skin's tooltip frame, then the name and the icon.
function GetEquipTipString(key, handle, context)
  if key == "ItemBg" then
    return "<background|margin=8|file=Frame.Tooltip>"
  elseif key == "Name" then
    return tipName(handle)
  elseif key == "Icon" then
    return tipIcon(handle)
  end
  return ""
end

-- The goods tips' script texts ("GetGoodsTipString"(key, item handle, context)): the name and the
-- icon at the top, the description under them.
function GetGoodsTipString(key, handle, context)
  if key == "Icon" then
    return tipName(handle) .. tipIcon(handle)
  elseif key == "NormalDesc" then
    local desc = GameScript.AxGetGoodsDesc(handle)
    return desc == "" and "" or "<br><style|value=V5_Tips_Equip_Text_White>" .. desc
  end
  return ""
end

-- A plain tip (a window's tooltip text, such as the mini-map buttons') stands on the skin's tooltip
-- frame like the item and spell tips, which bring their own: "GetCurrentTipsMargin"(text) gives a
-- plain text its margin, and "GetCurrentTipsPrefix"(margin) the frame and the text's style for it.
function GetCurrentTipsMargin(text)
  if type(text) == "string" and string.find(text, "<background", 1, true) then
    return 0
  end
  return 4
end

function GetCurrentTipsPrefix(margin)
  if (tonumber(margin) or 0) <= 0 then
    return ""
  end
  return "<background|margin=8|file=Frame.Tooltip><style|value=V5_Tips_Equip_Text_White>"
end

-- A window's dynamic tip ("System_CreateTooltipText"(source)): the source is a script call, such
-- as the skill bar's "AxCreateSpellTips(1101)", whose text is the tip.
function System_CreateTooltipText(source)
  local chunk = loadstring("return " .. tostring(source))
  if not chunk then
    return nil
  end
  local ok, text = pcall(chunk)
  if ok and type(text) == "string" and text ~= "" then
    return text
  end
  return nil
end

-- The sample's spells' tips ("AxCreateSpellTips"(spell id, learned)): the name and a line about
-- the spell on the skin's tooltip frame.
local spellTips = {
  [1101] = {"\198\213\205\168\185\165\187\247", "\182\212\196\191\177\234\212\236\179\201\198\213\205\168\201\203\186\166"},
  [1102] = {"\206\180\209\167\183\168\202\245", "\201\208\206\180\209\167\187\225"},
  [1103] = {"\208\194\209\167\183\168\202\245", "\209\167\187\225\186\243\183\197\200\235\188\188\196\220\192\184"},
  [1104] = {"\208\194\181\195\183\168\202\245", "\208\194\187\241\181\195\181\196\183\168\202\245"},
}
function AxCreateSpellTips(id, learned)
  local tip = spellTips[tonumber(id)]
  if not tip then
    return ""
  end
  return string.format("<background|margin=8|file=Frame.Tooltip><reset><cursor|value=6,6|scale=1><style|value=Q2>%s<br><style|value=V5_Tips_Equip_Text_White>%s",
    tip[1], tip[2])
end

-- An equipment's shown name ("GetRealEquipName"(item handle, display name)): the sample shows the
-- display name as it is.
function GetRealEquipName(handle, displayName)
  return displayName
end
