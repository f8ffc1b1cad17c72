/*
 * Gives scripts text for times, money, names and links, plus a few values of the running game.
 * Most text getters build a string and park it with KeepText in a static of their own, so the
 * returned pointer lasts until that same overload runs again; others return a std::string by
 * value. Calendar texts go through TimeFields, while the remaining-time texts measure against
 * GetSecondsCounter, the value AxGetServerRealTime hands to scripts.
 */
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"

#include <ctime>

#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeSecondsCounter.h"
#include "ui/hypertext/GeUIRichEditbox.h"

namespace utilfn {

// Windows code page 936 is the GBK encoding of simplified Chinese. Lengths are taken after
// widening from it, so a two-byte character counts once.
constexpr unsigned kCodePage = 936;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kPlayerNameMax = 6;

// Fields are in the machine's local time zone, so the same t can give another day or hour
// elsewhere.
std::tm TimeFields(uint32_t t) {
  const std::time_t value = static_cast<std::time_t>(t);
  std::tm out{};
  // A failed conversion leaves all fields zero, which AxGetTimeText prints as 1900-1-0.
  if (!localtime_r(&value, &out)) out = std::tm{};
  return out;
}

// The slot must be a static of the caller: the pointer refers to its storage and would dangle with
// a local string.
const char* KeepText(std::string& slot, std::string text) {
  slot = std::move(text);
  return slot.c_str();
}

}  // namespace utilfn

using namespace utilfn;

const char* AxGetTimeText(uint32_t t) {
  static std::string out;
  const std::tm tm = TimeFields(t);
  // Month and day are not padded here, unlike in the single-field getters: March 5 gives 3-5,
  // while AxGetTimeMon gives 03.
  return KeepText(out, GeFormat("%d-%d-%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
}

const char* AxGetTimeYear(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%d", TimeFields(t).tm_year + 1900));
}

const char* AxGetTimeMon(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%02d", TimeFields(t).tm_mon + 1));
}

const char* AxGetTimeDay(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%02d", TimeFields(t).tm_mday));
}

const char* AxGetTimeHour(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%02d", TimeFields(t).tm_hour));
}

const char* AxGetTimeMin(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%02d", TimeFields(t).tm_min));
}

const char* AxGetTimeSec(uint32_t t) {
  static std::string out;
  return KeepText(out, GeFormat("%02d", TimeFields(t).tm_sec));
}

uint32_t AxGetServerRealTime() { return GetSecondsCounter(); }

const char* AxGetSurplusTime(uint32_t t) {
  static std::string out;
  // Compares day numbers, not elapsed time: counter 86399 and t 86400 give 1 although a second
  // apart. The signed 64-bit types let a past day come out negative and end as the question mark;
  // the same day gives 0.
  const int64_t days = int64_t(t / kSecondsPerDay) - int64_t(GetSecondsCounter() / kSecondsPerDay);
  return KeepText(out, days < 0 ? std::string("?") : GeFormat("%d", int32_t(days)));
}

const char* AxGetSurplusTimeBySec(uint32_t t) {
  static std::string out;
  // The unsigned difference is read as signed, so a past time turns negative: t 100 at counter 105
  // gives -5.
  const int32_t d = static_cast<int32_t>(t - GetSecondsCounter());
  if (d <= 0) return KeepText(out, "?");
  if (d < 60) return KeepText(out, GeFormat("%d秒", d));
  if (d < 3600) return KeepText(out, GeFormat("%d分%d秒", d / 60, d % 60));
  if (d >= kSecondsPerDay) {
    // For d 93784 this is one day with r 7384, which splits into 2 hours, 3 minutes and 4 seconds.
    const int32_t r = d % kSecondsPerDay;
    return KeepText(out, GeFormat("%d天%d时%d分%d秒", d / kSecondsPerDay, r / 3600, r % 3600 / 60, r % 60));
  }
  // Reached only for 3600 up to 86399 seconds; parts that are zero are still written.
  return KeepText(out, GeFormat("%d时%d分%d秒", d / 3600, d % 3600 / 60, d % 60));
}

const char* AxGetMoneyString(AxIdType amount) {
  static std::string out;
  return KeepText(out, AxFormatGroupedNumber(amount.ToValue()));
}

const char* AxGetMoneyString(int32_t amount) {
  static std::string out;
  return KeepText(out, AxFormatGroupedNumber(static_cast<uint64_t>(static_cast<int64_t>(amount))));
}

const char* AxGetMoneyString(int32_t kind, int32_t amount, bool styled) {
  static std::string out;
  // The script order is kind, then amount; the formatter takes them the other way round.
  return KeepText(out, AxFormatMoneyText(amount, kind, styled, true, false));
}

const char* AxGetMoneyString(int32_t kind, AxIdType amount, bool styled) {
  static std::string out;
  return KeepText(out, AxFormatMoneyText(static_cast<int64_t>(amount.ToValue()), kind, styled, true, false));
}

const char* AxGetMoneyStringEx(int32_t kind, int32_t amount, bool styled) {
  static std::string out;
  // Differs from AxGetMoneyString only in the last flag given to the formatter.
  return KeepText(out, AxFormatMoneyText(amount, kind, styled, true, true));
}

bool AxCheckNameValid(const char* text) { return text && AxCheckNameValidImpl(text); }

bool AxValidPlayerName(const char* text) {
  if (!AxCheckNameValid(text)) return false;
  const size_t units = ToWide(text, kCodePage).size();
  // Six Chinese characters fit although they take twelve bytes; seven Latin letters do not. The
  // lower bound refuses a name that widens to nothing.
  return units >= 1 && units <= size_t(kPlayerNameMax);
}

int32_t AxGetWStringLength(const char* text) {
  return text ? static_cast<int32_t>(ToWide(text, kCodePage).size()) : 0;
}

void AxSetClipboardText(const char* text) {
  if (text) SetClipboardText(text);
}

std::string AxFormatPlayNameLink(const char* name) {
  // The name is escaped so it cannot end the tag or add fields.
  return "<superlink|type=0|text=" + EscapeChatMarkup(name ? name : "", std::string::npos) + ">";
}

// A null text gives an empty string here but a null pointer from AxParseToLinkText below.
std::string ParseTraceText(const char* text) { return text ? AxConvertLinkTags(text) : std::string(); }

const char* AxParseToLinkText(const char* text) {
  static std::string out;
  if (!text) return nullptr;
  return KeepText(out, AxConvertLinkTags(text));
}

std::string ParseTraceTextEx(const char* text, bool flag) {
  return ZQQuestUIManager::ParseTraceTextEx(text, 2, flag);
}

int32_t AxGetQszReward(int32_t n) {
  // The smart pointer keeps a reference to the manager while its current instance is being read.
  NiPointer<AxInstanceManager> instances = GetInstanceManager();
  // An instance of any other class makes the cast null, and the reward is then 0.
  const auto* qsz = instances ? dynamic_cast<const AxInstanceQSZ*>(instances->GetCurrent()) : nullptr;
  return qsz ? qsz->GetReward(static_cast<uint32_t>(n)) : 0;
}

int32_t AxGetRolePVPMode() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Going through int8_t keeps the sign of the byte: 0xFF reaches the script as -1, not 255.
  return base ? static_cast<int32_t>(static_cast<int8_t>(base->GetPvpMode())) : 0;
}

void AxSet3DSoundListenerMode(int32_t mode) {
  // Without an audio module the mode is dropped; nothing here keeps it for later.
  if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) audio->SetListenerMode(mode);
}
