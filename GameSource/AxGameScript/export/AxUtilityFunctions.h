// The scripts' small helpers: calendar texts of a time stamp (machine zone), the time left until
// a server time, money amounts as plain or styled text, name checks, character counts, the
// clipboard, link tags and player names as rich-text links, the tower instance's reward and the
// player's fight mode. Each text-returning function keeps its result in a string of its own
// until it runs again. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// ---- time (t in seconds since 1970, shown in the machine's zone)
const char* AxGetTimeText(uint32_t t);  // "year-month-day" without leading zeros
const char* AxGetTimeYear(uint32_t t);
const char* AxGetTimeMon(uint32_t t);   // two digits, 1..12
const char* AxGetTimeDay(uint32_t t);
const char* AxGetTimeHour(uint32_t t);
const char* AxGetTimeMin(uint32_t t);
const char* AxGetTimeSec(uint32_t t);
// The server's seconds counter.
uint32_t AxGetServerRealTime();
// Whole UTC days from now to t; "?" when t lies on an earlier day.
const char* AxGetSurplusTime(uint32_t t);
// The time left as days, hours, minutes and seconds ("?" once t is reached).
const char* AxGetSurplusTimeBySec(uint32_t t);

// ---- money
const char* AxGetMoneyString(AxIdType amount);
const char* AxGetMoneyString(int32_t amount);
// The bag's money look: optional style tag, grouped digits, the kind's icon; "(ErrorType)" for a
// kind outside 0..3.
const char* AxGetMoneyString(int32_t kind, int32_t amount, bool styled = true);
const char* AxGetMoneyString(int32_t kind, AxIdType amount, bool styled = true);
// As the int form, with the gold icon before the gold ticket's.
const char* AxGetMoneyStringEx(int32_t kind, int32_t amount, bool styled = true);

// ---- names and texts
bool AxCheckNameValid(const char* text);
// 1 to 6 UTF-16 units, letters, digits and characters of 0x100 and above only.
bool AxValidPlayerName(const char* text);
// UTF-16 units of the GBK text; 0 for null.
int32_t AxGetWStringLength(const char* text);
void AxSetClipboardText(const char* text);
// The sound system's 3D listener mode; nothing without the audio module.
void AxSet3DSoundListenerMode(int32_t mode);
// "<superlink|type=0|text=NAME>" with the name escaped for mark-up.
std::string AxFormatPlayNameLink(const char* name);
// Designer link tags as rich-text superlinks; "" for null.
std::string ParseTraceText(const char* text);
// The same conversion; null for null.
const char* AxParseToLinkText(const char* text);
// Quest trace hypertext (mode 2); "" for null.
std::string ParseTraceTextEx(const char* text, bool flag = false);

// ---- game state
// The tower instance's reward of the next multiple of 7 above n; 0 outside that instance.
int32_t AxGetQszReward(int32_t n);
// The local player's fight mode (signed); 0 outside the world.
int32_t AxGetRolePVPMode();
