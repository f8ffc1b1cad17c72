// The scene texts of the sample server's world (with --greet): the ferryman's greeting as a chat
// line (2037) with his bubble, the ferry's broadcast text with two values (2009, table 17's sample
// record), and the mate's share of the ferryman's follow-up quest (7181), whose acceptance (7192)
// the server answers with the accept answer (7021).
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"

namespace samplescene {

// The greeting, its speaker and the broadcast's two values (GBK).
extern const char kGreeting[];
extern const char kBroadcastBoats[];
extern const char kBroadcastName[];

serverpkt::Bytes GreetingLine(uint64_t npcId, const char* npcName);
serverpkt::Bytes BroadcastText();
serverpkt::Bytes ShareOffer(uint64_t fromId, int32_t questId);
// The accept answer of a quest taken on the player's own request (no requester), no results.
serverpkt::Bytes AcceptAnswer(int32_t questId);

}  // namespace samplescene
