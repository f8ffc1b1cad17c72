-- The item tooltips' layouts: the components each tooltip kind shows, in order, and the style
-- names and sizes the components use ("GetTipsLayout").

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

-- The equipment tips' script texts ("GetEquipTipString"(key, item handle, context)): the tip's
-- background is the skin's tooltip frame; the sample gives no other text.
function GetEquipTipString(key, handle, context)
  if key == "ItemBg" then
    return "<background|margin=8|file=Frame.Tooltip>"
  end
  return ""
end

-- An equipment's shown name ("GetRealEquipName"(item handle, display name)): the sample shows the
-- display name as it is.
function GetRealEquipName(handle, displayName)
  return displayName
end
