// The scripts' cinematic, folder and utility functions: cinematics played by owner kind (0 a
// character in view, 1 an entity, 2 a client-side character) or for a caster and a target, and
// steered by instance id; folders enumerated and created under the game's folder only (an
// absolute path, a drive or a ".." part finds and creates nothing); integer bytes and bits, GBK
// to UTF-8, ground heights, screen and resolutions, the web address (logged: no browser here),
// cookies, path arrows and two engine switches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "platform/win32/winfiles.h"

using GeInt64 = int64_t;
class UAnimationLayer;
class Unit;
struct AxCombineKey;

// ---- cinematics (0 when nothing was started)
GeInt64 PlayCMT(AxIdType owner, int ownerKind, const char* name, int mode = 2);
GeInt64 PlayCMTWithTarget(AxIdType caster, int option, AxIdType target, const char* name, int mode = 2);
// The target is a client-side character (target kind 2).
GeInt64 PlayCMTWithClientMan(AxIdType caster, int option, AxIdType target, const char* name, int mode = 2);
void StopCmt(GeInt64 cinematic);
void SetCmtTargetID(GeInt64 cinematic, AxIdType target);
void SetCmtPosition(GeInt64 cinematic, const GePoint3& position);
void SetCmtOriginPos(GeInt64 cinematic, const GePoint3& position);
void SetCmtRotate(GeInt64 cinematic, const GeMatrix3& rotation);
// Keeps an NPC from turning from the given time for half the action's length, at least 1 s.
void ForbitNPCRotate(float seconds, AxIdType id, unsigned int action);
// An animation layer of a cinematic starting on a character (kind 0) or client-side character
// (kind 2): its action is played unless the character is dying or being born, or, for a layer that
// does not play in any state, moving or in a second-layer action other than 480 or 490. A layer of
// the second way (action mode not 0) plays its action on the god companion's model instead. A
// caster id of all ones keeps an NPC from turning.
void OnAnimationStart(float time, AxIdType unit, AxIdType caster, unsigned int action, float speed, int ownerKind,
                      const UAnimationLayer* layer);
// Kind 0 or 2: whether the character's action has ended (another is current, or its length has
// passed and it does not loop); the current action ended sends it back to its default action.
// Other kinds: true.
bool OnAnimationEnd(AxIdType unit, unsigned int action, int unused, int ownerKind);
// For a unit in view with the world's player manager: plays the action on its counterpart model
// (the local player's own, else the manager's character of that id) once that model is loaded.
// The model acted on, or null.
Unit* SetGodAnimation(AxIdType unit, unsigned int action);
// Converts and checks its arguments only.
inline void SetManAnimation(AxIdType, unsigned int) {}

// ---- folders
// A search or a folder path under the game's folder.
class AxScriptDir {
public:
  explicit AxScriptDir(const char* path);
  ~AxScriptDir();
  AxScriptDir(const AxScriptDir&) = delete;
  AxScriptDir& operator=(const AxScriptDir&) = delete;
  // The first name, "" when nothing matches.
  const char* FindFirstFile();
  // The next name; null at the end or without a search.
  const char* FindNextFile();
  bool IsDirectory() const;
  // Every folder up to each separator, first to last; the part after the last is not made.
  void Create() const;
  const std::string& GetPath() const { return m_path; }

private:
  void CloseFind();
  HANDLE m_find = INVALID_HANDLE_VALUE;
  std::string m_path;
  WIN32_FIND_DATAA m_found{};
};
const char* AxBeginEnumDir(const char* pattern);
const char* AxEnumDir();
bool AxIsFileExisted(const char* path, int type = GFFT_ALL);
// True when the path stays under the game's folder: relative, no drive, no ".." part.
bool IsScriptPathInside(const char* path);

// ---- utilities
int AxGetIntByte(int value, int index);
int AxSetIntByte(int value, int index, int byte);
bool AxGetIntBit(int value, int bit);
int AxSetIntBit(int value, int bit, bool on);
std::string GBK2UTF8(const std::string& text);
float GetMapHeight(float x, float y);
int AxGetScreenWidth();
int AxGetScreenHeight();
std::vector<int> AxGetSupportResolutions();
int AxGetResolutionWidth(unsigned int packed);
int AxGetResolutionHeight(unsigned int packed);
int AxGetGraphicLevel();
// Opens an http or https address with the shell's "open"; true when the shell accepted it. Any
// other text (a file, a program) is refused without reaching the shell.
bool AxOpenWeb(const char* address);
// Does nothing: message boxes of debug builds are not shown.
void AxDebugMsgBox(const char* text);
std::string GetSystemCookies(const std::string& address);
void GeneratePathEffect(GePoint3 from, GePoint3 to);
void ClearPathEffect();
// The application's boss key: the first combination hides the window, the second restores it;
// false without the application or when it refuses.
bool StartBossKeyHide(const AxCombineKey& hide, const AxCombineKey& show);
void SetUpdateManagerActive(bool on);
void AxSetCullActorEffect(bool on);
