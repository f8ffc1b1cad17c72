// Writes the world interface's, the character creation's and the scripts' sample layouts into the folder given.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "tools/layout/AchievementCompleteLayout.h"
#include "tools/layout/AchievementMainLayout.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/CreateCharacterLayout.h"
#include "tools/layout/DealLayout.h"
#include "tools/layout/GMSeeGoodsLayout.h"
#include "tools/layout/HorsePowerupLayout.h"
#include "tools/layout/HorseStableLayouts.h"
#include "tools/layout/LookEquipLayout.h"
#include "tools/layout/MiniMapLayout.h"
#include "tools/layout/PassportLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/TeamLayout.h"
#include "tools/layout/SkillLayout.h"
#include "tools/layout/ShopLayout.h"
#include "tools/layout/ComposeLayout.h"
#include "tools/layout/StoreLayout.h"
#include "tools/layout/SampleLayoutForm.h"
#include "tools/layout/SamplePulldownLayout.h"
#include "tools/layout/SampleInquiryLayout.h"
#include "tools/layout/SamplePitchBuyLayout.h"
#include "tools/layout/SampleQuestPageLayout.h"
#include "tools/layout/SampleVerifyLayout.h"
#include "tools/layout/SampleFamilyBubbleLayout.h"
#include "tools/layout/SampleLinesLayout.h"
#include "tools/layout/SampleTeamLayout.h"
#include "tools/layout/ScriptSampleLayout.h"
#include "tools/layout/SampleSlotsLayout.h"
#include "tools/layout/SampleWidgetsLayout.h"
#include "tools/layout/MailInboxLayout.h"
#include "tools/layout/WarCapitolLayout.h"
#include "tools/layout/WarPanelsLayout.h"
#include "tools/layout/WorldLayouts.h"
#include "tools/layout/WorldMapLayout.h"
#include "tools/layout/ScriptConsoleLayout.h"
#include "tools/layout/QueryDoubleExpLayout.h"
#include "tools/layout/FieldBossInquiryLayout.h"
#include "tools/layout/CraftTreeLayout.h"

