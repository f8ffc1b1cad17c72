/*
 * Shows game texts, hints, notices and bubbles for the scripts, or hands their text back.
 * Arguments travel in two ways: game-text calls with a count read a shared store filled
 * beforehand, while hint calls carry their own texts in an AxHintArgs. A script using the store
 * clears it, adds texts in placeholder order, then shows or fetches; use does not empty it, so
 * without a clear the old texts stay in front. Game-text getters return pointers into static
 * strings, hint getters return strings the caller owns.
 */
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"

#include <cstring>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GuiBroadcastText.h"

namespace {

// Only the first count rows of text hold current arguments. args is scratch space that StoredArgs
// refills from those rows before handing it out.
struct GameInfoVars {
  char text[kGameInfoVarCount][kGameInfoVarBytes] = {};
  const char* args[kGameInfoVarCount] = {};
  int32_t count = 0;
};

GameInfoVars& Vars() {
  static GameInfoVars vars;
  return vars;
}

// The first count stored texts; null when the store holds fewer (or count is negative).
const char* const* StoredArgs(int32_t count) {
  GameInfoVars& v = Vars();
  // A count of 0 passes and yields a non-null array, so callers can tell "no arguments" from a
  // refused count.
  if (count < 0 || count > v.count) return nullptr;
  for (int32_t i = 0; i < count; ++i) v.args[i] = v.text[i];
  return v.args;
}

// The pointers lead into the strings of args, so the result is usable only while args lives
// unchanged.
std::vector<const char*> HintArgv(const AxHintArgs& args) {
  std::vector<const char*> argv;
  argv.reserve(args.GetArgs().size());
  for (const std::string& a : args.GetArgs()) argv.push_back(a.c_str());
  return argv;
}

constexpr float kBubbleSeconds = 5.0f;
constexpr int32_t kBubbleWidth = 200;

}  // namespace

bool LuaAxAddShowGameInfoVar(const char* text) {
  GameInfoVars& v = Vars();
  if (!text || v.count >= kGameInfoVarCount) return false;
  const size_t length = std::strlen(text);
  // strlen leaves out the closing zero, so 511 bytes and their zero fill a row exactly. A longer
  // text is refused whole and takes no row: the next accepted text gets its place, which shifts
  // the numbering if a script ignores the false.
  if (length >= kGameInfoVarBytes) return false;
  std::memcpy(v.text[v.count], text, length + 1);
  ++v.count;
  return true;
}

// Resetting the count is enough: old bytes stay in the rows, but StoredArgs hands out none beyond
// the count.
void LuaAxClearShowGameInfoVar() { Vars().count = 0; }
int32_t GetShowGameInfoVarCount() { return Vars().count; }

void LuaAxShowGameInfo(int32_t category, int32_t code) { ShowGameErrorInfoNoArgs(category, code); }

// With three texts stored, a count of 2 uses the first two; a count of 4 shows nothing at all.
void LuaAxShowGameInfo(int32_t category, int32_t code, int32_t count) {
  if (const char* const* args = StoredArgs(count)) ShowGameErrorInfo(category, code, args, count);
}

void LuaAxShowGameInfo(int32_t category, const char* key) {
  if (key) ShowGameErrorInfoByKeyV(category, key);
}

void LuaAxShowGameInfo(int32_t category, const char* key, int32_t count) {
  const char* const* args = StoredArgs(count);
  if (key && args) ShowGameErrorInfoByKey(category, key, args, count);
}

// Each overload has its own static string, so results of two overloads can be held together. Two
// texts from the same overload need the first one copied.
const char* LuaAxGetGameInfo(int32_t category, int32_t code) {
  static std::string out;
  FormatGameErrorTextNoArgs(out, category, code);
  return out.c_str();
}

