/*
 * Turns game data into rich text, colours and window decorations for the panels and scripts.
 * Quality colours are read from the client string table, and both the button highlights and the
 * "Q0".."Q7" styles get them through AxGetQualityColor. Title icons and the two broadcast looks
 * live in file-level variables that LoadInterfaceTextConfig fills from script calls; before that
 * the getters give empty texts and zero times. The window functions work from handles and look
 * windows up again after steps that may have destroyed them.
 */
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"

#include "GameSource/ZQGameLib/panels/AxPanelServices.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"
#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiTextSeparator.h"
#include "ui/widgets/GeUINif.h"

namespace {

const char* const kCareerNames[5] = {"战士", "刺客", "幻弓", "法师", "药师"};
const char* const kCurrencyNames[4] = {"银币", "银票", "金币", "金票"};

// Handed out by reference from the getters, so a reference kept by a caller shows the new value
// after another load.
std::string g_titleIcons[4];
BroadcastConfig g_gameBroadcast;
BroadcastConfig g_serverBroadcast;

// The result points into the table's own vector, so use it at once rather than keep it. A missing
// table and an index past the end both give null.
const std::string* ClientString(size_t index) {
  const std::vector<std::string>* list = GetUIStringTable();
  return list && index < list->size() ? &(*list)[index] : nullptr;
}

// Limits a time to 0.5..10 seconds: 0.2 gives 0.5, 3 stays 3, 12 gives 10. Written as v < 0.5 the
// first test would let NaN through, because NaN fails both comparisons.
float ClampSeconds(double v) {
  if (!(v >= 0.5)) return 0.5f;  // NaN and failed calls too
  return v > 10.0 ? 10.0f : static_cast<float>(v);
}

}  // namespace

const char* AxGetCareerName(int32_t career) { return career >= 0 && career < 5 ? kCareerNames[career] : nullptr; }

// A null name still gives a complete link, with an empty text.
std::string AxFormatNameLink(const char* name) {
  return GeFormat("<superlink|type=%d|text=%s>", 0, GeMarkupAttributeValue(name ? name : ""));
}

// For example, -1 of kind 0 is grouped as 4294967295 behind "银币".
std::string AxFormatCurrencyAmount(int32_t amount, int32_t kind) {
  if (kind < 0 || kind > 3) return std::string();
  // A negative amount is shown as its unsigned 32-bit value, as the money text reads it.
  return std::string(kCurrencyNames[kind]) + AxFormatGroupedNumber(static_cast<uint32_t>(amount));
}

std::string AxFormatDuration(int32_t seconds, bool withSeconds, bool forceHours) {
  return AxFormatDurationText(seconds, withSeconds, forceHours);
}

std::string AxFormatDurationWithSeconds(int32_t seconds) { return AxFormatDuration(seconds, true, false); }

std::string AxTruncateText(const char* text, uint32_t maxUnits) {
  if (!text) return std::string();
  // Measured in UTF-16, a two-byte GBK character counts as one unit, so the limit is in characters
  // rather than bytes for ordinary text.
  std::u16string wide = ToWide(text, GE_CP_GBK);
  if (wide.size() <= maxUnits) return ToNarrow(wide, GE_CP_GBK);
  size_t cut = maxUnits;
  // If maxUnits is 3 and the third unit is the first half of a pair, the cut moves back to 2. The
  // ".." comes on top of the limit, so a shortened text can be maxUnits + 2 units long.
  if (cut > 0 && wide[cut - 1] >= 0xD800 && wide[cut - 1] <= 0xDBFF) --cut;  // keep pairs whole
  wide.resize(cut);
  return ToNarrow(wide, GE_CP_GBK) + "..";
}

// The id goes first in the data and a second, the order in which AxOnAchievementLinkClick reads
// the id and the player. The square brackets are added before escaping, so they pass through it
// with the shown text.
std::string AxGetAchvLinkStrImpl(int64_t achievementId, const char* shown, const char* a, const char* b) {
  if (!shown || !a || !b) return std::string();
  const std::string text = GeMarkupAttributeValue(std::string("[") + shown + "]");
  const std::string data = GeMarkupAttributeValue(GeFormat("%llu,%s,%s", static_cast<unsigned long long>(achievementId), a, b));
  return GeFormat("<superlink|type=%d|text=%s|data=%s>", 5, text, data);
}

