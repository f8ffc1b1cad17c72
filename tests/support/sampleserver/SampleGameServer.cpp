// The sample game server: listens on the loopback port of the launch file's server address (port
// 0: a free port of its own choosing, named in its "listening on" line) and
// walks the client through the login road. The hello of any user is taken; the login request
// (40) gets the time set-up (8031) and the login answer (51), both with the machine's time (the
// client's seconds count on from it), the login answer with the sample account's five roles and
// the account's stored hot keys (154: three records; each 155 saving them is logged with its bytes, its count and first items),
// one a career (with --no-roles none); a create request (60) is answered (71) with the new role
// appended (the first role of an empty account takes the sample role's id), a delete (80) with 91
// and a rename (275) with 276; the enter-game request (100) names the role, and the enter-scene
// request (133) brings the enter-game answer (111) and the enter-scene answer (2001) with that
// role's name, look and career, the sample map and position; a second later the quest information (7381) with the role's
// one accepted quest, the role's statistics (7601: two kills) and achievements (7531: the series' first step completed; the first completion answer brings a third kill, 7602), a common failure notice (2173) with a code of the sample game texts and the
// brief list naming the sample NPC near the spawn point and a money drop (23) beside the role; a second after the world's first
// heartbeat probe a system notice (2007) with a server notice of channel bit 8 (4913, a red notice of kind 3), half a second later
// a loot roll (1000, 1001, 1003), a material stack into the materials bag (2045), a refused PK mode change (2092) and a PK result (2093), and four seconds after the world's first
// heartbeat probe (8042: the client's world runs its frames, its loading bar gone) the same
// enter-scene answer again (a transfer), the NPC's brief again a second after it; the client's request for the NPC (16231, code
// 121) gets its full record with its camp state (16031 kind 10, which marks it), and its talk request (2108) is logged with the NPC's id and, for the
// sample NPC, granted (2109). Right after
// the enter-scene answer the learned spells (6131: the normal attack's group) and the team (9221) of
// the role, its settings block (141: the skill bar's four entries) and one online mate follow;
// with the world come the role's bag capacities (2038) and whole bag (2097: the weapon worn in its place 1, stacks
// of 7, 5 and 9 of the sample goods, a bound stack of 3 and the sample material); a bag merge request (2040) is logged
// pair by pair and confirmed (2041), a bag order request logged with its item ids, a move (2057)
// with its 7 bytes;
// the client's first upload of the block (153) is answered by a second 6131 that also teaches the
// bar's fourth spell; each detail
// request (2088) is answered (2089) with the target's level, hit points and map. With the world
// entered it announces the digest of the mall archive the build wrote ("Server/mall.zip" under the
// working folder: the sample data folder) and sends the archive when the client asks for it
// (14952). A completion request (7502) is logged and answered completed (7511), with a notice (7571)
// that the mate completed the series' first step. With the NPC's brief comes the brief of the team mate ("同伴") two cells beside the
// role; the client's request for it (16201, code 111) gets its player record, and 10 s later it
// leaves view (24). Three seconds after entering (and a second after the NPC's full record went
// out), the sample NPC casts the sample spell 1001 at the role:
// one broadcast (6051) with the cast's start, its effect with a hurt of 50 and the role's life left
// (50 of 100), and its end. Every
// message received is logged (so is the battle-soul burst request, 15851). With the cast comes the
// role's battle-soul gauge (15862: 30 + 20 souls of a threshold 50). Two seconds after the world's first heartbeat probe the sample buff
// (res_buff.rbin's one record) is added on the role (6211), and eight seconds later removed (6221).
// With --team, half a second after the world's first heartbeat probe the mate's chat line (4912: a mood and the sample goods), a system
// notice naming him with a number (4913) and his trade (7721: invited, opened) follow; a second
// later he cancels the trade, and two seconds after that the tower record (14601: level 12, one
// normal entry today) and its level's start with a minute left come. The tower's enter request is
// answered as SampleTower.h tells.
// The rank requests and, with --team, the arena's sign-up and fight round: SampleRanks.h.
// With --team, two seconds into the world the sample map's fort war starts (13141: the sample
// fort held by the sample family, state 0 for ten minutes), and ten seconds later it is over (5);
// with --steps (with or without --team) it starts at the word "fort-war", with a family's sign-up for
// the sample fort (13185), and ends at "fort-war-end".
// The capitol list the client asks for (14064) comes on the step word "capitol-list" (14065: the
// sample map as the one capitol, held by the sample family). At the word "capitol-war" the war of
// that capitol is on (14091, the time block: in war, ten minutes left); the capitol invite form's
// request (14002) is logged byte by byte. At "capitol-invitation" 墨客 of 墨客盟 invites the role's
// family to defend it (14001, kind 2); the answer (14002, kind 3) is logged byte by byte.
// At "fort-panels" the sample fort's income (13101) and its two posts (13121) come; a hire (13132)
// is logged and answered (13131). At "fort-hire" the sample map's notice 1 (5118) comes: the
// sample script opens the fort's hire box on it.
// At "ferry-title" the sample map's notice 27 (5118) comes: the sample scripts make the titled
// ferry hand on it.
// At "qsz-combo" (after "qsz") the QSZ instance counts 12 combos.
// After the team the friend list (4711: the mate online) and the title data (1102: the sample
// titles kSampleTitleOwned and kSampleTitleMarried owned, the marriage title worn; the role's
// state names its spouse) follow; each detail query (4673) is logged with the
// names it asks for and answered (4671), and a second into the world the role acquires the
// sample title kSampleTitleGained (1100).
// A team invitation (9083) is logged with its bytes and accepted (9091, the name invited).
// A friend request (4603) is answered (4611), followed by a new mail's notice (5301) and a
// family's sign-up for the sample fort (13185). On the step word "befriend" the mate asks the role
// to be friends (4771); her answer and a written mood are logged and answered (SampleRelations.h).
// On the step word "deal" the mate invites the role to trade; the trade goes as SampleTrade.h tells.
// On the step word "mail" a new mail's notice (5301) comes and the mailbox answers its list, read
// and take requests (SampleMail.h).
// On the step word "craft-tree" the sample map's notice 3 (5118) comes: the sample scripts open
// the craft form on it; its craft (2195) is answered as the compose's.
// Pushed messages: two seconds after the world's first heartbeat probe (its frames are drawn by
// then) the sample push (16711: kSampleMessagePushId, 60 s left) comes with a default-transfer
// answer whose result code names a game text (2025); three seconds later the push ends (16712).
// With the acceptance the mate invites the role to a voice chat (15911); the answer (15913) is
// logged with its key, inviter and refusal.
// Runs until SIGTERM/SIGINT.
// With --team, four seconds into the world a third player applies to the role's team (9291) and
// his detail request is answered; two seconds later, and two seconds after the tower's failure
// dialog (below) is answered for good, the mate becomes the leader (9071) and asks the role to
// follow (9371, its answer 9382 is logged). Once she agrees, team follow starts for the role (9441) and the leader's position 400 units east of the spawn point is
// broadcast (9411), every second for 40 seconds: the role walks there (move requests log their last point).
// A refusal starts no follow; her stop (9412) is told back (9431) and ends it.
// Once the role looks at the mate's stall he stops leading (9361) and she walks on her own.
//
//   sample_server <launch file> [seconds from the first probe to the transfer, default 4; 0: no
//                 transfer] [--team] [--no-roles] [--no-cast] [--no-companion] [--solo] [--sprite] [--view-list] [--greet] [--monster] [--carriage] [--hdbz] [--portal] [--verify] [--family-invite] [--soul-gem [--half-soul] | --soul-gem-goods] [--bound-material] [--revive] [--totem] [--crowd N] [--steps <file> [--hold-cast] [--hold-greet]]
// --verify: three seconds into the world (with --steps, at the word "verify") the picture check
// (15803, the sample picture); 15802 and 15807 are answered with the picture whatever the flags,
// the typed code (15805) logged with its bytes and answered (15806).
// --family-invite: four seconds into the world "墨客" invites the role into "墨客盟" (9567); the
// answer (9631) is logged with is_agree and the two ids, an agreement answered (9568).
// --portal: five seconds into the world (with --steps, at the word "portal") the role stands in a
// portal region leading to the sample world's second waypoint (2032, action 0); the transfer
// request it brings (2033) is logged with its three values.
// --soul-gem: a soul gem worn in place 17 and soul-gem experience goods; the gem's sync (2151)
// follows the bag and answers an item use (2054, its bytes logged). --soul-gem-goods: the goods alone.
// --half-soul (with --soul-gem): the gem's sync after the bag finds it gathering souls (state 3) at
// half its capacity.
// --revive: five seconds into the world the role dies (2069) with its revive choice (2100: the
// cemetery, in place and the castle, five minutes to the automatic revive); its revive request
// (2101) is logged with its kind and answered by the alive broadcast where it lies (2099), followed
// by the portal region (2032).
// --carriage: five seconds into the world (with --steps, at the word "carriage") the escort
// carriage in view and its place two cells east of the spawn point (5111), a second later its
// load 1 of 3 after a kill (7351), which names the carriage (the client calls it the role's).
// --hdbz: five seconds into the world (with --steps, at the word "hdbz") the treasure event's maps
// (5081 kind 1: demons on the sample map's first line, a demon king on its second).
// --no-cast: the sample NPC never casts at the role (nor hurts it into targeting him).
// --no-companion: the role and the mate come without their summoned companion.
// --tower-retry-fails: the tower level retried after its failure (14601, operation 3) fails again.
// --bound-material: a bound stack of the sample material (3) in the item bag's seventh place.
// --sprite: the ferryman comes with the NPC that brings his sprite (scripts/run.sh asks for it).
// --totem: the sample family's first totem stands on the sample map 300 units from the spawn point
// (in its family data, 9524, and the totem answer, 9508), and the ferryman, a static NPC, is its
// totem NPC (16031, sent with his full record).
// --view-list: the ferryman's record has two functions and a three-point path; 10 s after it a
// view list of NPCs leaves him out and names a newcomer, whose record answers its request. The
// mate's full record always carries the family's name, a PK colour and a stall name.
// --greet: two seconds after the ferryman's full record he greets the role in a chat line (2037)
// and the ferry's broadcast text (2009) names its boats and boatman; eight seconds later (his bubble
// gone) the mate shares the ferryman's follow-up quest (7181), and its acceptance (7192) is logged and answered
// with the accept answer (7021). scripts/run.sh asks for it. A quest the role takes from its page
// at the ferryman (7012) is logged and accepted (7021) as well.
// --monster: a monster (水鬼) stands beside the spawn point; the role's first cast kills it three
// seconds after its experience (2104). scripts/run.sh asks for it.
// With --steps four steps wait for their word in the file (one a line, read as the file grows)
// instead of their seconds, so that a test can take them when the client has drawn what it
// needs, however slow the machine: "login" (the login answer after the two queue reports),
// "mate-leave" (the mate's leave), "buff-remove" (the buff's removal, once it was added) and
// "cast-end" (the end of the role's cast); with --hold-cast the NPC's cast waits for "cast" too,
// with --hold-greet the ferryman's greeting (--greet) for "greet" and the mate's share for "share".
// With --steps, "better-sword" sends the whole bag again with the worn sword's better copy.
// The live-skill sync (2201: the sample live skill learned at level 3, its level-up flag set)
// follows the world's entry by kCraftSyncDelay seconds, with --steps on the word "craft-sync".
// With --steps, "equip-link" sends the mate's chat line linking the sample sword's better copy (4912).
// With --steps, "mate-offline" sends the mate's offline state (9261).
// With --steps, "seebag" sends the GM's view of the role's own bag (4915), as "/gm seebag <name>" in
// chat does.
// --quick-queue: the queue reports and the login answer follow each other 0.1 s apart instead of
// 1.5 s (the tests' runs, which need no time to look at the queue; without it the login screen
// shows for at least three seconds).
// SIGUSR1 asks for the transfer at once (after the world is entered), also with no delay given.
// A cast request of the role (6012) is logged with its spell and answered (6041) by the cast's start
// with a cast time of 1.5 s; 1.5 s later (or at "cast-end") the cast finishes (6041).
// With the NPC's full record comes the brief of a monster 300 units east of the spawn point; the
// role's first cast after its full record went out kills it: the kill's experience (2104, kind 1)
// comes with the blow, the monster's death (2069) three seconds later.
// The to-do list: the boat race's count (16503) and the activity value (16505) come with the quest
// information; two seconds after the live-skill sync (with --steps on "todo-count") the quest
// information comes again with the sample quest counted today, and the client's report of the
// rise (16501) is logged with its statistic id.
#include <algorithm>
#include <atomic>
#include <set>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <ctime>

#include <openssl/evp.h>
#include <unistd.h>

#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/RelationBodies.h"
#include "tests/support/SampleWorldBodies.h"
#include "tests/support/SceneStateBuilders.h"
#include "tests/support/ScriptedGameServer.h"
#include "tests/support/SpellEventBuilder.h"
#include "tests/support/ViewChangeBuilders.h"
#include "tests/support/sampleserver/SampleFarm.h"
#include "tests/support/sampleserver/SampleEquipWorkshop.h"
#include "tests/support/sampleserver/SamplePassport.h"
#include "tests/support/sampleserver/SampleMail.h"
#include "tests/support/sampleserver/SampleTrade.h"
#include "tests/support/sampleserver/SampleRelations.h"
#include "tests/support/sampleserver/SampleVerifyCode.h"
#include "tests/support/sampleserver/SampleDoubleExp.h"
#include "tests/support/sampleserver/SampleStallAuction.h"
#include "tests/support/sampleserver/SampleTower.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tests/support/sampleserver/SampleInstance.h"
#include "tests/support/sampleserver/SampleItemMessages.h"
#include "tests/support/sampleserver/SampleShopMessages.h"
#include "tests/support/sampleserver/SampleEquipLink.h"
#include "tests/support/sampleserver/SampleLiveSkills.h"
#include "tests/support/sampleserver/SampleWorldSystems.h"
#include "tests/support/sampleserver/SampleSceneTexts.h"
#include "tests/support/sampleserver/SampleToDo.h"
#include "tests/support/sampleserver/SampleRanks.h"
#include "tests/support/sampleserver/SampleFamilyInvite.h"
#include "tests/support/sampleserver/SampleServerNames.h"
#include "tools/rbin/SampleTables.h"
#include "net/proto/UisetActorLayout.h"
#include "zqproto.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }
// SIGUSR1: the transfer at once (once the world is entered), whatever the delay.
volatile std::sig_atomic_t g_transferAsked = 0;
void AskTransfer(int) { g_transferAsked = 1; }

using sampleworld::kRoleId;
constexpr uint32_t kServerTime = 1000;  // the time set-up's server seconds
constexpr uint64_t kSampleMailId = 0x0001000000000501ull;  // the new mail's id in its notice
constexpr char kScarFlag[] = "\xC0\xC7";  // "狼" in GBK
using sampleworld::kCareer;
constexpr int32_t kGender = 0;
constexpr uint64_t kSpouseId = 0x0001000000000456ull;
constexpr char kSpouseName[] = "\xCF\xC0\xBF\xCD";  // "侠客" in GBK
using sampleworld::kMap;
using sampleworld::kPosition;
constexpr int32_t kQuestId = 1;      // the role's one accepted quest, the sample quest table's one quest
constexpr double kQuestDelay = 1.0;  // seconds from entering the world to the quest information
constexpr double kSpellDelay = 3.0;  // seconds from entering the world to the NPC's cast
constexpr uint32_t kSpellId = 1001;  // the sample spell on one enemy (Spell.data)
constexpr uint64_t kSpellInstance = 0x0003000000000001ull;
constexpr int32_t kSpellDamage = 50;
constexpr int32_t kRoleLife = 100;  // the role's hit points before the cast (its most)
constexpr double kBuffDelay = 2.0;  // seconds from the world's first heartbeat probe to the buff
constexpr double kBuffStay = 8.0;   // seconds from the buff to its removal (a slow client's world is drawn by then)
constexpr uint64_t kBuffInstance = 0x0004000000000001ull;
constexpr uint64_t kSampleExpGain = 120;  // the experience the role gains with the quest information
constexpr double kTransferDelay = 4.0;  // default seconds from the world's first heartbeat probe to the transfer
// The system notice (shown as a server broadcast), sent once the client's world draws its frames.
constexpr const char* kSystemNotice = "墨川今夜维护";
constexpr double kNoticeDelay = 1.0;  // seconds from the world's first heartbeat probe
constexpr int32_t kFailTipsCode = -2001;  // a code of the sample game texts (table 114)
using sampleworld::kMapGroup;
// The sample NPC: a ferryman ("船夫" in GBK) 500 units from the spawn point.
constexpr uint64_t kNpcId = 0x0002000000000777ull;
constexpr int32_t kNpcX = kPosition;
constexpr int32_t kNpcY = kPosition + 500;
constexpr char kNpcName[] = "\xB4\xAC\xB7\xF2";
constexpr char kNpcTitle[] = "\xB6\xC9\xBF\xDA";  // his title "渡口" (the ferry), bracketed on his plate
constexpr uint32_t kNpcLook = 1;  // the one look of the sample NPC appearance table (model N001)
using sampleworld::kRoleName;

// The port of the launch file's "server=host:port" line when the host is the loopback address
// (0 included); -1 otherwise.
int LaunchPort(const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("server=", 0) != 0) continue;
    const std::string address = line.substr(7);
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || address.substr(0, colon) != "127.0.0.1") return -1;
    const char* digits = address.c_str() + colon + 1;
    char* end = nullptr;
    const long port = std::strtol(digits, &end, 10);
    return end != digits && port >= 0 && port < 65536 ? int(port) : -1;
  }
  return -1;
}

// The account's other roles, one for each other career (GBK names: "剑客", "药师", "琴师", "樵夫"),
// listed after the role that enters the world.
constexpr char kOtherRoleNames[][5] = {"\xBD\xA3\xBF\xCD", "\xD2\xA9\xCA\xA6", "\xC7\xD9\xCA\xA6", "\xE9\xD4\xB7\xF2"};

// The role wears the sample weapon in its equipment place 1 (as the whole bag has it), shown.
void WearSampleWeapon(LOGIN_ACTOR_INFO& role) {
  role.avator[1].type_id = rbin::kSampleWeaponId;
  role.show_equip_bitmap |= 1u << 1;
}

// The sample account's five roles: the sample role (logged in last), one a career; the second
// waits for its deletion (asked an hour ago).
std::vector<LOGIN_ACTOR_INFO> SampleRoles() {
  std::vector<LOGIN_ACTOR_INFO> roles(1 + std::size(kOtherRoleNames));
  for (size_t i = 0; i < roles.size(); ++i) {
    LOGIN_ACTOR_INFO& role = roles[i];
    const char* name = i == 0 ? kRoleName : kOtherRoleNames[i - 1];
    role.actor_id = kRoleId + uint64_t(i);
    std::memcpy(role.name, name, std::strlen(name));
    role.actor_model.gender = kGender;
    role.career = kCareer + int32_t(i);
    role.level = 1;
    role.map = kMap;
    role.alive = 1;
    role.lastlogin = 5000u - uint32_t(i) * 10u;
    if (i == 0) WearSampleWeapon(role);
    if (i == 1) {
      role.is_deleted = 1;
      role.deleted_time = 100000;
      role.svr_cur_time = 100000 + 3600;
    }
  }
  return roles;
}

// The login answer's timestamp restarts the client's seconds: the time set-up's clock.
serverpkt::Bytes LoginAnswerBody(uint32_t userId, const std::vector<LOGIN_ACTOR_INFO>& roles, uint32_t timestamp) {
  LOGIN_WORLD_RSP answer{};
  answer.ret = 0;
  answer.timestamp = timestamp;
  answer.user_id = int32_t(userId);
  answer.actor_count = int32_t(std::min<size_t>(roles.size(), std::size(answer.actor)));
  for (int32_t i = 0; i < answer.actor_count; ++i) answer.actor[i] = roles[size_t(i)];
  return serverpkt::BodyOf(answer);
}

// The name's bytes as hex pairs ("d6d0cec4").
std::string HexOf(const char* bytes, size_t n) {
  std::string out;
  char pair[3];
  for (size_t i = 0; i < n && bytes[i]; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", unsigned(uint8_t(bytes[i])));
    out += pair;
  }
  return out;
}

