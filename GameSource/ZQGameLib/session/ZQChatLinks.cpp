#include "GameSource/ZQGameLib/session/ZQChatLinks.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"

namespace {

// A coordinate as the link's integer; out-of-range values saturate, NaN is 0.
int32_t LinkInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

std::string PositionLink(std::string_view name, int32_t mapId, float x, float y, int32_t mapIndex) {
  if (name.empty()) return std::string();
  if (AxMapLogic* logic = GetCurrentMapLogic()) {
    const int32_t w = logic->GetCellWidth(), h = logic->GetCellHeight();
    if (w != 0 && h != 0) x /= static_cast<float>(w), y /= static_cast<float>(h);
  }
  const int32_t cx = LinkInt(x), cy = LinkInt(y);
  return GeFormat("<POS,[%s %d %d],%d %d %d %d>", EscapeChatMarkup(name), cx, cy, mapId, cx, cy, mapIndex);
}

}  // namespace

std::string EscapeChatMarkup(std::string_view text, size_t maxBytes) {
  return GeEscapeMarkupText(GbkCut(text, maxBytes));
}

std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const char* name = maps ? maps->GetMapName(mapId) : nullptr;
  return PositionLink(name ? name : "", mapId, x, y, mapIndex);
}

std::string BuildNpcLink(const char* name, int32_t, int32_t, int32_t mapId, float x, float y) {
  return PositionLink(name ? name : "", mapId, x, y, 0);
}

std::string AxConvertLinkTags(const char* text) { return text ? text : ""; }
