// Start and stop of the collision library: the NIF class "NiCollisionData" is known to the
// object factory while it runs. Both are idempotent; the engine calls them through its library
// table.
#pragma once

void NiCollisionStartup();
void NiCollisionShutdown();
bool NiCollisionIsStarted();
