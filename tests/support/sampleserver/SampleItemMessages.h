// The item side of the sample server's world: a loot roll with the role's choice and its outcome,
// a stack coming into the materials bag, a refused PK mode change and a PK result with a legal defence.
#pragma once
#include <vector>

#include "tests/support/ServerPacketBuilder.h"

namespace sampleitems {

// The messages, sent together once the client's world draws its frames; `roleName` is the
// entered role's (zero-terminated, GBK).
std::vector<serverpkt::Message> ItemMessages(const char* roleName);

// The round after (a packet of its own, the warehouse being large): the role acquires goods, a
// repair at the smith succeeds, two pieces of equipment are split and the role warehouse's content
// arrives (its money, capacity and one stack).
std::vector<serverpkt::Message> WorkshopAndWarehouseMessages();
constexpr int kAcquiredCount = 2;
constexpr int kSplitPieces = 2;
constexpr int kWarehouseCapacity = 24;

// The stack the container update puts into the materials bag: its place and count.
constexpr int kNewStackPlace = 1;
constexpr int kNewStackCount = 4;

}  // namespace sampleitems
