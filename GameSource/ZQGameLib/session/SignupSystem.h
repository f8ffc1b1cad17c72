// The client's view of the server's sign-up lists, by list id: whether the player is in the
// list, one page of its entries, the list's instance data; the requests the scripts send and the
// answers filed. Wire records: PRO_SIGNUP_UNIT (408 bytes, 10 PRO_SIGNUP_OBJ of 40), SIGNUP_LIST_RSP
// (8180), SIGNUP_POS_RSP (432), SIGNUP_INST_RSP (701), the 12-byte SIGNUP_REQ_DYNA_DATA.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/session/SignupData.h"
#include "zqproto.h"

class NetMsgBody;

// Identities of an entry.
enum : int32_t { E_SIGNUP_ID_CAPTAIN = 1, E_SIGNUP_ID_MEMBER = 2 };
// The sign-up logics of the request data.
enum : int32_t {
  PR_SIGNUP_LOGIC_NULL = 0,
  PR_SIGNUP_LOGIC_KOF = 1,
  PR_SIGNUP_LOGIC_MARRIAGE_BESPOKE = 2,
  PR_SIGNUP_LOGIC_MARRIAGE_SIGNUP = 3,
  PR_SIGNUP_LOGIC_CAPITOL_YH = 4,
};

namespace signup_wire {
inline constexpr size_t kObjects = 10, kObjectSize = 40, kUnitSize = 8 + kObjects * kObjectSize;
inline constexpr size_t kPageUnits = 20;  // MAX_SIGNUP_NUM_ONCE
inline constexpr size_t kListUnits = 20, kListRecord = 20 + kListUnits * kUnitSize;
inline constexpr size_t kPosUnit = 24, kPosRecord = kPosUnit + kUnitSize;
inline constexpr size_t kInstDyna = 20, kInstRecord = kInstDyna + kSignupDynaSize;
}  // namespace signup_wire

// A list's instance data: the state and the SIGNUP_DYNA block as received (valid, type, then the
// brides and first_charm of a bespoke contest or one bride_info; each bride's look holds gender,
// body, body_color, hair, hair_color, face and head).
class SignupInstData {
public:
  SignupInstData() : m_dyna(kSignupDynaSize, 0) {}
  // The shared all-zero instance, where none exists.
  static const SignupInstData& Default();
  int32_t GetSignUpState() const { return m_state; }
  DynaDataMarriageBeSpoke GetMarriageSignUpBeSpoke() const { return {m_dyna.data(), m_dyna.size()}; }
  DynaDataMarriageSignUp GetMarriageSignUpData() const { return {m_dyna.data(), m_dyna.size()}; }
  // The state and up to 681 bytes of the block (the rest zero).
  void SetData(int32_t state, const uint8_t* dyna, size_t length);
  void Clear();
  const std::vector<uint8_t>& GetDyna() const { return m_dyna; }

private:
  int32_t m_state = 0;
  std::vector<uint8_t> m_dyna;
};

// The request data the scripts prepare: the logic type and its data.
struct SignupDynaData {
  SIGNUP_REQ_DYNA_DATA m_Data{};
  void Clear() { m_Data = SIGNUP_REQ_DYNA_DATA{}; }
  void SetMarriageSignupDynData(int32_t itemTypeId, int32_t itemCount) {
    m_Data.type = PR_SIGNUP_LOGIC_MARRIAGE_SIGNUP;
    m_Data.data.marriage_signup.item_tid = itemTypeId;
    m_Data.data.marriage_signup.item_count = itemCount;
  }
  // family_mineral: the family war funds; the data's last four bytes stay as they are.
  void SetFireWarSignupDynData(int32_t familyMineral) {
    m_Data.type = PR_SIGNUP_LOGIC_CAPITOL_YH;
    m_Data.data.capitol_yh.family_mineral = familyMineral;
  }
};
static_assert(sizeof(SIGNUP_REQ_DYNA_DATA) == 12, "the request's 12 bytes");

struct SignupRecord {
  int32_t id = 0;
  int32_t offset = 0;
  int32_t total = 0;
  int32_t isSigned = 0;
  SignupDataTable table;
  std::vector<int32_t> identities;
  SIGNUP_REQ_DYNA_DATA dyna{};  // the next request's data
  SignupInstData inst;
};

class SignupSystem : public AxGameSystem {
public:
  // The record of the id, made when missing.
  SignupRecord& GetRecord(int32_t id);
  size_t GetRecordCount() const { return m_records.size(); }

  // ---- requests (whether the message was handed over)
  void SetDynaData(int32_t id, const SignupDynaData& data);
  bool Sign(int32_t id);
  bool SignFix(int32_t id);
  bool Cancel(int32_t id);
  // Nothing for a size of 0 or less; a negative offset asks from 0.
  bool ChangePage(int32_t id, int32_t offset, int32_t size);
  bool ChangeInst(int32_t id);
  bool RefreshPosition(int32_t id, uint64_t key);

  // ---- queries
  int32_t GetTotalCount(int32_t id) { return GetRecord(id).total; }
  int32_t GetOffset(int32_t id) { return GetRecord(id).offset; }
  int32_t GetSigned(int32_t id) { return GetRecord(id).isSigned; }
  // 0 for an index outside the identities.
  int32_t GetIdentity(int32_t id, int32_t index);
  // The list's table; the default (empty) one for a list never filed.
  const SignupDataTable& GetTable(int32_t id) const;
  const SignupInstData& GetInst(int32_t id) { return GetRecord(id).inst; }
  // Ten rows of an int (1, key 0), the 64-bit value 12412312312 (key 1) and "Hello World!" (key 2).
  static SignupDataTable GetTestTable();

  // ---- answers (results already checked by the handlers)
  void OnSyncIn(int32_t id);
  void OnSyncLeave(int32_t id, int32_t reason);
  void OnFixOk(int32_t id);
  // SIGNUP_LIST_RSP with result 0: the page filed, "SignupPageChangedEvent"(id).
  void OnListRsp(const NetMsgBody& in);
  // SIGNUP_INST_RSP with result 0.
  void OnInstRsp(const NetMsgBody& in);
  // SIGNUP_POS_RSP: "SignupPosChangedEvent"(id, rid, pos, total, the entry's table).
  void OnPosRsp(const NetMsgBody& in);
  // A unit at `at`: its objects as one row (none when obj_num is 0 or less); false then.
  static bool ReadUnit(const NetMsgBody& in, size_t at, SignupDataTable::Row& row);

  // Leaving the world forgets every list.
  void OnLeaveWorld() override { m_records.clear(); }

private:
  std::map<int32_t, std::unique_ptr<SignupRecord>> m_records;
};
SignupSystem* GetSignupSystem();