const char* LuaAxGetGameInfo(int32_t category, int32_t code, int32_t count) {
  static std::string out;
  const char* const* args = StoredArgs(count);
  // Returning before out is touched leaves the text of an earlier call intact.
  if (!args) return nullptr;
  FormatGameErrorTextTo(out, category, code, args, count);
  return out.c_str();
}

const char* LuaAxGetGameInfo(int32_t category, const char* key) {
  static std::string out;
  // Without this a null key would return the previous call's text.
  out.clear();
  if (key) FormatGameErrorTextV(out, category, key);
  return out.c_str();
}

const char* LuaAxGetGameInfo(int32_t category, const char* key, int32_t count) {
  static std::string out;
  const char* const* args = StoredArgs(count);
  if (!args) return nullptr;
  // A null key gives an empty text here, while a refused count has already given null.
  out.clear();
  if (key) FormatGameErrorText(out, category, key, args, count);
  return out.c_str();
}

void AxShowHintById(int32_t id, const AxHintArgs& args) {
  const std::vector<const char*> argv = HintArgv(args);
  // data() of an empty vector may or may not be null, so the case without arguments passes null
  // outright.
  ShowHintById(id, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()), args.GetSystem());
}

void AxShowHintByKey(const char* key, const AxHintArgs& args) {
  if (!key) return;
  const std::vector<const char*> argv = HintArgv(args);
  ShowHintByKey(key, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()), args.GetSystem());
}

std::string AxGetHintById(int32_t id, const AxHintArgs& args) {
  const std::vector<const char*> argv = HintArgv(args);
  // Four arguments select the overload taking a pointer array, so this is no recursion.
  return AxGetHintById(id, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()), args.GetSystem());
}

std::string AxGetHintByKey(const char* key, const AxHintArgs& args) {
  if (!key) return std::string();
  const std::vector<const char*> argv = HintArgv(args);
  return AxGetHintByKey(key, argv.empty() ? nullptr : argv.data(), int32_t(argv.size()), args.GetSystem());
}

const char* AxGetString(int32_t index) {
  const std::vector<std::string>* table = GetUIStringTable();
  if (!table || index < 0 || size_t(index) >= table->size()) return "(null)";
  // The pointer leads into the table itself and holds only while that entry is unchanged.
  return (*table)[size_t(index)].c_str();
}

void AxAddSystemBroadcst(const char* text, float x, float y, int32_t kind) {
  if (text) ZQUIManager::ShowFloatingNotice(text, x, y, kind);
}

void AxAddSystemNotifyInfo(const char* text, int32_t kind) {
  // Kinds 0..6 have a colour and an area; others show nothing.
  if (text && kind >= 0 && kind <= 6) ZQUIManager::ShowScreenNotice(text, kind);
}

void AxShowServerBroadcast(const std::string& text) { AxShowServerBroadcastImpl(text.c_str()); }
void AxShowGameBroadcast(const std::string& text) { AxShowGameBroadcastImpl(text.c_str()); }

void AxPopGameNotifyBubble(const char* text) {
  if (text && ZQUIManager::GetMainLayer()) CallLuaAxAddBubble("System_Notify", 0, 0, text, -1);
}

void AxAddBubble(const char* text, AxIdType unit, const char* speaker) {
  if (!text || unit.ToValue() == 0) return;
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  AxChatBubble* bubbles = layer ? layer->GetChatBubbles() : nullptr;
  if (!bubbles) return;
  // The text goes through the tag parser first, and a null speaker counts as an empty one.
  bubbles->SetUnitText(unit.ToValue(), GeRichText::ParseTagAttributes(text), speaker ? speaker : "", kBubbleSeconds,
                       kBubbleWidth);
}

void ModifyEffectBroadcastText(uint32_t window, const std::string& style, const std::string& text) {
  // The handle is resolved on each call; one that finds no window changes nothing.
  if (GeWindow* w = GetUIWindowByHandle(window)) AxEffectBroadcastMachine::ModifyText(w, style.c_str(), text.c_str());
}
