/*
 * Finds a game text record in the stored table by code or by key, fills its placeholders and
 * either hands the text back or sends it to the script's info display. The lookups go through the
 * two FindGameErrorRecord functions, and a missing table, record or text ends in nothing shown or
 * an empty string. Two paths show texts and differ in their channel rule: ShowOnChannels calls the
 * script for both channels once one is above 0, ShowHintText only for those above 0. The functions
 * that return texts share Filled. No state is kept here, so each call looks its record up again.
 */
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"

#include "GameSource/ZQGameLib/quests/QuestText.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeMarkupText.h"

namespace {

const char* TextOf(const tagGAME_ERROR_INFO* record) { return record ? record->text.Get() : nullptr; }
bool Empty(const char* text) { return !text || !*text; }

// With channel1 = 3 and channel2 = 0 the script is called twice, with 3 and then with 0; with 0
// and 0 it is not called. Link tags are converted after the filling, so the arguments are already
// escaped by then.
void ShowOnChannels(const char* text, const char* const* args, int32_t count, const tagGAME_ERROR_INFO* record) {
  if (!record || Empty(text) || (record->channel1 <= 0 && record->channel2 <= 0)) return;
  // Converted once for both channels.
  const std::string shown = AxConvertLinkTags(ReplaceGameTextPlaceholders(text, args, count).c_str());
  GeLuaCall show("AxUIShowGameInfo");
  show.CallStringInt(shown.c_str(), record->channel1);
  show.CallStringInt(shown.c_str(), record->channel2);
}

// The empty test comes first because a null text must not reach the string_view parameter of
// ReplaceGameTextPlaceholders.
std::string Filled(const tagGAME_ERROR_INFO* record, const char* const* args, int32_t count) {
  const char* text = TextOf(record);
  return Empty(text) ? std::string() : ReplaceGameTextPlaceholders(text, args, count);
}

}  // namespace

// Makes one pass over the text per argument, so a placeholder that occurs several times is filled
// at each place. For "[var1] beats [var2]" with "A" and "B", pass 1 gives "A beats [var2]" and
// pass 2 "A beats B". With a count of 0 the text comes back only cut to the limit.
std::string ReplaceGameTextPlaceholders(std::string_view text, const char* const* args, int32_t count) {
  std::string out(GbkCut(text, kGameTextMaxBytes));
  if (out.empty()) return out;
  // Placeholders count from 1 and the array from 0, hence args[i - 1]. A null args with a positive
  // count fills empty texts.
  for (int32_t i = 1; i <= count; ++i) {
    char placeholder[24];
    std::snprintf(placeholder, sizeof placeholder, "[var%d]", int(i));
    // Arguments are names and texts from the server or players: never mark-up of the text.
    const std::string escaped = GeEscapeMarkupText(args && args[i - 1] ? args[i - 1] : "");
    const std::string_view value(escaped);
    size_t at = GbkFind(out, placeholder);
    while (at != std::string_view::npos) {
      out.replace(at, std::strlen(placeholder), value.data(), value.size());
      // Taken before the cut below, so it can lie past the new end. An insert of 200 bytes at 4000
      // gives next = 4200 while the text is cut to at most 4096; the test then ends this pass
      // before a search starts outside the text. Later arguments still get their own pass.
      const size_t next = at + value.size();
      if (out.size() > kGameTextMaxBytes) out.resize(GbkCut(out, kGameTextMaxBytes).size());
      if (next >= out.size()) break;
      at = GbkFind(out, placeholder, next);
    }
  }
  return out;
}

const tagGAME_ERROR_INFO* FindGameErrorRecordByCode(int32_t category, int32_t code) {
  const AxGameErrorTable* table = FindStoredTable<AxGameErrorTable>();
  return table ? table->FindByCode(category, code) : nullptr;
}

// A null key finds nothing and is not passed on to the table.
const tagGAME_ERROR_INFO* FindGameErrorRecordByKey(int32_t category, const char* key) {
  const AxGameErrorTable* table = FindStoredTable<AxGameErrorTable>();
  return table && key ? table->FindByKey(category, key) : nullptr;
}

// Neither fills placeholders nor tests the channel; ShowHintText does both before it calls here.
void ShowGameInfoText(const char* text, int32_t channel) {
  const std::string converted = AxConvertLinkTags(text);
  GeLuaCall("AxUIShowGameInfo").CallStringInt(converted.c_str(), channel);
}

void ShowGameErrorInfo(int32_t category, int32_t code, const char* const* args, int32_t count) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByCode(category, code);
  // A null record is fine here: TextOf turns it into a null text and ShowOnChannels returns at
  // once.
  ShowOnChannels(TextOf(record), args, count, record);
}

void ShowGameErrorInfoNoArgs(int32_t category, int32_t code) { ShowGameErrorInfo(category, code, nullptr, 0); }

void ShowGameErrorInfoByKey(int32_t category, const char* key, const char* const* args, int32_t count) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByKey(category, key);
  ShowOnChannels(TextOf(record), args, count, record);
}

void ShowGameErrorInfoByKeyV(int32_t category, const char* key) { ShowGameErrorInfoByKey(category, key, nullptr, 0); }