std::optional<std::string> AxOnAchievementLinkClick(const char* data) {
  if (!data) return std::nullopt;
  // Data is read up to 255 bytes. If the cut removes the second comma, the click gives no text.
  const std::string text = std::string(data).substr(0, 255);
  // "12,Bob,x" splits into id "12" and player "Bob". What follows the second comma is required to
  // exist but is not read.
  const size_t first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const std::string id = text.substr(0, first), player = text.substr(first + 1, second - first - 1);
  const std::string gained = GeFormat("%s获得了这个成就", player);
  std::string format;
  if (!GeLuaCall("GetAchievementFormat").Invoke(GeLuaReadText, &format)) return std::nullopt;
  // Both stay empty when the id has no digits, the manager is absent or the achievement is
  // unknown; the click still gives the format filled with the player's line.
  std::string name, desc;
  char* end = nullptr;
  const long long value = std::strtoll(id.c_str(), &end, 10);
  AxAchManager* manager = GetAchManager();
  // strtoll leaves end at the start when it finds no number, which separates a real 0 from
  // unreadable text. Trailing characters are accepted, so "12abc" looks up 12.
  if (end != id.c_str() && manager) {
    if (NiPointer<AxAchModel> model = manager->FindModel(value)) {
      name = model->GetName() ? model->GetName() : "";
      desc = model->GetDesc() ? model->GetDesc() : "";
    }
  }
  // The format comes from the script: the checked formatter keeps a conversion without a fitting
  // argument as text.
  return GeFormat(format, name, gained, desc);
}

// Font name 2 is client string 8. The sum is made in size_t, so a very large n cannot overflow and
// simply falls past the end of the table.
std::string AxGetUIFontName(int32_t n) {
  const std::string* name = n >= 0 ? ClientString(6 + static_cast<size_t>(n)) : nullptr;
  return name ? *name : std::string("(null)");
}

const std::string& AxGetManTitleIcon(int32_t index) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kEmpty;
  return index >= 0 && index < 4 ? g_titleIcons[index] : kEmpty;
}

bool AxCheckMountNameValid(const char* name) { return AxCheckMountName(name); }

// Quality 3 reads client string 16. The range reaches 8 here, while the highlights and
// AxGetItemQualityColor's true result stop at 7.
GeColor AxGetQualityColor(int32_t quality) {
  if (quality < 0 || quality > 8) return GeColor{1.0f, 1.0f, 1.0f, 1.0f};
  const std::string* text = ClientString(13 + static_cast<size_t>(quality));
  return GeColorHelper::StringToColor(text ? text->c_str() : "");
}

// The return value doesn't tell whether out was written: an item of quality 0 or 8 sets out and
// returns false, and only a null item leaves it untouched.
bool AxGetItemQualityColor(const ZQItem* item, GeColor& out) {
  if (!item) return false;
  const int32_t quality = item->GetQuality();
  out = AxGetQualityColor(quality);
  return quality >= 1 && quality <= 7;
}

void AxContainerSetColorByQualityImpl(GeGoodsButtonAccess* button, int32_t quality) {
  if (!button) return;
  if (quality >= 1 && quality <= 7) {
    button->SetHighlight(AxGetQualityColor(quality));
  } else {
    // Without this a button reused for an item of quality 0 would keep the previous item's colour.
    button->ClearHighlight();
  }
}

// A null item leaves the old highlight in place. To clear it, call
// AxContainerSetColorByQualityImpl with a quality outside 1..7.
void AxSetItemQualityHighlight(GeGoodsButtonAccess* button, const ZQItem* item) {
  if (button && item) AxContainerSetColorByQualityImpl(button, item->GetQuality());
}

bool AxContainerSetEquipByIdImpl(int64_t equipConfigId, std::string& icon, std::string& tips, bool& wearable,
                                 std::string& quality, char* nameOut, int32_t nameSize) {
  bool canWear = false;
  // This overload's true result is what the rest relies on: the table, config and basic pointers
  // below are used without null checks, so the return must stay ahead of them. On false no output
  // has been changed.
  if (!AxContainerSetEquipByIdImpl(equipConfigId, canWear)) return false;
  const tagequipment_config* config = FindStoredTable<AxEquipmentConfig>()->FindRow(int32_t(equipConfigId));
  const tagiteminfo_test* basic = FindStoredTable<GeDataEquipTable>()->FindRow(config->itemId);
  if (nameOut && nameSize > 0) {
    // A nameSize of 16 leaves 15 bytes for the name and one for the terminator. The view's copy
    // writes no terminator itself, hence the explicit one after it.
    const std::string_view name = GbkCut(basic->name.Get(), static_cast<size_t>(nameSize - 1));
    name.copy(nameOut, name.size());
    nameOut[name.size()] = '\0';
  }
  wearable = canWear;
  icon = basic->icon.Get();
  AxItemTipsRegistry* registry = AxItemTipsRegistry::Instance();
  tips = registry ? registry->GetTipsTextById(static_cast<uint32_t>(equipConfigId), AxItemTipsRegistry::kByEquipConfig, 1)
                  : std::string();
  // Counts the attributes above zero, so values 5, 0, 3 give 2 and the quality text for 2. This
  // count is unrelated to the item's own quality field.
  int32_t set = 0;
  for (int32_t value : config->attributes) set += value > 0 ? 1 : 0;
  if (set > 0) quality = AxGetQualityText(set);
  return true;
}

