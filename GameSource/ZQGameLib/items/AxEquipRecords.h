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

struct EquipAttrRemoldInfo {
  static constexpr int kValues = 7;
  int32_t nRemoldID = 0;
  std::string strRemoldStyle;
  std::string strShowInfo;
  int32_t values[kValues] = {};
};

struct AxSKGMEquipAttachedGoodsDesc {
  std::string kName;
  int32_t iQuality = 0;
  std::string kLatent;
  bool bLatentActivited = false;
};
