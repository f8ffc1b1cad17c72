/*
 * Builds position and NPC tags for the chat input and converts designer tags into superlink
 * mark-up. AxConvertLinkTags splits a text at its angle brackets and passes each body to
 * AppendLinkTag, which finds the type in the fixed table or else through the script, then writes
 * type, style, text and data. Script answers and the player's name go through g_tagSources, where
 * a null member means the built-in Lua or world lookup. Names and tag texts are walked as GBK
 * characters, because a trail byte can equal an ASCII character such as the backslash.
 */
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "engine/util/GeFormat.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeMarkupText.h"

namespace {

std::string TagField(std::string_view text);

}  // namespace

int32_t AxLinkInt(float v) {
  // Only NaN differs from itself. Casting NaN or an out-of-range float to an integer is undefined,
  // so these tests must come before the cast.
  if (!(v == v)) return 0;
  // The largest float below 2^31. Floats are 128 apart here and the next one, 2147483648, no
  // longer fits; this value itself already gives INT32_MAX.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

namespace {

std::string PositionLink(std::string_view name, int32_t mapId, float x, float y, int32_t mapIndex) {
  if (name.empty()) return std::string();
  if (AxMapLogic* logic = GetCurrentMapLogic()) {
    const int32_t w = logic->GetCellWidth(), h = logic->GetCellHeight();
    if (w != 0 && h != 0) x /= static_cast<float>(w), y /= static_cast<float>(h);
  }
  // The conversion drops the fraction: with cells 50 wide, x = 1030 becomes 20.6 and is written as
  // 20. Label and data use the same pair, so they agree.
  const int32_t cx = AxLinkInt(x), cy = AxLinkInt(y);
  return GeFormat("<POS,[%s %d %d],%d %d %d %d>", TagField(name), cx, cy, mapId, cx, cy, mapIndex);
}

// A text put into a designer tag's field: '<', '>' and ',' would end the tag or field early and
// are dropped (bytes of double-byte characters are kept as they are).
std::string TagField(std::string_view text) {
  // The cut comes first, so characters dropped below still count towards the limit.
  text = GbkCut(text, kChatLinkNameBytes);
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t len = GbkCharLength(text, at);
    if (!(len == 1 && (text[at] == '<' || text[at] == '>' || text[at] == ','))) out.append(text.substr(at, len));
    at += len;
  }
  return out;
}

AxLinkTagSources g_tagSources;

int32_t TagScriptType(const std::string& name) {
  if (g_tagSources.getType) return g_tagSources.getType(name.c_str());
  double type = -1;
  if (!GeLuaCall("SuperLinkGetType").Invoke(GeLuaReadNumber, &type, name.c_str())) return -1;
  // Written as a negated range so that NaN fails too, and tested before the cast so that the value
  // fits. AppendLinkTag then narrows the range to 0 to 31.
  if (!(type >= -1 && type <= 1000)) return -1;
  return static_cast<int32_t>(type);
}

std::string TagScriptStyle(int32_t type) {
  if (g_tagSources.getStyle) return g_tagSources.getStyle(type);
  std::string style;
  GeLuaCall("SuperLinkGetStyle").Invoke(GeLuaReadText, &style, type);
  return style;
}

std::string TagPlayerName() {
  if (g_tagSources.playerName) return g_tagSources.playerName();
  if (ManPlayer* player = GetMainPlayer()) return std::string(player->GetName());
  // Before the player's unit is made, its base record names it.
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? base->GetName() : std::string();
}

}  // namespace

std::string EscapeChatMarkup(std::string_view text, size_t maxBytes) {
  // The limit applies before escaping, so the result can be longer: 64 '<' characters become 128
  // bytes.
  return GeEscapeMarkupText(GbkCut(text, maxBytes));
}

std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const char* name = maps ? maps->GetMapName(mapId) : nullptr;
  return PositionLink(name ? name : "", mapId, x, y, mapIndex);
}

std::string AxFormatPosTag(int32_t mapId, int32_t x, int32_t y, int32_t line) {
  return BuildPositionLinkText(mapId, static_cast<float>(x), static_cast<float>(y), line);
}

std::string AxFormatNpcTypeTag(const char* name, int32_t kind, int32_t tableId, int32_t mapId, int32_t x, int32_t y) {
  // Unlike in a position tag, x and y are written as given and are not divided by the cell size.
  return GeFormat("<NPC_TYPE,%s,%d %d %d %d %d>", TagField(name ? name : ""), mapId, kind, tableId, x, y);
}

int32_t AxLinkTagType(std::string_view name) {
  struct Entry {
    std::string_view name;
    int32_t type;
  };
  // Names must match whole and in the same case; a prefix test would confuse "NPC" (9) with
  // "NPC_TYPE" (10).
  static constexpr Entry kTable[] = {{"NPC", 9},       {"ITEM", 9},      {"MONSTER", 9},    {"SPOT", 9},
                                     {"ENTITY", 9},    {"FAMILY", 8},    {"FORCE", 28},     {"POS", 1},
                                     {"TITLE", 7},     {"NPC_TYPE", 10}, {"TODO", 12},      {"TODOPAGE", 13},
                                     {"PKVALUE", 14},  {"WORLD_MAP", 15}, {"SKGM_INFO", 16}, {"GTS_KOF", 17},
                                     {"NOTIFY", 19}};
  if (name.size() > 199) name = name.substr(0, 199);
  for (const Entry& e : kTable)
    if (name == e.name) return e.type;
  return -1;
}