bool AxContainerSetItemByIdImpl(int64_t goodsId, std::string& icon, std::string& tips) {
  AxItemTipsRegistry* registry = AxItemTipsRegistry::Instance();
  tips = registry ? registry->GetTipsTextById(static_cast<uint64_t>(goodsId), AxItemTipsRegistry::kByGoodsTable, 1)
                  : std::string();
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  // The goods table is searched by 32-bit ids. A larger id finds no row here instead of being
  // shortened to some other item's id, while the tooltip lookup still receives all 64 bits.
  const bool inRange = goodsId >= INT32_MIN && goodsId <= INT32_MAX;
  const taggoods_info* entry = goods && inRange ? goods->FindRow(static_cast<int32_t>(goodsId)) : nullptr;
  if (entry && entry->basic) {
    const char* file = goods->GetBasicText(*entry, kGoodsIconAt);
    if (file && *file) icon = file;
  }
  return true;
}

void AxShowWindowNifEffect(uint32_t target, uint32_t templateOwner, bool show) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* into = ui && target ? ui->GetWindow(target) : nullptr;
  GeWindow* owner = ui && templateOwner ? ui->GetWindow(templateOwner) : nullptr;
  if (!into || !owner) return;
  // The effect is recognised under the target by this name alone, so showing it twice reuses the
  // first copy, and hiding must be given an owner of the same name as showing.
  const std::string name = "__" + owner->GetName();
  auto* effect = dynamic_cast<GeUINif*>(into->FindChild(name.c_str()));
  if (!show) {
    if (!effect) return;
    effect->Replay(false);
    effect->SetVisible(false);
    ui->DestroyWindow(effect);
    return;
  }
  if (effect) {
    effect->SetVisible(true);
    return;
  }
  // The template is looked up under the owner but the copy lives under the target, so the owner's
  // own window is neither moved nor shown.
  GeWindow* pattern = owner->FindChild(name.c_str());
  GeWindow* made = pattern ? pattern->Clone(name.c_str()) : nullptr;
  if (!made) return;
  // Taken while the copy certainly exists, so that the check after the layout can tell whether
  // made may still be used.
  const GeWindowRef ref = made->GetRef();
  const GeRect own = made->GetRect();
  into->AddChild(made);
  // atoi gives 0 for text without a leading number, so a copy without usable offsets sits at the
  // target's origin. Its width and height stay those of the template.
  const float x = float(std::atoi(made->GetUserPropertyValue("OffsetX").c_str()));
  const float y = float(std::atoi(made->GetUserPropertyValue("OffsetY").c_str()));
  made->SetRect(GeRect{x, y, own.w, own.h});
  made->RecalcLayout();
  if (!GeWindow::IsStillRegistered(made, ref)) return;
  if (auto* nif = dynamic_cast<GeUINif*>(made)) nif->Replay(true);
  made->SetVisible(true);
}

// The layout is loaded as temporary forms, one child is cloned under the node, and the forms are
// destroyed again whether or not the copy succeeded.
uint32_t AxAttachLayoutToNodeImpl(uint32_t node, const char* layout, const char* childName) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !layout || !node || !ui->GetWindow(node)) return 0;
  // Script-named layouts stay under the layout folder.
  std::string checked = layout;
  if (checked.empty() || !NormalizeSafeFileName(checked)) return 0;
  std::vector<uint32_t> forms;
  ui->LoadLayout(forms, layout);
  uint32_t made = 0;
  // With no form or several it would be unclear which one holds the template, so form stays null
  // and the code goes straight to the cleanup.
  GeWindow* form = forms.size() == 1 ? ui->GetWindow(forms[0]) : nullptr;
  GeWindow* at = ui->GetWindow(node);  // loading may run scripts
  GeWindow* nodeForm = at ? at->GetForm() : nullptr;
  if (form && nodeForm && form->GetChildCount() > 0) {
    GeWindow* pattern = childName ? form->FindChild(childName) : form->GetChild(0);
    if (pattern) {
      // The form takes the rectangle of the node's form before the layout pass, so sizes that
      // depend on the parent are worked out for the place where the copy will live.
      form->SetRect(nodeForm->GetRect());
      form->Relayout(true);
      // Searched again because the pointer found before the layout pass may no longer be valid.
      // The node is checked again for the same reason before at is used.
      pattern = childName ? form->FindChild(childName) : form->GetChild(0);
      if (GeWindow* copy = pattern && ui->GetWindow(node) ? pattern->CloneInto(at, nullptr) : nullptr)
        made = copy->GetHandle();
    }
  }
  // Each handle is resolved just before use, since destroying one form may already have taken
  // another with it.
  for (uint32_t h : forms)
    if (GeWindow* w = ui->GetWindow(h)) ui->DestroyWindow(w);
  // The copy is looked up once more after the cleanup, so the caller gets 0 rather than the handle
  // of a window that is gone.
  return made && ui->GetWindow(made) ? made : 0;
}