void PutLe(serverpkt::Bytes& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The buff added (6211: target, count, then one 37-byte record: id, instance, milliseconds left,
// parameter count, five parameters) and removed (6221: target, count, the instance).
struct AddedBuff {
  int32_t id;
  uint64_t instance;
  uint32_t milliseconds;
};
serverpkt::Bytes AddBuffBody(uint64_t target, std::initializer_list<AddedBuff> buffs) {
  serverpkt::Bytes b;
  PutLe(b, target, 8);
  b.push_back(uint8_t(buffs.size()));
  for (const AddedBuff& buff : buffs) {
    PutLe(b, uint32_t(buff.id), 4);
    PutLe(b, buff.instance, 8);
    PutLe(b, buff.milliseconds, 4);
    b.push_back(0);
    for (int i = 0; i < 5; ++i) PutLe(b, 0, 4);
  }
  return b;
}
serverpkt::Bytes AddBuffBody() {
  return AddBuffBody(kRoleId, {{rbin::kSampleBuffId, kBuffInstance, uint32_t(kBuffStay * 1000)}});
}

serverpkt::Bytes DelBuffBody() {
  serverpkt::Bytes b;
  PutLe(b, kRoleId, 8);
  b.push_back(1);
  PutLe(b, kBuffInstance, 8);
  return b;
}

// Experience for the role (2104: gain, status flags, kind 3, its data, team bonus, compensation).
serverpkt::Bytes GainExpBody() {
  serverpkt::Bytes b;
  PutLe(b, kSampleExpGain, 8);
  PutLe(b, 0, 4);
  PutLe(b, 3, 4);
  PutLe(b, 0, 8);
  PutLe(b, 0, 8);
  PutLe(b, 0, 8);
  return b;
}

// The role's cool-downs (6171): one goods group no sample item uses, five seconds left.
serverpkt::Bytes CooldownsBody() {
  serverpkt::Bytes b;
  PutLe(b, 1, 4);
  PutLe(b, 3, 4), PutLe(b, 99, 4), PutLe(b, 5, 4), PutLe(b, 0, 4);
  return b;
}

double g_timeSetUpAt = 0.0;          // when the time set-up went out
uint32_t g_clientSecondsAtSetUp = 0;  // the machine's time it carried: the client's seconds count on from it

// The client's seconds now, as the time set-up started them.
uint32_t ClientSeconds() { return g_clientSecondsAtSetUp + uint32_t(Now() - g_timeSetUpAt); }

serverpkt::Bytes TimeSetUpBody() {
  g_timeSetUpAt = Now();
  g_clientSecondsAtSetUp = uint32_t(std::time(nullptr));
  TIME_SYN command{};
  command.server_time = kServerTime;
  command.ticks = 20;
  command.time = int32_t(g_clientSecondsAtSetUp);
  return serverpkt::BodyOf(command);
}

// The role's state list (16021): its level and its hit points and mana as entered, a family
// war's scar (kind 19: family 0x5CA2 "Wolves" under the flag "狼", from the client's seconds now)
// and its achievement points (kind 14: kRoleAchvPoints, the sample levels' second badge).
serverpkt::Bytes RoleStateBody() {
  serverpkt::Bytes b;
  PutLe(b, kRoleId, 8);
  b.push_back(4);  // entries
  b.push_back(0);  // reason
  serverpkt::Bytes level(53, 0), hp(53, 0), scar(53, 0), achv(53, 0);
  achv[0] = 14;
  for (int k = 0; k < 4; ++k) achv[size_t(1 + k)] = uint8_t(sampleworld::kRoleAchvPoints >> (8 * k));
  level[0] = 1, level[1] = 1;
  hp[0] = 2;
  const uint32_t values[4] = {100, 50, 100, 50};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) hp[size_t(1 + i * 4 + k)] = uint8_t(values[i] >> (8 * k));
  scar[0] = 19;
  scar[1] = 0xA2, scar[2] = 0x5C;
  std::memcpy(scar.data() + 9, "Wolves", 6);
  std::memcpy(scar.data() + 25, kScarFlag, 2);
  const uint32_t scarredAt = ClientSeconds();
  for (int k = 0; k < 4; ++k) scar[size_t(28 + k)] = uint8_t(scarredAt >> (8 * k));
  b.insert(b.end(), level.begin(), level.end());
  b.insert(b.end(), hp.begin(), hp.end());
  b.insert(b.end(), scar.begin(), scar.end());
  b.insert(b.end(), achv.begin(), achv.end());
  return b;
}

// The sample NPC's camp as a state of its own: the client's camp system reports the NPC, whose
// quest mark and head icon are then written. The role's prestige with that camp lets it talk.
serverpkt::Bytes NpcCampBody() {
  serverpkt::Bytes b;
  PutLe(b, kNpcId, 8);
  b.push_back(1);  // entries
  b.push_back(0);  // reason
  serverpkt::Bytes camp(sizeof(NPC_SPLIT_STATE), 0);
  camp[0] = 10;
  const int32_t ferryCamp = rbin::kSampleFerryCampId;
  std::memcpy(&camp[1], &ferryCamp, 4);
  b.insert(b.end(), camp.begin(), camp.end());
  return b;
}

// The quest information of the role: one quest in the log, in progress.
serverpkt::Bytes QuestInfoBody() {
  auto info = std::make_unique<SCENE_QUEST_INFO>();
  std::memset(info.get(), 0, sizeof *info);
  info->actor_id = kRoleId;
  info->server_time = uint32_t(std::time(nullptr));
  ACTOR_QUEST_BASIC_INFO& log = info->questInfos.basic_info;
  log.accepted_num = 1;
  log.accepted[0].id = kQuestId;
  log.accepted[0].state = 2;
  log.accepted[0].type = 1;
  return serverpkt::BodyOf(*info);
}

void Md5Digest(const std::vector<uint8_t>& bytes, uint8_t* digest) {
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
}

// The sample mall archive, empty when the build did not write one (or it is too big to send).
std::vector<uint8_t> MallArchiveBytes() {
  std::ifstream in("Server/mall.zip", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > sizeof(STORE_RES_PULL_RSP::res_file)) bytes.clear();
  return bytes;
}

serverpkt::Bytes MallVersionBody(const std::vector<uint8_t>& archive) {
  STORE_RES_VERSION_RSP version{};
  Md5Digest(archive, version.md5_sum);
  return serverpkt::BodyOf(version);
}

serverpkt::Bytes MallArchiveBody(const std::vector<uint8_t>& archive) {
  auto pull = std::make_unique<STORE_RES_PULL_RSP>();
  std::memset(pull.get(), 0, sizeof *pull);
  Md5Digest(archive, pull->md5_sum);
  pull->file_size = int32_t(archive.size());
  std::memcpy(pull->res_file, archive.data(), archive.size());
  return serverpkt::BodyOf(*pull);
}

// The role's settings block: the sample quest traced (the first of the eight saved ids), and the
// skill bar holding the spell 6131 teaches in slot 0, a spell nobody teaches in slot 1 and the
// sample goods (none in the bag) in slot 2.
// The role's learned spells: the normal attack, and with late the two spells taught after the bar's
// upload (the second waits in the new-spell strip).
serverpkt::Bytes LearnedBody(bool late) {
  SPELL_LEARN_ALL_SYNC learned{};
  learned.ActorID = kRoleId;
  learned.SkillCount = late ? 3 : 1;
  learned.SkillInfo[0].SkillGroupId = rbin::kSampleAttackGroup;
  learned.SkillInfo[0].SkillLevel = 1;
  learned.SkillInfo[0].SkillID = rbin::kSampleAttackSpell;
  learned.SkillInfo[1].SkillGroupId = rbin::kSampleLateGroup;
  learned.SkillInfo[1].SkillLevel = late ? 1 : 0;
  learned.SkillInfo[1].SkillID = late ? rbin::kSampleLateSpell : 0;
  learned.SkillInfo[2].SkillGroupId = rbin::kSampleNewObtainGroup;
  learned.SkillInfo[2].SkillLevel = late ? 1 : 0;
  learned.SkillInfo[2].SkillID = late ? rbin::kSampleNewObtainSpell : 0;
  return serverpkt::BodyOf(learned);
}

serverpkt::Bytes SettingsBody() {
  UISET_ACTOR settings{};
  settings.actor_id = kRoleId;
  const int32_t traced = kQuestId;
  std::memcpy(settings.data_buff, &traced, sizeof traced);
  struct Slot {
    int8_t kind;
    int32_t id;
  };
  constexpr Slot kBar[] = {{0, rbin::kSampleAttackSpell},
                           {0, rbin::kSampleUntaughtSpell},
                           {1, rbin::kSampleShortcutGoods},
                           {0, rbin::kSampleLateSpell}};
  // The role's option "GOT_GAME_TDL_SHOW" (index 2 in the sample scripts) is on.
  settings.data_buff[uiset_actor_layout::kRoleOptions - uiset_actor_layout::kDataBuff + 2] =
      1 ^ uiset_actor_layout::kRoleOptionMask;
  settings.use_num = int32_t(std::size(kBar));
  for (size_t i = 0; i < std::size(kBar); ++i) {
    settings.uiIndex[i] = int8_t(i);
    settings.uiType[i] = kBar[i].kind;
    settings.uiVoidId[i] = kBar[i].id;
  }
  return serverpkt::BodyOf(settings);
}

// ---- the sample team: the role leads, one online mate
using sampleworld::kMateId;
using sampleworld::kMateName;
using sampleworld::kTeamId;
using sampleworld::TeamInfoBody;
// The applicant, "路人" in GBK.
constexpr uint64_t kApplicantId = 0x0001000000000789ull;
constexpr char kApplicantName[] = "\xC2\xB7\xC8\xCB";
constexpr double kApplyDelay = 4.0;   // seconds from entering the world to the application
constexpr double kFortWarDelay = 2.0, kFortWarLength = 10.0;  // from entering the world to the fort war, its length

// The sample fort's war state (13141 FORT_SYNC_WAR_INFO, type 2: the state and its seconds).
serverpkt::Bytes FortWarStateBody(int32_t state, int32_t seconds);
constexpr double kFollowDelay = 6.0;  // to the leader change and team follow
constexpr double kFollowAfterTower = 2.0;  // and this after the tower's dialog is answered
constexpr uint64_t kVoiceChatKey = 0x0005000000000001ull;  // the mate's voice chat conversation
constexpr int32_t kVoiceChatSeconds = 60;                    // to answer it

// The mate's voice chat invitation (15911, 52 bytes): the conversation key, the seconds to answer,
// his name and his id.
serverpkt::Bytes VoiceInvitationBody() {
  serverpkt::Bytes b;
  PutLe(b, kVoiceChatKey, 8);
  PutLe(b, uint32_t(kVoiceChatSeconds), 4);
  const size_t name = b.size();
  b.resize(name + 32, 0);
  std::memcpy(b.data() + name, kMateName, sizeof kMateName);
  PutLe(b, kMateId, 8);
  return b;
}

constexpr int32_t kLeaderX = kPosition + 400, kLeaderY = kPosition;

serverpkt::Bytes ApplicationBody() {
  ACTOR_JOIN_TEAM_REQ req{};
  req.new_record.record_type = 2;
  req.new_record.target_id = kApplicantId;
  std::memcpy(req.new_record.target_name, kApplicantName, sizeof kApplicantName);
  req.team_id = kTeamId;
  return serverpkt::BodyOf(req);
}

// ---- the sample camp and count limits
constexpr double kCampDelay = 1.5;  // seconds from entering the world to the camps and limits
// Seconds from the world's first heartbeat probe (its frames run) to the mate's chat line, and
// from his trade to its cancellation: both before the transfer.
constexpr double kChatDelay = 0.5;
constexpr double kDealCancelDelay = 0.5;

// The mate's chat line: a mood and the sample goods as objects.
serverpkt::Bytes MateChatBody() {
  auto line = std::make_unique<CHAT_FORWARD>();
  std::memset(line.get(), 0, sizeof *line);
  line->type = 4;
  std::memcpy(line->src_actor.name, kMateName, sizeof kMateName);
  line->src_actor.id = kMateId;
  line->src_actor.career = uint8_t(kCareer);
  line->src_actor.server_id = 1;
  line->dst_actor.id = kRoleId;
  line->dst_actor.server_id = 1;
  std::strcpy(line->content, "\xC4\xE3\xBA\xC3<chatobj>\xBF\xB4<chatobj>");  // "你好", "看"
  line->param_obj_num = 2;
  line->param_obj_arr[0].obj_type = 32;
  line->param_obj_arr[0].obj_data.mood.id = 5;
  line->param_obj_arr[1].obj_type = 1;
  ITEM_PRO& goods = line->param_obj_arr[1].obj_data.item;
  goods.item_type = 2;
  goods.item_type_id = uint32_t(rbin::kSampleShortcutGoods);
  goods.item_guid = 0x0001000000000777ull;
  goods.item_data.normal_goods.stack_count = 3;
  return serverpkt::BodyOf(*line);
}

// A system notice on the first lane with the mate's name and a number.
serverpkt::Bytes MateNoticeBody() {
  auto notice = std::make_unique<SYSTEM_MSG_NOTICE>();
  std::memset(notice.get(), 0, sizeof *notice);
  notice->type = 1;
  std::strcpy(notice->content, "%s \xBB\xF1\xB5\xC3\xC1\xCB %s \xC3\xB6\xCD\xAD\xC7\xAE");  // "获得了", "枚铜钱"
  notice->param_obj_num = 2;
  notice->param_obj_arr[0].obj_type = 5;
  std::memcpy(notice->param_obj_arr[0].obj_data.actor_name.name, kMateName, sizeof kMateName);
  notice->param_obj_arr[1].obj_type = 28;
  notice->param_obj_arr[1].obj_data.number.value = 12;
  return serverpkt::BodyOf(*notice);
}

// A server notice on channel bit 8, which the sample scripts show as a screen notice of kind 3.
serverpkt::Bytes KindThreeNoticeBody() {
  auto notice = std::make_unique<SYSTEM_MSG_NOTICE>();
  std::memset(notice.get(), 0, sizeof *notice);
  notice->type = 8;
  std::strcpy(notice->content, "The ferry stays moored tonight");
  return serverpkt::BodyOf(*notice);
}

serverpkt::Bytes DealEventBody(uint8_t code) {
  RSP_DEAL_EVENT event;
  std::memset(&event, 0, sizeof event);
  event.event_code = code;
  if (code == 0) event.event.invite.src_rid = kMateId;
  if (code == 2) event.event.deal_open.counterpart_rid = kMateId;
  return serverpkt::BodyOf(event);
}
constexpr double kCampStep = 1.5;   // then to the prestige change

// ---- the sample tower: its record and the failure of its next level, after the trade's end
constexpr double kTowerDelay = 2.0;

serverpkt::Bytes TowerInitBody() { return sampletower::InitBody(); }

// The level ends a minute from now in the client's seconds.
uint32_t TowerTimeout() { return ClientSeconds() + 60; }

serverpkt::Bytes TowerStartBody(uint32_t timeout) {
  auto pkg = std::make_unique<BTP_INNER_PKG>();
  std::memset(pkg.get(), 0, sizeof *pkg);
  pkg->pkg_type = 3;
  pkg->pkg_data.race_rsp.rsp_type = 6;
  pkg->pkg_data.race_rsp.rsp_data.race_rsp_status_change.status = 4;  // the level failed
  pkg->pkg_data.race_rsp.rsp_data.race_rsp_status_change.timeout = timeout;
  return serverpkt::BodyOf(*pkg);
}

// ---- the sample relations and titles: the mate is the role's one friend, online
constexpr double kTitleDelay = 1.0;  // seconds from entering the world to the second title

// The pushed message's steps (kept in their own block).
constexpr double kPushDelay = 2.0;   // seconds from the world's first heartbeat probe to the push
constexpr double kPushStay = 3.0;    // seconds from the push to its end
constexpr uint32_t kPushLeft = 60;   // its seconds left
constexpr int32_t kPushFailCode = rbin::kSamplePushFailCode;

serverpkt::Bytes FriendListBody() {
  return rlt::FriendList({{kMateId, kMateName, 1, 0, uint8_t(kCareer), 1}});
}

serverpkt::Bytes TitleDataBody() {
  // sel_title (the marriage title), the 32 bytes of owned bits, 256 timestamps.
  serverpkt::Bytes b(1057, 0);
  b[0] = uint8_t(rbin::kSampleTitleMarried);
  for (int32_t title : {rbin::kSampleTitleOwned, rbin::kSampleTitleMarried}) {
    b[1 + size_t(title) / 8] |= uint8_t(1u << (title % 8));
    rlt::Put32(b, 33 + 4 * size_t(title), 1);
  }
  return b;
}

// A detail query (4673: count, then kind, id and name per 44-byte entry): each entry is logged
// and answered with the mate's details when it names him.
serverpkt::Bytes AnswerDetailQuery(const std::vector<uint8_t>& body) {
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    if (at + 4 <= body.size()) std::memcpy(&v, body.data() + at, 4);
    return v;
  };
  std::vector<rlt::Detail> details;
  const size_t count = std::min<size_t>(u32(0), 15);
  for (size_t i = 0; i < count && 4 + (i + 1) * 44 <= body.size(); ++i) {
    const size_t at = 4 + i * 44;
    uint64_t id = 0;
    std::memcpy(&id, body.data() + at + 4, 8);
    const int32_t kind = int32_t(u32(at));
    const bool mate = id == kMateId && std::memcmp(body.data() + at + 12, kMateName, sizeof kMateName) == 0;
    std::printf("sample_server: details asked (4673): kind %d id %llu%s\n", kind, static_cast<unsigned long long>(id),
                mate ? " (the mate)" : "");
    if (mate) details.push_back({kind, kMateId, kMateName, kCareer, 1});
  }
  return rlt::InfoRsp(0, details);
}

// The mate leads and asks the role to follow him (answered from the request panel).
std::vector<serverpkt::Message> FollowQuestion() {
  TEAM_BC_LEADER_CHANGE change{};
  change.team_id = kTeamId;
  change.new_leader_id = kMateId;
  TEAM_ASK_MEMBER_FOLLOW_REQ ask{};
  ask.leader_id = kMateId;
  ask.team_id = kTeamId;
  return {{TEAM_MSGID_BC_LEADER_CHANGE, serverpkt::BodyOf(change)}, {TEAM_MSGID_ASK_MEMBER_FOLLOW_REQ, serverpkt::BodyOf(ask)}};
}

// Team follow on (or off) for the role.
serverpkt::Message FollowSync(bool on) {
  TEAM_FOLLOW_SYNC sync{};
  sync.leader_id = kMateId;
  sync.team_id = kTeamId;
  sync.move_speed = 100;
  sync.follow_state = on ? 1 : 0;
  sync.leader_pos.X = kLeaderX;
  sync.leader_pos.Y = kLeaderY;
  return {TEAM_MSGID_FOLLOW_SYNC, serverpkt::BodyOf(sync)};
}

// The role that agreed follows the leader standing 400 units east (with the follow's start first).
std::vector<serverpkt::Message> FollowMessages(bool first) {
  std::vector<serverpkt::Message> out;
  if (first) out.push_back(FollowSync(true));
  TEAM_BC_LEADER_POS pos{};
  pos.leader_id = kMateId;
  pos.team_id = kTeamId;
  pos.leader_pos.X = kLeaderX;
  pos.leader_pos.Y = kLeaderY;
  out.push_back({TEAM_MSGID_BC_LEADER_POS, serverpkt::BodyOf(pos)});
  return out;
}

// The sample family (9524): the role and the mate, its leader, in "青山".
constexpr uint64_t kSampleFamilyId = 0x0000000000005A11ull;
constexpr char kSampleFamilyName[] = "\xC7\xE0\xC9\xBD";  // 青山

// The answer to a detail request: the worn equipment, basic values, hit points, mana and their
// maximum (the role's with its achievement points), and the map; the role's career and look are those of the role in the world when given
// (a created role's own).
serverpkt::Bytes WatchAnswerBody(const serverpkt::Bytes& request, const LOGIN_ACTOR_INFO* entered = nullptr) {
  WATCH_ACTOR_INFO_REQ asked{};
  std::memcpy(&asked, request.data(), std::min(request.size(), sizeof asked));
  auto answer = std::make_unique<WATCH_ACTOR_INFO_RSP>();
  std::memset(answer.get(), 0, sizeof *answer);
  answer->target_rid = asked.target_rid;
  std::memcpy(answer->target_name, asked.target_name, sizeof answer->target_name);
  answer->ret = 0;
  // What the player wears, all of it shown: the role the sample weapon (as its bag has it).
  answer->equip_info.equip_show_bitmap = (1u << 20) - 1;
  if (asked.target_rid == kRoleId) {
    ITEM_PRO& weapon = answer->equip_info.equipment[1];
    weapon.item_type = 1;
    weapon.item_flag = 1;
    weapon.item_type_id = uint32_t(rbin::kSampleWeaponId);
    weapon.item_guid = 0x5000;
  }
  answer->need_info_count = 3;
  answer->need_info_list[0].info_type = 1;
  answer->need_info_list[0].data.basic.level = 1;
  answer->need_info_list[0].data.basic.career = kCareer;
  if (asked.target_rid == kRoleId && entered) {
    answer->need_info_list[0].data.basic.career = char(entered->career);
    answer->need_info_list[0].data.basic.actor_model = entered->actor_model;
  }
  answer->need_info_list[1].info_type = 4;
  answer->need_info_list[1].data.attr.hp = 100;
  answer->need_info_list[1].data.attr.mp = 50;
  answer->need_info_list[1].data.attr.attr[0] = 120;  // the maximum hit points
  if (asked.target_rid == kRoleId) answer->need_info_list[1].data.attr.achv_point = int32_t(sampleworld::kRoleAchvPoints);
  if (asked.target_rid == kMateId) {  // the mate keeps his 70 of 100
    answer->need_info_list[1].data.attr.hp = sampleworld::kMateHp;
    answer->need_info_list[1].data.attr.attr[0] = 100;
  }
  answer->need_info_list[2].info_type = 10;
  answer->need_info_list[2].data.pos.map_id = kMap;
  // Anyone but the role carries a scar of the sample family.
  if (asked.target_rid != kRoleId) {
    answer->need_info_count = 4;
    answer->need_info_list[3].info_type = 6;
    ACTOR_SCAR_INFO& scar = answer->need_info_list[3].data.scar;
    scar.family_rid = kSampleFamilyId;
    std::memcpy(scar.family_name, kSampleFamilyName, sizeof kSampleFamilyName - 1);
    scar.family_flag[0] = 'Q';
    scar.appear_time = 1000;
  }
  return serverpkt::BodyOf(*answer);
}

// --view-list: the ferryman's record carries his two functions and a three-point path round his
// place, and 10 s later a view list of NPCs leaves him out and names a newcomer.
bool g_viewList = false;
// --monster: a monster stands beside the spawn point; the role's first cast kills it.
bool g_monster = false;
// --totem: the sample family's totem and its totem NPC.
bool g_totem = false;
// --soul-gem: the bag holds a soul gem worn in place 17 and soul-gem experience goods in the item
// bag's sixth place; the gem's sync (2151, spirit 40) follows the bag, and an item use (2054) is
// answered by a second one (spirit 90). --soul-gem-goods: the goods alone, no gem and no syncs.
bool g_soulGem = false;
bool g_soulGemGoods = false;
// --mount: the role's deployed mount in the mount bag's first place (slot 156), bound, at refine
// level 2 of 4, a stack of two main refine stones and an accessory stone in the item bag's seventh
// and eighth places; a refine request (14621, type 141) is logged and answered as a success
// (14622, type 142: speed 150 to 160, courage and stability kept), the whole bag following with
// the mount one refine level up, one main stone used and the accessory gone.
bool g_mount = false;
bool g_mountRefined = false;  // the whole bag after the refine
constexpr uint16_t kMountSpeed = 150, kMountCourage = 120, kMountStable = 80, kMountSpeedUp = 10;
// With --mount the ferryman's stable (7982: open, content, put, take) holds eight places; a put
// of the mount (slot 156) moves it into the stable's first (7991 and the whole bag), the take
// brings it back and the mate then opens a breeding (14632, type 3). The mate puts his mount and
// confirms when the role puts hers (14621 type 61); her stones (type 81) are answered (14622 type
// 82) with one of the mate's (14632 type 6), her commit (type 101) too (14622); at the step word
// "breed-end" the breeding succeeds (14632 type 10).
bool g_mountStabled = false;
constexpr uint16_t kStableSlots = 8;
constexpr uint16_t kMountSlot = 156;
// The breeding stone's place: the item bag's seventh (its places start at slot 20).
constexpr int32_t kItemBagFirstSlot = 20, kBreedStoneSlot = kItemBagFirstSlot + 6;
// --bound-material: a bound stack of the sample material (3) beside the unbound one, in the item
// bag's seventh place.
bool g_boundMaterial = false;
bool g_halfSoul = false;
bool g_revive = false;
constexpr uint64_t kSoulGemSpirit = 40, kSoulGemSpiritAfterUse = 90;
constexpr uint32_t kSoulGemTemplate = 901;  // no equipment row: the gem draws nothing on the role
constexpr uint32_t kFerryFunctions[2] = {1, 2};
constexpr double kViewListDelay = 10.0;  // seconds from the ferryman's record to the view list
constexpr uint64_t kNewcomerId = 0x0002000000000779ull;
constexpr char kNewcomerName[] = "\xD0\xC2\xC8\xCB";  // "新人" in GBK