// Builds a set of layouts in memory and writes each as a text file into the one folder named on
// the command line. Most layouts start as a manifest, pass through the placed lambda, which
// anchors them, marks the popup boxes and turns them into text, and end in the write lambda. Two
// tables, kShown and kHidden, supply plain forms in loops, while layouts with a builder of their
// own are written one by one. Both loops must skip the files that have such a builder, since two
// writes to one name leave just the later text. The ok flag gathers the result of every write and
// decides the exit code.
int main(int argc, char** argv) {
  // argc counts the program's own name, so 2 means exactly one argument. A wrong count ends with
  // code 2, which a calling script can tell from the 1 returned for a failed write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: layoutgen <layout folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  // Joins folder and file with a slash, so "out" and "winTeammateHead.fcf" give
  // "out/winTeammateHead.fcf". The folder has to exist already, because ofstream creates files but
  // no directories; if the open fails, the stream tests false and so does the result. An existing
  // file is truncated, not appended to. Binary mode keeps each "\n" as a single byte on Windows
  // too, so the output is the same on every platform.
  auto write = [&](const char* file, const std::string& text) {
    std::ofstream out(dir + "/" + file, std::ios::binary);
    out << "# A sample layout written by layoutgen\n" << text;
    return bool(out);
  };
  using namespace worldlayouts;
  // The forms keep the screen edges they are drawn at on 1024 x 768 at any size.
  // The boxes that open on their own and wait for an answer: the world places them clear of the
  // HUD, the open forms and each other (the message boxes' own layout marks them too).
  static const std::set<std::string> kPopupBoxes = {
      "TeamMsgForm", "QueryDoubleExpForm", "winFieldBossInquiry", "SampleInquiryForm", "AliveSelectForm",
      "CheckInviteJoinCapitolForm", "TTTChallengeSuccessForm", "TTTChallengeFailForm", "TTTChallengeFinishForm",
      "TTTHistorySuccessForm", "TTTConnotEnterNextForm"};
  // Works from the inside out: anchoring first, then the popup marks, then the conversion to text.
  // The lambda can use kPopupBoxes with an empty capture list only because that set is static; as
  // an ordinary local it would have to be captured.
  const auto placed = [](const layoutmanifest::Manifest& m) {
    return layoutmanifest::Write(layoutmanifest::PopupBoxes(layoutmanifest::EdgeAnchored(m), kPopupBoxes));
  };
  bool ok = true;
  // The call to write stands left of && here and in the lines below, so it runs even after an
  // earlier failure. With "ok && write(...)" the first failure would skip all later files. Once
  // false, ok stays false: a failed write followed by a good one gives true && false, which is
  // false.
  ok = write(kShown[0].file, placed(HeadManifest())) && ok;
  // Entries 0 and 2 are recognised by address, so l must remain a reference; a copy would never
  // match and both would get the plain form as well. The minimap is recognised by its text, which
  // the std::string makes a comparison of characters instead of pointers.
  for (const Layout& l : kShown)
    if (&l != &kShown[0] && &l != &kShown[2] && std::string(l.file) != minimaplayout::kFile)
      ok = write(l.file, placed(FormManifest(l, "StaticPanel", "Panel"))) && ok;
  ok = write(kShown[2].file, placed(ChatManifest())) && ok;
  ok = write(minimaplayout::kFile, placed(minimaplayout::Manifest())) && ok;
  ok = write(skilllayout::kFile, placed(skilllayout::Manifest())) && ok;
  ok = write(kQuestDialog.file, placed(QuestManifest())) && ok;
  ok = write(kQuestList.file, placed(QuestListManifest())) && ok;
  // The array's first entry supplies the file name, and the builder takes no argument, so this
  // line writes one file however many styles there are.
  ok = write(kHelpTipStyles[0].file, placed(HelpTipManifest())) && ok;
  ok = write(kNpcList.file, placed(NpcListManifest())) && ok;
  ok = write(baglayout::kFile, placed(baglayout::FileManifest())) && ok;
  ok = write(kQszInfo.file, placed(QszInfoManifest())) && ok;
  // One builder serves this file and the next, and the flag selects the variant. Swapping the
  // flags would put each variant under the other's name.
  ok = write(kInstanceInfo.file, placed(InstanceInfoManifest(false))) && ok;
  ok = write(kInstancePoint.file, placed(InstanceInfoManifest(true))) && ok;
  ok = write(warpanelslayout::kInstruments.file, placed(warpanelslayout::CapitolManifest())) && ok;
  ok = write(warpanelslayout::kCapitolInfo.file, placed(warpanelslayout::CapitolInfoManifest())) && ok;
  ok = write(warpanelslayout::kFortIncome.file, placed(warpanelslayout::FortIncomeManifest())) && ok;
  ok = write(warpanelslayout::kFortInfo.file, placed(warpanelslayout::FortInfoManifest())) && ok;
  ok = write(warpanelslayout::kFortList.file, placed(warpanelslayout::FortListManifest())) && ok;
  ok = write(warpanelslayout::kFortHire.file, placed(warpanelslayout::FortHireManifest())) && ok;
  ok = write(kTowerDialogs[0].file, placed(TowerManifest())) && ok;
  ok = write(kTransCount.file, placed(TransCountManifest())) && ok;
  ok = write(kAliveSelect.file, placed(AliveSelectManifest())) && ok;
  ok = write(kShikigami.file, placed(ShikigamiManifest())) && ok;
  // This name is a literal here and again in the skip list below, so a change to one needs the
  // same change to the other.
  ok = write("winTeammateHead.fcf", placed(TeamHeadManifest())) && ok;
  ok = write(kTargetBuffs.file, placed(BuffManifest())) && ok;
  // Gives a plain form to each hidden file that isn't in the skip list. The list matters most for
  // files written above this loop, such as the bag's: without their entry the plain form would
  // replace the finished layout. A file written below the loop would merely be written twice. A
  // new layout with its own builder, placed above, therefore needs an entry here if kHidden names
  // it.
  for (const char* file : kHidden) {
    const std::string name(file);
    if (name == baglayout::kFile || name == kQszInfo.file || name == kInstanceInfo.file || name == kInstancePoint.file ||
        name == kTowerDialogs[0].file || name == kTransCount.file || name == warpanelslayout::kInstruments.file ||
        name == warpanelslayout::kCapitolInfo.file || name == warpanelslayout::kFortIncome.file ||
        name == warpanelslayout::kFortInfo.file || name == warpanelslayout::kFortList.file ||
        name == warpanelslayout::kFortHire.file ||
        name == kAliveSelect.file || name == kShikigami.file || name == "winTeammateHead.fcf" || name == kTargetBuffs.file ||
        name == teamlayout::kFile || name == teamlayout::kMsgFile || name == gmseegoodslayout::kFile ||
        name == achievementcompletelayout::kFile || name == achievementmainlayout::kFile ||
        name == storelayout::kFile || name == lookequiplayout::kFile || name == deallayout::kFile ||
        name == shoplayout::kFile || name == horsepoweruplayout::kFile || name == querydoubleexplayout::kFile ||
        name == fieldbossinquirylayout::kFile || name == composelayout::kFile ||
        name == horsestablelayouts::kDepotFile || name == horsestablelayouts::kBreedFile ||
        name == worldmaplayout::kFile)
      continue;
    // Held in a named string so that the pointer from c_str() stays valid through the whole of the
    // next statement. The file and form name are all that differs between these forms; position
    // values and panel kinds are the same for each.
    const std::string form = HiddenFormName(file);
    ok = write(file, placed(FormManifest(Layout{file, form.c_str(), 312, 200, 400, 300, false}, "NormalPanel", "Panel"))) && ok;
  }
  ok = write(storelayout::kFile, placed(storelayout::FileManifest())) && ok;
  ok = write(shoplayout::kFile, placed(shoplayout::FileManifest())) && ok;
  ok = write(composelayout::kFile, placed(composelayout::MainManifest())) && ok;
  ok = write(composelayout::kBindFile, placed(composelayout::BindManifest())) && ok;
  ok = write(gmseegoodslayout::kFile, placed(gmseegoodslayout::Manifest())) && ok;
  // Goes straight to Write, so this layout gets neither the edge anchoring nor the popup marks
  // that placed adds.
  ok = write(lookequiplayout::kFile, layoutmanifest::Write(lookequiplayout::Manifest())) && ok;
  ok = write(achievementcompletelayout::kFile, placed(achievementcompletelayout::Manifest())) && ok;
  ok = write(achievementmainlayout::kFile, placed(achievementmainlayout::Manifest())) && ok;
  ok = write(teamlayout::kFile, placed(teamlayout::Manifest())) && ok;
  ok = write(passportlayout::kFile, placed(passportlayout::Manifest())) && ok;
  ok = write(teamlayout::kMsgFile, placed(teamlayout::MsgManifest())) && ok;
  ok = write(playerlayout::kFile, placed(playerlayout::FormManifest())) && ok;
  // FormText already returns finished text, so no manifest step is applied.
  ok = write(createlayout::kFile, createlayout::FormText()) && ok;
  ok = write(scriptsamplelayout::kFile, placed(scriptsamplelayout::Manifest())) && ok;
  ok = write(sampleinquirylayout::kFile, placed(sampleinquirylayout::Manifest())) && ok;
  ok = write(sampleverifylayout::kFile, placed(sampleverifylayout::Manifest())) && ok;
  ok = write(samplequestpagelayout::kFile, placed(samplequestpagelayout::Manifest())) && ok;
  ok = write(samplepitchbuylayout::kFile, placed(samplepitchbuylayout::Manifest())) && ok;
  ok = write(sampleteamlayout::kFile, placed(sampleteamlayout::Manifest())) && ok;
  ok = write(sampleslotslayout::kFile, placed(sampleslotslayout::Manifest())) && ok;
  ok = write(samplewidgetslayout::kFile, placed(samplewidgetslayout::Manifest())) && ok;
  ok = write(samplelayoutform::kFile, placed(samplelayoutform::Manifest())) && ok;
  ok = write(samplepulldownlayout::kFile, placed(samplepulldownlayout::Manifest())) && ok;
  ok = write(samplelineslayout::kFile, placed(samplelineslayout::Manifest())) && ok;
  ok = write(warcapitollayout::kFile, placed(warcapitollayout::Manifest())) && ok;
  ok = write(mailinboxlayout::kFile, placed(mailinboxlayout::Manifest())) && ok;
  ok = write(deallayout::kFile, placed(deallayout::FileManifest())) && ok;
  ok = write(samplefamilybubblelayout::kFile, placed(samplefamilybubblelayout::Manifest())) && ok;
  ok = write(horsepoweruplayout::kFile, placed(horsepoweruplayout::Manifest())) && ok;
  ok = write(horsestablelayouts::kDepotFile, placed(horsestablelayouts::DepotManifest())) && ok;
  ok = write(horsestablelayouts::kBreedFile, placed(horsestablelayouts::BreedManifest())) && ok;
  // Bypasses placed as well, keeping the manifest's own placement.
  ok = write(scriptconsolelayout::kFile, layoutmanifest::Write(scriptconsolelayout::Manifest())) && ok;
  ok = write(querydoubleexplayout::kFile, placed(querydoubleexplayout::Manifest())) && ok;
  ok = write(fieldbossinquirylayout::kFile, placed(fieldbossinquirylayout::Manifest())) && ok;
  ok = write(worldmaplayout::kFile, placed(worldmaplayout::Manifest())) && ok;
  ok = write(crafttreelayout::kFile, placed(crafttreelayout::Manifest())) && ok;
  // Printed once after all writes were tried, however many failed; it names the folder, not the
  // file.
  if (!ok) std::fprintf(stderr, "layoutgen: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
