// The debug, graphics and tuning commands of the scripts, the game-state and download commands,
// and the achievement, arena, reward, transfer-panel and console debug helpers.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct SCENE_CAMERA_CONFIG;

// ---- application, window and console
void ExitApplication();
void SetFPS(int fps);
// Recorded (the last text and a count), never a modal box.
void ShowMessageBox(const char* text);
const std::string& GetLastScriptMessageBox();
int GetScriptMessageBoxCount();
void PrintToConsole(const char* text);
void ClearConsole();
void SetConsoleEnable(bool on);
int AxGetCurProcedure();
void AxReturnToLogin();
// The game's operate mode (0 until set; any number is kept).
int AxGetGameOperateMode();
void AxSetGameOperateMode(int mode);
// Both redraw the equipment of the role's bag and sheet (the shop's repair look); nothing without
// the shop panel.
void AxEnterRepairMode();
void AxQuitRepairMode();

// ---- renderer and scene tuning
void DrawMode(int mode);
void SetMaxPointLight(int count);
int GetMaxPointLight();
void SetNearVisibleCount(int count);
void SetNormalVisibleCount(int count);
void SetFarVisibleCount(int count);
void SetLodChunkCount(int count);
void OnSky();
void OnAlphaFade();
void SetMipmapSkipLevel(unsigned int skip);
void SetPLODRange(float nearDistance, float farDistance);
void SetPLODActive(bool on);
void SetUpdateIntervalCfg(unsigned int row, unsigned int column, float seconds);
void SetActorUpdateDist(float nearDistance, float farDistance);
void AxEnableActorFarVisual(bool on);
void AxShowScreenObjects(bool on);
void GcDX();
void gcall();

// ---- debug overlays, memory and test hooks
void EnablePrintResourceCacheInfo(bool on);
void MemTrack(bool on, int level);
void DumpMem(int level);
// The shared empty body (ShowCache, SetGTS) and the empty answers of the interface-texture queries.
void AxDbgEmptyCommand();
unsigned int AxDbgZeroAnswer();
const char* AxDbgNullText();
unsigned int AxDbgZeroAnswerAt(unsigned int index);
const char* AxDbgNullTextAt(unsigned int index);
void TestNullPointerCall();
void TestInvalidParameter();
// The developer commands (the crash hooks, AxTestUnzip) act only while this is on; off at start,
// the client turns it on for developer runs.
void SetDeveloperCommandsEnabled(bool on);
bool AreDeveloperCommandsEnabled();

// ---- video mode
void PlayerSpeedUp();
void PlayerSpeedDown();
void CameraSpeedUpCommand();
void CameraSpeedDownCommand();

// ---- image-mask post effect (none until the post effects exist: nothing happens)
void AxSetupImgMaskPostProcess(const char* shader, const char* texture, float alpha);
void AxSetImgMaskPostProcessVisble(bool on);
void AxSetImgMaskPostProcessAlpha(float alpha);
void AxSetImgMaskPostProcessShader(const char* shader);

// ---- game state, notifications and downloads
void AxStartPlayerHpAlarm();
void AxResetPlayerHpAlarm();
void AxSetRoleOfflineExp(unsigned int value);
void AxPlayTargetAction(int action);
void AxSetEntityHightlight(AxIdType id, bool on);
void RequestObjectViewing(int kind);
void SetObjectSyncEnable(bool on);
void FireServerDayChanged();
void SetToDoActiveValue(int value);
// Days begin at midnight of UTC+8; now: the current time in seconds since 1970.
uint32_t ServerDayStart(int64_t now);
void SetServerRealTime(int hour, int minute);
void SetSameMap(bool on);
void SetSameMapDefault();
// Both map panels to picture `index` of the current map (nothing without the world map panel).
void AxChangeMapImage(int index);
void AxChangeMapImageDefault();
const char* AxGetPureTextFromRichText(const char* text);
void AxNdlsDownload(const char* path);
void AxNdlsRelease();
// The live download state's path ("" without one).
std::string GetScriptDownloadPath();
void AxTestUnzip();

// ---- achievements, arena ranks, reward box, transfer panel
int AxAchvShowMurmurBtn(unsigned int id);
int AxGetJYZSelfPoint();
int AxGetJYZSelfAssist();
int AxGetJYZSelfKill();
// Ranks count from 1.
const char* AxGetJYZRankName(int rank);
AxIdType AxGetJYZRankRid(int rank);
int AxGetJYZRankPoint(int rank);
int AxGetJYZSelfRank();
int AxGetJYZTotalRankNum();
const char* AxGetJYZSelfMoneyReward();
AxRewardDropData AxGetRewardData(int index);
unsigned int AxGetRewardItem(int index);
void AxClearAllRewardData();
void AxShowTransPanel(int seconds);
void AxHideTransPanel();
void AxClearWorldmapFamilymate();

// ---- console debug helpers
void AxResetCurrentSelectMonsterAi();
void AxPrintCurrentSelectIds();
void AxAddBinGMPair(const char* key, const char* fileName);
void AxClearBinGMPair();
void AxAddRBin2Reload(const char* name);
void AxClearRBin2ReloadSet();
const std::map<std::string, std::string>& GetBinGMPairs();
const std::set<std::string>& GetRBin2ReloadSet();

// AxCheckGMCommand: AxChatFunctions.h.
