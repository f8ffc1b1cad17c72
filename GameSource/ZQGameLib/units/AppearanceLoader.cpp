#include "GameSource/ZQGameLib/units/AppearanceLoader.h"

#include <cctype>
#include <string>

namespace AppearanceLoader {

bool BuildAvatarAppearance(const char* modelName, int32_t rowKind, AxAppearanceDesc& look) {
  const std::string name = modelName ? modelName : "";
  // The folder is the name's first five characters: a shorter name has none.
  if (name.size() < 5 || !StaysInFolder(name)) return false;
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kBodies[] = {"JZ", "JM", "YZ", "YM", "MS"};
  for (int32_t i = 0; i < 5; ++i)
    if (upper.find(kBodies[i]) != std::string::npos) look.body = i;
  look.model = name.substr(0, 5) + "\\" + name + ".kfm";
  look.face = name[4] == '1' ? "PB1_Face_001" : "PB2_Face_001";
  look.kind3 = rowKind == 3;
  return true;
}

}  // namespace AppearanceLoader
