/*
 * Each frame compares the local player's PK value with the last one read and announces a fall in
 * the system chat; -1 stands for no earlier value.
 */
#include "GameSource/ZQGameLib/session/AxRednameScene.h"

#include <algorithm>
#include <cstdint>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeFormat.h"

namespace {

// The local player's PK value; false without its record.
bool ReadMainPlayerPk(int32_t& value) {
  const uint64_t id = GetMainPlayerId();
  const GeBaseInfoData* record = id ? FindBaseInfoData(id) : nullptr;
  if (!record) return false;
  value = record->GetPkValue();
  return true;
}

}  // namespace

void AxRednameScene::Update(float seconds) {
  AxScene::Update(seconds);
  int32_t value = 0;
  if (!ReadMainPlayerPk(value)) {
    // Forgetting the old value makes the next successful reading a new starting point, not a fall.
    m_lastPkValue = -1;
    return;
  }
  if (m_lastPkValue != -1 && value < m_lastPkValue) {
    // A drop from 10 to 7 reports 3. The 64-bit subtraction keeps values of opposite sign from
    // overflowing.
    const int64_t fall = std::min<int64_t>(int64_t(m_lastPkValue) - value, INT32_MAX);
    GetGameInterface().AddChatText(GeFormat("您降低了PK值%d点", static_cast<int32_t>(fall)).c_str(), kSystemChatChannel);
  }
  m_lastPkValue = value;
}

void AxRednameScene::Enter() {
  AxScene::Enter();
  int32_t value = 0;
  // Starting from the current value keeps a fall that happened before entry from being announced.
  m_lastPkValue = ReadMainPlayerPk(value) ? value : -1;
}
