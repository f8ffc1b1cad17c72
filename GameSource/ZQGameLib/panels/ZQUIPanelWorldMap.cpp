#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"

void ZQUIPanelWorldMap::SetMapMarks(const std::vector<WorldMapMark>& marks, int32_t mapId, int32_t kind) {
  m_marks[{mapId, kind}] = marks;
  ++m_updates;
}

const std::vector<WorldMapMark>& ZQUIPanelWorldMap::GetMapMarks(int32_t mapId, int32_t kind) const {
  static const std::vector<WorldMapMark> kNone;
  auto it = m_marks.find({mapId, kind});
  return it == m_marks.end() ? kNone : it->second;
}

void ZQUIPanelWorldMap::OnSwitch(uint32_t form, bool shown) {
  if (!shown && form == GetMainForm()) ShowPositionMark(false, 0.0f, 0.0f);
}