viewsync::NpcFields SampleNpc() {
  viewsync::NpcFields npc;
  npc.id = kNpcId;
  npc.x = kNpcX;
  npc.y = kNpcY;
  npc.name = kNpcName;
  npc.title = kNpcTitle;
  npc.configId = 101;  // the sample tables' kSampleNpcTemplateId (its greeting key "VNS_101")
  npc.dataType = 2;
  npc.appearance = kNpcLook;
  if (g_viewList) {
    npc.functions = {kFerryFunctions[0], kFerryFunctions[1]};
    npc.path = {{kNpcX, kNpcY}, {kNpcX + 150, kNpcY}, {kNpcX + 150, kNpcY + 150}};
  } else {
    // The server answers his double-experience row.
    npc.functions = {uint32_t(rbin::kSampleDoubleExpFunc)};
  }
  return npc;
}

// The ferryman's buff and debuff (6211), for an hour, sent with his full record.
serverpkt::Bytes FerrymanBuffsBody() {
  return AddBuffBody(kNpcId, {{rbin::kSampleNpcBuffId, 0x0004000000000002ull, 3600000u},
                              {rbin::kSampleNpcDebuffId, 0x0004000000000003ull, 3600000u}});
}

// The NPC the view list names: the ferryman's look, between the spawn point and the ferryman.
constexpr int32_t kNewcomerX = kPosition, kNewcomerY = kPosition + 300;
viewsync::NpcFields SampleNewcomer() {
  viewsync::NpcFields npc = SampleNpc();
  npc.id = kNewcomerId;
  npc.x = kNewcomerX;
  npc.y = kNewcomerY;
  npc.name = kNewcomerName;
  npc.title = "";
  npc.functions = {};
  npc.path = {};
  return npc;
}

// The ferryman's sprite: an NPC of the sprite table id standing on his place, of a look that draws
// nothing (no model, plate or radar mark), so that only the sprite it brings shows, circling him.
constexpr uint64_t kSpriteNpcId = 0x0002000000000778ull;
viewsync::NpcFields SampleSpriteNpc() {
  viewsync::NpcFields npc;
  npc.id = kSpriteNpcId;
  npc.x = kNpcX;
  npc.y = kNpcY;
  npc.configId = 12995;
  npc.appearance = uint32_t(rbin::kSampleSpriteNpcLookId);
  return npc;
}
// --crowd N: N NPCs of the ferryman's look on a grid ahead of the spawn point (20 a row, 60 units
// apart, the rows going away from the camera), sent with his full record: the bench's crowd.
int g_crowd = 0;
constexpr uint64_t kCrowdFirstId = 0x0002000000001000ull;
// Four records a message and four messages a packet, so that no packet outgrows the client's reader.
std::vector<serverpkt::Bytes> CrowdPackets() {
  std::vector<serverpkt::Bytes> packets;
  std::vector<serverpkt::Message> messages;
  const int count = std::clamp(g_crowd, 0, 2000);
  for (int first = 0; first < count; first += 4) {
    std::vector<viewsync::NpcFields> group;
    for (int i = first; i < std::min(count, first + 4); ++i) {
      viewsync::NpcFields npc;
      npc.id = kCrowdFirstId + uint64_t(i);
      npc.x = kPosition - 200 - 60 * (i / 20);
      npc.y = kPosition - 570 + 60 * (i % 20);
      npc.name = "\xB9\xFD\xBF\xCD";  // "过客" in GBK
      npc.configId = 101;
      npc.dataType = 2;
      npc.appearance = kNpcLook;
      group.push_back(npc);
    }
    messages.push_back({SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcFull(kMapGroup, group, 22)});  // broadcast
    if (messages.size() == 4 || first + 4 >= count) {
      packets.push_back(serverpkt::Merged(messages));
      messages.clear();
    }
  }
  return packets;
}

// The ferryman's brief, with his sprite's NPC when asked for.
serverpkt::Bytes SampleNpcBrief(bool sprite) {
  return sprite ? viewsync::NpcBrief(kMapGroup, {kNpcId, kSpriteNpcId}) : viewsync::NpcBrief(kMapGroup, {kNpcId});
}

// The sample monster: a water ghost ("水鬼") of the ferryman's look 300 units east of the spawn point.
constexpr uint64_t kMonsterId = 0x0002000000000790ull;
constexpr uint64_t kMonsterExp = 35;
constexpr double kMonsterDeathDelay = 3.0;
viewsync::NpcFields SampleMonster() {
  viewsync::NpcFields npc;
  npc.id = kMonsterId;
  npc.x = kPosition + 300;
  npc.y = kPosition;
  npc.name = "\xCB\xAE\xB9\xED";
  npc.configId = 101;
  npc.dataType = 0;  // a plain monster
  npc.appearance = kNpcLook;
  return npc;
}
// The monster's experience for the role (2104: kind 1, its id as the data).
serverpkt::Bytes MonsterExpBody() {
  serverpkt::Bytes b;
  PutLe(b, kMonsterExp, 8);
  PutLe(b, 0, 4);
  PutLe(b, 1, 4);
  PutLe(b, kMonsterId, 8);
  PutLe(b, 0, 8);
  PutLe(b, 0, 8);
  return b;
}
// The monster's death (2069: unit type, id).
serverpkt::Bytes MonsterDeadBody() {
  serverpkt::Bytes b;
  PutLe(b, 2, 4);
  PutLe(b, kMonsterId, 8);
  return b;
}

// ---- the escort carriage (--carriage)
constexpr double kCarriageDelay = 5.0;  // seconds from entering the world to the carriage
constexpr double kCraftSyncDelay = 6.0;  // seconds from entering the world to the live-skill sync
constexpr double kVerifyDelay = 3.0;     // seconds from entering the world to the picture check (--verify)
// The carriage waits two cells east of the spawn point and reaches ten cells; its load is 1 of 3.
constexpr int32_t kCarriageX = kPosition + 208, kCarriageRadius = 1040;
constexpr int32_t kCarriageNeeds = 3, kCarriageHolds = 1;
// The carriage itself: a trigger entity of the sample's carriage row (table 15) at its place.
constexpr uint64_t kCarriageId = 0x0005000000000031ull;
viewsync::EntityFields SampleCarriage() {
  viewsync::EntityFields carriage;
  carriage.id = kCarriageId;
  carriage.x = kCarriageX;
  carriage.y = kPosition;
  carriage.entityType = 5;
  carriage.triggerRow = rbin::kSampleCarriageRow;
  return carriage;
}

// ---- the portal region (--portal): its waypoint 1 leads to waypoint 2 of the sample world.
serverpkt::Bytes PortalRegionBody() {
  TRANSFER_REGION_NOTIFY region{};
  region.action = 0;
  region.waypoint_id = 1;
  region.traget_num = 1;
  region.traget_info[0].target_map_id = kMap;
  region.traget_info[0].target_waypoint_id = 2;
  return serverpkt::BodyOf(region);
}

// The carriage's place (5111, type 1).
serverpkt::Bytes CarriagePointBody() {
  COC_DATA_INFO_SYNC info{};
  info.type = 1;
  info.data.enter.pos_x = kCarriageX;
  info.data.enter.pos_y = kPosition;
  info.data.enter.radius = kCarriageRadius;
  return serverpkt::BodyOf(info);
}

// The carriage's load changed by a kill (7351, reason 1).
serverpkt::Bytes CarriageLoadBody() {
  NOTIFY_COC_HORSE_STATUS status{};
  status.team_rid = kTeamId;
  status.req_count = kCarriageNeeds;
  status.curr_count = kCarriageHolds;
  status.reason = 1;
  status.horse_cfg_id = 1;
  status.entity_ctx = kCarriageId;
  return serverpkt::BodyOf(status);
}

// The money drop the server lays beside the role with the quest information: 200 units nearer the
// world camera and 200 to its right (between the role and the NPC, below both), 150 coins.
constexpr uint64_t kMoneyDropId = 0x0005000000000001ull;

// The team-finding platform's answers to a sign-up: accepted, a match of the role and the mate
// for the first experience chosen, both agreeing, and the team formed.
std::vector<serverpkt::Message> TeamPlatformAnswers(const serverpkt::Bytes& request) {
  TEAM_PLATFORM_ENTER_REQ enter{};
  std::memcpy(&enter, request.data(), std::min(request.size(), sizeof enter));
  TEAM_PLATFORM_ENTER_RSP accepted{};
  TEAM_PLATFORM_MATCH_RLT_NOTIFY match{};
  match.ue_id = enter.ue_count > 0 ? enter.selected_ue[0] : 0;
  match.leader_rid = kRoleId;
  match.member_num = 2;
  const uint64_t ids[2] = {kRoleId, kMateId};
  for (int i = 0; i < 2; ++i) {
    match.member_list[i].actor_rid = ids[i];
    std::snprintf(reinterpret_cast<char*>(match.member_list[i].actor_name), 32, "%s", i == 0 ? "SampleRole" : "SampleMate");
    match.member_list[i].level = 30;
  }
  TEAM_PLATFORM_AGREE_NOTIFY agree{};
  agree.agree_actor_rid = kMateId;
  agree.member_num = 2;
  for (int i = 0; i < 2; ++i) {
    agree.member_status[i].actor_rid = ids[i];
    agree.member_status[i].is_agree = 1;
  }
  TEAM_PLATFORM_MATCH_SUCC_NOTIFY formed{};
  return {{TEAM_PLATFORM_MSGID_ENTER_RSP, serverpkt::BodyOf(accepted)},
          {TEAM_PLATFORM_MSGID_MATCH_RESULT_NOTIFY, serverpkt::BodyOf(match)},
          {TEAM_PLATFORM_MSGID_AGREE_NOTIFY, serverpkt::BodyOf(agree)},
          {TEAM_PLATFORM_MSGID_MATCH_SUCC_NOTIFY, serverpkt::BodyOf(formed)}};
}
constexpr int32_t kMoneyDropX = kPosition + 200, kMoneyDropY = kPosition + 200;
constexpr uint64_t kMoneyDropAmount = 150;

viewsync::EntityFields SampleMoneyDrop() {
  viewsync::EntityFields money;
  money.id = kMoneyDropId;
  money.x = kMoneyDropX;
  money.y = kMoneyDropY;
  money.entityType = 1;
  money.sourceKind = 2;  // no unit of the view: it flies at once
  money.dropClass = 2;   // money
  money.amount = kMoneyDropAmount;
  return money;
}

// The team mate standing two cells from the role, on the left of the world camera's view.
constexpr uint16_t kMateCellX = kPosition / 104, kMateCellY = kPosition / 104 - 2;
constexpr double kMateStay = 10.0;  // seconds from its record to its leave

// --no-companion: neither the role nor the mate has the summoned companion.
bool g_noCompanion = false;
// --solo: the role keeps no team (no 9221) and stands in peace mode, where her family's members
// are named in the family's colour.
bool g_solo = false;

constexpr char kMateStallName[] = "\xCD\xAC\xB0\xE9\xB5\xC4\xCC\xAF";  // "同伴的摊" in GBK
constexpr uint8_t kMatePkColour = uint8_t(rbin::kSampleMatePkColour);  // a row of the PK name colours

viewsync::PlayerFields SampleMate() {
  viewsync::PlayerFields mate;
  mate.id = kMateId;
  mate.name = kMateName;
  mate.career = uint8_t(kCareer);
  mate.serial = 1;
  mate.x = kMateCellX * 104;
  mate.y = kMateCellY * 104;
  mate.level = 1;
  mate.familyId = kSampleFamilyId;
  mate.familyName = "\xC7\xE0\xC9\xBD";      // 青山
  mate.stallName = kMateStallName;
  mate.pkColour = kMatePkColour;
  mate.teamMembers = 2;
  mate.hp = sampleworld::kMateHp;
  mate.serverId = sampleservers::kMateServer;
  return mate;
}

serverpkt::Bytes FortWarStateBody(int32_t state, int32_t seconds) {
  FORT_SYNC_WAR_INFO sync{};
  sync._fort_id = rbin::kSampleFortId;
  sync._map_id = uint32_t(rbin::kSampleMapId);
  sync._family_rid = kSampleFamilyId;
  sync._type = 2;
  sync._info = state;
  sync._time = seconds;
  return serverpkt::BodyOf(sync);
}
// The sample fort's miners, its gathered income and the cells of its two posts.
constexpr int32_t kSampleFortMiners = 3;
constexpr uint32_t kSampleFortIncome = 1200;
constexpr int32_t kSampleFortPostCells[2][2] = {{45, 40}, {49, 44}};
constexpr int32_t kSampleCapitolTid = 2;
constexpr uint32_t kCapitolWarSeconds = 600;
// The capitol list (14065): the sample map as the one capitol, held by the sample family, idle.
serverpkt::Bytes CapitolListBody() {
  auto all = std::make_unique<CAPITOL_SYNC_ALL>();
  std::memset(static_cast<void*>(all.get()), 0, sizeof *all);
  all->count = 1;
  CAPITOL_SYNC_PRO& c = all->capitols[0];
  c.capitol_tid = kSampleCapitolTid;
  c.capitol_level = 1;
  c.map_tid = rbin::kSampleMapId;
  c.ocpd_family_rid = kSampleFamilyId;
  std::memcpy(c.ocpd_family_name, kSampleFamilyName, sizeof kSampleFamilyName);
  c.sign_state = 1;  // idle
  const uint8_t* b = reinterpret_cast<const uint8_t*>(all.get());
  return serverpkt::Bytes(b, b + sizeof *all);
}
// With --totem the family's first totem slot (FAMILY_TOTEM_INFO) stands on the sample map.
FAMILY_TOTEM_INFO_RSP SampleTotems() {
  FAMILY_TOTEM_INFO_RSP totems{};
  if (!g_totem) return totems;
  totems.totem[0].map_id = rbin::kSampleMapId;
  totems.totem[0].map_index = 1;
  totems.totem[0].pos_x = sampleworld::kTotemX;
  totems.totem[0].pos_y = sampleworld::kTotemY;
  totems.totem[0].create_time = 1766210000u;
  totems.totem[0].learned = 1;
  return totems;
}
serverpkt::Bytes FamilyInfoBody() {
  serverpkt::Bytes block =
      familytest::FamilyBlock(kSampleFamilyId,
                              {{kRoleId, "", 1, 7}, {kMateId, std::string(kMateName, sizeof kMateName - 1), 1, 1}},
                              kMateId, -1, kSampleFamilyName);
  const FAMILY_TOTEM_INFO_RSP totems = SampleTotems();
  std::memcpy(block.data() + family_block::kTotem, &totems, sizeof totems);
  // The role's entry carries its name; the two contributions, the mate's the higher.
  std::memcpy(block.data() + family_block::kMembers + family_block::kEntryName, kRoleName, sizeof kRoleName - 1);
  const uint32_t contributions[] = {120, 340};
  for (size_t i = 0; i < 2; ++i)
    std::memcpy(block.data() + family_block::kMembers + i * family_block::kEntrySize + family_block::kEntryContribution,
                &contributions[i], 4);
  return block;
}
// --totem: the ferryman's static data names him the sample family's totem (16031, kind 2), active,
// its kills at 10 %.
serverpkt::Bytes FerrymanTotemBody() {
  serverpkt::Bytes b;
  PutLe(b, kNpcId, 8);
  b.push_back(1);  // entries
  b.push_back(0);  // reason
  serverpkt::Bytes entry(sizeof(NPC_SPLIT_STATE), 0);
  entry[0] = 5;
  const int32_t kind = 2;
  std::memcpy(&entry[1], &kind, 4);
  uint8_t* data = &entry[5];
  data[28] = 1;  // is_totem
  std::memcpy(data + 32, &kSampleFamilyId, 8);
  const int32_t share = 10, active = 1;
  std::memcpy(data + 48, &share, 4);
  std::memcpy(data + 52, &active, 4);
  b.insert(b.end(), entry.begin(), entry.end());
  return b;
}

// The sample family's events (9539), oldest first, ten minutes apart from 14:00 on 2025-12-20
// (Beijing time): the Wolves attack the ferryman, the hall reaches level 2, the fort on the sample
// map is taken, 云生 joins and the mate researches the sample live skill to its level.
serverpkt::Bytes FamilyEventListBody() {
  constexpr int32_t kFirst = 1766210400;
  const std::string mate(kMateName, sizeof kMateName - 1);
  return familytest::EventListBody({familytest::NpcEvent(kFirst, 1, rbin::kSampleNpcTemplateId, "Wolves", "狼王", 0),
                                    familytest::ValueEvent(kFirst + 600, 5, 1, 2),
                                    familytest::ValueEvent(kFirst + 1200, 6, rbin::kSampleMapId, 0),
                                    familytest::MemberActionEvent(kFirst + 1800, "云生", 1),
                                    familytest::SkillEvent(kFirst + 2400, mate, rbin::kSampleLiveSkill,
                                                           rbin::kSampleLiveSkillLevel)});
}

// The first page of a family search (9522): 14 of the server's 15 families, so two pages.
serverpkt::Bytes FamilySearchBody() {
  std::vector<familytest::Summary> rows;
  for (int32_t i = 1; i <= 14; ++i)
    rows.push_back({0x5C00ull + uint64_t(i), "盟" + std::to_string(i), 1 + i % 5, "盟主" + std::to_string(i), 10 + i, i % 4, 10});
  rows[0] = {kSampleFamilyId, kSampleFamilyName, 3, std::string(kMateName, sizeof kMateName - 1), 3, 2, 1};
  return familytest::SearchBody(0, 1, 15, rows);
}

// The fort tournament's sign list (9639, 7224 bytes): fort tournament, level 1, state 1 (signing
// up), the sample family and the Wolves in their 16-byte name fields, the sample map.
serverpkt::Bytes TournamentSignListBody() {
  serverpkt::Bytes b(7224, 0);
  const auto put = [&b](size_t at, int32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
  };
  const auto name = [&b](size_t at, const std::string& text) { std::memcpy(&b[at], text.data(), std::min<size_t>(text.size(), 15)); };
  put(0, 1);
  put(4, 1);
  put(8, 1);
  put(12, 2);
  name(16, kSampleFamilyName);
  name(32, "Wolves");
  put(7220, int32_t(rbin::kSampleMapId));
  return b;
}

// The sample family's summary (9523) for the script that asked (callback value 1): level 3, one
// fort (the sample fort on the sample map) and its first two buildings at levels 2 and 1.
serverpkt::Bytes FamilyMiniInfoBody() {
  FAMILY_MINI_INFO_RSP answer{};
  answer.cbdata = 1;
  FAMILY_MINI_INFO& info = answer.info;
  info.family_rid = kSampleFamilyId;
  std::memcpy(info.family_name, kSampleFamilyName, sizeof kSampleFamilyName - 1);
  info.level = 3;
  info.member_count = 2;
  info.fort_count = 1;
  info.fort_list[0].fort_id = uint32_t(rbin::kSampleFortId);
  info.fort_list[0].map_id = uint32_t(rbin::kSampleMapId);
  info.building[0] = 2;
  info.building[1] = 1;
  return serverpkt::BodyOf(answer);
}

// A third player joins the sample family (9574, type 0), online at level 12.
serverpkt::Bytes FamilyJoinBody() {
  serverpkt::Bytes b(4, 0);
  const std::vector<uint8_t> entry = familytest::MemberEntry({0x0000000000007A03ull, "云生", 12, 5, 0});
  b.insert(b.end(), entry.begin(), entry.end());
  return b;
}

// A full state (16051) of a character standing at (x, y) at the default walking speed: the sample
// career and look, or those of the entered role (a created role keeps her career, sex, face and head).
serverpkt::Bytes FullStateBody(uint64_t id, const char* name, int32_t x, int32_t y,
                               const LOGIN_ACTOR_INFO* role = nullptr) {
  SCENE_ACTOR_STATE_SYNC s = scenestate::StateSync(id, name, x, y);
  SELF_SYNC_INFO& i = s.actor_info;
  i.career = role ? role->career : kCareer;
  i.actor_model.gender = kGender;
  if (role) i.actor_model = role->actor_model;
  i.level = 1;
  i.hp = i.max_hp = 100;
  i.mp = i.max_mp = 50;
  i.speed = 450;
  i.team_id = kTeamId;
  i.team_member_num = 2;
  // The role's zone and the mate's other zone (SampleServerNames.h).
  i.server_id = id == kRoleId ? sampleservers::kRoleServer : id == kMateId ? sampleservers::kMateServer : 0;
  if (id == kMateId) i.pk_name_color = kMatePkColour;  // as his full record has it
  if (id == kMateId) i.hp = sampleworld::kMateHp;
  if (id == kRoleId && g_solo) i.pk_mode = 1;              // PVP_MODE_PEACE
  i.equip_show_bitmap = (1u << 20) - 1;  // every worn piece shown
  // The summoned sample companion (the role's own one comes with its companion sync, 2151).
  i.sk_id = g_noCompanion ? 0 : rbin::kSampleCompanionConfigId;
  i.sk_state = g_noCompanion ? 0 : 5;
  // The role's standing in the sample camp and the ferryman's, as the camps' full sync repeats it,
  // and its spouse.
  if (id == kRoleId) {
    i.marriage_info.mate_rid = kSpouseId;
    std::memcpy(i.marriage_info.mate_name, kSpouseName, sizeof kSpouseName);
    for (const auto& [campId, value] : {std::pair{rbin::kSampleCampId, rbin::kSamplePrestigeFirst},
                                        std::pair{rbin::kSampleFerryCampId, rbin::kSampleFerryPrestige}}) {
      PRESTIGE_INFO& camp = i.prestiges[campId - 1];
      camp.state = 1;
      camp.value = camp.tmp_value = value;
    }
  }
  return serverpkt::BodyOf(s);
}

// The role's own companion (2151): the sample companion, summoned (the worn soul gem's row).
serverpkt::Bytes CompanionSyncBody(uint64_t spirit = 0) {
  SHIKIGAMI_SYNC_INFO sync{};
  sync.actor_rid = kRoleId;
  sync.sk_data.sk_res_id = rbin::kSampleCompanionConfigId;
  sync.sk_data.sk_level = 1;
  sync.sk_data.sk_state = 5;
  sync.sk_data.sk_spirit_value = spirit;
  return serverpkt::BodyOf(sync);
}

// The worn gem gathering souls (2151, state 3) at half the sample row's capacity.
serverpkt::Bytes HalfSoulSyncBody() {
  SHIKIGAMI_SYNC_INFO sync{};
  sync.actor_rid = kRoleId;
  sync.sk_data.sk_res_id = rbin::kSampleCompanionConfigId;
  sync.sk_data.sk_level = 1;
  sync.sk_data.sk_state = 3;
  sync.sk_data.sk_spirit_value = kSoulGemSpirit;
  sync.sk_data.sk_soul_value = uint32_t(rbin::kSampleCompanionSoulCapacity / 2);
  return serverpkt::BodyOf(sync);
}

