// Writes the world interface's, the character creation's and the scripts' sample layouts into the folder given.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/layout/BagLayout.h"
#include "tools/layout/CreateCharacterLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/TeamLayout.h"
#include "tools/layout/SkillLayout.h"
#include "tools/layout/SampleLayoutForm.h"
#include "tools/layout/SamplePulldownLayout.h"
#include "tools/layout/SampleLinesLayout.h"
#include "tools/layout/SampleTeamLayout.h"
#include "tools/layout/ScriptSampleLayout.h"
#include "tools/layout/SampleSlotsLayout.h"
#include "tools/layout/SampleWidgetsLayout.h"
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
  ok = write(kShown[0].file, layoutmanifest::Write(HeadManifest())) && ok;
  for (const Layout& l : kShown)
    if (&l != &kShown[0]) ok = write(l.file, FormText(l, "StaticPanel", "Panel")) && ok;
  ok = write(skilllayout::kFile, skilllayout::Text()) && ok;
  ok = write(kQuestDialog.file, layoutmanifest::Write(QuestManifest())) && ok;
  ok = write(kQuestList.file, layoutmanifest::Write(QuestListManifest())) && ok;
  ok = write(kHelpTipStyles[0].file, layoutmanifest::Write(HelpTipManifest())) && ok;
  ok = write(kNpcList.file, layoutmanifest::Write(NpcListManifest())) && ok;
  ok = write(baglayout::kFile, baglayout::Text()) && ok;
  ok = write(kQszInfo.file, layoutmanifest::Write(QszInfoManifest())) && ok;
  ok = write(kTowerDialogs[0].file, layoutmanifest::Write(TowerManifest())) && ok;
  for (const char* file : kHidden) {
    const std::string name(file);
    if (name == baglayout::kFile || name == kQszInfo.file || name == kTowerDialogs[0].file || name == teamlayout::kFile ||
        name == teamlayout::kMsgFile)
      continue;
    const std::string form = HiddenFormName(file);
    ok = write(file, FormText(Layout{file, form.c_str(), 312, 200, 400, 300, false}, "NormalPanel", "Panel")) && ok;
  }
  ok = write(teamlayout::kFile, layoutmanifest::Write(teamlayout::Manifest())) && ok;
  ok = write(teamlayout::kMsgFile, layoutmanifest::Write(teamlayout::MsgManifest())) && ok;
  ok = write(playerlayout::kFile, playerlayout::FormText()) && ok;
  ok = write(createlayout::kFile, createlayout::FormText()) && ok;
  ok = write(scriptsamplelayout::kFile, scriptsamplelayout::Text()) && ok;
  ok = write(sampleteamlayout::kFile, sampleteamlayout::Text()) && ok;
  ok = write(sampleslotslayout::kFile, sampleslotslayout::Text()) && ok;
  ok = write(samplewidgetslayout::kFile, samplewidgetslayout::Text()) && ok;
  ok = write(samplelayoutform::kFile, samplelayoutform::Text()) && ok;
  ok = write(samplepulldownlayout::kFile, samplepulldownlayout::Text()) && ok;
  ok = write(samplelineslayout::kFile, samplelineslayout::Text()) && ok;
  if (!ok) std::fprintf(stderr, "layoutgen: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