// Replaces all three sources at once, so a member left null goes back to its default.
void SetLinkTagSources(const AxLinkTagSources& sources) { g_tagSources = sources; }

namespace {

// Appends a mark-up attribute value; texts without mark-up characters are their own value.
void AppendLinkValue(std::string& out, std::string_view v) {
  // A value that starts like kMarkupValueLeft or holds a mark-up character is encoded. The test
  // goes byte by byte, so a '|' that is a trail byte also sends the value that way.
  bool plain = v.empty() || v[0] != kMarkupValueLeft[0];
  for (size_t i = 0; plain && i < v.size(); ++i) plain = v[i] != '<' && v[i] != '>' && v[i] != '|';
  if (plain) {
    out.append(v);
  } else {
    out += GeMarkupAttributeValue(v);
  }
}

// Appends the mark-up of one designer tag's body (see AxConvertLinkTag).
void AppendLinkTag(std::string_view body, std::string& out) {
  // Used only before anything was appended for this tag, so out never holds half a superlink.
  const auto unchanged = [&] { (out += '<').append(body) += '>'; };
  // The search starts at 1, so a comma in first place belongs to the name.
  const size_t nameEnd = body.size() > 1 ? body.find(',', 1) : std::string_view::npos;
  const std::string_view name = body.substr(0, nameEnd);
  // Tested before the table and before the check for a text field, so "PLAYER" works alone and its
  // further fields are ignored.
  if (name.substr(0, 199) == "PLAYER") {
    out += GeEscapeMarkupText(TagPlayerName());
    return;
  }
  int32_t type = AxLinkTagType(name);
  if (type < 0) {
    type = TagScriptType(std::string(name.substr(0, 199)));
    if (type < 0 || type > 31) return unchanged();
  }
  if (nameEnd == std::string_view::npos) return unchanged();
  // The text field ends at a ',' not escaped by a single-byte '\\'; bytes of double-byte
  // characters (a trail 0x5C among them) are never taken for the escape.
  std::string escaped;  // only for a text with an escaped ','
  // run marks the start of the text not yet copied to escaped. In "POS,a\,b,7" the escape at 5
  // puts "a," into escaped and moves run to 7; the comma at 8 closes the field, the rest is "b",
  // the text "a,b" and the data "7".
  size_t at = nameEnd + 1, run = at;
  bool closed = false;
  while (at < body.size()) {
    const unsigned char c = static_cast<unsigned char>(body[at]);
    if (GbkIsLeadByte(c) && at + 1 < body.size() && GbkIsTrailByte(static_cast<unsigned char>(body[at + 1]))) {
      at += 2;
      continue;
    }
    if (c == '\\' && at + 1 < body.size() && body[at + 1] == ',') {
      escaped.append(body.substr(run, at - run)) += ',';
      run = at += 2;
      continue;
    }
    if (c == ',') {
      closed = true;
      break;
    }
    ++at;
  }
  if (!closed) return unchanged();
  const std::string_view rest = body.substr(run, at - run);
  // If run never moved, the text is a plain view into body and nothing is copied.
  const std::string_view text = run == nameEnd + 1 ? rest : std::string_view(escaped.append(rest));
  const size_t dataStart = at + 1;
  const size_t dataEnd = body.find(',', dataStart);
  const std::string_view data = body.substr(dataStart, dataEnd == std::string_view::npos ? std::string_view::npos
                                                                                         : dataEnd - dataStart);
  // Declared outside the branch because style may be a view of it until the mark-up is written.
  std::string scriptStyle;
  std::string_view style;
  // An empty style field still counts as given: the script is not asked and the style attribute is
  // left out. Whatever follows a comma after the style is dropped.
  if (dataEnd != std::string_view::npos) {
    const size_t styleEnd = body.find(',', dataEnd + 1);
    style = body.substr(dataEnd + 1, styleEnd == std::string_view::npos ? std::string_view::npos : styleEnd - dataEnd - 1);
  } else {
    scriptStyle = TagScriptStyle(type);
    style = scriptStyle;
  }
  char number[16];
  const auto written = std::to_chars(number, number + sizeof number, type);
  out += "<superlink|type=";
  out.append(number, written.ptr);
  if (!style.empty()) AppendLinkValue(out += "|style=", style);
  AppendLinkValue(out += "|text=", text);
  AppendLinkValue(out += "|data=", data);
  out += '>';
}

}  // namespace

std::string AxConvertLinkTag(const char* bodyText) {
  std::string out;
  AppendLinkTag(bodyText ? bodyText : "", out);
  return out;
}

std::string AxConvertLinkTags(const char* textIn) {
  const std::string_view text = textIn ? textIn : "";
  std::string out;
  out.reserve(text.size() * 2 + 64);  // a link is some 40 bytes longer than its tag
  // '<' and '>' are never trail bytes of double-byte characters: a byte search finds characters.
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    // The tag runs to the next '>' even when another '<' comes first; that '<' is then part of the
    // body.
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) {
      // The copy after the loop takes the rest from the unclosed '<' on.
      at = open;
      break;
    }
    const std::string_view body = text.substr(open + 1, close - open - 1);
    if (body == "br") {
      out += "<br>";
    } else {
      AppendLinkTag(body, out);
    }
    at = close + 1;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}
