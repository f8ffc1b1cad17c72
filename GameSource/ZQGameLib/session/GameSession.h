// The game session in the least form the network needs: creating and destroying the game (its one
// NetSystem), the per-frame update that pumps it, and the main procedure's entry and exit, which
// lend and withdraw the in-game handler table.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"

// Constructs the NetSystem, makes it the process-wide one and initialises it; true when the
// initialisation succeeded.
bool CreateGame();
// Closes the connection, clears the process-wide NetSystem and deletes it.
void DestroyGame();
// Per frame: the NetSystem's pump with the frame's seconds.
void UpdateGame(float seconds);

// The main procedure (the world shown).
void EnterMainProcedure();
void LeaveMainProcedure();
bool IsMainProcedureCurrent();
// After the scene has loaded a map in the world: the main procedure's map logic (created by the
// first map, kept over map changes, destroyed on leaving) reads or builds the map's walk cache,
// then its logic files.
void OnMainMapLoaded(const MapWalkGrid& grid, const std::string& mapFolderName);
AxMapLogic* GetMainMapLogic();
// The main procedure's map logic while the world is shown, else the character scene's, or null;
// the source of GetCurrentMapLogic.
AxMapLogic* CurrentSessionMapLogic();
// The main procedure's operating mode (the main player's id: MapLogicServices.h).
int GetMainOperatingMode();
void SetMainOperatingMode(int mode);
void ResetMainOperatingMode();
