// Every bound handler of both tables takes an empty, an all-zero and an all-0xFF body of the
// receive record's size without reading outside it (run under the sanitizers), and reads no byte
// past the record its message id has in the protocol schema.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "net/GeAPISocket.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace {

struct TableRow {
  int table;
  int id;
};

const std::vector<TableRow>& AllRows() {
  static const std::vector<TableRow> rows = {
#define NET_LOGIN_ROW(id) {NetSystem::kLoginTable, id},
#define NET_GAME_ROW(id) {NetSystem::kGameTable, id},
#define NET_IGNORED_ROW(id) {NetSystem::kGameTable, id},
#include "net/NetHandlerRows.inc"
#undef NET_LOGIN_ROW
#undef NET_GAME_ROW
#undef NET_IGNORED_ROW
  };
  return rows;
}

// Host bytes of the record the schema gives message `id`'s body: the member its package's
// union selects for the id; 0 for an id no package carries.
int DeclaredBodyBytes(int id) {
  LPKDXLIB lib = KdxLib_zqproto();
  LPKDXENTRY package = KdxCodec::SelectUnionEntry(KdxCodec::FindMeta(lib, "ZQPKG_BODY"), id);
  LPKDXMETA packageRecord = KdxCodec::GetEntryTypeMeta(package);
  if (!packageRecord) return 0;
  // A package is its selector, then the union of its messages.
  LPKDXMETA messages = KdxCodec::GetEntryTypeMeta(KdxCodec::GetEntryAt(packageRecord, 1));
  return std::max(KdxCodec::GetEntryHostSize(KdxCodec::SelectUnionEntry(messages, id)), 0);
}

// Bodies whose declared bytes end where an unreadable span as long as the receive record begins.
// A handler is told the whole receive record is there, as the socket tells it; a read of a byte
// the schema does not declare faults in the span and is caught.
class GuardedBodies {
public:
  explicit GuardedBodies(size_t recordBytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    m_span = (recordBytes + page - 1) / page * page;
    void* map = mmap(nullptr, 2 * m_span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    m_base = static_cast<uint8_t*>(map);
    if (mprotect(m_base + m_span, m_span, PROT_NONE) != 0) return;
    s_guardBegin = m_base + m_span;
    s_guardEnd = m_base + 2 * m_span;
    struct sigaction action {};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    m_installed = sigaction(SIGSEGV, &action, &s_previous) == 0;
  }
  ~GuardedBodies() {
    if (m_installed) sigaction(SIGSEGV, &s_previous, nullptr);
    if (m_base) munmap(m_base, 2 * m_span);
    s_guardBegin = s_guardEnd = nullptr;
  }
  bool ok() const { return m_base && m_installed; }

  // Runs handler over `declared` bytes of `fill`; false when it read past them, with the offset of
  // the first byte it read there in `at`.
  bool StaysWithin(NetMsgHandler handler, size_t declared, uint8_t fill, int length, size_t& at) {
    if (declared > m_span) return true;
    uint8_t* body = m_base + m_span - declared;
    std::memset(body, fill, declared);
    [[maybe_unused]] const LeftBehind cutShort{};
    if (sigsetjmp(s_resume, 1) != 0) {
      at = size_t(s_faultAt - body);
      return false;
    }
    handler(body, length);
    return true;
  }

private:
  // What a handler cut short by the fault had made is left behind on purpose: no leak to report.
  struct LeftBehind {
#if defined(__SANITIZE_ADDRESS__)
    LeftBehind() { __lsan_disable(); }
    ~LeftBehind() { __lsan_enable(); }
#endif
  };

  static void OnFault(int signal, siginfo_t* info, void* context) {
    const uint8_t* at = static_cast<const uint8_t*>(info->si_addr);
    if (at >= s_guardBegin && at < s_guardEnd) {
      s_faultAt = at;
      siglongjmp(s_resume, 1);
    }
    // Another fault: back to the previous handler, which sees it again when the read repeats.
    (void)signal;
    (void)context;
    sigaction(SIGSEGV, &s_previous, nullptr);
  }

  uint8_t* m_base = nullptr;
  size_t m_span = 0;
  bool m_installed = false;
  static inline sigjmp_buf s_resume;
  static inline struct sigaction s_previous;
  static inline const uint8_t* s_guardBegin = nullptr;
  static inline const uint8_t* s_guardEnd = nullptr;
  static inline const uint8_t* s_faultAt = nullptr;
};

// Messages whose handlers still read more than the schema gives their record: 2242's handler
// reads an int at byte 4 where the record holds only its result. One not listed that reads past
// its record fails the sweep, and so does a listed one that no longer does.
const std::set<int> kRecordsStillShort = {2242};

// Both tables bound as the game binds them.
class HandlerSweep : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    BindGameHandlers(net.Net());
  }
  RecordingScriptModule scripts;
  tabletest::StoredTables tables;
  RecordingNetSystem net;
};

