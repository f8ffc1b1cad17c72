// Reads the shared name-plate layout from "ZQActorTitleConfig.ini" and hands it to the plate
// manager.
#include <algorithm>
#include <cstdio>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorTitleMgr.h"

namespace {

using SetCountIndex = void (GeActorTitleMgr::*)(int32_t, int32_t);
using SetCount = void (GeActorTitleMgr::*)(int32_t);
using SetPos = void (GeActorTitleMgr::*)(int32_t, float, float);

float ReadIndexed(const GeIniDocument& ini, const char* section, const char* format, int32_t index) {
  char key[32];
  std::snprintf(key, sizeof(key), format, index);
  return ini.GetFloat(section, key);
}

// One side column: icons with their base index and positions, then texts and positions.
void LoadActorTitleSide(const GeIniDocument& ini, const char* section, SetCountIndex iconLayout, SetPos iconPos,
                        SetCount textLayout, SetPos textPos) {
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  // Counts are clamped before they drive the loops: an IconNum of 12 becomes 10, and no key past
  // Icon10 is read.
  const int32_t icons = std::clamp(ini.GetInt(section, "IconNum"), 2, 10);
  // The file numbers icons from 1 and the manager from 0. With 4 icons, a BaseIconIndex of 6
  // becomes 5 and is clamped to 3, the last icon; an index of 0 becomes -1 and is clamped to 0.
  const int32_t base = std::clamp(ini.GetInt(section, "BaseIconIndex") - 1, 0, icons - 1);
  (titles->*iconLayout)(icons, base);
  // The same shift applies to the keys: Icon1PosX and Icon1PosY fill slot 0.
  for (int32_t i = 1; i <= icons; ++i)
    (titles->*iconPos)(i - 1, ReadIndexed(ini, section, "Icon%dPosX", i), ReadIndexed(ini, section, "Icon%dPosY", i));
  const int32_t texts = std::clamp(ini.GetInt(section, "TextNum"), 1, 10);
  (titles->*textLayout)(texts);
  for (int32_t i = 1; i <= texts; ++i)
    (titles->*textPos)(i - 1, ReadIndexed(ini, section, "Text%dPosX", i), ReadIndexed(ini, section, "Text%dPosY", i));
}

}  // namespace

void LoadActorTitleConfig() {
  TraceGameCall("LoadActorTitleConfig");
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + "ZQActorTitleConfig.ini";
  GeIniDocument ini;
  // No setter has run yet, so a file that fails to load leaves the manager's present layout as it
  // was.
  if (!ini.Load(path.c_str())) return;
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  const int32_t lines = std::clamp(ini.GetInt("Middle", "TextNum"), 3, 10);
  const int32_t spacing = std::max(ini.GetInt("Middle", "Separate"), 0);
  const int32_t images = std::clamp(ini.GetInt("Middle", "IconNum"), 1, 10);
  const int32_t sideGap = std::max(ini.GetInt("Middle", "SideSeparate"), 0);
  titles->SetMiddleLayout(lines, spacing, images, sideGap);
  // Both sides go through one reader and differ only in section name and setters, so a key added
  // to the helper is read for Left and Right alike.
  LoadActorTitleSide(ini, "Left", &GeActorTitleMgr::SetLeftIconLayout, &GeActorTitleMgr::SetLeftIconPos,
                     &GeActorTitleMgr::SetLeftTextLayout, &GeActorTitleMgr::SetLeftTextPos);
  LoadActorTitleSide(ini, "Right", &GeActorTitleMgr::SetRightIconLayout, &GeActorTitleMgr::SetRightIconPos,
                     &GeActorTitleMgr::SetRightTextLayout, &GeActorTitleMgr::SetRightTextPos);
  // Runs last, once the middle block and both side columns have handed over their counts and
  // positions.
  titles->Layout();
}
