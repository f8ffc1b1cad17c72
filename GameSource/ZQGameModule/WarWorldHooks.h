// What the wars of the social floor reach above it: sounds, the characters' titles, the
// interface's strings and title icons, and the capitol and fort NPC panels.
#pragma once

void InstallWarWorldHooks();
