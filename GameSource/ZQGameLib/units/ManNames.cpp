// Name plates of characters: the three lines (name with its prefix, family, legion), their
// styles and colours, when they show, the title text and the head icons.
#include "GameSource/ZQGameLib/units/ManNames.h"

#include <algorithm>
#include <array>

#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Replaced as a whole by SetManNameHooks. Any pointer in it may be null, so each use here tests it
// first.
ManNameHooks g_nameHooks;
std::array<NamePlateStyle, kNamePlateStyles> g_plateStyles;
// Changing the switch redraws nothing by itself; a plate follows at its next ShowName.
bool g_titleVisible = true;

// The row is the player-versus-player mode and the order within it is the priority. Short rows are
// filled with 0, which matches no rule. Mode 5 tests teammate, same family, friendly family, mark,
// challenge and enemy family, in that order.
constexpr int32_t kNameColourRules[9][8] = {
    {1}, {1, 3, 2}, {1, 3, 2}, {1, 2}, {1, 2}, {1, 3, 4, 2, 6, 5}, {1}, {1}, {1, 3, 7, 2},
};

// Null while no main player id is set or its character is not found.
Man* NameLocalMan() {
  const uint64_t id = GetMainPlayerId();
  Man* man = id ? FindPlayerMan(id) : nullptr;
  return man;
}

bool IsMarkedByLocal(uint64_t id) {
  Man* local = NameLocalMan();
  // The class test must come before the cast, as marks are kept by ManPlayer and not by other
  // characters.
  return local && IsKindOf(local, ManPlayer::kClassDesc) && static_cast<ManPlayer*>(local)->IsMarked(id);
}

// A failed script call gives 0, the value GetRelationColorIndex treats as having no force.
double NameForceId(uint64_t id) {
  double value = 0.0;
  if (!GeLuaCall("AxGetActorForceId").Invoke(&GeLuaReadNumber, &value, double(id))) return 0.0;
  return value;
}

}  // namespace

void SetManNameHooks(const ManNameHooks& hooks) { g_nameHooks = hooks; }
const ManNameHooks& GetManNameHooks() { return g_nameHooks; }
bool GetGameNameOption(int32_t index) { return g_nameHooks.option ? g_nameHooks.option(index) : true; }

// An index out of range is ignored here, while reading clamps it: 25 reads entry 19 and -3 reads
// entry 0, so the returned reference is valid for any index.
void SetNamePlateStyle(int32_t index, const NamePlateStyle& style) {
  if (index >= 0 && index < kNamePlateStyles) g_plateStyles[size_t(index)] = style;
}
const NamePlateStyle& GetNamePlateStyleEntry(int32_t index) {
  return g_plateStyles[size_t(std::clamp(index, 0, kNamePlateStyles - 1))];
}

void SetTitleVisible(bool on) { g_titleVisible = on; }
bool IsTitleVisible() { return g_titleVisible; }

