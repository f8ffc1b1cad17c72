// Small script helpers beside the big systems: the picture verification code, the instance and
// fort states, the bag refresh, the name-tile margins, text conversions, the application window,
// spell drags onto bars, the secondary password, a download-time report, the path to the mail NPC
// and the pick-up effect of a window. A missing object does nothing or gives -1, 0, false or "".
// Text results stay valid until the same function is called again. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

// ---- the verification code
void AxVerifyCodeRequire();
// The code cut to 16 bytes (never inside a character), sent as 15805; then "VerifyCommited".
void AxVerifyCodeCommitCode(const char* code);
void AxVerifyCodeRefresh();
double AxGetVerifyCodeLastTick();
void AxVerifyCodeUIPoped();

// The current instance's state when it is a QSZ instance; -1 otherwise.
int AxGetCurSceneState();
// Every occupied slot of the player's bag is told to its observers again.
void AxRefreshAllBagItem();
// Kind 4: the second margin set; any other kind: the first one and its vertical offset.
void AxSetGoodsTileMargin(int kind, GeRect margin);

// ---- texts
const char* AxGetPlainText(const char* text);
const char* AxConvertLinkToText(const std::string& text);
bool AxValidRichText(const char* text);

// ---- fort states of the main player (bit 0 fort battle, bit 1 LYZC)
bool AxGetRoleFortState();
void AxRoleEnterFortState();
void AxRoleLeaveFortState();
void AxRoleEnterLYZCState();
void AxRoleLeaveLYZCState();

// ---- the application window
void AxFlashWindow();
bool AxGetAppActive();

// ---- spell drags (AxDragSpellToShortcut: GameScriptPanelBindings), secondary password, reports, paths, effects
bool AxDragSpellToNewObtainBar(unsigned int spellId);
void AxDoPassportQuery(int value);
void AxDoCancelDelPasswd();
void AxReportTargetSceneDownloadTime(int first, int second);
int AxGetMailNpcPathLength(int x, int y);
void AxPlayPickGoodNifEndEffect(const std::string window);
