// Gives the engine's environment presets the current map's folder from the map table.
#pragma once
#include <string>

// The folder name of the current logic map's record; false without the table or the record.
bool GetCurrentEnvMapFolder(std::string& folderName);
void InstallEnvPresetSource();
