// Game texts of table 114: found by (category, code) or (category, key), their "[var%d]"
// placeholders filled with argument texts, shown on the record's channels through the script
// function "AxUIShowGameInfo". Texts and arguments are never formats; a null argument is an empty
// text; results are cut at kGameTextMaxBytes on a character boundary. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct tagGAME_ERROR_INFO;

// The categories of table 114; a lookup with GAME_ERROR_GLOBE matches any category.
enum GameErrorCategory : int32_t {
  GAME_ERROR_GLOBE = -1, GAME_ERROR_OTHER, GAME_ERROR_WAREHOUSE, GAME_ERROR_LOGIN, GAME_ERROR_SCENE,
  GAME_ERROR_INSTANCE, GAME_ERROR_FAMILY_INSTANCE, GAME_ERROR_SESSION, GAME_ERROR_WARZONENPC, GAME_ERROR_PK,
  GAME_ERROR_CRON, GAME_ERROR_MAIL, GAME_ERROR_WORLD, GAME_ERROR_TEAM, GAME_ERROR_FAMILY, GAME_ERROR_EQUIPMENT,
  GAME_ERROR_GANG, GAME_ERROR_ENTITY, GAME_ERROR_RELATION, GAME_ERROR_DEAL, GAME_ERROR_CHAT, GAME_ERROR_SHOP,
  GAME_ERROR_RESOURCE, GAME_ERROR_DROP, GAME_ERROR_GMSVR, GAME_ERROR_GOODS, GAME_ERROR_EXE_UNIT,
  GAME_ERROR_DB_FREQ_CONTROL, GAME_ERROR_STATE_SYNC, GAME_ERROR_GEN_ITEM, GAME_ERROR_RIDE, GAME_ERROR_BUFF,
  GAME_ERROR_LOGINSVR, GAME_ERROR_ASYNC, GAME_ERROR_EXITR_EXP, GAME_ERROR_SPELL, GAME_ERROR_QUEST, GAME_ERROR_PITCH,
  GAME_ERROR_SHIKIGAMI, GAME_ERROR_FORT, GAME_ERROR_CAPITOL, GAME_ERROR_CHAT_ACTION, GAME_ERROR_MALL,
  GAME_ERROR_LEVELUP
};
inline constexpr int32_t kGameErrorGlobe = GAME_ERROR_GLOBE;

inline constexpr size_t kGameTextMaxBytes = 4096;
// Item parameter lists: a count byte, then entries of 9 bytes; at most 4 are read.
inline constexpr size_t kItemParamEntryBytes = 9;
inline constexpr size_t kItemParamMaxEntries = 4;
inline constexpr int32_t kItemNameReason = 64;

// The text with "[var1]".."[var<count>]" replaced by the arguments in order, each escaped for
// mark-up (GeEscapeMarkupText: a name shows as written, never as a tag); a replaced
// placeholder's search goes on after the inserted text, so an argument holding a placeholder
// stays as it is. Higher numbers stay.
std::string ReplaceGameTextPlaceholders(std::string_view text, const char* const* args, int32_t count);
// A built-in text's "%s" filled in order by the arguments, each escaped for mark-up as above; the
// text is never a format (other '%' stay as written, "%s" past the arguments stay).
std::string FillBuiltInText(std::string_view text, std::initializer_list<std::string_view> args);

const tagGAME_ERROR_INFO* FindGameErrorRecordByCode(int32_t category, int32_t code);
const tagGAME_ERROR_INFO* FindGameErrorRecordByKey(int32_t category, const char* key);

// Converts the link tags and calls "AxUIShowGameInfo"(text, channel).
void ShowGameInfoText(const char* text, int32_t channel);

// When the record has a text and a channel above 0: the filled text on channel 1, then on
// channel 2, whatever their values.
void ShowGameErrorInfo(int32_t category, int32_t code, const char* const* args, int32_t count);
void ShowGameErrorInfoNoArgs(int32_t category, int32_t code);
void ShowGameErrorInfoByKey(int32_t category, const char* key, const char* const* args, int32_t count);
void ShowGameErrorInfoByKeyV(int32_t category, const char* key);
// The arguments are the display names of the item parameter list's kind-1 entries (each a
// temporary item of kind 2 built and removed with reason 64).
void ShowGameErrorInfoWithItemNames(int32_t category, int32_t code, const void* list, size_t length);
// The given text (not the record's) on the key's record's channels, as ShowGameErrorInfo.
void ShowTextOnGameErrorChannels(int32_t category, const char* key, const char* text);

// The filled text on each channel above 0 (the first first) when the text is not empty; returns
// the text it was given.
const char* ShowHintText(const char* text, const char* const* args, int32_t count, int32_t channel1, int32_t channel2);
void ShowHintById(int32_t code, const char* const* args, int32_t count, int32_t category);
void ShowHintByKey(const char* key, const char* const* args, int32_t count, int32_t category);

// The filled text of the record; "" without one.
void FormatGameErrorText(std::string& out, int32_t category, const char* key, const char* const* args, int32_t count);
void FormatGameErrorTextV(std::string& out, int32_t category, const char* key);
void FormatGameErrorTextTo(std::string& out, int32_t category, int32_t code, const char* const* args, int32_t count);
void FormatGameErrorTextNoArgs(std::string& out, int32_t category, int32_t code);
std::string AxGetHintById(int32_t code, const char* const* args, int32_t count, int32_t category);
std::string AxGetHintByKey(const char* key, const char* const* args, int32_t count, int32_t category);

// The record's text and channels (outs may be null); null without a record.
const char* FindGameErrorByKey(int32_t category, const char* key, int32_t* channel1, int32_t* channel2);

// Installs ShowGameErrorInfoByKeyV as the session's game-text display by key, and the reason texts of
// the quest results.
void InstallGameTextDisplay();