TEST_F(HandlerSweep, NoHandlerReadsPastTheRecordItsSchemaDeclares) {
  EXPECT_EQ(DeclaredBodyBytes(9567), int(sizeof(FAMILY_INVITE_NOTIFY)));
  EXPECT_EQ(DeclaredBodyBytes(1), 0) << "an id without a record";
  const int length = kPacketHostRecordSize - 4;
  GuardedBodies bodies{size_t(length)};
  ASSERT_TRUE(bodies.ok());
  // The family system's record of the last message copies the whole body it is handed.
  AxReceivedMessages::KeepBodies(false);
  for (const TableRow& row : AllRows()) {
    NetMsgHandler handler = net.Net().GetTableHandler(row.table, row.id);
    if (!handler) continue;
    const size_t declared = size_t(DeclaredBodyBytes(row.id));
    size_t at = 0;
    const bool within = bodies.StaysWithin(handler, declared, 0, length, at) &&
                        bodies.StaysWithin(handler, declared, 0xFF, length, at);
    const bool listed = kRecordsStillShort.count(row.id) != 0;
    if (!within && !listed) ADD_FAILURE() << row.id << " reads byte " << at << " past its record of " << declared;
    if (within && listed) ADD_FAILURE() << row.id << " reads only its record now: take it off the list";
  }
  AxReceivedMessages::KeepBodies(true);
}

// Records the server packs arrive with their fields: a zone's name, a generic block's number and a
// 64-bit value of the union's second kind (an empty record unpacks to nothing).
TEST_F(HandlerSweep, RecordsPackedByTheServerReachTheirHandlersWhole) {
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  AxGenericData::Instance().Clear();
  constexpr uint16_t kZone = 0x7A31;
  SERVER_NAME_QUERY_RSP names{};
  names.server_id_num = 1;
  names.server_id_arr[0].server_id = kZone;
  std::memcpy(names.server_id_arr[0].server_name, "Qingshan", 8);
  auto full = std::make_unique<GENERIC_SC_FULL_SYNC>();
  std::memset(static_cast<void*>(full.get()), 0, sizeof *full);
  full->logic_type = 1;
  full->data.data_int[3] = 42;
  auto split = std::make_unique<GENERIC_SC_SPLIT_SYNC>();
  std::memset(static_cast<void*>(split.get()), 0, sizeof *split);
  split->logic_type = 1;
  split->type = 2;
  split->num = 1;
  split->data.u64_data[0].index = 5;
  split->data.u64_data[0].value = 0x1122334455667788ull;
  net.Receive(serverpkt::Merged({{SCENE_MSGID_SERVER_NAME_QUERY_RSP, serverpkt::BodyOf(names)},
                                 {SC_MSGID_GENERIC_FULL_SYNC, serverpkt::BodyOf(*full)},
                                 {SC_MSGID_GENERIC_SPLIT_SYNC, serverpkt::BodyOf(*split)}}));
  EXPECT_EQ(AxGameServerManager::Instance().GetServerName(kZone), "Qingshan");
  EXPECT_EQ(GetInstanceData_Int(3), 42);
  EXPECT_EQ(AxGenericData::Instance().Scene().dataU64[5], 0x1122334455667788ull);
  AxGenericData::Instance().Clear();
}

// The quest answers, the family's forts and the box drop reach their handlers with every field the server packed.
std::vector<uint8_t> g_captured;
void Capture(const void* body, int length) {
  const uint8_t* p = static_cast<const uint8_t*>(body);
  g_captured.assign(p, p + std::max(length, 0));
}

