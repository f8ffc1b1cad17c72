// What characters reach of the running game: the main procedure installs the services of the
// floors above the characters (interface, sounds, scripts, the selected-actor slots).
#pragma once

// Installs the characters' world services; removal leaves every entry unset.
void InstallManWorldHooks();
// The camp system's plates, hints, effect and sound (part of InstallManWorldHooks).
void InstallCampWorldHooks();
// The scar system's reach to the characters' plates and the interface's scar style.
void InstallScarWorldHooks();
// The name plates' styles from the interface's font configuration, their relation tests, forced
// title colours and the characters a change of the local player refreshes.
void InstallManNameHooks();
void RemoveManNameHooks();
void RemoveManWorldHooks();
