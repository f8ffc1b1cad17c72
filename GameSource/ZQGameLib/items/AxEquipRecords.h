// Equipment records of the scripts: one attribute, a remould's description and a soul-gem
// equipment's attached goods. Each owns its texts; copies copy them.
#pragma once
#include <cstdint>
#include <string>

// One described attribute: its display text and value.
struct AxEquipOneAttr {
  std::string strAttrDesc;
  int32_t nAttrValue = 0;
};

// One remould choice with its costs.
struct EquipAttrRemoldInfo {
  int32_t nRemoldID = 0;
  std::string strRemoldStyle;
  std::string strShowInfo;
  int32_t nCostMoneyType = 0;
  int32_t nCostMoneyAmount = 0;
  int32_t nMaterialTypeId = 0;
  int32_t nMaterialTypeCount = 0;
  int32_t nLockAttrMoneyBaseAmount = 0;
  int32_t nLockAttrMoneyMultiple = 0;
  int32_t nLockAttrValueMoneyMultiple = 0;
};

struct AxSKGMEquipAttachedGoodsDesc {
  std::string kName;
  int32_t iQuality = 0;
  std::string kLatent;
  bool bLatentActivited = false;
};