// Entry i starts at byte 1 + 9 * i, so at 1, 10, 19 and 28: a kind byte, then the 32-bit id the
// item is made from. Skipped entries leave no gap: if the first is of another kind, the second
// one's name fills "[var1]". Without an item manager there are no names and the placeholders stay
// in the shown text.
void ShowGameErrorInfoWithItemNames(int32_t category, int32_t code, const void* list, size_t length) {
  // The length is limited before it is narrowed to int, so a huge size_t cannot turn negative.
  const NetMsgBody body(list, length > kGameTextMaxBytes ? int(kGameTextMaxBytes) : int(length));
  const size_t entries = body.Count(body.U8(0), kItemParamMaxEntries, 1, kItemParamEntryBytes);
  std::vector<std::string> names;
  ZQItemManager* items = GetItemManager();
  for (size_t i = 0; i < entries && items; ++i) {
    const size_t at = 1 + i * kItemParamEntryBytes;
    if (body.U8(at) != 1) continue;
    ZQItem* item = items->CreateItemByKind(2, body.I32(at + 1), kItemNameReason);
    if (!item) continue;
    // The name is copied before the item is removed, since the pointer from GetName may not
    // outlive the item.
    names.emplace_back(GbkCut(item->GetName(), kGameTextMaxBytes));
    items->RemoveItem(item->GetHandle(), kItemNameReason);
  }
  // The pointers are collected only once names is complete. Growing the vector moves its strings,
  // which would leave earlier c_str() pointers dangling.
  std::vector<const char*> args;
  for (const std::string& name : names) args.push_back(name.c_str());
  ShowGameErrorInfo(category, code, args.data(), int32_t(args.size()));
}

// The given text gets no arguments, so any "[var1]" in it stays, but it is still cut to the limit
// and its link tags are converted.
void ShowTextOnGameErrorChannels(int32_t category, const char* key, const char* text) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByKey(category, key);
  ShowOnChannels(text, nullptr, 0, record);
}

// The returned pointer is the caller's own unfilled text, also when nothing was shown.
const char* ShowHintText(const char* text, const char* const* args, int32_t count, int32_t channel1, int32_t channel2) {
  if (Empty(text) || (channel1 <= 0 && channel2 <= 0)) return text;
  const std::string shown = ReplaceGameTextPlaceholders(text, args, count);
  if (channel1 > 0) ShowGameInfoText(shown.c_str(), channel1);
  if (channel2 > 0) ShowGameInfoText(shown.c_str(), channel2);
  return text;
}

void ShowHintById(int32_t code, const char* const* args, int32_t count, int32_t category) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByCode(category, code);
  // The record must be tested here because its channels are read before ShowHintText can check
  // anything.
  if (record) ShowHintText(TextOf(record), args, count, record->channel1, record->channel2);
}

void ShowHintByKey(const char* key, const char* const* args, int32_t count, int32_t category) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByKey(category, key);
  if (record) ShowHintText(TextOf(record), args, count, record->channel1, record->channel2);
}

// The new text is complete before out is assigned, so an argument may point into out's old
// content. Without a record out is emptied, not left as it was.
void FormatGameErrorText(std::string& out, int32_t category, const char* key, const char* const* args, int32_t count) {
  out = Filled(FindGameErrorRecordByKey(category, key), args, count);
}

void FormatGameErrorTextV(std::string& out, int32_t category, const char* key) {
  FormatGameErrorText(out, category, key, nullptr, 0);
}

void FormatGameErrorTextTo(std::string& out, int32_t category, int32_t code, const char* const* args, int32_t count) {
  out = Filled(FindGameErrorRecordByCode(category, code), args, count);
}

void FormatGameErrorTextNoArgs(std::string& out, int32_t category, int32_t code) {
  FormatGameErrorTextTo(out, category, code, nullptr, 0);
}

std::string AxGetHintById(int32_t code, const char* const* args, int32_t count, int32_t category) {
  return Filled(FindGameErrorRecordByCode(category, code), args, count);
}

std::string AxGetHintByKey(const char* key, const char* const* args, int32_t count, int32_t category) {
  return Filled(FindGameErrorRecordByKey(category, key), args, count);
}

// The returned text is the record's own, with its placeholders unfilled; the caller must not free
// it. Without a record both outs keep their old values.
const char* FindGameErrorByKey(int32_t category, const char* key, int32_t* channel1, int32_t* channel2) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByKey(category, key);
  if (!record) return nullptr;
  if (channel1) *channel1 = record->channel1;
  if (channel2) *channel2 = record->channel2;
  return TextOf(record);
}

void InstallGameTextDisplay() {
  SetGameTextByKeyDisplay(&ShowGameErrorInfoByKeyV);
  // The quest side passes only a code, so the lookup uses the category that matches any.
  SetQuestReasonTextSource([](int32_t code) {
    std::string text;
    FormatGameErrorTextNoArgs(text, GAME_ERROR_GLOBE, code);
    return text;
  });
}

// The search goes on behind each inserted text, so a "%s" inside an argument is not taken as the
// next slot. Filling "%s: %s" with "A" and "B" puts "A" at 0, continues from 1 and gives "A: B".
// Surplus arguments are ignored, and unlike ReplaceGameTextPlaceholders the result has no length
// limit.
std::string FillBuiltInText(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out(text);
  size_t from = 0;
  for (const std::string_view arg : args) {
    const size_t at = out.find("%s", from);
    if (at == std::string::npos) break;
    const std::string escaped = GeEscapeMarkupText(std::string(arg));
    out.replace(at, 2, escaped);
    from = at + escaped.size();
  }
  return out;
}
