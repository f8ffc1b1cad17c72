#include "GameSource/ZQGameLib/session/ZQChatLinks.h"

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "engine/util/GeFormat.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeMarkupText.h"

namespace {

std::string TagField(std::string_view text);

}  // namespace

int32_t AxLinkInt(float v) {
  if (!(v == v)) return 0;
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
  const int32_t cx = AxLinkInt(x), cy = AxLinkInt(y);
  return GeFormat("<POS,[%s %d %d],%d %d %d %d>", TagField(name), cx, cy, mapId, cx, cy, mapIndex);
}

// A text put into a designer tag's field: '<', '>' and ',' would end the tag or field early and
// are dropped (bytes of double-byte characters are kept as they are).
std::string TagField(std::string_view text) {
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
  ManPlayer* player = GetMainPlayer();
  return player ? std::string(player->GetName()) : std::string();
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

std::string AxFormatPosTag(int32_t mapId, int32_t x, int32_t y, int32_t line) {
  return BuildPositionLinkText(mapId, static_cast<float>(x), static_cast<float>(y), line);
}

std::string AxFormatNpcTypeTag(const char* name, int32_t kind, int32_t tableId, int32_t mapId, int32_t x, int32_t y) {
  return GeFormat("<NPC_TYPE,%s,%d %d %d %d %d>", TagField(name ? name : ""), mapId, kind, tableId, x, y);
}

int32_t AxLinkTagType(std::string_view name) {
  struct Entry {
    const char* name;
    int32_t type;
  };
  static const Entry kTable[] = {{"NPC", 9},       {"ITEM", 9},      {"MONSTER", 9},    {"SPOT", 9},
                                 {"ENTITY", 9},    {"FAMILY", 8},    {"FORCE", 28},     {"POS", 1},
                                 {"TITLE", 7},     {"NPC_TYPE", 10}, {"TODO", 12},      {"TODOPAGE", 13},
                                 {"PKVALUE", 14},  {"WORLD_MAP", 15}, {"SKGM_INFO", 16}, {"GTS_KOF", 17},
                                 {"NOTIFY", 19}};
  if (name.size() > 199) name = name.substr(0, 199);
  for (const Entry& e : kTable)
    if (name == e.name) return e.type;
  return -1;
}

void SetLinkTagSources(const AxLinkTagSources& sources) { g_tagSources = sources; }

namespace {

// A mark-up attribute value; texts without mark-up characters are their own value.
std::string LinkValue(std::string_view v) {
  bool plain = v.empty() || v[0] != kMarkupValueLeft[0];
  for (size_t i = 0; plain && i < v.size(); ++i) plain = v[i] != '<' && v[i] != '>' && v[i] != '|';
  if (plain) return std::string(v);
  return GeMarkupAttributeValue(v);
}

}  // namespace

std::string AxConvertLinkTag(const char* bodyText) {
  const std::string_view body = bodyText ? bodyText : "";
  const auto unchanged = [&] { return "<" + std::string(body) + ">"; };
  const size_t nameEnd = body.size() > 1 ? body.find(',', 1) : std::string_view::npos;
  const std::string_view name = body.substr(0, nameEnd);
  if (name.substr(0, 199) == "PLAYER") return GeEscapeMarkupText(TagPlayerName());
  int32_t type = AxLinkTagType(name);
  if (type < 0) {
    type = TagScriptType(std::string(name.substr(0, 199)));
    if (type < 0 || type > 31) return unchanged();
  }
  if (nameEnd == std::string_view::npos) return unchanged();
  // The text field ends at a ',' not escaped by a single-byte '\\'; bytes of double-byte
  // characters (a trail 0x5C among them) are never taken for the escape.
  std::string text;
  size_t at = nameEnd + 1, run = at;
  bool closed = false;
  while (at < body.size()) {
    const unsigned char c = static_cast<unsigned char>(body[at]);
    if (GbkIsLeadByte(c) && at + 1 < body.size() && GbkIsTrailByte(static_cast<unsigned char>(body[at + 1]))) {
      at += 2;
      continue;
    }
    if (c == '\\' && at + 1 < body.size() && body[at + 1] == ',') {
      text.append(body.substr(run, at - run)) += ',';
      run = at += 2;
      continue;
    }
    if (c == ',') {
      closed = true;
      break;
    }
    ++at;
  }
  text.append(body.substr(run, at - run));
  if (!closed) return unchanged();
  const size_t dataStart = at + 1;
  const size_t dataEnd = body.find(',', dataStart);
  const std::string_view data = body.substr(dataStart, dataEnd == std::string_view::npos ? std::string_view::npos
                                                                                         : dataEnd - dataStart);
  std::string style;
  if (dataEnd != std::string_view::npos) {
    const size_t styleEnd = body.find(',', dataEnd + 1);
    style = std::string(body.substr(dataEnd + 1, styleEnd == std::string_view::npos ? std::string_view::npos
                                                                                    : styleEnd - dataEnd - 1));
  } else {
    style = TagScriptStyle(type);
  }
  std::string out = "<superlink|type=" + std::to_string(type);
  if (!style.empty()) out += "|style=" + LinkValue(style);
  out += "|text=" + LinkValue(text);
  out += "|data=" + LinkValue(data);
  out += '>';
  return out;
}

std::string AxConvertLinkTags(const char* textIn) {
  const std::string_view text = textIn ? textIn : "";
  std::string out;
  out.reserve(text.size() + 64);
  // '<' and '>' are never trail bytes of double-byte characters: a byte search finds characters.
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) {
      at = open;
      break;
    }
    const std::string_view body = text.substr(open + 1, close - open - 1);
    if (body == "br") {
      out += "<br>";
    } else {
      out += AxConvertLinkTag(std::string(body).c_str());
    }
    at = close + 1;
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}