TEST_F(HandlerSweep, AnswerRecordsTravelWithTheirFields) {
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  // A pattern that leaves every byte distinct from its neighbours; the box drop names no item
  // (its item records stay zero, as an empty slot is sent).
  const auto patterned = [](size_t size, size_t from) {
    std::vector<uint8_t> b(size, 0);
    for (size_t i = from; i < size; ++i) b[i] = uint8_t(7 + 13 * i);
    return b;
  };
  struct Answer {
    int id;
    size_t size;
    size_t patternFrom;
  };
  std::vector<uint8_t> box = patterned(sizeof(SCENE_BOX_DROP_RESULT), box_drop::kMisc);
  for (const Answer& a : {Answer{QMI_RSP_COMMIT, sizeof(RSP_COMMIT_QUEST), 0}, Answer{QMI_RSP_CANCEL, sizeof(RSP_CANCEL_QUEST), 0},
                          Answer{QMI_RSP_SKIP, sizeof(RSP_SKIP_QUEST), 0}, Answer{QMI_RSP_FAIL, sizeof(RSP_QUEST_FAIL), 0},
                          Answer{QMI_RSP_PEEK, sizeof(RSP_PEEK_QUEST), 0}, Answer{QMI_RSP_REPLACE, sizeof(RSP_REPLACE_QUEST), 0},
                          Answer{QMI_RSP_SHARE, sizeof(RSP_SHARE_QUEST), 0},
                          Answer{QMI_RSP_SHARE_FEEDBACK, sizeof(RSP_SHARE_FEEDBACK), 0},
                          Answer{QMI_RSP_NOTIFY_TEAM_ACCEPT, sizeof(RSP_NOTIFY_TEAM_ACCEPT), 0},
                          Answer{QMI_RSP_TEAMMATE_AGREE, sizeof(RSP_TEAMMATE_AGREE), 0},
                          Answer{FAMILY_MSGID_FORT_INFO_RSP, sizeof(FAMILY_FORT_INFO_RSP), 0},
                          Answer{FAMILY_MSGID_BC_CHANGE_SHAIKH, sizeof(FAMILY_BC_CHANGE_SHAIKH), 0},
                          Answer{SCENE_MSGID_BOX_DROP_SYNC, sizeof(SCENE_BOX_DROP_RESULT), box_drop::kMisc}}) {
    SCOPED_TRACE(a.id);
    std::vector<uint8_t> body = a.id == SCENE_MSGID_BOX_DROP_SYNC ? box : patterned(a.size, a.patternFrom);
    if (a.id == QMI_RSP_SHARE_FEEDBACK) {
      // The name is a text: its bytes end at its first zero.
      std::fill(body.begin() + 12, body.begin() + 44, 0);
      std::memcpy(body.data() + 12, "Qingshan", 8);
    }
    if (a.id == FAMILY_MSGID_BC_CHANGE_SHAIKH) {
      // Two texts: each reads to its first zero.
      std::fill(body.begin() + 8, body.begin() + 40, 0);
      std::memcpy(body.data() + 8, "Qingshan", 8);
      std::fill(body.begin() + 48, body.end(), 0);
      std::memcpy(body.data() + 48, "Mochuan", 7);
    }
    if (a.id == SCENE_MSGID_BOX_DROP_SYNC) std::fill(body.begin(), body.begin() + box_drop::kItems, 0);
    g_captured.clear();
    net.Net().BindHandler(NetSystem::kGameTable, a.id, &Capture);
    net.Receive(serverpkt::Merged({{a.id, body}}));
    ASSERT_GE(g_captured.size(), body.size());
    EXPECT_EQ(std::vector<uint8_t>(g_captured.begin(), g_captured.begin() + std::ptrdiff_t(body.size())), body);
  }
}

TEST_F(HandlerSweep, EveryBoundHandlerTakesEmptyZeroAndFullBodies) {
  // The body the codec leaves: the receive record less the bytes in front of it. Each body is
  // its own heap block of exactly that size, so a read past it is caught.
  const size_t size = size_t(kPacketHostRecordSize - 4);
  const std::vector<uint8_t> zeros(size, 0);
  const std::vector<uint8_t> ones(size, 0xFF);
  size_t called = 0;
  for (const TableRow& row : AllRows()) {
    NetMsgHandler handler = net.Net().GetTableHandler(row.table, row.id);
    if (!handler) continue;
    SCOPED_TRACE(row.id);
    const std::vector<uint8_t> empty(1, 0);
    handler(empty.data(), 0);
    handler(zeros.data(), int(zeros.size()));
    handler(ones.data(), int(ones.size()));
    ++called;
  }
  EXPECT_GE(called, AllRows().size() - 1);
}

}  // namespace
