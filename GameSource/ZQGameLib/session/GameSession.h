// The game session's process-wide state below the game module: the game's one NetSystem, the
// current procedure index, the world's map logic on map loads and the operating mode.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"

// Constructs the NetSystem, makes it the process-wide one and initialises it; true when the
// initialisation succeeded.
bool CreateNetGame();
// Closes the connection, clears the process-wide NetSystem and deletes it.
void DestroyNetGame();
// Per frame: the NetSystem's pump with the frame's seconds.
void UpdateNetGame(float seconds);

// The current procedure index: -1 before the first switch, then 0 login, 1 selection,
// 2 creation, 3 main, 4 preload.
int GetCurProcedureIndex();
void SetCurProcedureIndex(int index);

// True while procedure 3 (main) is the current one.
bool IsMainProcedureCurrent();
// The game module's procedure switch, registered by it; RequestProcedureChange does nothing
// without one.
void SetProcedureChanger(void (*change)(int index));
void RequestProcedureChange(int index);
// After the scene has loaded a map while the main procedure is current: the world's map logic
// (created by the first map, kept over map changes, deleted on leaving) reads or builds the
// map's walk cache, then its logic files. Nothing without a world.
void OnMainMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName);
AxMapLogic* GetMainMapLogic();
// The main procedure's map logic while the world is shown, else the character scene's, or null;
// the source of GetCurrentMapLogic.
AxMapLogic* CurrentSessionMapLogic();
// The main procedure's operating mode (the main player's id: MapLogicServices.h).
int GetMainOperatingMode();
void SetMainOperatingMode(int mode);
void ResetMainOperatingMode();
