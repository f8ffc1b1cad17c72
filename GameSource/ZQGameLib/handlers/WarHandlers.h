// The fort war (13101-13191), capitol war (14001-14091) and war-instance event (5113) messages:
// into the main procedure's war manager and the war system, with their result texts, the war
// panels shown and the capitol invitation asked. Bound in the in-game handler table; without the
// war manager its messages do nothing.
#pragma once

class NetSystem;

void BindWarHandlers(NetSystem& net);
