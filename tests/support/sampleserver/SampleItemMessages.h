// The item side of the sample server's world: a loot roll with the role's choice and its outcome,
// a stack coming into the materials bag, a refused PK mode change and a PK result with a legal defence.
#pragma once
#include <string>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"

namespace sampleitems {

// The messages, sent together once the client's world draws its frames; `roleName` is the
// entered role's (zero-terminated, GBK).
std::vector<serverpkt::Message> ItemMessages(const char* roleName);

// The round after (a packet of its own, the warehouse being large): the role acquires goods, a
// repair at the smith succeeds, two pieces of equipment are split and the role warehouse's content
// arrives (its money, capacity and one stack).
// withWarehouse false leaves out the role warehouse's record (the keeper already sent his own).
std::vector<serverpkt::Message> WorkshopAndWarehouseMessages(bool withWarehouse = true);
constexpr int kAcquiredCount = 2;
constexpr int kSplitPieces = 2;
constexpr int kWarehouseCapacity = 24;

// The warehouse keeper's answers: the open request (7902, action 5) is accepted (7911), the content
// request (action 0) answered with the role warehouse (7941: 500 silver, the capacity, two stacks
// of the sample goods in its first places); a put (action 3) of one of the whole bag's goods
// stacks moves it into the warehouse place asked (2045: the bag place emptied, the warehouse place
// filled). Other actions: nothing.
std::vector<serverpkt::Message> WarehouseAnswers(const void* request, size_t size);
constexpr int kKeeperSilver = 500;
constexpr int kKeeperStacks[2] = {4, 6};
// The keeper's account warehouse answers (7922): the open request (action 3) is accepted (7931),
// the content request (action 0) answered with the account warehouse (7951: one stack of the
// sample goods in its first place). Other actions: nothing.
std::vector<serverpkt::Message> AccountWarehouseAnswers(const void* request, size_t size);
constexpr int kAccountStack = 2;
// A bag split (2057 with operation 1): the source stack keeps the rest, the new stack of the
// count stands in the target place (2045); other moves: nothing.
std::vector<serverpkt::Message> SplitAnswer(const void* request, size_t size);

// The bound stack of the sample material that the server's --bound-material puts into the goods bag.
constexpr int kBoundMaterialPlace = 6;
constexpr uint64_t kBoundMaterialGuid = 0x5009;
// A compose at the compose panel (2195): the stacks it names of the sample material's (the
// whole bag's goods place 4, the bound stack, the materials bag's new stack) lose the items used (2045), then the
// success answer (2196); the request's fields go to `logged`.
std::vector<serverpkt::Message> CraftAnswers(const void* request, size_t size, std::string& logged);

// The stack the container update puts into the materials bag: its place and count.
constexpr int kNewStackPlace = 1;
constexpr int kNewStackCount = 4;

}  // namespace sampleitems