uint32_t PackPlateColour(const GeColor& c) {
  // Clamping keeps each channel within its byte and the added half rounds to nearest: 0.5 gives
  // 127.5 + 0.5 = 128, so an opaque mid grey packs to 0xFF808080.
  auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// A mode outside 0 to 8 gives null, which callers must test; otherwise the result points at
// exactly eight codes.
const int32_t* GetNameColourRules(int32_t mode) { return mode >= 0 && mode < 9 ? kNameColourRules[mode] : nullptr; }

// ---- Man

void Man::UpdateNameFromInfo() {
  ++m_nameRefreshes;
  // Plate colours depend on the main player's family, team and mode, so a change to that character
  // renews all plates.
  if (GetId() != 0 && GetId() == GetMainPlayerId() && g_nameHooks.forEachMan) {
    g_nameHooks.forEachMan([](Man* man) {
      if (!man) return;
      if (const GeBaseInfoData* info = man->GetBaseInfo()) man->m_displayName = info->GetName();
      // Calls the narrower refresh on purpose: UpdateNameFromInfo would enter this loop again for
      // the main player and not end.
      man->RefreshTitleLines();
    });
  }
  if (const GeBaseInfoData* info = GetBaseInfo()) m_displayName = info->GetName();
  RefreshTitleLines();
}

// The record is not changed, so the text lasts until the next UpdateNameFromInfo copies the
// record's name over it.
void Man::SetDisplayName(const char* name) {
  m_displayName = name ? name : "";
  RefreshTitleLines();
}

void Man::SetCustomTitle(const char* title) {
  const std::string text = title ? title : "";
  if (text == m_customTitle) return;
  m_customTitle = text;
  // Takes the full path, so a new title on the main player renews the other plates too.
  UpdateNameFromInfo();
}

// The text is kept even when RefreshTitleText stops for want of a record, and is used the next
// time that runs.
void Man::SetPlayerIcon(const char* icon) {
  const std::string text = icon ? icon : "";
  if (text == m_iconText) return;
  m_iconText = text;
  RefreshTitleText();
}

std::string Man::GetFamilyLineText() const {
  const GeBaseInfoData* info = GetBaseInfo();
  if (!info) return {};
  // The record's second text, when there is one, takes the place of the family name.
  return info->GetSecondText().empty() ? info->GetFamilyName() : info->GetSecondText();
}

void Man::RefreshTitleLines() {
  const GeBaseInfoData* info = GetBaseInfo();
  std::string prefix = m_customTitle;
  // A custom title wins over the camp text, and the camp text over the title. A camp that yields
  // no text does not fall back to the title. Prefix "Captain" and name "Bo" give "Captain Bo";
  // without a prefix no space is added.
  if (prefix.empty() && info) {
    if (info->GetTempCamp(1) != 0) {
      if (g_nameHooks.campText) prefix = g_nameHooks.campText(info->GetTempCamp(1));
    } else if (g_nameHooks.titleText) {
      prefix = g_nameHooks.titleText(info->GetTitleId());
    }
  }
  const std::string line0 = prefix.empty() ? m_displayName : prefix + " " + m_displayName;
  std::string legion;
  // The legion line needs both a family and a legion; otherwise it is written empty, which also
  // removes an older text. A failed or empty class answer leaves the legion name alone.
  if (info && info->GetFamilyId() != 0 && info->GetLegionId() != 0) {
    legion = info->GetLegionName();
    std::string familyClass;
    if (GeLuaCall("AxGetFamilyClass")
            .Invoke(&GeLuaReadText, &familyClass, double(info->GetLegionId()), double(info->GetFamilyId())) &&
        !familyClass.empty())
      legion += " " + familyClass;
  }
  SetTitleLine(0, line0.c_str());
  SetTitleLine(1, GetFamilyLineText().c_str());
  SetTitleLine(2, legion.c_str());
  // Has to follow the line texts: it blanks the family line again when option 3 is off.
  ShowName(true);
  RefreshTitleLayout();
}

void Man::ShowName(bool show) {
  if (show && g_titleVisible) {
    // Own name follows option 0, NPCs option 2 and everyone else option 1. An NPC of kind 2 is
    // shown whatever its option says.
    bool shown = show;
    if (GetId() != 0 && GetId() == GetMainPlayerId()) shown = GetGameNameOption(0);
    else if (const GeNPCData* npc = FindNPCData(GetId())) shown = npc->GetKind() == 2 ? show : GetGameNameOption(2);
    else shown = GetGameNameOption(1);
    SetTitleBit(shown, 0);
    if (GetBaseInfo()) SetTitleLine(1, GetGameNameOption(3) ? GetFamilyLineText().c_str() : "");
  } else {
    SetTitleBit(false, 0);
  }
  RefreshTitleLayout();
}

void Man::SetTitleLine(int32_t line, const char* text) {
  if (!m_actor) return;
  // Lines beyond 2 have no colour type; -1 makes GetNamePlateStyle work out the group from the
  // subject's own name colour.
  const int32_t index = line >= 0 && line <= 2 ? GetTitleColorType(line) : -1;
  GeColor colour, outline;
  std::string font;
  int32_t effect = 0;
  // The subject may be another character than this one: a summoned NPC is styled by its summoner.
  GetNamePlateStyle(colour, font, effect, outline, GetTitleColorSubjectId(), index);
  m_actor->SetTitleText(line, text);
  m_actor->SetTitleTextStyle(line, font.c_str(), PackPlateColour(colour), effect, PackPlateColour(outline));
}

// This and the following plate setters write straight to the actor and keep no copy, so without an
// actor the value is lost. Null texts are passed as empty ones.
void Man::SetPlateLineText(int32_t line, const char* text) {
  if (m_actor) m_actor->SetTitleLeftText(line, text ? text : "");
}

void Man::SetPlateLineOffset(int32_t line, float x, float y) {
  if (m_actor) m_actor->SetTitleLeftTextPos(line, x, y);
}

void Man::SetPlateLineStyle(int32_t line, const char* font, const GeColor& colour, int32_t effect,
                            const GeColor& effectColour) {
  if (m_actor)
    m_actor->SetTitleLeftTextStyle2(line, font ? font : "", PackPlateColour(colour), effect,
                                    PackPlateColour(effectColour));
}

void Man::SetPlateIcon(int32_t slot, const char* image) {
  if (m_actor) m_actor->SetTitleLeftIcon(slot, image ? image : "");
}

void Man::SetPlateIconOffset(int32_t slot, float x, float y) {
  if (m_actor) m_actor->SetTitleLeftIconPos(slot, x, y);
}

void Man::SetTitleLines(const char* line0, const char* line1, const char* line2) {
  SetTitleLine(0, line0);
  SetTitleLine(1, line1);
  SetTitleLine(2, line2);
}

int32_t Man::GetTitleColorType(int32_t line) const {
  if (line < 0 || line > 2) return -1;
  return g_nameHooks.titleColorType ? g_nameHooks.titleColorType(GetId(), line) : -1;
}

void Man::GetNamePlateStyle(GeColor& colour, std::string& font, int32_t& effect, GeColor& outline, uint64_t id,
                            int32_t index) {
  // An index out of range falls back to the player character's own name colour, and then to group
  // 5 when there is no such character or its index is unusable too.
  if (index < 0 || index >= kNamePlateStyles) {
    Man* man = FindPlayerMan(id);
    index = man ? man->GetNameColorIndex() : -1;
    if (index < 0 || index >= kNamePlateStyles) index = 5;
  }
  // A copy, so that the interface hook can change the style without altering the stored entry.
  NamePlateStyle style = GetNamePlateStyleEntry(index);
  if (g_nameHooks.plateStyle) g_nameHooks.plateStyle(index, style);
  colour = style.colour, font = style.font, effect = style.effect, outline = style.outline;
  const GeBaseInfoData* info = FindBaseInfoData(id);
  if (!info) return;
  // Death outranks every group: grey text with a black outline, and no player-killing colour after
  // it.
  if (info->GetHp() <= 0) {
    colour = GeColor{0.5f, 0.5f, 0.5f, 1.0f};
    outline = GeColor{0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  // These groups keep their style colour. Index 7, same family, ends here, while index 5 goes on
  // and may be recoloured.
  if ((index >= 6 && index <= 12) || (index >= 14 && index <= 18)) return;
  // A character marked by the local player uses row 3 whatever its own value is. Keys 0 and 1 keep
  // the style's colour, as does a key without a row.
  const int32_t key = IsMarkedByLocal(id) ? 3 : int32_t(info->GetPkNameColour());
  if (key == 0 || key == 1) return;
  const AxDataPkNamecolorTable* table = FindStoredTable<AxDataPkNamecolorTable>();
  if (const tagPK_NAME_COLOR* row = table ? table->FindRow(key) : nullptr)
    colour = GeColor{float(row->red) / 255.0f, float(row->green) / 255.0f, float(row->blue) / 255.0f, 1.0f};
}

// The caller puts its default into index beforehand; it stays untouched when no relation holds.
void Man::GetRelationColorIndex(int32_t& index, uint64_t id, uint64_t familyId) {
  if (g_nameHooks.relationColour) {
    // An answer of 0 or more ends the search, so the hook outranks the mode's rules.
    const int32_t relation = g_nameHooks.relationColour(id);
    if (relation >= 0) {
      index = relation;
      return;
    }
  }
  const GeBaseInfoData* mine = FindBaseInfoData(GetMainPlayerId());
  const int32_t* rules = mine ? GetNameColourRules(mine->GetPvpMode()) : nullptr;
  if (!rules) return;
  const uint64_t myFamily = mine->GetFamilyId();
  // The first rule that holds returns. In mode 1 a teammate from the same family gets 6 and not 7,
  // because code 1 stands before code 3.
  for (int32_t i = 0; i < 8; ++i) {
    switch (rules[i]) {
      case 1:
        if (mine->GetTeamId() != 0 && g_nameHooks.teammate && g_nameHooks.teammate(id)) return void(index = 6);
        break;
      case 2:
        if (IsMarkedByLocal(id)) return void(index = 5);
        break;
      case 3:
        if (familyId != 0 && familyId == myFamily) return void(index = 7);
        break;
      case 4:
        if (g_nameHooks.friendFamily && g_nameHooks.friendFamily(familyId)) return void(index = 11);
        break;
      case 5:
        if (g_nameHooks.enemyFamily && g_nameHooks.enemyFamily(familyId)) return void(index = 10);
        break;
      case 6:
        if (familyId != 0 && g_nameHooks.challengeFamily && g_nameHooks.challengeFamily(familyId)) return void(index = 12);
        break;
      case 7: {
        // Reached in mode 8 only, the one row holding code 7. The test for 0 keeps two characters
        // without a force from counting as allies.
        const double force = NameForceId(id);
        if (force != 0.0 && force == NameForceId(GetMainPlayerId())) return void(index = 19);
        break;
      }
      default:
        break;
    }
  }
}

int32_t ManOther::GetNameColorIndex() const {
  // Group 5 stands for a character with no record or no relation to the local player.
  int32_t index = 5;
  if (const GeBaseInfoData* info = GetBaseInfo()) GetRelationColorIndex(index, GetId(), info->GetFamilyId());
  return index;
}

void Man::RefreshTitleText() {
  const GeBaseInfoData* info = GetBaseInfo();
  if (!info) return;
  // The war's title icon of the character's family is an interface image, drawn as the plate's
  // image over its lines; the title line keeps the icon text a script set.
  const WarManager* war = WarManager::GetInstance();
  const std::string icon = war ? war->GetWarTitleIcon(info->GetFamilyId()) : std::string();
  if (m_actor) m_actor->SetTitleImage(0, icon.c_str());
  SetTitleText(m_iconText.c_str());
  RefreshTitleLayout();
}

// Tells the head title how tall the plate is, with 0 for a hidden plate. It has to run after each
// change that can alter the plate's height or visibility.
void Man::RefreshTitleLayout() {
  if (!m_actor || !GetTitle()) return;
  GetTitle()->UpdateFlag(m_actor->IsTitleShown() ? m_actor->GetTitleHeight() : 0.0f);
}

// The icon lives on the actor and is not remembered here, so it does not carry over to a
// replacement actor; ManNPC keeps its own copy for that.
bool Man::SetHeadIcon(int32_t index, const char* icon, const GePoint& offset, const GeSize& size) {
  if (!m_actor) return false;
  const bool accepted = m_actor->SetTitleMark(index, icon, offset, size);
  RefreshTitleLayout();
  return accepted;
}

void Man::RemoveHeadIcon(int32_t index) {
  if (m_actor) m_actor->HideTitleMark(index);
  RefreshTitleLayout();
}

void Man::ClearHeadIcons() {
  if (m_actor) m_actor->HideTitleMarks();
  RefreshTitleLayout();
}

// The wish is stored even when there is no title object yet.
void Man::ShowHeadTitle(bool on) {
  m_headTitleShown = on;
  if (AxUnitTitle* title = GetTitle()) title->SetShown(on);
}
