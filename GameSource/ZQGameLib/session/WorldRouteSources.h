// The route searches' view of the world: the local player's speed, the teleport goods of its
// bag, the NPC in view by template id, the camp relation test and the NPC function conditions.
#pragma once

struct WorldRouteHooks;

// The hooks over the main world's data (installed while the world exists).
WorldRouteHooks MakeWorldRouteHooks();
