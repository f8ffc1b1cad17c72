// The NPC shop's answer (14301) into the shop panel; the mall store's purchase, present and
// daily sign-in answers (14957-14964) as result texts and script events; the gold exchange's
// answers (15201-15243) into AxGoldExchangeSupport by their result codes. Bound in the in-game
// handler table.
#pragma once

class NetSystem;

void BindStoreHandlers(NetSystem& net);