// The role's death (2069, a player) and its revive choice (2100): the cemetery, in place and the
// castle enabled, the automatic revive five minutes away.
std::vector<serverpkt::Message> RoleDeathMessages() {
  SCENE_UNIT_DEAD dead{};
  dead.unit_type = 0;
  dead.unit_id = kRoleId;
  SCENE_REVIVE_INFO_SYNC revive{};
  revive.revive_timestamp = ClientSeconds() + 300;
  const uint8_t enabled[6] = {1, 1, 0, 1, 0, 0};
  for (int k = 0; k < 6; ++k) revive.revive_type_enable[k] = enabled[k];
  revive.revive_default_map_id = uint32_t(kMap);
  return {{SCENE_MSGID_BC_UNIT_DEAD, serverpkt::BodyOf(dead)}, {SCENE_MSGID_REVIVE_INFO_SYNC, serverpkt::BodyOf(revive)}};
}

// The role's money (2008): kind 0 holds the sample amount.
constexpr int64_t kSampleMoney = 1000;
serverpkt::Bytes MoneyBody() {
  serverpkt::Bytes b(100, 0);
  for (size_t k = 0; k < 8; ++k) b[k] = uint8_t(kRoleId >> (8 * k));
  for (size_t k = 0; k < 8; ++k) b[8 + k] = uint8_t(uint64_t(kSampleMoney) >> (8 * k));
  return b;
}

// The role's bag (2038): 40 of the item bag's 96 places open, 20 of the material bag's 40, the
// extensions closed.
serverpkt::Bytes BagInfoBody() {
  SCENE_BAG_INFO info{};
  info.cur_cap[2] = 40, info.max_cap[2] = 96;
  info.cur_cap[3] = 20, info.max_cap[3] = 40;
  info.max_cap[4] = 6, info.max_cap[5] = 3, info.max_cap[6] = 1;
  if (g_mount) info.cur_cap[4] = 6;
  return serverpkt::BodyOf(info);
}

// The whole bag (2097): a weapon worn in place 1 (the weapon's; 0 is reserved) and the bracer in
// place 3, together the sample set with their elements, and, in the item bag's first four places,
// stacks of 7, 5 and 9 of the sample goods (stack 10), a bound stack of 3 and a stack of 3 of the sample
// material (which belongs in the materials bag). The better copy of the weapon carries two
// appended attributes.
constexpr uint32_t kBagGoods = rbin::kSampleShortcutGoods;
// The sample mount's record: its kind, level 3, refine level 2 of 4 (3 once refined).
void SampleMount(MOUNT_GOODS_PRO& m, const char* name) {
  std::memcpy(m.name, name, std::min(std::strlen(name), sizeof m.name - 1));
  m.kind_id = uint16_t(rbin::kSampleMountKind);
  m.species = uint8_t(rbin::kSampleMountSpecies);
  m.gender = 1;
  m.state = 2;
  m.level = uint8_t(rbin::kSampleMountLevel);
  m.bravery = kMountCourage;
  m.speed = g_mountRefined ? kMountSpeed + kMountSpeedUp : kMountSpeed;
  m.drop_down_rate = kMountStable;
  m.refine_count = g_mountRefined ? 3 : 2;
  m.refine_limit = 4;
  m.breed_capability = 1;
  m.exp = 200;
}

// The stable's content (7991): its places, the mount in the first while it is stabled.
serverpkt::Bytes StableBody() {
  auto stable = std::make_unique<MOUNT_WAREHOUSE>();
  stable->slot_count = kStableSlots;
  if (g_mountStabled) {
    ITEM_PRO& item = stable->slot[0];
    item.item_type = 3;
    item.item_flag = 1;
    item.item_type_id = uint32_t(rbin::kSampleMountTemplate);
    item.item_guid = 0x5009;
    SampleMount(item.item_data.mount_goods, "踏雪");
  }
  return serverpkt::BodyOf(*stable);
}

// A mount event (14632): its type and the event's data.
serverpkt::Bytes MountEventBody(int32_t type, const void* data = nullptr, size_t size = 0) {
  serverpkt::Bytes body(4 + std::max<size_t>(size, 4));
  std::memcpy(body.data(), &type, 4);
  if (size) std::memcpy(body.data() + 4, data, size);
  return body;
}

serverpkt::Bytes WholeBagBody(bool betterSword = false) {
  ACTOR_BAG_PRO bag{};
  auto put = [&](uint8_t kind, uint8_t place, uint8_t type, uint8_t flag, uint32_t typeId, uint64_t guid, uint8_t count) {
    ACTOR_BAG_ITEM& e = bag.item_arr[bag.item_num++];
    e.bag_type = kind;
    e.bag_slot = place;
    e.bag_item.item_type = type;
    e.bag_item.item_flag = flag;
    e.bag_item.item_type_id = typeId;
    e.bag_item.item_guid = guid;
    if (type == 2) e.bag_item.item_data.normal_goods.stack_count = count;
  };
  put(1, 1, 1, 1, 1, 0x5000, 1);
  put(1, 3, 1, 1, uint32_t(rbin::kSampleBracerId), 0x5006, 1);
  for (const auto& [index, elements] : {std::pair{0, rbin::kSampleSwordElements}, std::pair{1, rbin::kSampleBracerElements}}) {
    NORMAL_EQUIP_PRO& piece = bag.item_arr[index].bag_item.item_data.normal_equip;
    piece.set_id = uint32_t(rbin::kSampleSetId);
    for (int k = 0; k < 3; ++k) piece.element_attributes[k] = elements[k];
  }
  if (betterSword) {
    NORMAL_EQUIP_PRO& sword = bag.item_arr[0].bag_item.item_data.normal_equip;
    sword.attribute_num = 2;
    sword.attribute_ids[0] = uint32_t(rbin::kSampleAppendAttack);
    sword.attribute_ids[1] = uint32_t(rbin::kSampleAppendPair);
  }
  put(2, 0, 2, 0, kBagGoods, 0x5001, 7);
  put(2, 1, 2, 0, kBagGoods, 0x5002, 5);
  put(2, 2, 2, 0, kBagGoods, 0x5003, 9);
  put(2, 3, 2, 1, kBagGoods, 0x5004, 3);
  put(2, 4, 2, 0, uint32_t(rbin::kSampleMaterialGoods), 0x5005, 3);
  if (g_soulGem || g_soulGemGoods) put(2, 5, 2, 0, uint32_t(rbin::kSampleSoulGemExpGoods), 0x5007, 2);
  if (g_mount) {
    if (!g_mountStabled) {
      put(4, 0, 3, 1, uint32_t(rbin::kSampleMountTemplate), 0x5009, 1);
      SampleMount(bag.item_arr[bag.item_num - 1].bag_item.item_data.mount_goods, "踏雪");
    }
    put(2, 6, 2, 0, uint32_t(rbin::kSampleShortcutGoods), 0x500A, g_mountRefined ? 1 : 2);
    if (!g_mountRefined) put(2, 7, 2, 0, uint32_t(rbin::kSampleMaterialGoods), 0x500B, 1);
  }
  if (g_boundMaterial)
    put(2, sampleitems::kBoundMaterialPlace, 2, 1, uint32_t(rbin::kSampleMaterialGoods), sampleitems::kBoundMaterialGuid, 3);
  if (g_soulGem) {
    put(1, 17, 4, 1, kSoulGemTemplate, 0x5008, 1);
    SHIKIGAMI_EQUIP_PRO& gem = bag.item_arr[bag.item_num - 1].bag_item.item_data.shikigami_equip;
    gem.sk_id = uint32_t(rbin::kSampleCompanionConfigId);
    gem.sk_level = 1;
    gem.sk_state = 5;
    gem.sk_spirit = kSoulGemSpirit;
  }
  return serverpkt::BodyOf(bag);
}

// The GM's look into the role's bag: the whole bag with a mare breeding in the mount bag's second
// place.
serverpkt::Bytes GMBagBody() {
  auto bag = std::make_unique<ACTOR_BAG_PRO>();
  const serverpkt::Bytes whole = WholeBagBody();
  std::memcpy(bag.get(), whole.data(), std::min(whole.size(), sizeof *bag));
  if (bag->item_num < 0 || size_t(bag->item_num) >= sizeof bag->item_arr / sizeof bag->item_arr[0]) return whole;
  ACTOR_BAG_ITEM& e = bag->item_arr[bag->item_num++];
  e = ACTOR_BAG_ITEM{};
  e.bag_type = 4;
  e.bag_slot = 1;
  e.bag_item.item_type = 3;
  e.bag_item.item_type_id = uint32_t(rbin::kSampleMountTemplate);
  e.bag_item.item_guid = 0x500C;
  MOUNT_GOODS_PRO& m = e.bag_item.item_data.mount_goods;
  std::memcpy(m.name, "胭脂", std::strlen("胭脂"));
  m.kind_id = uint16_t(rbin::kSampleMountKind);
  m.species = uint8_t(rbin::kSampleMountSpecies);
  m.gender = 2;
  m.state = 3;
  m.level = uint8_t(rbin::kSampleMountLevel);
  return serverpkt::BodyOf(*bag);
}

// The account's stored hot keys (154, set by the player): function 1 on F1, 2 on Shift+B, 3 on
// Ctrl+J with Alt+K second.
serverpkt::Bytes HotKeysBody() {
  UISET_ACCOUNT keys{};
  ACCOUNT_UISET_DATA& d = keys.data;
  const uint8_t items[3][4] = {{1, 0x00, 0x70, 0}, {2, 0x04, 'B', 0}, {3, 0x0A, 'J', 'K'}};
  for (const auto& item : items) {
    UISET_ITEM& e = d.data[d.count++];
    e.funcId = item[0], e.modifers = item[1], e.key1 = item[2], e.key2 = item[3];
  }
  d.seted = 1;
  return serverpkt::BodyOf(keys);
}

// A hot-key set the client saved (155) as the log shows it: the record's length read (the body
// holds the packet's whole area), its count and first three items (function/modifiers/first
// key/second key, in hex), and whether it is set.
void LogSavedHotKeys(const serverpkt::Bytes& body) {
  UISET_ACCOUNT keys{};
  const size_t length = std::min(body.size(), sizeof keys);
  std::memcpy(&keys, body.data(), length);
  const ACCOUNT_UISET_DATA& d = keys.data;
  std::printf("sample_server: hot keys saved (155) %zu bytes, count %d:", length, int(d.count));
  const int shown = std::clamp(int(d.count), 0, 3);
  for (int i = 0; i < shown; ++i) {
    const UISET_ITEM& e = d.data[i];
    std::printf(" %02x/%02x/%02x/%02x", unsigned(e.funcId), unsigned(e.modifers), unsigned(e.key1), unsigned(e.key2));
  }
  std::printf(", set %d\n", int(d.seted));
  std::fflush(stdout);
}

// Whether an object sync request of that code names the id.
bool AsksFor(const serverpkt::Bytes& body, uint8_t code, uint64_t id) {
  OBJECT_SYNC_INFO_REQ req{};
  std::memcpy(&req, body.data(), std::min(body.size(), sizeof req));
  if (req.type != code) return false;
  for (size_t i = 0; i < req.count && i < 32; ++i)
    if (req.list[i] == id) return true;
  return false;
}

// Whether an object sync request asks for the sample NPC's full record.
bool AsksForTheNpc(const serverpkt::Bytes& body) {
  OBJECT_SYNC_INFO_REQ req{};
  std::memcpy(&req, body.data(), std::min(body.size(), sizeof req));
  if (req.type != 121) return false;
  for (size_t i = 0; i < req.count && i < 32; ++i)
    if (req.list[i] == kNpcId) return true;
  return false;
}

// The role's battle-soul gauge (15862): a maximum of 100 with a burst threshold of 50, then 30
// current and 20 temporary souls.
constexpr uint32_t kGaugeMax = 100, kGaugeBurst = 50, kGaugeSouls = 30, kGaugeTempSouls = 20;
serverpkt::Bytes SoulGaugeBody() {
  serverpkt::Bytes b(sizeof(CBE_SYNC), 0);
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  put(offsetof(CBE_SYNC, actor_id), uint32_t(kRoleId));
  put(offsetof(CBE_SYNC, actor_id) + 4, uint32_t(kRoleId >> 32));
  b[offsetof(CBE_SYNC, num)] = 2;
  const size_t first = offsetof(CBE_SYNC, arr), second = first + sizeof(CBE_SYNC_ENTRY);
  b[first] = 1;
  put(first + 1, kGaugeMax);
  put(first + 5, kGaugeBurst);
  b[second] = 3;
  put(second + 1, kGaugeSouls);
  put(second + 5, kGaugeTempSouls);
  return b;
}

// The NPC's cast at the role, start to end in one broadcast.
serverpkt::Bytes NpcCastBody() {
  return SpellEventBuilder(kSpellInstance, kSpellId)
      .Start(kNpcId, kRoleId)
      .Effect(kNpcId, 0)
      .Damage(BC_SPELL_EFFECT_DAMAGE_C, kRoleId, kSpellDamage)
      .Info(BC_SPELL_EFFECT_HP_INFO, kRoleId, kRoleLife - kSpellDamage)
      .Event(BC_SPELL_EFFECT_FINISH)
      .Event(BC_SPELL_CASTING_FINISH)
      .Packet();
}

// The role's own casts: the start of a requested cast with its cast time, and the cast's end.
constexpr uint32_t kOwnCastMs = 1500;
constexpr uint64_t kOwnCastInstance = 0x0005000000000001ull;
serverpkt::Bytes OwnCastStartBody(uint32_t spell, uint64_t serial, uint64_t instance) {
  return SpellEventBuilder(instance, spell).OwnStart(kRoleId, serial, kRoleId).Value(SPELL_CASTING_READING, int32_t(kOwnCastMs)).Packet();
}
serverpkt::Bytes OwnCastEndBody(uint32_t spell, uint64_t instance) {
  return SpellEventBuilder(instance, spell).Event(SPELL_CASTING_FINISH).Packet();
}

// The role's achievements at world entry: the series' first step completed.
serverpkt::Bytes AchvInitBody() {
  auto info = std::make_unique<ACTOR_ACHV_INFO>();
  std::memset(info.get(), 0, sizeof *info);
  info->achv_count = 1;
  info->achv_items[0].achv_id = uint16_t(rbin::kSampleAchvSeriesHead);
  info->achv_items[0].achv_time = uint32_t(std::time(nullptr)) - 3600;
  return serverpkt::BodyOf(*info);
}
// The role's statistics at world entry: two kills.
serverpkt::Bytes StatisticInitBody() {
  auto info = std::make_unique<ACTOR_STATISTIC_INFO>();
  std::memset(info.get(), 0, sizeof *info);
  info->count = 1;
  info->records[0].id = uint16_t(rbin::kSampleKillStatistic);
  info->records[0].type = 1;
  info->records[0].value = 2;
  return serverpkt::BodyOf(*info);
}
// A third kill.
serverpkt::Bytes StatisticChangeBody() {
  STATISTIC_RECORD record{};
  record.id = uint16_t(rbin::kSampleKillStatistic);
  record.type = 1;
  record.value = 3;
  return serverpkt::BodyOf(record);
}
// The answer to a completion request (completed now), and the notice that the mate completed
// the series' first step.
std::vector<serverpkt::Message> AchvCompleteMessages(uint16_t id) {
  RSP_ACHV_COMPLETE answer{};
  answer.achv_id = id;
  answer.timestamp = uint32_t(std::time(nullptr));
  ACHV_COMPLETE_NOTICE notice{};
  notice.actor_rid = kMateId;
  std::memcpy(notice.actor_name, kMateName, sizeof kMateName);
  notice.timestamp = answer.timestamp;
  notice.achv_id = uint16_t(rbin::kSampleAchvSeriesHead);
  return {{AMI_RSP_COMPLETE, serverpkt::BodyOf(answer)}, {AMI_ACHV_COMPLETE_NOTICE, serverpkt::BodyOf(notice)}};
}

// The words written so far to the steps file of --steps (none without one).
class StepWords {
 public:
  explicit StepWords(std::string path) : path_(std::move(path)) {}
  bool Held() const { return !path_.empty(); }
  bool Said(const std::string& word) {
    if (path_.empty()) return false;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      words_.insert(line);
    }
    return words_.count(word) != 0;
  }

 private:
  std::string path_;
  std::set<std::string> words_;
};

}  // namespace

