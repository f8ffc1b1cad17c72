// The stall answer (13001: looks and purchases into AxPitchBuySupport, refusals as game texts)
// and the auction house's answers and notices (16402-16420 into AxAuctionSupport, whose game
// texts these handlers show). Bound in the in-game handler table.
#pragma once

class NetSystem;

void BindAuctionPitchHandlers(NetSystem& net);
