// Writes the world interface's and the character creation's sample layouts into the folder given.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/layout/BagLayout.h"
#include "tools/layout/CreateCharacterLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/WorldLayouts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layoutgen <layout folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  auto write = [&](const char* file, const std::string& text) {
    std::ofstream out(dir + "/" + file, std::ios::binary);
    out << "# A sample layout written by layoutgen\n" << text;
    return bool(out);
  };
  using namespace worldlayouts;
  bool ok = true;
  for (const Layout& l : kShown) {
    layoutmanifest::Manifest form = FormManifest(l, "StaticPanel", "WorldFrame");
    if (std::string(l.form) == "SkillBarForm") form.push_back(SkillSlots(l.form));
    std::string text = layoutmanifest::Write(form);
    if (std::string(l.file) == kCastBar.file) text += FormText(kCastBar, "StaticPanel", "CastBar");
    ok = write(l.file, text) && ok;
  }
  ok = write(kQuestDialog.file, layoutmanifest::Write(QuestManifest())) && ok;
  ok = write(kQuestList.file, layoutmanifest::Write(QuestListManifest())) && ok;
  ok = write(kHelpTipStyles[0].file, layoutmanifest::Write(HelpTipManifest())) && ok;
  ok = write(kNpcList.file, layoutmanifest::Write(NpcListManifest())) && ok;
  ok = write(baglayout::kFile, baglayout::Text()) && ok;
  for (const char* file : kHidden) {
    if (std::string(file) == baglayout::kFile) continue;
    const std::string form = HiddenFormName(file);
    ok = write(file, FormText(Layout{file, form.c_str(), 312, 200, 400, 300, false}, "NormalPanel", "WorldFrame")) && ok;
  }
  ok = write(playerlayout::kFile, playerlayout::FormText()) && ok;
  ok = write(createlayout::kFile, createlayout::FormText()) && ok;
  if (!ok) std::fprintf(stderr, "layoutgen: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
