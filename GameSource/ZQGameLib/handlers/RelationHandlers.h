// The relation, mail and title messages into their systems, and the world's part of their hooks.
#pragma once

class NetSystem;

void InstallSocialWorldHooks();
void BindRelationHandlers(NetSystem& net);