std::string AxGetPureTextFromRichTextImpl(const char* rich) {
  if (!rich) return std::string();
  std::vector<GuiStrBlock> blocks;
  GuiTextSeparatorImpl separator;
  separator.Separate(rich, blocks);
  // Text the separator finds no blocks in is returned exactly as it came, not as an empty text.
  // Otherwise the blocks' texts are joined with nothing between them.
  if (blocks.empty()) return rich;
  std::string text;
  for (const GuiStrBlock& b : blocks) text += b.text;
  return text;
}

std::string ConvertThroughTextParser(const char* text, GuiTagsParserServer* parser) {
  // An empty text gives no document, so the parser's output would be the previous one.
  if (!parser || !text || !*text) return std::string();
  // The result stays in the parser, which callers may share, so it must be read before anything
  // else is parsed.
  parser->Parse(ToWide(text ? text : "", GE_CP_GBK));
  return ToNarrow(parser->GetOutput(), GE_CP_GBK);
}

bool IsChatLinkKind(int32_t kind) {
  static const int32_t kKinds[4] = {1, 35, 31, 32};
  for (int32_t k : kKinds)
    if (k == kind) return true;
  return false;
}

// The times start at 0, so a script call that fails ends as 0.5 seconds through ClampSeconds, and
// a missing style stays empty. The caller always gets a usable look.
BroadcastConfig LoadBroadcastConfig(const char* kind) {
  BroadcastConfig config;
  const char* k = kind ? kind : "";
  double show = 0, fade = 0;
  GeLuaCall("GetBroadcastConfig").Invoke(GeLuaReadNumber, &show, k, "ShowTime");
  GeLuaCall("GetBroadcastConfig").Invoke(GeLuaReadNumber, &fade, k, "FadeTime");
  config.showTime = ClampSeconds(show);
  config.fadeTime = ClampSeconds(fade);
  std::string style;
  if (GeLuaCall("GetBroadcastConfig").Invoke(GeLuaReadText, &style, k, "Style")) config.style = style;
  return config;
}

const BroadcastConfig& GetGameBroadcastConfig() { return g_gameBroadcast; }
const BroadcastConfig& GetServerBroadcastConfig() { return g_serverBroadcast; }

void BuildQualityStyles() {
  GeStyleManager& styles = GeStyleManager::GetInstance();
  const GeStyle* base = styles.FindStyle("QTemplate");
  if (!base) return;
  for (int32_t q = 0; q <= 7; ++q) {
    const GeColor colour = AxGetQualityColor(q);
    GeStyle copy(*base);
    // The copy keeps the template's other settings but must lose its entries: with three in the
    // template, adding the recoloured ones without clearing would leave six.
    copy.ClearEntries();
    for (size_t i = 0; i < base->GetEntryCount(); ++i) {
      GeTextStyle entry = *base->GetEntry(i);
      entry.topColor = entry.bottomColor = colour;
      copy.AddEntry(entry);
    }
    const std::string name = "Q" + std::to_string(q);
    // The copied style still carries the template's name, so it is renamed to match the key it is
    // added under.
    copy.m_kName = name;
    styles.AddStyle(name.c_str(), copy);
  }
}

// The client strings and the "QTemplate" style must be loaded first, because the quality styles
// are built from both. On a repeated load a title icon whose script call fails keeps its old
// value, while the broadcast looks are replaced whole.
void LoadInterfaceTextConfig() {
  BuildQualityStyles();
  for (int32_t i = 0; i < 4; ++i) {
    std::string icon;
    if (GeLuaCall("GetManTitleIcons").Invoke(GeLuaReadText, &icon, i)) g_titleIcons[i] = icon;
  }
  g_gameBroadcast = LoadBroadcastConfig("Game");
  g_serverBroadcast = LoadBroadcastConfig("Server");
}
