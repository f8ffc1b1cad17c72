// The instances' view of the world (units, cinematics, relations, the map, the observables and
// the interface strings), installed with the world's state.
#pragma once

// Installs the world's instance services and the instance manager's source; uninstall restores
// the defaults.
void InstallInstanceWorldServices();
void UninstallInstanceWorldServices();