int main(int argc, char** argv) {
  // Tests read the log while the server runs: every line goes out whole, at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: sample_server <launch file> [seconds to the transfer] [--team] [--no-roles] [--no-cast] [--no-companion] [--solo] "
                 "[--sprite] [--view-list] [--greet] [--monster] [--carriage] [--hdbz] [--portal] [--verify] [--family-invite] [--soul-gem [--half-soul] | --soul-gem-goods] [--bound-material] [--revive] [--totem] [--crowd N] [--steps <file> [--hold-cast] [--hold-greet]]\n");
    return 2;
  }
  const int port = LaunchPort(argv[1]);
  if (port < 0) {
    std::fprintf(stderr, "sample_server: %s names no 127.0.0.1:<port> server\n", argv[1]);
    return 2;
  }
  // The number and the options wherever they stand.
  double transferDelay = kTransferDelay;
  bool team = false;
  bool noRoles = false;
  bool noCast = false;
  std::string stepsFile;
  bool holdCast = false;
  bool holdGreet = false;  // the greeting and the share wait for their words
  bool sprite = false;  // the ferryman's sprite NPC comes with him
  bool greet = false;   // the ferryman's greeting, the broadcast and the shared quest
  bool carriage = false;  // the escort carriage's place and load some seconds into the world
  bool hdbz = false;      // the treasure event's maps some seconds into the world
  bool portal = false;    // a portal region's countdown some seconds into the world
  bool verify = false;    // the picture check some seconds into the world
  bool familyInvite = false;  // a family invitation some seconds into the world
  double queuePace = 1.5;     // seconds between the queue reports and the login answer
  bool towerRetryFails = false;  // the retried tower level fails again
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--team") == 0) team = true;
    else if (std::strcmp(argv[i], "--sprite") == 0) sprite = true;
    else if (std::strcmp(argv[i], "--greet") == 0) greet = true;
    else if (std::strcmp(argv[i], "--carriage") == 0) carriage = true;
    else if (std::strcmp(argv[i], "--hdbz") == 0) hdbz = true;
    else if (std::strcmp(argv[i], "--portal") == 0) portal = true;
    else if (std::strcmp(argv[i], "--verify") == 0) verify = true;
    else if (std::strcmp(argv[i], "--family-invite") == 0) familyInvite = true;
    else if (std::strcmp(argv[i], "--tower-retry-fails") == 0) towerRetryFails = true;
    else if (std::strcmp(argv[i], "--hold-cast") == 0) holdCast = true;
    else if (std::strcmp(argv[i], "--hold-greet") == 0) holdGreet = true;
    else if (std::strcmp(argv[i], "--no-roles") == 0) noRoles = true;
    else if (std::strcmp(argv[i], "--no-cast") == 0) noCast = true;
    else if (std::strcmp(argv[i], "--no-companion") == 0) g_noCompanion = true;
    else if (std::strcmp(argv[i], "--solo") == 0) g_solo = true;
    else if (std::strcmp(argv[i], "--view-list") == 0) g_viewList = true;
    else if (std::strcmp(argv[i], "--monster") == 0) g_monster = true;
    else if (std::strcmp(argv[i], "--crowd") == 0 && i + 1 < argc) g_crowd = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--totem") == 0) g_totem = true;
    else if (std::strcmp(argv[i], "--soul-gem") == 0) g_soulGem = true;
    else if (std::strcmp(argv[i], "--soul-gem-goods") == 0) g_soulGemGoods = true;
    else if (std::strcmp(argv[i], "--mount") == 0) g_mount = true;
    else if (std::strcmp(argv[i], "--bound-material") == 0) g_boundMaterial = true;
    else if (std::strcmp(argv[i], "--half-soul") == 0) g_halfSoul = true;
    else if (std::strcmp(argv[i], "--revive") == 0) g_revive = true;
    else if (std::strcmp(argv[i], "--quick-queue") == 0) queuePace = 0.1;
    else if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) stepsFile = argv[++i];
    else transferDelay = std::atof(argv[i]);
  }
  StepWords steps(stepsFile);
  // The account's roles (the packet script adds, renames and deletes them).
  std::mutex rolesLock;
  std::vector<LOGIN_ACTOR_INFO> roles = noRoles ? std::vector<LOGIN_ACTOR_INFO>{} : SampleRoles();
  std::atomic<uint64_t> chosenRole{kRoleId};
  std::atomic<bool> sceneAsked{false};
  // Declared before the server: its thread runs the packet script, which reads them, until the
  // server is destroyed.
  const std::vector<uint8_t> mallArchive = MallArchiveBytes();
  std::atomic<uint32_t> loginUser{0};
  std::atomic<bool> loggedIn{false};
  // The login is answered from the main loop: two queue reports 1.5 s apart (0.1 s with
  // --quick-queue), then the answer as long after (a slow client still draws some frames of the queue).
  std::atomic<int> loginsAsked{0};
  int loginsAnswered = 0;
  int queueStep = 0;
  double queueAt = 0.0;
  std::atomic<bool> mateSent{false};
  std::atomic<double> npcAnsweredAt{-1.0};  // when the NPC's full record went out (a slow client asks late)
  // Set by the first heartbeat probe after entering (the probes of the selection do not count).
  std::atomic<bool> entering{false};
  std::atomic<bool> probed{false};
  ScriptedGameServer server{static_cast<uint16_t>(port)};
  if (!server.ok()) {
    std::fprintf(stderr, "sample_server: cannot listen on 127.0.0.1:%u\n", unsigned(port));
    return 1;
  }
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  std::signal(SIGUSR1, AskTransfer);
  std::printf("sample_server: %s\n", mallArchive.empty() ? "no mall archive" : "the mall archive is read");
  std::atomic<bool> lateSpellSent{false};
  // The role's running cast: its spell, instance and end time (0: none).
  std::atomic<uint64_t> ownCasts{0}, ownCastInstance{0};
  std::atomic<uint32_t> ownCastSpell{0};
  std::atomic<double> ownCastEndAt{0.0};
  std::atomic<bool> killSent{false};
  // The monster: its full record sent, the blow that kills it, and when it dies (0: not yet).
  std::atomic<bool> monsterSent{false}, monsterStruck{false};
  std::atomic<double> monsterDiesAt{0.0};
  sampleinstance::WheelInstance wheelInstance{uint32_t(sampleworld::kPosition), uint32_t(sampleworld::kPosition)};
  // The mate stops leading once the role looks at his stall: she walks on her own again. The
  // follow runs only once she has agreed to it, and ends when she refuses or stops following.
  std::atomic<bool> followStopped{false}, followAgreed{false};
  // The warehouse keeper was asked for something: the timed warehouse record no longer follows.
  std::atomic<bool> keeperOpened{false};
  // The account's secondary password: none until the client sets one.
  std::atomic<int32_t> passportState{samplepassport::kNoPassword};
  // The client asked for the capitol list (14064); it is answered on the step word "capitol-list".
  std::atomic<bool> capitolsAsked{false};
  // When the client asked to enter the tower (-1: not yet); its result follows later.
  std::atomic<double> towerEnteredAt{-1.0};
  // When the player chose to challenge the failed level again (-1: not yet); it fails once more.
  std::atomic<double> towerRetriedAt{-1.0};
  // When the failure's dialog was answered for good (-1: not yet); the follow question waits for it.
  std::atomic<double> towerAnsweredAt{-1.0};
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<serverpkt::Bytes> {
    if (p.rc != 0) {
      std::printf("sample_server: a packet that does not unpack (%d)\n", p.rc);
      std::fflush(stdout);
      return {};
    }
    std::printf("sample_server: message %d received\n", p.msgid);
    if (p.msgid == TODOLIST_MSGID_COMPLETE_REQ && p.body.size() >= 4) {
      int32_t id = 0;
      std::memcpy(&id, p.body.data(), 4);
      std::printf("sample_server: the to-do count %d rose (16501)\n", id);
    }
    // The role's meditation (2190, one byte), a quest counter the client finished (7373: b, a)
    // and the role's answer to a loot roll (1002: the entity, then 1 for giving it up).
    if (p.msgid == SCENE_MSGID_ACTOR_MEDITATION_REQ || p.msgid == QMI_REQ_FINISH_BY_CLIENT ||
        p.msgid == SCENE_MSGID_ENTITY_ROLL_ACTOR_ROLL_REQ) {
      const size_t n = std::min<size_t>(p.body.size(), p.msgid == QMI_REQ_FINISH_BY_CLIENT         ? 8
                                                       : p.msgid == SCENE_MSGID_ENTITY_ROLL_ACTOR_ROLL_REQ ? 9
                                                                                                      : 1);
      std::printf("sample_server: message %d bytes ", p.msgid);
      for (size_t i = 0; i < n; ++i) std::printf("%02x", unsigned(uint8_t(p.body[i])));
      std::printf("\n");
    }
    // An equipment or bag move (2057, 7 bytes), an item use (2054, 16 bytes) and the account's
    // hot keys saved (155, 408 bytes).
    if (p.msgid == SCENE_MSGID_CHANGE_EQUIPMENT_POSITION || p.msgid == SCENE_MSGID_CLIENT_USE_ITEM ||
        p.msgid == LOGIN_MSGID_UISET_ACCOUNT_UP) {
      const size_t n = std::min<size_t>(p.body.size(), p.msgid == LOGIN_MSGID_UISET_ACCOUNT_UP ? 408
                                                       : p.msgid == SCENE_MSGID_CLIENT_USE_ITEM   ? 16
                                                                                                  : 7);
      std::printf("sample_server: message %d bytes ", p.msgid);
      for (size_t i = 0; i < n; ++i) std::printf("%02x", unsigned(uint8_t(p.body[i])));
      std::printf("\n");
    }
    if (p.msgid == LOGIN_MSGID_UISET_ACCOUNT_UP) LogSavedHotKeys(p.body);
    // A mount request (14621, 24 bytes) logged; a refine (type 141) answered as a success.
    if (p.msgid == MOUNT_MSGID_REQ) {
      MOUNT_PKG_REQ req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: mount request %zu bytes ", sizeof req);
      for (size_t i = 0; i < sizeof req; ++i) std::printf("%02x", unsigned(reinterpret_cast<const uint8_t*>(&req)[i]));
      std::printf("\n");
      std::fflush(stdout);
      // The breeding with the mate: the role's mount put in (her mount bag's first place), the mate's
      // mount put beside it and his confirmation; the role's commit confirmed.
      if (g_mount && req.type == MOUNT_REQ_TYPE_BREED_PUT_MOUNT) {
        MOUNT_PKG_RSP answer{};
        answer.type = 61;
        answer.rsp_data.put_mount = 0;
        struct {
          uint32_t tid;
          MOUNT_GOODS_PRO info;
        } mate{uint32_t(rbin::kSampleMountTemplate), {}};
        static_assert(sizeof mate == 96);
        SampleMount(mate.info, "乌云");
        mate.info.gender = 2;
        std::printf("sample_server: the mount is put in (14622) and the mate puts his and confirms (14632)\n");
        return {serverpkt::Merged({{MOUNT_MSGID_RSP, serverpkt::BodyOf(answer)},
                                   {MOUNT_MSGID_EVENT, MountEventBody(4, &mate, sizeof mate)},
                                   {MOUNT_MSGID_EVENT, MountEventBody(7)}})};
      }
      // Her stones (the sample goods of her item bag's place 6, the breeding stone) put in, and
      // one of the mate's beside his mount.
      if (g_mount && req.type == MOUNT_REQ_TYPE_BREED_PUT_STUFF && req.data.put_stuff.bag_pos == kBreedStoneSlot &&
          req.data.put_stuff.num > 0) {
        MOUNT_PKG_RSP answer{};
        answer.type = 82;
        answer.rsp_data.put_stuff.bag_type = 4;  // the item bag
        answer.rsp_data.put_stuff.bag_pos = kBreedStoneSlot - kItemBagFirstSlot;
        const int32_t mate[2] = {int32_t(rbin::kSampleShortcutGoods), 1};
        std::printf("sample_server: %d stones are put in (14622) and the mate puts one (14632)\n", req.data.put_stuff.num);
        return {serverpkt::Merged({{MOUNT_MSGID_RSP, serverpkt::BodyOf(answer)},
                                   {MOUNT_MSGID_EVENT, MountEventBody(6, mate, sizeof mate)}})};
      }
      if (g_mount && req.type == MOUNT_REQ_TYPE_BREED_COMMIT) {
        MOUNT_PKG_RSP answer{};
        answer.type = 102;
        std::printf("sample_server: the commit is answered (14622)\n");
        return {serverpkt::Merged({{MOUNT_MSGID_RSP, serverpkt::BodyOf(answer)}})};
      }
      if (g_mount && req.type == MOUNT_REQ_TYPE_ENHANCE) {
        MOUNT_PKG_RSP answer{};
        answer.type = 142;
        MOUNT_RSP_ENHANCE& e = answer.rsp_data.enhance;
        e.mount_pos = req.data.enhance.mount_pos;
        e.kind = 1;
        const int32_t before[] = {kMountSpeed, kMountCourage, kMountStable};
        const int32_t after[] = {kMountSpeed + kMountSpeedUp, kMountCourage, kMountStable};
        for (int k = 0; k < 3; ++k) e.before[k] = before[k], e.after[k] = after[k];
        const serverpkt::Bytes body = serverpkt::BodyOf(answer);
        g_mountRefined = true;
        std::printf("sample_server: the refine is answered (14622) as a success\n");
        return {serverpkt::Merged({{MOUNT_MSGID_RSP, body}, {SCENE_MSGID_ALLOBJECT_INFO, WholeBagBody()}})};
      }
    }
    // The ferryman's stable (7982, 9 bytes): open, content, the mount put in and taken back.
    if (p.msgid == WHMSG_REQ_MOUNT_WH_ACTION) {
      REQ_MOUNT_WH_ACTION req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: mount warehouse request %zu bytes ", sizeof req);
      for (size_t i = 0; i < sizeof req; ++i) std::printf("%02x", unsigned(reinterpret_cast<const uint8_t*>(&req)[i]));
      std::printf("\n");
      std::fflush(stdout);
      if (g_mount && req.action_code == E_MOUNT_WHACT_OPEN) {
        RSP_MOUNT_WH_ACTION_RESULT result{};
        result.action_code = E_MOUNT_WHACT_OPEN;
        return {serverpkt::Merged({{WHMSG_RSP_MOUNT_WH_ACTION_RESULT, serverpkt::BodyOf(result)}})};
      }
      if (g_mount && req.action_code == E_MOUNT_WHACT_GET) return {serverpkt::Merged({{WHMSG_RSP_MOUNT_WAREHOUSE, StableBody()}})};
      if (g_mount && req.action_code == E_MOUNT_WHACT_PUT && !g_mountStabled && req.data.item.src_idx == kMountSlot) {
        g_mountStabled = true;
        std::printf("sample_server: the mount is stabled (7991: stable slot 1)\n");
        return {serverpkt::Merged({{SCENE_MSGID_ALLOBJECT_INFO, WholeBagBody()}, {WHMSG_RSP_MOUNT_WAREHOUSE, StableBody()}})};
      }
      if (g_mount && req.action_code == E_MOUNT_WHACT_TAKE && g_mountStabled && req.data.item.src_idx == 0) {
        g_mountStabled = false;
        std::printf("sample_server: the mount is taken back (7991) and the mate opens a breeding (14632)\n");
        return {serverpkt::Merged({{WHMSG_RSP_MOUNT_WAREHOUSE, StableBody()},
                                   {SCENE_MSGID_ALLOBJECT_INFO, WholeBagBody()},
                                   {MOUNT_MSGID_EVENT, MountEventBody(3)}})};
      }
    }
    // The warehouse keeper's requests (7902: the action and its record) and a bag split (2057).
    if (p.msgid == WHMSG_REQ_WAREHOUSE_ACTION) {
      keeperOpened = true;
      REQ_WAREHOUSE_ACTION req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: warehouse action %d from %d to %d count %d\n", int(req.action_code),
                  int(req.data.item.src_idx), int(req.data.item.dst_idx), int(req.data.item.count));
      std::fflush(stdout);
      const std::vector<serverpkt::Message> answer = sampleitems::WarehouseAnswers(p.body.data(), p.body.size());
      if (!answer.empty()) return {serverpkt::Merged(answer)};
    }
    // The ferryman's shop (14302: its 25 bytes) and the repairs at him (2060: 10 bytes).
    if (p.msgid == SHOP_MSGID_REQ) {
      std::printf("sample_server: shop request %s\n", sampleshop::RequestHex(p.body.data(), p.body.size()).c_str());
      std::fflush(stdout);
      const std::vector<serverpkt::Message> answer = sampleshop::ShopAnswers(p.body.data(), p.body.size());
      if (!answer.empty()) return {serverpkt::Merged(answer)};
    }
    // A compose at the compose panel (2195: its 400 bytes): the materials used, then success (2196).
    if (p.msgid == SCENE_MSGID_CRAFT_REQ) {
      std::string logged;
      const std::vector<serverpkt::Message> answer = sampleitems::CraftAnswers(p.body.data(), p.body.size(), logged);
      std::printf("sample_server: %s\n", logged.c_str());
      std::fflush(stdout);
      return {serverpkt::Merged(answer)};
    }
    if (p.msgid == SCENE_MSGID_ARMORER) {
      std::printf("sample_server: repair request ");
      for (size_t i = 0; i < std::min<size_t>(p.body.size(), 10); ++i) std::printf("%02x", unsigned(uint8_t(p.body[i])));
      std::printf("\n");
      std::fflush(stdout);
    }
    if (p.msgid == WHMSG_REQ_ACCOUNT_WH_ACTION) {
      REQ_ACCOUNT_WH_ACTION req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: account warehouse action %d\n", int(req.action_code));
      std::fflush(stdout);
      const std::vector<serverpkt::Message> answer = sampleitems::AccountWarehouseAnswers(p.body.data(), p.body.size());
      if (!answer.empty()) return {serverpkt::Merged(answer)};
    }
    if (p.msgid == SCENE_MSGID_CHANGE_EQUIPMENT_POSITION) {
      const std::vector<serverpkt::Message> answer = sampleitems::SplitAnswer(p.body.data(), p.body.size());
      if (!answer.empty()) return {serverpkt::Merged(answer)};
    }
    if (p.msgid == SCENE_MSGID_CLIENT_USE_ITEM && g_soulGem) {
      std::printf("sample_server: the soul gem's sync after the use is sent (2151)\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_MSGID_SHIKIGAMI_SYNC_INFO, CompanionSyncBody(kSoulGemSpiritAfterUse)}})};
    }
    if (p.msgid == SYSTEM_MSGID_HEARTBEAT_REQ && entering && !probed.exchange(true))
      std::printf("sample_server: the world's first heartbeat probe\n");
    // The local player's move requests and stops, with their header ticks.
    if (p.msgid == SCENE_MSGID_ACTOR_REVIVE_REQ && g_revive) {
      SCENE_ACTOR_REVIVE_REQ req{};
      if (!p.body.empty()) std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: the revive request (2101): role %llx, kind %d\n", (unsigned long long)req.actor_id,
                  req.revive_type);
      std::printf("sample_server: the alive broadcast (2099) and the portal region (2032) are sent\n");
      std::fflush(stdout);
      SCENE_ACTOR_ALIVE alive{};
      alive.actor_id = kRoleId;
      alive.hp = kRoleLife;
      alive.mp = 50;
      alive.x = kPosition;
      alive.y = kPosition;
      return {serverpkt::Merged({{SCENE_MSGID_BC_ACTOR_ALIVE, serverpkt::BodyOf(alive)},
                                 {SCENE_MSGID_TRANSFER_REGION_NOTIFY, PortalRegionBody()}})};
    }
    if (p.msgid == SCENE_MSGID_TRANSFER_REGION_REQ) {
      TRANSFER_REGION_REQ req{};
      if (!p.body.empty()) std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: the portal's transfer request (2033): waypoint %d, map %d, waypoint %d\n",
                  req.waypoint_id, req.target_map_id, req.target_waypoint_id);
    }
    if (p.msgid == SCENE_MSGID_MOVE) {
      SCENE_MOVE move{};
      std::memcpy(&move, p.body.data(), std::min(p.body.size(), sizeof move));
      const uint32_t last = move.num >= 1 && move.num <= 20 ? move.num - 1 : 0;
      std::printf("sample_server: move tick=%u num=%u to=%d,%d\n", p.timestamp, move.num, move.movepath[last].x,
                  move.movepath[last].y);
    } else if (p.msgid == CHAT_REQ_MSGID) {
      // The chat line, as far as the body holds it (game-master commands arrive this way).
      CHAT_REQ chat{};
      std::memcpy(&chat, p.body.data(), std::min(p.body.size(), sizeof chat));
      chat.content[sizeof chat.content - 1] = 0;
      std::printf("sample_server: chat line type=%d \"%s\"\n", int(chat.type), chat.content);
      // A GM's look into a bag: the role's own bag under the name asked for.
      if (std::strncmp(chat.content, "/gm seebag ", 11) == 0) {
        std::printf("sample_server: the GM's bag view (4915) is answered\n");
        std::fflush(stdout);
        return {serverpkt::Merged({{GM_MSGID_CMD_RSP, sampleworldsystems::GMSeeBagBody(sampleworld::kRoleId, chat.content + 11,
                                                                                       GMBagBody())}})};
      }
      // And into the warehouses (F1 in the world).
      if (std::strncmp(chat.content, "/gm seestore ", 13) == 0) {
        std::printf("sample_server: the GM's warehouse view (4915) is answered\n");
        std::fflush(stdout);
        return {serverpkt::Merged(
            {{GM_MSGID_CMD_RSP, sampleworldsystems::GMSeeStoreBody(sampleworld::kRoleId, chat.content + 13)}})};
      }
    } else if (p.msgid == SCENE_MSGID_STOP_MOVE) {
      std::printf("sample_server: stop tick=%u\n", p.timestamp);
    } else if (p.msgid == SCENE_MSGID_BAG_REQ) {
      // The bag's arrange: the merge is logged pair by pair and confirmed (2041), the order logged.
      BAG_REQ_PKG req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      if (req.req_type == E_BAG_ACTION_MERGE) {
        const BAG_REQ_MERGE& m = req.req_data.merge;
        std::printf("sample_server: bag merge bag=%u pairs=%u", m.bag_type, m.result_num);
        for (uint32_t i = 0; i < m.result_num && i < BAG_MERGE_RESULT_MAX; ++i)
          std::printf(" (%u,%u)", unsigned(m.result_arr[i].bag_slot), unsigned(m.result_arr[i].item_num));
        std::printf("\n");
        std::fflush(stdout);
        BAG_RSP_PKG answer{};
        answer.rsp_type = E_BAG_ACTION_MERGE;
        return {serverpkt::Merged({{SCENE_MSGID_BAG_RSP, serverpkt::BodyOf(answer)}})};
      }
      if (req.req_type == E_BAG_ACTION_SORT) {
        const BAG_REQ_SORT& o = req.req_data.sort;
        std::printf("sample_server: bag order bag=%u slots=%u-%u items=%u", o.bag_type, o.begin_slot, o.end_slot,
                    o.item_count);
        for (uint32_t i = 0; i < o.item_count && i < BAG_SORT_ITEM_MAX; ++i)
          std::printf(" %llx", static_cast<unsigned long long>(o.item_guids[i]));
        std::printf("\n");
        std::fflush(stdout);
      }
    } else if (p.msgid == QMI_RSP_SHARE_ACCEPT) {
      // The shared quest taken: the accept answer.
      int32_t quest = 0;
      std::memcpy(&quest, p.body.data(), std::min(p.body.size(), sizeof quest));
      std::printf("sample_server: the shared quest %d is accepted (7021)\n", quest);
      std::fflush(stdout);
      return {serverpkt::Merged({{QMI_RSP_ACCEPT, samplescene::AcceptAnswer(quest)}})};
    } else if (p.msgid == QMI_REQ_ACCEPT) {
      // A quest taken from its page at the NPC: the accept answer.
      REQ_ACCEPT_QUEST req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: quest %d is accepted (7021)\n", req.req_id);
      std::fflush(stdout);
      return {serverpkt::Merged({{QMI_RSP_ACCEPT, samplescene::AcceptAnswer(req.req_id)}})};
    } else if (p.msgid == SCENE_MSGID_NPC_TALK_REQ) {
      uint64_t npc = 0;
      std::memcpy(&npc, p.body.data(), std::min(p.body.size(), sizeof npc));
      std::printf("sample_server: npc talk npc=%llu%s\n", static_cast<unsigned long long>(npc),
                  npc == kNpcId ? " (the sample NPC)" : "");
      // The sample NPC's talk is granted: the client opens its quest greeting.
      if (npc == kNpcId) {
        NPC_TALK_RSP talk{};
        talk.npc_rid = kNpcId;
        talk.ret = 0;
        std::printf("sample_server: the sample NPC's talk is answered (2109)\n");
        std::fflush(stdout);
        return {serverpkt::Merged({{SCENE_MSGID_NPC_TALK_RSP, serverpkt::BodyOf(talk)}})};
      }
    } else if (p.msgid == SCENE_MSGID_NPC_INFO_REQ && AsksForTheNpc(p.body)) {
      std::printf("sample_server: the sample NPC is asked for (his buff and debuff with him)\n");
      std::fflush(stdout);
      npcAnsweredAt = Now();
      if (g_noCompanion)
        return {serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcFull(kMapGroup, {SampleNpc()})},
                                   {SCENE_MSGID_BC_SPLIT_NPC_STATE, NpcCampBody()},
                                   {SYNC_ADD_BUFF, FerrymanBuffsBody()}})};
      std::printf("sample_server: the role's companion is sent\n");
      auto answer = serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP,
                                        sprite ? viewsync::NpcFull(kMapGroup, {SampleNpc(), SampleSpriteNpc()})
                                               : viewsync::NpcFull(kMapGroup, {SampleNpc()})},
                                       {SCENE_MSGID_BC_SPLIT_NPC_STATE, NpcCampBody()},
                                       {SYNC_ADD_BUFF, FerrymanBuffsBody()},
                                       {SCENE_MSGID_SHIKIGAMI_SYNC_INFO, CompanionSyncBody(g_soulGem ? kSoulGemSpirit : 0)}});
      if (g_crowd > 0) {
        std::printf("sample_server: a crowd of %d NPCs ahead of the spawn point\n", g_crowd);
        std::fflush(stdout);
        if (!g_totem) {
          std::vector<serverpkt::Bytes> packets = CrowdPackets();
          packets.insert(packets.begin(), answer);
          return packets;
        }
      }
      if (!g_totem) return {answer};
      std::printf("sample_server: the family's totem (9524, 9508) and the ferryman as its totem NPC (16031)\n");
      std::fflush(stdout);
      return {answer, serverpkt::Merged({{FAMILY_MSGID_INFO_RSP, FamilyInfoBody()},
                                         {FAMILY_MSGID_TOTEM_INFO_RSP, serverpkt::BodyOf(SampleTotems())},
                                         {SCENE_MSGID_BC_SPLIT_NPC_STATE, FerrymanTotemBody()}})};
    } else if (p.msgid == SCENE_MSGID_NPC_INFO_REQ && g_viewList && AsksFor(p.body, 121, kNewcomerId)) {
      std::printf("sample_server: the newcomer NPC is asked for (16231)\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcFull(kMapGroup, {SampleNewcomer()})}})};
    } else if (p.msgid == SCENE_MSGID_NPC_INFO_REQ && g_monster && AsksFor(p.body, 121, kMonsterId)) {
      std::printf("sample_server: the monster is asked for\n");
      std::fflush(stdout);
      monsterSent = true;
      return {serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcFull(kMapGroup, {SampleMonster()})}})};
    } else if (p.msgid == SCENE_MSGID_ACTOR_INFO_REQ && AsksFor(p.body, 111, kMateId)) {
      std::printf("sample_server: the mate is asked for (111)\n");
      std::fflush(stdout);
      mateSent = true;
      std::printf("sample_server: the mate's full state is sent, then the family of the role and the mate (9524)\n");
      std::printf("sample_server: a third player joins the family (9574) and the family levels up (9528)\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::PlayerFull(kMapGroup, {SampleMate()})},
                                 {SCENE_MSGID_ACTOR_STATE_SYNC,
                                  FullStateBody(kMateId, kMateName, kMateCellX * 104, kMateCellY * 104)},
                                 {FAMILY_MSGID_INFO_RSP, FamilyInfoBody()},
                                 {FAMILY_MSGID_BC_MEMBER, FamilyJoinBody()},
                                 {FAMILY_MSGID_LEVELUP_RSP, serverpkt::Bytes(4, 0)}})};
    }
    std::fflush(stdout);
    // The mate's stall: a sample goods of stack 5 at 120 and the sample material at 3000.
    static constexpr samplestall::StallGoods kStallGoods[2] = {
        {0, uint32_t(rbin::kSampleShortcutGoods), 0x6001, 5, 120}, {1, uint32_t(rbin::kSampleMaterialGoods), 0x6002, 1, 3000}};
    if (auto answers = wheelInstance.Answers(p, kRoleId, Now()); !answers.empty()) return answers;
    if (auto answers = samplestall::Answers(p, kMateId, kMateName, kStallGoods, uint32_t(std::time(nullptr)));
        !answers.empty()) {
      if (team && !followStopped.exchange(true)) {
        TEAM_BC_LEADER_STOP_FOLLOW stop{};
        stop.leader_id = kMateId;
        stop.team_id = kTeamId;
        answers.push_back(serverpkt::Merged({{TEAM_MSGID_BC_LEADER_STOP_FOLLOW, serverpkt::BodyOf(stop)}}));
        std::printf("sample_server: the mate stops the team follow (9361)\n");
        std::fflush(stdout);
      }
      return answers;
    }
    if (auto answers = samplefarm::Answers(p, kMateId, kMateName, kRoleId, kRoleName, uint32_t(std::time(nullptr))); !answers.empty())
      return answers;
    if (auto answers = sampleworkshop::Answers(p, uint32_t(std::time(nullptr))); !answers.empty()) return answers;
    if (auto answers = samplepassport::Answers(p, passportState); !answers.empty()) return answers;
    if (auto answers = samplerelations::Answers(p); !answers.empty()) return answers;
    if (auto answers = sampleverifycode::Answers(p); !answers.empty()) return answers;
    if (auto answers = samplemail::Answers(p); !answers.empty()) return answers;
    if (auto answers = sampletrade::Answers(p); !answers.empty()) return answers;
    if (auto answers = sampleranks::Answers(p); !answers.empty()) return answers;
    if (auto answers = samplefamilyinvite::Answers(p); !answers.empty()) return answers;
    if (auto answers = sampledoubleexp::Answers(p); !answers.empty()) return answers;
    if (auto answers = sampleservers::Answers(p); !answers.empty()) return answers;
    // The resource configuration (800) answered with its text (801); a generic request (5122)
    // logged with its logic, type, first number and first text (the record's last field).
    if (p.msgid == DYNRES_MSGID_CFG_PULL_REQ) {
      DYNRES_CFG_PULL_RSP answer{};
      const char text[] = "ferry=dawn";
      answer.file_size = int32_t(sizeof text - 1);
      std::memcpy(answer.resource, text, sizeof text - 1);
      std::printf("sample_server: the resource configuration (801) answers %d\n", p.msgid);
      std::fflush(stdout);
      return {serverpkt::Merged({{DYNRES_MSGID_CFG_PULL_RSP, serverpkt::BodyOf(answer)}})};
    }
    // A generic request's length as it came packed (its counts bound its lists).
    if (p.msgid == SC_MSGID_GENERIC_GSC_REQ) {
      std::printf("sample_server: generic request (5122) of %d packed bytes\n", int(p.tlen));
      std::fflush(stdout);
    }
    if (p.msgid == SC_MSGID_GENERIC_GSC_REQ) {
      SC_GENERIC_CHANNEL req{};
      std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
      std::printf("sample_server: generic request (5122) logic %d type %d number %d of %d text %.31s of %d\n",
                  req.logic_id, req.msg_data.msg_type, req.msg_data.int_data[0], req.msg_data.int_count,
                  req.msg_data.str_data[0].str, req.msg_data.str_count);
      std::fflush(stdout);
      return {};
    }
    if (p.msgid == CAPITOL_WAR_MSGID_SYNC_ALL_REQ) {
      capitolsAsked = true;
      return {};
    }
    if (p.msgid == CAPITOL_WAR_MSGID_INVITE_REQ) {
      // The capitol invite form's request (its 36 bytes lead the host body), logged byte by
      // byte; not answered.
      constexpr size_t kInviteBytes = 36;
      std::string bytes;
      char pair[3];
      for (size_t i = 0; i < std::min(p.body.size(), kInviteBytes); ++i) {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(uint8_t(p.body[i])));
        bytes += pair;
      }
      int32_t kind = 0;
      if (p.body.size() >= 4) std::memcpy(&kind, p.body.data(), 4);
      std::printf("sample_server: %s 14002 bytes=%s\n", kind == 3 ? "capitol invitation answer" : "capitol invite",
                  bytes.c_str());
      std::fflush(stdout);
      return {};
    }
    if (p.msgid == FORT_MSGID_EMPLOY_NPC_REQ && p.body.size() >= 16) {
      // The post list's hire (the fort, the post's NPC and its point): logged, answered with success.
      int32_t v[4] = {};
      std::memcpy(v, p.body.data(), sizeof v);
      std::printf("sample_server: fort hire 13132 fort %d npc %d at %d,%d\n", v[0], v[1], v[2], v[3]);
      std::fflush(stdout);
      FORT_EMPLOY_NPC_RSP hired{};
      hired._fort_id = v[0];
      hired._tid = v[1];
      hired._x = v[2];
      hired._y = v[3];
      return {serverpkt::Merged({{FORT_MSGID_EMPLOY_NPC_RSP, serverpkt::BodyOf(hired)}})};
    }
    if (p.msgid == SCENE_MSGID_LEAVE_INSTANCE_BY_NPC_REQ) {
      // The leave question's confirmation (the NPC and the function lead the body); logged, not answered.
      int32_t func = 0;
      if (p.body.size() >= 12) std::memcpy(&func, p.body.data() + 8, 4);
      std::printf("sample_server: leave instance by npc 2121 function %d\n", func);
      std::fflush(stdout);
      return {};
    }
    if (int32_t op = 0; sampletower::IsChoiceRequest(p, &op)) {
      if (op == 3 && towerRetryFails && towerRetriedAt < 0.0) towerRetriedAt = Now();
      // The dialog is answered for good: given up, or challenged again where that does not fail.
      if ((op == 4 || (op == 3 && !towerRetryFails)) && towerAnsweredAt < 0.0) towerAnsweredAt = Now();
      return {};
    }
    if (sampletower::IsEnterRequest(p)) {
      towerEnteredAt = Now();
      std::printf("sample_server: the tower record, its level's start and the entries (14601) answer it\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_MSGID_TTT, sampletower::InitBody()},
                                 {SCENE_MSGID_TTT, sampletower::StartBody()},
                                 {SCENE_MSGID_TTT, sampletower::EnterCountsBody(2)}})};
    }
    if (p.msgid == FAMILY_MSGID_EVENT_LIST_REQ) {
      // The record's four bytes (the unpacked body is the family messages' whole union).
      std::printf("sample_server: family event list request bytes ");
      for (size_t i = 0; i < 4 && i < p.body.size(); ++i) std::printf("%02x", unsigned(p.body[i]));
      std::printf("\n");
      std::printf("sample_server: the family's five events (9539) answer it\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{FAMILY_MSGID_EVENT_LIST_RSP, FamilyEventListBody()}})};
    }
    if (p.msgid == FAMILY_MSGID_MINI_INFO_REQ) {
      // The 16-byte name, then the callback value's low half (the body holds the family messages' union).
      uint32_t flag = 0;
      if (p.body.size() >= 20) std::memcpy(&flag, p.body.data() + 16, 4);
      std::printf("sample_server: family summary request flag %u\n", flag);
      std::printf("sample_server: the sample family's summary, one fort and two buildings (9523), answers it\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{FAMILY_MSGID_MINI_INFO_RSP, FamilyMiniInfoBody()}})};
    }
    if (p.msgid == FAMILY_MSGID_TOURNAMENT_GET_INFO_REQ) {
      std::printf("sample_server: the fort tournament's sign list of two families (9639) answers it\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{FAMILY_MSGID_TOURNAMENT_GET_INFO_RSP, TournamentSignListBody()}})};
    }
    if (p.msgid == FAMILY_MSGID_SEARCH_REQ) {
      // The 184-byte search record: page, filter count, the first filter, sort count, sorts, order.
      auto at = [&p](size_t offset) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && offset + i < p.body.size(); ++i) v |= uint32_t(p.body[offset + i]) << (8 * i);
        return v;
      };
      std::printf("sample_server: family search page %u filters %u (kind %u value %u) sorts %u (%u %u) ascending %u\n",
                  at(0), at(4), at(8), at(12), at(168), at(172), at(176), at(180));
      std::printf("sample_server: a search page of 15 families (9522) answers it\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{FAMILY_MSGID_SEARCH_RSP, FamilySearchBody()}})};
    }
    if (p.msgid == FAMILY_MSGID_UPDATE_NOTICE_REQ) {
      // The notices' record (the host body holds the family messages' union): its size and the
      // two texts; not answered.
      FAMILY_UPDATE_NOTICE_REQ notice{};
      const size_t size = std::min(p.body.size(), sizeof notice);
      std::memcpy(&notice, p.body.data(), size);
      std::printf("sample_server: family notice 9618 (%zu bytes) public=%s private=%s\n", size,
                  HexOf(notice.public_notice, strnlen(notice.public_notice, sizeof notice.public_notice)).c_str(),
                  HexOf(notice.private_notice, strnlen(notice.private_notice, sizeof notice.private_notice)).c_str());
      std::fflush(stdout);
      return {};
    }
    if (p.msgid == SCENE_STORE_MSGID_RES_PULL_REQ) {
      if (mallArchive.empty()) return {};
      std::printf("sample_server: the mall archive is sent\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SCENE_STORE_MSGID_RES_PULL_RSP, MallArchiveBody(mallArchive)}})};
    }
    if (p.msgid == AMI_REQ_COMPLETE) {
      uint16_t id = 0;
      std::memcpy(&id, p.body.data(), std::min(p.body.size(), sizeof id));
      std::printf("sample_server: achievement %u completion asked\n", unsigned(id));
      std::fflush(stdout);
      if (id == uint16_t(rbin::kSampleAchvThreeKills)) {
        RSP_ACHV_COMPLETE answer{};
        answer.achv_id = id;
        answer.timestamp = uint32_t(std::time(nullptr));
        return {serverpkt::Merged({{AMI_RSP_COMPLETE, serverpkt::BodyOf(answer)}})};
      }
      // After the first answer the role makes a third kill.
      std::vector<serverpkt::Message> reply = AchvCompleteMessages(id);
      if (!killSent.exchange(true)) {
        std::printf("sample_server: a third kill is counted\n");
        std::fflush(stdout);
        reply.push_back({STT_RSP_CHANGE, StatisticChangeBody()});
      }
      return {serverpkt::Merged(reply)};
    }
    if (p.msgid == LOGIN_MSGID_UISET_ACTOR_UP && p.body.size() >= uiset_actor_layout::kSize) {
      // The role's option bytes as the client keeps them: "index=value" of the bytes in use.
      std::string options;
      for (size_t i = 0; i < uiset_actor_layout::kRoleOptionCount; ++i) {
        const uint8_t byte = p.body[uiset_actor_layout::kRoleOptions + i];
        if (byte) options += " " + std::to_string(i) + "=" + std::to_string(int(byte ^ uiset_actor_layout::kRoleOptionMask));
      }
      std::printf("sample_server: the settings block is uploaded, role options:%s\n", options.empty() ? " none" : options.c_str());
      std::fflush(stdout);
    }
    if (p.msgid == LOGIN_MSGID_UISET_ACTOR_UP && !lateSpellSent.exchange(true)) {
      std::printf("sample_server: the late spell is taught\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{SYNC_SPELL_LEARN_ALL, LearnedBody(true)}})};
    }
    if (p.msgid == RLT_MSGID_SHOW_PLAYER_INFOMATION_REQ) {
      serverpkt::Bytes answer = AnswerDetailQuery(p.body);
      std::printf("sample_server: the details are answered (4671)\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{RLT_MSGID_SHOW_PLAYER_INFOMATION_RSP, std::move(answer)}})};
    }
    if (p.msgid == REQ_SPELL_CAST && p.body.size() >= 12) {
      uint32_t spell = 0;
      uint64_t serial = 0;
      std::memcpy(&spell, p.body.data(), 4);
      std::memcpy(&serial, p.body.data() + 4, 8);
      const uint64_t instance = kOwnCastInstance + ownCasts++;
      ownCastSpell = spell;
      ownCastInstance = instance;
      ownCastEndAt = Now() + kOwnCastMs / 1000.0;
      std::printf("sample_server: the cast of spell %u starts (%u ms)\n", spell, kOwnCastMs);
      std::vector<serverpkt::Message> reply = {{RSP_SPELL_CAST_EVENT, OwnCastStartBody(spell, serial, instance)}};
      if (monsterSent && !monsterStruck.exchange(true)) {
        reply.push_back({SCENE_MSGID_ACTOR_GAIN_EXP, MonsterExpBody()});
        monsterDiesAt = Now() + kMonsterDeathDelay;
        std::printf("sample_server: the blow kills the monster: its experience (2104) is sent\n");
      }
      std::fflush(stdout);
      return {serverpkt::Merged(reply)};
    }
    if (p.msgid == SCENE_MSGID_WATCH_ACTOR_INFO_REQ) {
      LOGIN_ACTOR_INFO entered{};
      bool found = false;
      {
        std::lock_guard<std::mutex> lock(rolesLock);
        for (const LOGIN_ACTOR_INFO& r : roles)
          if (r.actor_id == chosenRole.load()) entered = r, found = true;
      }
      return {serverpkt::Merged({{SCENE_MSGID_WATCH_ACTOR_INFO_RSP, WatchAnswerBody(p.body, found ? &entered : nullptr)}})};
    }
    if (p.msgid == TEAM_MSGID_INVITE_ACTOR_ENTER_REQ) {
      // The invitation record (the host body holds the message union): the inviter's id and the
      // name, logged with every byte; accepted.
      INVITE_ACTOR_ENTER_TEAM_REQ invite{};
      const size_t size = std::min(p.body.size(), sizeof invite);
      std::memcpy(&invite, p.body.data(), size);
      std::string bytes;
      char pair[3];
      for (size_t i = 0; i < size; ++i) {
        const uint8_t b = p.body[i];
        std::snprintf(pair, sizeof pair, "%02x", unsigned(b));
        bytes += pair;
      }
      std::printf("sample_server: team invitation 9083 (%zu bytes) inviter=%llu name=%s bytes=%s\n", size,
                  (unsigned long long)invite.actor_id,
                  HexOf(reinterpret_cast<const char*>(invite.target_name), sizeof invite.target_name).c_str(),
                  bytes.c_str());
      std::fflush(stdout);
      INVITE_ACTOR_ENTER_TEAM_RSP answer{};
      answer.ret = 0;
      answer.actor_id = invite.actor_id;
      std::memcpy(answer.target_name, invite.target_name, sizeof answer.target_name - 1);
      answer.team_id = kTeamId;
      std::printf("sample_server: the mate invites the role to a voice chat (15911)\n");
      std::fflush(stdout);
      return {serverpkt::Merged({{TEAM_MSGID_INVITE_ACTOR_ENTER_RSP, serverpkt::BodyOf(answer)},
                                 {PZTALK_INVITATION_JOIN_REQ_MSGID, VoiceInvitationBody()}})};
    }
    if (p.msgid == RLT_MSGID_ADD_FRIEND_REQ) {
      // The scripts' friend request: answered (4611) with the name asked for, then a new mail's
      // notice (5301) and a family's sign-up for the sample fort (13185).
      RLT_ADD_FRIEND_REQ request{};
      std::memcpy(&request, p.body.data(), std::min(p.body.size(), sizeof request));
      RLT_RESPONSE_ADD_FRIEND_RSP answer{};
      answer.ret = 0;
      answer.actor_id = request.actor_id;
      std::memcpy(answer.target_name, request.target_name, sizeof answer.target_name - 1);
      MAIL_NOTIFY mail{};
      mail.type = 1;
      mail.actor_id = request.actor_id;
      mail.mail_id = kSampleMailId;
      FORT_NOTIFY_EVENT fort{};
      fort.fort_id = rbin::kSampleFortId;
      fort.event_type = 1;
      std::printf("sample_server: friend request 4603 name=%s answered (4611), a mail notice (5301) and a fort event (13185) follow\n",
                  HexOf(reinterpret_cast<const char*>(request.target_name), sizeof request.target_name).c_str());
      std::fflush(stdout);
      return {serverpkt::Merged({{RLT_MSGID_RESPONSE_ADD_FRIEND_RSP, serverpkt::BodyOf(answer)},
                                 {MAIL_MSGID_NOTIFY, serverpkt::BodyOf(mail)},
                                 {FORT_MSGID_FORT_NOTIFY_EVENT, serverpkt::BodyOf(fort)}})};
    }
    if (p.msgid == PZTALK_INVITATION_JOIN_RSP_MSGID) {
      uint64_t key = 0, inviter = 0;
      if (p.body.size() >= 8) std::memcpy(&key, p.body.data(), 8);
      if (p.body.size() >= 16) std::memcpy(&inviter, p.body.data() + 8, 8);
      const int refuse = p.body.size() >= 17 ? p.body[16] : -1;
      std::printf("sample_server: voice chat answer 15913 key=%llu inviter=%llu refuse=%d\n", (unsigned long long)key,
                  (unsigned long long)inviter, refuse);
      std::fflush(stdout);
      return {};
    }
    if (p.msgid == TEAM_MSGID_ASK_MEMBER_FOLLOW_RSP) {
      int32_t answer = -2;
      if (p.body.size() >= 4) std::memcpy(&answer, p.body.data(), 4);
      std::printf("sample_server: the follow question is answered (9382): answer %d\n", answer);
      std::fflush(stdout);
      if (answer == 0) followAgreed = true;
      else followStopped = true;
      return {};
    }
    // The role stops following (9412): her own stop is told back (9431).
    if (p.msgid == TEAM_MSGID_MEMBER_STOP_FOLLOW) {
      TEAM_BC_MEMBER_STOP_FOLLOW stop{};
      if (p.body.size() >= 8) std::memcpy(&stop.actor_id, p.body.data(), 8);
      stop.team_id = kTeamId;
      const bool following = team && followAgreed && !followStopped.exchange(true);
      std::printf("sample_server: the role stops following (9412)%s\n", following ? "" : " without a follow");
      std::fflush(stdout);
      return {serverpkt::Merged({{TEAM_MSGID_BC_MEMBER_STOP_FOLLOW, serverpkt::BodyOf(stop)}, FollowSync(false)})};
    }
    if (p.msgid == TEAM_PLATFORM_MSGID_ENTER_REQ) {
      std::printf("sample_server: the team platform sign-up is answered\n");
      std::fflush(stdout);
      return {serverpkt::Merged(TeamPlatformAnswers(p.body))};
    }
    if (p.msgid == LOGIN_MSGID_CREATE_ACTOR) {
      CREATE_ACTOR create{};
      std::memcpy(&create, p.body.data(), std::min(p.body.size(), sizeof create));
      CREATE_ACTOR_RSP answer{};
      {
        std::lock_guard<std::mutex> lock(rolesLock);
        if (roles.size() >= 8) {
          answer.ret = 1;
        } else {
          // The first role of an empty account is the sample role, so the world knows it.
          LOGIN_ACTOR_INFO& role = answer.info;
          role.actor_id = roles.empty() ? kRoleId : kRoleId + 100 + roles.size();
          std::memcpy(role.name, create.name, sizeof role.name - 1);
          role.actor_model = create.actor_model;
          role.career = create.career;
          role.level = 1;
          role.map = kMap;
          role.alive = 1;
          role.lastlogin = 6000;
          WearSampleWeapon(role);
          roles.push_back(role);
        }
      }
      std::printf("sample_server: create name=%s career=%d gender=%d face=%d head=%d equipment=%d -> %d\n",
                  HexOf(create.name, sizeof create.name).c_str(), create.career, create.actor_model.gender,
                  create.actor_model.face, create.actor_model.head, create.new_equipment, answer.ret);
      std::fflush(stdout);
      return {serverpkt::Merged({{LOGIN_MSGID_CREATE_ACTOR_RSP, serverpkt::BodyOf(answer)}})};
    }
    if (p.msgid == LOGIN_MSGID_DELETE_ACTOR) {
      DELETE_ACTOR request{};
      std::memcpy(&request, p.body.data(), std::min(p.body.size(), sizeof request));
      DELETE_ACTOR_RSP answer{};
      answer.actor_id = request.actor_id;
      answer.is_real_deleted = 1;
      {
        std::lock_guard<std::mutex> lock(rolesLock);
        const auto found = std::find_if(roles.begin(), roles.end(),
                                        [&](const LOGIN_ACTOR_INFO& r) { return r.actor_id == request.actor_id; });
        if (found != roles.end()) roles.erase(found);
        else answer.ret = 1;
      }
      std::printf("sample_server: delete %llu -> %d\n", (unsigned long long)request.actor_id, answer.ret);
      std::fflush(stdout);
      return {serverpkt::Merged({{LOGIN_MSGID_DELETE_ACTOR_RSP, serverpkt::BodyOf(answer)}})};
    }
    if (p.msgid == LOGIN_MSGID_RENAME_ACTOR_REQ) {
      LOGIN_RENAME_ACTOR_REQ request{};
      std::memcpy(&request, p.body.data(), std::min(p.body.size(), sizeof request));
      LOGIN_RENAME_ACTOR_RSP answer{};
      answer.actor_rid = request.actor_rid;
      std::memcpy(answer.actor_name, request.actor_name, sizeof answer.actor_name - 1);
      {
        std::lock_guard<std::mutex> lock(rolesLock);
        answer.ret = 1;
        for (LOGIN_ACTOR_INFO& r : roles)
          if (r.actor_id == request.actor_rid) {
            std::memset(r.name, 0, sizeof r.name);
            std::memcpy(r.name, answer.actor_name, sizeof r.name - 1);
            answer.ret = 0;
          }
      }
      std::printf("sample_server: rename %llu -> %d\n", (unsigned long long)request.actor_rid, answer.ret);
      std::fflush(stdout);
      return {serverpkt::Merged({{LOGIN_MSGID_RENAME_ACTOR_RSP, serverpkt::BodyOf(answer)}})};
    }
    if (p.msgid == LOGIN_MSGID_ENTER_GAME) {
      uint64_t id = 0;
      if (p.body.size() >= 12) std::memcpy(&id, p.body.data() + 4, sizeof id);
      chosenRole = id;
      std::printf("sample_server: enter game asked for %llu\n", (unsigned long long)id);
      std::fflush(stdout);
      return {};
    }
    if (p.msgid == LOGIN_MSGID_ACTOR_ENTER_SCENE) {
      sceneAsked = true;
      return {};
    }
    if (p.msgid != LOGIN_MSGID_LOGIN_WORLD) return {};
    LOGIN_WORLD login{};
    std::memcpy(&login, p.body.data(), std::min(p.body.size(), sizeof login));
    loginUser = login.user_id;
    ++loginsAsked;
    return {};
  });
  std::printf("sample_server: listening on %s\n", server.Address().c_str());
  std::fflush(stdout);
  bool entered = false;
  bool questsSent = false;
  bool spellSent = noCast;  // --no-cast: the NPC never casts
  bool monsterBriefSent = false;
  double mateAt = 0.0;
  bool mateLeft = false;
  bool viewListSent = false;
  bool applied = false;
  int followSends = 0;
  bool followAsked = false;
  double followAgreedAt = 0.0;
  bool transferSent = false;
  double npcAgainAt = -1.0;  // the sample NPC's brief after a transfer, once due
  bool titleGained = false;
  int campStep = 0;
  int pushStep = 0;
  int buffStep = 0;
  bool betterSword = false;
  double chatAt = 0.0;
  bool dealCancelled = false;
  double dealCancelledAt = 0.0;
  bool towerSent = false;
  bool noticeSent = false;
  bool itemsSent = false;
  bool workshopSent = false;
  SCENE_ENTER_RSP scene{};
  double enteredAt = 0.0;
  int carriageStep = 0;  // 1: its place sent, 2: its load too
  bool hdbzSent = false;
  bool portalSent = false;
  bool deathSent = false;
  int32_t fortWarSends = 0;
  int32_t arenaStep = 0;  // 1: signed up, 2: the fight round sent
  bool capitolsSent = false;
  bool capitolWarSent = false;
  bool capitolInvitationSent = false;
  bool fortPanelsSent = false;
  bool fortHireSent = false;
  bool breedEndSent = false;
  bool farmCueSent = false;
  bool ferryTitleSent = false;
  bool craftTreeCueSent = false;
  bool qszSent = false;
  bool qszComboSent = false;
  double qszAt = 0;
  bool towerResultSent = false;
  bool towerRetryFailed = false;
  bool worldSystemsSent = false;  // the memory gate's sync and the drift bottle
  bool gmBagSent = false;         // the GM's bag view on its step word
  bool mateOffline = false;       // the mate's offline state on its step word
  bool friendAsked = false;       // the mate's friend request on its step word
  bool pictureSent = false;       // the picture check of --verify
  bool mailNoticed = false;       // the new mail's notice on its step word
  bool dealInvited = false;       // the mate's trade invitation on its step word
  bool craftSynced = false;       // the live-skill sync
  bool equipLinkSent = false;     // the mate's chat line linking his sword
  bool questCounted = false;      // the quest information again, the sample quest counted today
  bool familyInvited = false;     // the family invitation of --family-invite
  double carriageAt = 0.0;
  double closeNoticedAt = -1.0;   // the server close's notice, until it is called off
  bool closeCalledOff = false;
  double probedAt = -1.0;
  bool sawLogin = false;
  int greetStep = greet ? 0 : 2;
  while (!g_stop) {
    usleep(50000);
    if (loginsAsked.load() > loginsAnswered && Now() >= queueAt && (queueStep < 2 || !steps.Held() || steps.Said("login"))) {
      if (queueStep < 2) {
        // Place 12 with a wait of 61 s, then place 3 with 60 s: 2 and 1 minutes on the screen.
        const bool sent = queueStep == 0 ? server.SendQueue(12, 0, 61) : server.SendQueue(3, 0, 60);
        std::printf("sample_server: %s\n", sent ? "a login queue report is sent" : "no client for the queue report");
      } else {
        const serverpkt::Bytes timeSetUp = TimeSetUpBody();
        serverpkt::Bytes list;
        {
          std::lock_guard<std::mutex> lock(rolesLock);
          list = LoginAnswerBody(loginUser, roles, ClientSeconds());
        }
        const bool sent = server.SendData(serverpkt::Merged({{SYSTEM_MSGID_TIME_SYN_CMD, timeSetUp},
                                                             {LOGIN_MSGID_LOGIN_WORLD_RSP, list},
                                                             {LOGIN_MSGID_UISET_ACCOUNT_DOWN, HotKeysBody()},
                                                             {SEC_PASSWD_MSGID_QUERY_RSP,
                                                              samplepassport::QueryAnswer(1, passportState.load(), 0)}}));
        std::printf("sample_server: %s\n", sent ? "the login is answered" : "no client for the login answer");
        if (sent) std::printf("sample_server: the account's hot keys are sent (154)\n");
        loggedIn = true;
        loginsAnswered = loginsAsked.load();
      }
      std::fflush(stdout);
      queueStep = queueStep < 2 ? queueStep + 1 : 0;
      queueAt = Now() + queuePace;
    }
    if (!sawLogin && loggedIn) sawLogin = true;
    if (entered && !questsSent && Now() - enteredAt >= kQuestDelay) {
      questsSent = true;
      // With the quest information: a common failure notice of the sample game-text table's code
      // and the brief list naming the sample NPC.
      SCENE_COMMON_FAIL_TIPS tips{};
      tips.error_code = kFailTipsCode;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_QUEST_INFO, QuestInfoBody()},
                                                           {STT_RSP_INIT, StatisticInitBody()},
                                                           {AMI_RSP_INIT_ACHV, AchvInitBody()},
                                                           {SCENE_MSGID_COMMON_FAIL_TIPS, serverpkt::BodyOf(tips)},
                                                           {SCENE_MSGID_ACTOR_GAIN_EXP, GainExpBody()},
                                                           {SYNC_ACTOR_CD, CooldownsBody()},
                                                           {SCENE_MSGID_BC_SPLIT_ACTOR_STATE, RoleStateBody()},
                                                           {SCENE_MSGID_OBJECT_INFO_RSP, SampleNpcBrief(sprite)},
                                                           {SCENE_MSGID_OBJECT_INFO_RSP,
                                                            viewsync::ActorBrief(kMapGroup, {{kMateId, kMateCellX, kMateCellY, 200, 1}})},
                                                           {SCENE_MSGID_OBJECT_INFO_RSP, viewsync::EntityFull(kMapGroup, {SampleMoneyDrop()}, 23)},
                                                           {TODOLIST_MSGID_LIST_SYNC, sampletodo::ListBody()},
                                                           {TODOLIST_MSGID_POINT_SYNC, sampletodo::PointBody()}}));
      std::printf("sample_server: %s\n", sent ? "the quest information is sent" : "no client for the quest information");
      if (sent) std::printf("sample_server: a money drop of %llu lands beside the role\n", (unsigned long long)kMoneyDropAmount);
      std::fflush(stdout);
    }
    // The ferryman's greeting and the broadcast, then the mate's share of the follow-up quest.
    if (const double npcAt = npcAnsweredAt;
        entered && greetStep < 2 && npcAt >= 0.0 &&
        (holdGreet ? steps.Said(greetStep == 0 ? "greet" : "share") : Now() - npcAt >= (greetStep == 0 ? 2.0 : 10.0))) {
      const bool sent =
          greetStep == 0
              ? server.SendData(serverpkt::Merged({{SCENE_MSGID_CHATMSG_DOWN, samplescene::GreetingLine(kNpcId, kNpcName)},
                                                   {SCENE_MSGID_TEXT_MESSAGE, samplescene::BroadcastText()}}))
              : server.SendData(serverpkt::Merged(
                    {{QMI_REQ_SHARE_OPEN, samplescene::ShareOffer(kMateId, rbin::kSampleFollowUpQuestId)}}));
      if (sent)
        std::printf("sample_server: %s\n", greetStep == 0 ? "the ferryman greets the role; the ferry's broadcast"
                                                         : "the mate shares the follow-up quest");
      std::fflush(stdout);
      ++greetStep;
    }
    // The cast follows the NPC's full record by a second, so the client knows its caster.
    const double npcAt = npcAnsweredAt;
    if (entered && !spellSent && Now() - enteredAt >= kSpellDelay && npcAt >= 0.0 && Now() - npcAt >= 1.0 &&
        (!holdCast || steps.Said("cast"))) {
      spellSent = true;
      // The role's battle-soul gauge comes just before the cast.
      const bool sent = server.SendData(
          serverpkt::Merged({{E_CBE_SYNC, SoulGaugeBody()}, {BCMSG_SPELL_CAST_EVENT, NpcCastBody()}}));
      if (sent) std::printf("sample_server: the role's battle-soul gauge: 30 + 20 souls of a threshold 50\n");
      std::printf("sample_server: %s\n", sent ? "the NPC casts spell 1001 at the role" : "no client for the NPC's cast");
      std::fflush(stdout);
    }
    if (g_monster && npcAt >= 0.0 && !monsterBriefSent) {
      monsterBriefSent = true;
      const bool sent = server.SendData(
          serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::NpcBrief(kMapGroup, {kMonsterId})}}));
      std::printf("sample_server: %s\n", sent ? "a monster stands beside the spawn point" : "no client for the monster");
      std::fflush(stdout);
    }
    if (const double diesAt = monsterDiesAt; diesAt > 0.0 && Now() >= diesAt) {
      monsterDiesAt = 0.0;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_BC_UNIT_DEAD, MonsterDeadBody()}}));
      std::printf("sample_server: %s\n", sent ? "the monster dies (2069)" : "no client for the monster's death");
      std::fflush(stdout);
    }
    if (const double castEnd = ownCastEndAt; castEnd > 0.0 && (steps.Held() ? steps.Said("cast-end") : Now() >= castEnd)) {
      ownCastEndAt = 0.0;
      const bool sent = server.SendData(serverpkt::Merged({{RSP_SPELL_CAST_EVENT, OwnCastEndBody(ownCastSpell, ownCastInstance)}}));
      std::printf("sample_server: %s\n", sent ? "the role's cast finishes" : "no client for the cast's end");
      std::fflush(stdout);
    }
    // --view-list: the NPCs in view without the ferryman, with the newcomer (one part, serial 1).
    if (g_viewList && !viewListSent && npcAt >= 0.0 && Now() - npcAt >= kViewListDelay) {
      viewListSent = true;
      const bool sent = server.SendData(
          serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::ViewPage(kMapGroup, 202, 1, 1, 0, {kNewcomerId})}}));
      std::printf("sample_server: %s\n", sent ? "the NPC view list leaves out the ferryman and names the newcomer"
                                              : "no client for the NPC view list");
      std::fflush(stdout);
    }
    if (mateSent && mateAt == 0.0) mateAt = Now();
    if (mateAt > 0.0 && !mateLeft && (steps.Held() ? steps.Said("mate-leave") : Now() - mateAt >= kMateStay)) {
      mateLeft = true;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::Leave(kMapGroup, 24, {kMateId})}}));
      std::printf("sample_server: %s\n", sent ? "the mate leaves view" : "no client for the mate's leave");
      std::fflush(stdout);
    }
    if (carriage && entered && carriageStep == 0 && (steps.Held() ? steps.Said("carriage") : Now() - enteredAt >= kCarriageDelay)) {
      carriageStep = 1;
      carriageAt = Now();
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, viewsync::EntityFull(kMapGroup, {SampleCarriage()}, 23)},
                                                           {SC_MSGID_COC_INFO, CarriagePointBody()}}));
      std::printf("sample_server: %s\n", sent ? "the carriage's place (5111) is sent" : "no client for the carriage");
      std::fflush(stdout);
    }
    // A second later (the client has placed the carriage's arrow by then), its load.
    if (carriageStep == 1 && Now() - carriageAt >= 1.0) {
      carriageStep = 2;
      const bool sent = server.SendData(serverpkt::Merged({{QMI_NOTIFY_COC_HORSE_STATUS, CarriageLoadBody()}}));
      std::printf("sample_server: %s\n", sent ? "the carriage's load 1/3 (7351) is sent" : "no client for the carriage's load");
      std::fflush(stdout);
    }
    if (g_revive && entered && !deathSent && Now() - enteredAt >= kCarriageDelay) {
      deathSent = true;
      const bool sent = server.SendData(serverpkt::Merged(RoleDeathMessages()));
      std::printf("sample_server: %s\n", sent ? "the role's death (2069) and its revive choice (2100) are sent"
                                             : "no client for the role's death");
      std::fflush(stdout);
    }
    if (portal && entered && !portalSent && (steps.Held() ? steps.Said("portal") : Now() - enteredAt >= kCarriageDelay)) {
      portalSent = true;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_TRANSFER_REGION_NOTIFY, PortalRegionBody()}}));
      std::printf("sample_server: %s\n", sent ? "the portal region (2032) is sent" : "no client for the portal region");
      std::fflush(stdout);
    }
    if (entered && !worldSystemsSent && Now() - enteredAt >= sampleworldsystems::kDelay) {
      worldSystemsSent = true;
      const bool sent = server.SendData(serverpkt::Merged(
          {{SCENE_MSGID_ST_INFO_SYNC, sampleworldsystems::GateSyncBody()},
           {DRIFTER_MSGID_OBTAIN_SYNC, sampleworldsystems::DrifterObtainBody(kMateId, kMateName)}}));
      std::printf("sample_server: %s\n", sent ? "the memory gate (2164) and a drift bottle (17203) are sent" : "no client for the gate");
      std::fflush(stdout);
    }
    if (entered && !craftSynced && (steps.Held() ? steps.Said("craft-sync") : Now() - enteredAt >= kCraftSyncDelay)) {
      craftSynced = true;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_CRAFT_SKILL_SYNC, sampleliveskills::SyncBody()}}));
      std::printf("sample_server: %s\n", sent ? "the live skills (2201) are sent" : "no client for the live skills");
      std::fflush(stdout);
    }
    if (entered && !equipLinkSent && steps.Held() && steps.Said(sampleequiplink::kStepWord)) {
      equipLinkSent = true;
      const bool sent = server.SendData(serverpkt::Merged({{CHAT_FORWARD_MSGID, sampleequiplink::ChatBody()}}));
      std::printf("sample_server: %s\n", sent ? "the mate's chat line links his sword (4912)" : "no client for the sword's link");
      std::fflush(stdout);
    }
    if (entered && questsSent && !questCounted &&
        (steps.Held() ? steps.Said("todo-count") : Now() - enteredAt >= kCraftSyncDelay + 2.0)) {
      questCounted = true;
      const bool sent = server.SendData(
          serverpkt::Merged({{SCENE_MSGID_QUEST_INFO, sampletodo::WithDailyCount(QuestInfoBody(), ClientSeconds())}}));
      std::printf("sample_server: %s\n", sent ? "the sample quest is counted today (7381)" : "no client for the daily count");
      std::fflush(stdout);
    }
    // With --steps, "mate-offline": the mate goes offline (9261: team id, his id, state 1; 0 is online).
    if (entered && !mateOffline && steps.Held() && steps.Said("mate-offline")) {
      mateOffline = true;
      serverpkt::Bytes b;
      PutLe(b, kTeamId, 8);
      PutLe(b, kMateId, 8);
      PutLe(b, uint32_t(1), 4);
      const bool sent = server.SendData(serverpkt::Merged({{TEAM_MSGID_BC_CHANGE_TEAM_MEMBER_ONLINE_STATE, b}}));
      std::printf("sample_server: %s\n", sent ? "the mate goes offline (9261)" : "no client for the mate's offline state");
      std::fflush(stdout);
    }
    if (entered && !gmBagSent && steps.Held() && steps.Said("seebag")) {
      gmBagSent = true;
      const bool sent = server.SendData(serverpkt::Merged(
          {{GM_MSGID_CMD_RSP, sampleworldsystems::GMSeeBagBody(sampleworld::kRoleId, kRoleName, GMBagBody())}}));
      std::printf("sample_server: %s\n", sent ? "the GM's bag view (4915) is sent" : "no client for the GM's bag view");
      std::fflush(stdout);
    }
    if (verify && entered && !pictureSent && (steps.Held() ? steps.Said("verify") : Now() - enteredAt >= kVerifyDelay)) {
      pictureSent = true;
      const bool sent = server.SendData(sampleverifycode::Picture());
      std::printf("sample_server: %s\n", sent ? "the verification picture (15803) is sent" : "no client for the picture");
      std::fflush(stdout);
    }
    if (familyInvite && entered && !familyInvited && Now() - enteredAt >= samplefamilyinvite::kDelay) {
      familyInvited = true;
      const bool sent = server.SendData(samplefamilyinvite::Notice());
      std::printf("sample_server: %s\n", sent ? "a family invitation (9567) is sent" : "no client for the family invitation");
      std::fflush(stdout);
    }
    if (entered && !mailNoticed && steps.Held() && steps.Said("mail")) {
      mailNoticed = samplemail::Open() = true;
      const bool sent = server.SendData(serverpkt::Merged({{MAIL_MSGID_NOTIFY, serverpkt::BodyOf(samplemail::NoticeBody())}}));
      std::printf("sample_server: %s\n", sent ? "a new mail's notice (5301) is sent" : "no client for the mail notice");
      std::fflush(stdout);
    }
    if (entered && !dealInvited && steps.Held() && steps.Said(sampletrade::kStepWord)) {
      dealInvited = true;
      const bool sent = server.SendData(serverpkt::Merged({{DLMSG_RSP_DEAL_EVENT, sampletrade::InviteBody()}}));
      std::printf("sample_server: %s\n", sent ? "the mate invites the role to trade (7721)" : "no client for the trade");
      std::fflush(stdout);
    }
    if (entered && !friendAsked && steps.Held() && steps.Said("befriend")) {
      friendAsked = true;
      const bool sent = server.SendData(serverpkt::Merged({{RLT_MSGID_TELL_ADD_FRIEND_REQ, samplerelations::FriendRequestBody()}}));
      std::printf("sample_server: %s\n", sent ? "the mate asks to be friends (4771)" : "no client for the friend request");
      std::fflush(stdout);
    }
    if (hdbz && entered && !hdbzSent && (steps.Held() ? steps.Said("hdbz") : Now() - enteredAt >= kCarriageDelay)) {
      hdbzSent = true;
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_HDBZ_SYNC, sampleinstance::HdbzAllMapsBody()}}));
      std::printf("sample_server: %s\n", sent ? "the treasure event's maps (5081) are sent" : "no client for the treasure maps");
      std::fflush(stdout);
    }
    if ((team || steps.Held()) && entered && fortWarSends < 2 &&
        (steps.Held() ? steps.Said(fortWarSends == 0 ? "fort-war" : "fort-war-end")
                      : Now() - enteredAt >= kFortWarDelay + fortWarSends * kFortWarLength)) {
      const bool start = fortWarSends++ == 0;
      std::vector<serverpkt::Message> war = {
          {FORT_MSGID_SYNC_WAR_INFO, FortWarStateBody(start ? 0 : 5, start ? 600 : 0)}};
      // At the word a family's sign-up for the sample fort (13185) comes with the start.
      FORT_NOTIFY_EVENT signUp{};
      signUp.fort_id = rbin::kSampleFortId;
      signUp.event_type = 1;
      if (start && steps.Held()) war.push_back({FORT_MSGID_FORT_NOTIFY_EVENT, serverpkt::BodyOf(signUp)});
      const bool sent = server.SendData(serverpkt::Merged(war));
      std::printf("sample_server: %s\n", !sent ? "no client for the fort war"
                                       : start ? (steps.Held() ? "the fort war starts (13141 state 0) with a sign-up (13185)"
                                                               : "the fort war starts (13141 state 0)")
                                               : "the fort war is over (13141 state 5)");
      std::fflush(stdout);
    }
    if (const double asked = towerEnteredAt; asked >= 0.0 && !towerResultSent &&
        (steps.Held() ? steps.Said("tower-result") : Now() - asked >= sampletower::kResultDelay)) {
      towerResultSent = true;
      const bool sent = server.SendData(serverpkt::Merged(
          {{SCENE_MSGID_TTT, sampletower::ResultBody()}, {SCENE_MSGID_TTT, sampletower::EnterCountsBody(2)}}));
      std::printf("sample_server: %s\n", sent ? "the tower level's result (14601: passed in 240 s) is sent"
                                              : "no client for the tower's result");
      std::fflush(stdout);
    }
    if (towerRetriedAt >= 0.0 && !towerRetryFailed) {
      towerRetryFailed = true;
      const uint32_t timeout = TowerTimeout();
      const bool sent = server.SendData(serverpkt::Merged(
          {{SCENE_MSGID_TTT, sampletower::FailBody(2)}, {SCENE_MSGID_TTT, TowerStartBody(timeout)}}));
      if (sent)
        std::printf("sample_server: the retried level fails again (14601: two of three, timeout %u)\n", timeout);
      else
        std::printf("sample_server: no client for the retried level\n");
      std::fflush(stdout);
    }
    // With --team the arena: the role's sign-up, then a fight round (SampleRanks.h).
    if (team && entered && arenaStep == 0 && Now() - enteredAt >= sampleranks::kDelay) {
      arenaStep = 1;
      const int32_t now = int32_t(ClientSeconds());
      const bool sent =
          server.SendData(serverpkt::Merged({{ARES_MSGID_SELF_SIGN_INFO_SYNC, sampleranks::SignUpBody(now)}}));
      std::printf("sample_server: %s\n", sent ? "the arena sign-up (15306) is sent" : "no client for the arena sign-up");
      std::fflush(stdout);
    }
    if (team && entered && arenaStep == 1 && Now() - enteredAt >= sampleranks::kDelay + sampleranks::kFightDelay) {
      arenaStep = 2;
      const bool sent = server.SendData(serverpkt::Merged(sampleranks::FightRound()));
      std::printf("sample_server: %s\n", sent ? "an arena fight round (5112: start, result) is sent" : "no client for the arena fight");
      std::fflush(stdout);
    }
    if (entered && capitolsAsked && !capitolsSent && steps.Held() && steps.Said("capitol-list")) {
      capitolsSent = true;
      const bool sent = server.SendData(serverpkt::Merged({{CAPITOL_WAR_MSGID_SYNC_ALL, CapitolListBody()}}));
      std::printf("sample_server: %s\n", sent ? "the capitol list (14065) is sent" : "no client for the capitol list");
      std::fflush(stdout);
    }
    if (entered && !capitolWarSent && steps.Held() && steps.Said("capitol-war")) {
      capitolWarSent = true;
      CAPITOL_WAR_SYNC_INFO sync{};
      sync.capitol_tid = kSampleCapitolTid;
      sync.map_id = uint32_t(rbin::kSampleMapId);
      sync.sync_type = 2;
      sync.sync_pkg.time.state = 1;
      sync.sync_pkg.time.time_left = kCapitolWarSeconds;
      const bool sent = server.SendData(serverpkt::Merged({{CAPITOL_WAR_MSGID_WAR_SYNC_INFO, serverpkt::BodyOf(sync)}}));
      std::printf("sample_server: %s\n", sent ? "the capitol war is on (14091: 600 s left)" : "no client for the capitol war");
      std::fflush(stdout);
    }
    // At the word "qsz" the role goes to the QSZ instance (SampleInstance.h).
    if (entered && !qszSent && steps.Held() && steps.Said("qsz")) {
      qszSent = true;
      qszAt = Now();
      const bool sent = server.SendData(wheelInstance.QszEntry(kRoleId).front());
      std::printf("sample_server: %s\n", sent ? "the role enters the QSZ instance: 2157, its ten minutes (2122) and its counter (5073)"
                                              : "no client for the QSZ instance");
      std::fflush(stdout);
    }
    // At the word "fort-panels" the sample fort's income (13101: three miners, 1200 gathered) and
    // its two posts (13121: a miner's post free, a second one hired) come; a hire request (13132)
    // is logged and answered with success (13131).
    if (entered && !fortPanelsSent && steps.Held() && steps.Said("fort-panels")) {
      fortPanelsSent = true;
      FORT_INCOME_RSP income{};
      income.fort_id = rbin::kSampleFortId;
      income.miner_count = kSampleFortMiners;
      income.income = kSampleFortIncome;
      FORT_EMPLOYEE_POINT_LIST posts{};
      posts.fort_id = rbin::kSampleFortId;
      posts.count = 2;
      for (int i = 0; i < 2; ++i) {
        posts.posts[i].npc_type = rbin::kSampleNpcTemplateId;
        posts.posts[i].x = kSampleFortPostCells[i][0] * 104 + 52;
        posts.posts[i].y = kSampleFortPostCells[i][1] * 104 + 52;
        posts.posts[i].employed = i;
      }
      const bool sent = server.SendData(serverpkt::Merged(
          {{FORT_MSGID_INCOME_RSP, serverpkt::BodyOf(income)}, {FORT_MSGID_EMPLOYEE_POINT_LIST, serverpkt::BodyOf(posts)}}));
      std::printf("sample_server: %s\n", sent ? "the fort's income (13101) and its two posts (13121) are sent"
                                              : "no client for the fort's panels");
      std::fflush(stdout);
    }
    // At the word "qsz-combo" (after "qsz") the QSZ instance counts 12 combos, its time left kept
    // (5051 HMG sync, type 2).
    if (entered && qszSent && !qszComboSent && steps.Held() && steps.Said("qsz-combo")) {
      qszComboSent = true;
      const int32_t left = std::max(0, sampleinstance::kQuietCountDown - int32_t(Now() - qszAt));
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_HMGSC_SYNC, sampleinstance::QszComboBody(left)}}));
      std::printf("sample_server: %s %d s left\n", sent ? "the QSZ instance counts 12 combos" : "no client for the combos", left);
      std::fflush(stdout);
    }
    // At the word "fort-hire" the sample map's notice 1 (5118): the sample script's cue for the
    // fort's hire box.
    if (entered && !fortHireSent && steps.Held() && steps.Said("fort-hire")) {
      fortHireSent = true;
      GTS_NOFIFY notice{};
      notice.map_id = rbin::kSampleMapId;
      notice.notice_id = 1;
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_GTS_NOTIFY, serverpkt::BodyOf(notice)}}));
      std::printf("sample_server: %s\n", sent ? "the sample map's notice 1 (5118) is sent" : "no client for the map's notice");
      std::fflush(stdout);
    }
    // At the word "breed-end" (with --mount) the breeding with the mate succeeds (14632, type 10).
    if (g_mount && entered && !breedEndSent && steps.Held() && steps.Said("breed-end")) {
      breedEndSent = true;
      const bool sent = server.SendData(serverpkt::Merged({{MOUNT_MSGID_EVENT, MountEventBody(10)}}));
      std::printf("sample_server: %s\n", sent ? "the breeding succeeds (14632)" : "no client for the breeding's end");
      std::fflush(stdout);
    }
    // At the word "farm" the sample map's notice 2 (5118): the sample script's cue to ask for the
    // role's own farm.
    if (entered && !farmCueSent && steps.Held() && steps.Said("farm")) {
      farmCueSent = true;
      GTS_NOFIFY notice{};
      notice.map_id = rbin::kSampleMapId;
      notice.notice_id = 2;
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_GTS_NOTIFY, serverpkt::BodyOf(notice)}}));
      std::printf("sample_server: %s\n", sent ? "the sample map's notice 2 (5118) is sent" : "no client for the farm's cue");
      std::fflush(stdout);
    }
    // At the word "ferry-title" the sample map's notice 27 (5118): the sample scripts' cue for the
    // titled ferry hand.
    if (entered && !ferryTitleSent && steps.Held() && steps.Said("ferry-title")) {
      ferryTitleSent = true;
      GTS_NOFIFY notice{};
      notice.map_id = rbin::kSampleMapId;
      notice.notice_id = 27;
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_GTS_NOTIFY, serverpkt::BodyOf(notice)}}));
      std::printf("sample_server: %s\n", sent ? "the sample map's notice 27 (5118) is sent" : "no client for the ferry hand's cue");
      std::fflush(stdout);
    }
    // At the word "craft-tree" the sample map's notice 3 (5118): the sample scripts' cue for the
    // craft form.
    if (entered && !craftTreeCueSent && steps.Held() && steps.Said("craft-tree")) {
      craftTreeCueSent = true;
      GTS_NOFIFY notice{};
      notice.map_id = rbin::kSampleMapId;
      notice.notice_id = 3;
      const bool sent = server.SendData(serverpkt::Merged({{SC_MSGID_GTS_NOTIFY, serverpkt::BodyOf(notice)}}));
      std::printf("sample_server: %s\n", sent ? "the sample map's notice 3 (5118) is sent" : "no client for the craft form's cue");
      std::fflush(stdout);
    }
    // At the word "capitol-invitation" 墨客 of 墨客盟 asks the role's family to defend the sample
    // capitol with them (14001, kind 2); the answer (14002, kind 3) is logged.
    if (entered && !capitolInvitationSent && steps.Held() && steps.Said("capitol-invitation")) {
      capitolInvitationSent = true;
      CAPITOL_WAR_INVITE_RSP_PKG invite{};
      invite.type = 2;
      CAPITOL_WAR_INVITE_NOTIFY& n = invite.data.notify;
      n.capitol_tid = kSampleCapitolTid;
      n.family_rid = samplefamilyinvite::kFamilyId;
      n.leader_rid = samplefamilyinvite::kInvitorId;
      std::snprintf(n.family_name, sizeof n.family_name, "%s", samplefamilyinvite::kFamilyName);
      std::snprintf(n.leader_name, sizeof n.leader_name, "%s", samplefamilyinvite::kInvitorName);
      const bool sent = server.SendData(serverpkt::Merged({{CAPITOL_WAR_MSGID_INVITE_RSP, serverpkt::BodyOf(invite)}}));
      std::printf("sample_server: %s\n", sent ? "a capitol invitation (14001 kind 2) is sent" : "no client for the capitol invitation");
      std::fflush(stdout);
    }
    if (team && entered && !applied && Now() - enteredAt >= kApplyDelay) {
      applied = true;
      const bool sent = server.SendData(serverpkt::Merged({{TEAM_MSGID_ACTOR_JOIN_TEAM_REQ, ApplicationBody()}}));
      std::printf("sample_server: %s\n", sent ? "a third player applies to the team" : "no client for the application");
      std::fflush(stdout);
    }
    // The follow question comes once the tower's dialog is answered, so that the boxes come in one
    // order and the question's seconds run while it shows.
    if (team && entered && !followAsked && Now() - enteredAt >= kFollowDelay && towerAnsweredAt >= 0.0 &&
        Now() - towerAnsweredAt >= kFollowAfterTower) {
      followAsked = true;
      const bool sent = server.SendData(serverpkt::Merged(FollowQuestion()));
      std::printf("sample_server: %s\n", sent ? "the mate leads and asks the role to follow him" : "no client for the follow question");
      std::fflush(stdout);
    }
    if (team && entered && followAgreed && !followStopped && followSends < 40 &&
        Now() - followAgreedAt >= double(followSends)) {
      if (followSends == 0) followAgreedAt = Now();
      const bool sent = server.SendData(serverpkt::Merged(FollowMessages(followSends == 0)));
      if (followSends == 0)
        std::printf("sample_server: %s\n", sent ? "the mate leads and the role follows him to 3728,3328"
                                                 : "no client for team follow");
      ++followSends;
      std::fflush(stdout);
    }
    // The mate's chat line, a notice naming him, and his trade: invited and opened, then cancelled.
    if (team && entered && chatAt == 0.0 && probedAt >= 0.0 && Now() - probedAt >= kChatDelay) {
      chatAt = Now();
      const bool sent = server.SendData(serverpkt::Merged({{CHAT_FORWARD_MSGID, MateChatBody()},
                                                           {SYSTEM_NOTICE_MSGID, MateNoticeBody()},
                                                           {DLMSG_RSP_DEAL_EVENT, DealEventBody(0)},
                                                           {DLMSG_RSP_DEAL_EVENT, DealEventBody(2)}}));
      std::printf("sample_server: %s\n", sent ? "the mate's chat line, a notice and his trade are sent" : "no client for the chat line");
      std::fflush(stdout);
    }
    if (chatAt > 0.0 && !dealCancelled && Now() - chatAt >= kDealCancelDelay) {
      dealCancelled = true;
      dealCancelledAt = Now();
      const bool sent = server.SendData(serverpkt::Merged({{DLMSG_RSP_DEAL_EVENT, DealEventBody(10)}}));
      std::printf("sample_server: %s\n", sent ? "the mate cancels the trade" : "no client for the trade's end");
      std::fflush(stdout);
    }
    if (dealCancelled && !towerSent && Now() - dealCancelledAt >= kTowerDelay) {
      towerSent = true;
      const uint32_t timeout = TowerTimeout();
      const bool sent = server.SendData(
          serverpkt::Merged({{SCENE_MSGID_TTT, TowerInitBody()}, {SCENE_MSGID_TTT, sampletower::FailBody()},
                             {SCENE_MSGID_TTT, TowerStartBody(timeout)}}));
      if (sent)
        std::printf("sample_server: the tower record and its level's failure are sent (timeout %u)\n", timeout);
      else
        std::printf("sample_server: no client for the tower\n");
      std::fflush(stdout);
    }
    // The camps and limits: the count limits, a blacklist closing gameplay 2 and the silent full
    // prestige sync of the sample camp; later a value that crosses a level.
    if (entered && campStep == 0 && Now() - enteredAt >= kCampDelay) {
      campStep = 1;
      COUNT_LIMIT_CLIENT_INFO limits{};
      limits.record_num = 4;
      limits.record[rbin::kSampleCountLimitId] = 2;
      BLACKLIST_SYNC blacklist{};
      blacklist.blacklist_type = 11;
      blacklist.id_num = 1;
      blacklist.id_lst[0] = 2;
      PRESTIGE_FULL_SYNC prestige{};
      prestige.prestige[rbin::kSampleCampId - 1].state = 1;
      prestige.prestige[rbin::kSampleCampId - 1].value = rbin::kSamplePrestigeFirst;
      prestige.prestige[rbin::kSampleCampId - 1].tmp_value = rbin::kSamplePrestigeFirst;
      prestige.prestige[rbin::kSampleFerryCampId - 1].state = 1;
      prestige.prestige[rbin::kSampleFerryCampId - 1].value = rbin::kSampleFerryPrestige;
      prestige.prestige[rbin::kSampleFerryCampId - 1].tmp_value = rbin::kSampleFerryPrestige;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_COUNT_LIMIT_FULL_SYNC, serverpkt::BodyOf(limits)},
                                                           {SCENE_MSGID_BLACKLIST, serverpkt::BodyOf(blacklist)},
                                                           {SCENE_MSGID_PRESTIGE_FULL_SYNC, serverpkt::BodyOf(prestige)}}));
      std::printf("sample_server: %s\n", sent ? "the count limits, the gameplay blacklist and the prestige are sent"
                                              : "no client for the camps");
      std::fflush(stdout);
    }
    if (entered && campStep == 1 && Now() - enteredAt >= kCampDelay + kCampStep) {
      campStep = 2;
      PRESTIGE_VALUE_SYNC value{};
      value.camp_idx = rbin::kSampleCampId;
      value.value = value.tmp_value = rbin::kSamplePrestigeLater;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_PRESTIGE_VALUE_SYNC, serverpkt::BodyOf(value)}}));
      std::printf("sample_server: %s\n", sent ? "the role's prestige crosses a level" : "no client for the prestige");
      std::fflush(stdout);
    }
    if (entered && !titleGained && Now() - enteredAt >= kTitleDelay) {
      titleGained = true;
      const uint8_t title = uint8_t(rbin::kSampleTitleGained);
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_NOTIFY_ACTOR_ACQUIRE_TITLE, serverpkt::Bytes{title}}}));
      std::printf("sample_server: %s\n", sent ? "the role acquires the second title" : "no client for the second title");
      std::fflush(stdout);
    }
    // The pushed message: its start with the default transfer's failure, then its end.
    if (entered && probedAt >= 0.0 && pushStep == 0 && Now() - probedAt >= kPushDelay) {
      pushStep = 1;
      MSGP_ADD add{};
      add.push_id = rbin::kSampleMessagePushId;
      add.left_time = kPushLeft;
      TP_ENTER_DEFAULT_NOTIFY transfer{};
      transfer.map_id = kMap;
      transfer.result = kPushFailCode;
      const bool sent = server.SendData(serverpkt::Merged({{MSGID_MSGP_ADD, serverpkt::BodyOf(add)},
                                                           {SCENE_MSGID_TP_ENTER_DEFAULT_NOTIFY, serverpkt::BodyOf(transfer)}}));
      std::printf("sample_server: %s\n", sent ? "the pushed message starts" : "no client for the pushed message");
      std::fflush(stdout);
    }
    if (entered && pushStep == 1 && Now() - probedAt >= kPushDelay + kPushStay) {
      pushStep = 2;
      MSGP_DEL del{};
      del.push_id = rbin::kSampleMessagePushId;
      const bool sent = server.SendData(serverpkt::Merged({{MSGID_MSGP_DEL, serverpkt::BodyOf(del)}}));
      std::printf("sample_server: %s\n", sent ? "the pushed message ends" : "no client for the pushed message's end");
      std::fflush(stdout);
    }
    if (entered && probed && probedAt < 0.0) probedAt = Now();
    // The server close counted down since the stall answer is called off before its end.
    if (samplestall::g_closeNoticed && closeNoticedAt < 0.0 && !closeCalledOff) closeNoticedAt = Now();
    if (closeNoticedAt >= 0.0 && !closeCalledOff && Now() - closeNoticedAt >= samplestall::kCloseCallOff) {
      closeCalledOff = true;
      const bool sent = server.SendData(serverpkt::Merged({{samplestall::kCloseServerNotify, serverpkt::Bytes(4, 0)}}));
      std::printf("sample_server: %s\n", sent ? "the server close is called off (251, 0 s)" : "no client for the close's call-off");
      std::fflush(stdout);
    }
    // The way back to the sample map brings its NPC into view again.
    for (const serverpkt::Bytes& packet : wheelInstance.Due(kRoleId, scene.info.base.actor_name, Now(), steps.Held(),
                                                            steps.Held() && steps.Said("wheel-end")))
      if (server.SendData(packet)) npcAgainAt = Now();
    if (entered && probedAt >= 0.0 && !noticeSent && Now() - probedAt >= kNoticeDelay) {
      noticeSent = true;
      SYSTEM_NOTICE_DATA notice{};
      std::snprintf(notice.notice, sizeof notice.notice, "%s", kSystemNotice);
      const bool sent = server.SendData(serverpkt::Merged(
          {{SCENE_MSGID_SYSTEM_NOTICE, serverpkt::BodyOf(notice)}, {SYSTEM_NOTICE_MSGID, KindThreeNoticeBody()}}));
      std::printf("sample_server: %s\n", sent ? "the system notice and a kind-3 notice are sent" : "no client for the system notice");
      std::fflush(stdout);
    }
    // The loot roll, the new stack and the PK answers (SampleItemMessages.h), eight seconds later:
    // the PK answer's kind-3 notice then follows the sample's own one on its lane well after the
    // frames that show that one alone.
    if (entered && probedAt >= 0.0 && !itemsSent && Now() - probedAt >= kNoticeDelay + 8.0) {
      itemsSent = true;
      const bool sent = server.SendData(serverpkt::Merged(sampleitems::ItemMessages(scene.info.base.actor_name)));
      std::printf("sample_server: %s\n", sent ? "a loot roll, a new bag stack and the PK answers are sent" : "no client for the item messages");
      std::fflush(stdout);
    }
    // A second later the acquired goods, the repair, the split and the role warehouse.
    if (entered && probedAt >= 0.0 && itemsSent && !workshopSent && Now() - probedAt >= kNoticeDelay + 9.0) {
      workshopSent = true;
      // Sent on the clock: once the keeper has answered, his warehouse stays the client's.
      const bool withWarehouse = !keeperOpened;
      const bool sent = server.SendData(serverpkt::Merged(sampleitems::WorkshopAndWarehouseMessages(withWarehouse)));
      std::printf("sample_server: %s\n", !sent           ? "no client for the workshop messages"
                                         : withWarehouse ? "acquired goods, a repair, a split and the warehouse are sent"
                                                         : "acquired goods, a repair and a split are sent (the keeper's warehouse stays)");
      std::fflush(stdout);
    }
    const bool buffDue = buffStep == 0 ? Now() - probedAt >= kBuffDelay
                                       : steps.Held() ? steps.Said("buff-remove") : Now() - probedAt >= kBuffDelay + kBuffStay;
    if (entered && probedAt >= 0.0 && buffStep < 2 && buffDue) {
      const bool sent = buffStep == 0 ? server.SendData(serverpkt::Merged({{SYNC_ADD_BUFF, AddBuffBody()}}))
                                      : server.SendData(serverpkt::Merged({{SYNC_DEL_BUFF, DelBuffBody()}}));
      if (buffStep == 0) std::printf("sample_server: %s\n", sent ? "the sample buff is added on the role" : "no client for the buff");
      else std::printf("sample_server: %s\n", sent ? "the sample buff is removed" : "no client for the buff's removal");
      std::fflush(stdout);
      ++buffStep;
    }
    // The worn sword swapped for its better copy, when the steps ask for it.
    if (entered && !betterSword && steps.Held() && steps.Said("better-sword")) {
      betterSword = true;
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_ALLOBJECT_INFO, WholeBagBody(true)}}));
      std::printf("sample_server: %s\n", sent ? "the role's sword is swapped for a better copy" : "no client for the better sword");
      std::fflush(stdout);
    }
    const bool transferDue = g_transferAsked || (transferDelay > 0.0 && probedAt >= 0.0 && Now() - probedAt >= transferDelay);
    if (entered && !transferSent && transferDue) {
      transferSent = true;
      // A transfer: the enter-scene answer once more, to the same map and place.
      const bool sent = server.SendData(serverpkt::Merged({{SCENE_MSGID_ENTER_RSP, serverpkt::BodyOf(scene)}}));
      std::printf("sample_server: %s\n", sent ? "the role is transferred" : "no client for the transfer");
      std::fflush(stdout);
      if (sent) npcAgainAt = Now() + kQuestDelay;
    }
    // The place seen again: the sample NPC comes back into view as he did after the first entry.
    if (npcAgainAt >= 0.0 && Now() >= npcAgainAt) {
      npcAgainAt = -1.0;
      const bool sent =
          server.SendData(serverpkt::Merged({{SCENE_MSGID_OBJECT_INFO_RSP, SampleNpcBrief(sprite)}}));
      std::printf("sample_server: %s\n", sent ? "the sample NPC is in view again" : "no client for the NPC's brief");
      std::fflush(stdout);
    }
    // The world is entered when the client asks for the scene (after its enter-game request).
    if (!sawLogin || entered || !sceneAsked) continue;
    entered = true;
    entering = true;
    enteredAt = Now();
    ENTER_GAME_RSP enter{};
    enter.user_id = loginUser;
    // An unknown role enters as the sample role.
    LOGIN_ACTOR_INFO chosen = SampleRoles().front();
    {
      std::lock_guard<std::mutex> lock(rolesLock);
      const auto found = std::find_if(roles.begin(), roles.end(),
                                      [&](const LOGIN_ACTOR_INFO& r) { return r.actor_id == chosenRole.load(); });
      if (found != roles.end()) chosen = *found;
    }
    enter.actor_id = chosen.actor_id;
    enter.ret = 0;
    scene = SCENE_ENTER_RSP{};
    scene.user_id = int32_t(loginUser.load());
    sampleworld::FillSceneEnter(scene, chosen.actor_id, chosen.name, sizeof chosen.name, chosen.actor_model,
                                chosen.career);
    std::vector<serverpkt::Message> world = {{LOGIN_MSGID_ENTER_GAME_RSP, serverpkt::BodyOf(enter)},
                                             {SCENE_MSGID_ENTER_RSP, serverpkt::BodyOf(scene)},
                                             {SCENE_MSGID_ACTOR_STATE_SYNC, FullStateBody(kRoleId, scene.info.base.actor_name, kPosition, kPosition,
                                                                                          &chosen)},
                                             {SCENE_MSGID_ACTOR_MONEY_SYNC, MoneyBody()}};
    if (!mallArchive.empty()) world.push_back({SCENE_STORE_MSGID_RES_VERSION_RSP, MallVersionBody(mallArchive)});
    const bool sent = server.SendData(serverpkt::Merged(world));
    std::printf("sample_server: %s the world\n", sent ? "the role enters" : "no client to enter");
    const bool bagSent = sent && server.SendData(serverpkt::Merged({{SCENE_MSGID_BAG_INFO, BagInfoBody()}})) &&
                         server.SendData(serverpkt::Merged({{SCENE_MSGID_ALLOBJECT_INFO, WholeBagBody()}}));
    std::printf("sample_server: %s\n", bagSent ? "the role's bag is sent" : "no client for the bag");
    if (bagSent && g_soulGem) {
      const bool gemSent =
          server.SendData(serverpkt::Merged({{SCENE_MSGID_SHIKIGAMI_SYNC_INFO,
                                               g_halfSoul ? HalfSoulSyncBody() : CompanionSyncBody(kSoulGemSpirit)}}));
      std::printf("sample_server: %s\n", !gemSent ? "no client for the soul gem"
                                          : g_halfSoul ? "the soul gem's sync at half soul is sent (2151)"
                                                       : "the soul gem's sync is sent (2151)");
    }
    const bool spellsSent = sent && server.SendData(serverpkt::Merged({{SYNC_SPELL_LEARN_ALL, LearnedBody(false)}}));
    std::printf("sample_server: %s\n", spellsSent ? "the role's learned spells are sent" : "no client for the spells");
    const bool barSent = spellsSent && server.SendData(serverpkt::Merged({{LOGIN_MSGID_UISET_ACTOR_DOWN, SettingsBody()}}));
    std::printf("sample_server: %s\n", barSent ? "the role's settings block is sent" : "no client for the settings block");
    const bool teamSent = sent && (g_solo || server.SendData(serverpkt::Merged({{TEAM_MSGID_INFO, TeamInfoBody(scene.info.base.actor_name, chosen.career,
                                                                                                 chosen.actor_model)}})));
    std::printf("sample_server: %s\n", g_solo ? "no team (--solo)" : teamSent ? "the team is sent" : "no client for the team");
    const bool socialSent = teamSent && server.SendData(serverpkt::Merged({{RLT_MSGID_SYNC_FRIEND_LIST, FriendListBody()},
                                                                           {SCENE_MSGID_ACTOR_TITLE_DATA, TitleDataBody()}}));
    std::printf("sample_server: %s\n", socialSent ? "the friend list and the title data are sent" : "no client for the friend list");
    std::fflush(stdout);
  }
  return 0;
}
