// The equipment split workshop: whether a item may be split, the bag's items that are safe to
// split at once, the materials a split yields (tables 81, 74, 85, 75 and 79), the batch request
// (message 2066, at most 24 items) and the server's answer (message 2067).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/util/TSingleton.h"

typedef struct tagSCENE_ENHANCE_SPLIT_RSP SCENE_ENHANCE_SPLIT_RSP;  // zqproto.h
class AxDataEnhanceAttrConvert;
class AxDataEnhanceColorConvert;
class AxDataEnhanceEnchaseConvert;
class AxDataEnhanceLevelConvert;
class AxDataEnhanceSetConvert;
class GeGoodsBasicTable;

namespace split_wire {
inline constexpr int kSplitReq = 2066;
inline constexpr size_t kSplitReqSize = 361, kMaxItems = 24, kEntries = 1;
}  // namespace split_wire

class AxEquipSplitSupport : public Singleton<AxEquipSplitSupport> {
public:
  static constexpr int32_t kSplitSound = 36, kNothingSplitSound = 37;
  // The quest teaching action a split reports (with key -1: the objective's whole count).
  static constexpr int32_t kSplitTeachAction = 3;
  // A rate in hundredths of a percent: this one is certain.
  static constexpr int32_t kCertainRate = 10000;
  // The bag slots the automatic choice looks at.
  static constexpr int32_t kAutoFirstSlot = 20, kAutoLastSlot = 115;

  static AxEquipSplitSupport& Instance() { return Get(); }

  // The six tables from the data store; true only when all six are there.
  bool LoadTables();
  // Equipment whose static record allows splitting; otherwise false, with the screen notice
  // "ELE_ERROR_Cannt_Dismantle" or "ELE_ERROR_Dismantle_Not_Equip" when report is set.
  bool IsSplitable(uint32_t handle, bool report);
  // A safe candidate: splittable, of a low grade and quality, and either for another career or
  // no better than every item worn in its part's body slots.
  bool IsAutoSplit(uint32_t handle);
  // The handles of the bag's slots 20..115 that IsAutoSplit takes, in slot order.
  std::vector<uint32_t> GetAutoSplitEquips();
  // Pairs of goods id and count (0: the amount is not fixed) a split of the item yields.
  std::vector<int32_t> GetSplitProducts(uint32_t handle);
  // 2066 with the first 24 handles whose bag entry can be read; false for an empty list and when
  // the send fails (logged under "Assert").
  bool SubmitSplit(const std::vector<uint32_t>& handles);

  // "EquipSplitFinish"(split count); then a split plays sound 36 and reports the teaching action,
  // none plays sound 37. A null answer is ignored. The answer's error text is its handler's.
  void OnSplitRsp(const SCENE_ENHANCE_SPLIT_RSP* rsp);

private:
  friend class Singleton<AxEquipSplitSupport>;
  AxEquipSplitSupport() = default;

  const AxDataEnhanceAttrConvert* m_attr = nullptr;
  const AxDataEnhanceColorConvert* m_color = nullptr;
  const AxDataEnhanceEnchaseConvert* m_enchase = nullptr;
  const AxDataEnhanceLevelConvert* m_level = nullptr;
  const AxDataEnhanceSetConvert* m_set = nullptr;
  const GeGoodsBasicTable* m_goods = nullptr;
};

// count(fixed, rate, minimum, maximum) of a conversion row: the certain amount, or 0 when the
// amount is not fixed.
int32_t SplitProductCount(int32_t fixed, int32_t rate, int32_t minimum, int32_t maximum);
// Completes a list of one equipment part with its pair (9 with 10, 12 with 13 and back).
void AxFixEquipPart(std::vector<int32_t>& parts);
