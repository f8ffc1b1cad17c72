// The record vectors of "GameScript" as scripts use them: every class through one table of its
// names and limit, then the records whose members show what a copy keeps.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "tests/support/LuaEval.h"

namespace record_vector_test {

// One row drives the whole case list of the first test. All members are text because they are
// spliced into Lua source and into the expected messages, which are compared character for
// character.
struct VectorClass {
  // Key of the class in the module table, and also the prefix in error texts such as
  // BidInstanceVector_push_back. It can't be derived from the element: AxEquipAttrRemoldInfoVector
  // holds EquipAttrRemoldInfo.
  const char* luaName;
  const char* element;  // E's declared text
  // Used twice: as the expected result of max_size(), and as a number in Lua source. For
  // BossInfoVector the script runs V(21474836 + 1), so Lua does the addition and the constructor
  // must refuse 21474837 elements.
  const char* maxSize;
  // Names are joined by '|' and matched as one string, so their order counts. The same text is
  // expected from swig_type and from the errors for a wrong first argument.
  const char* typeText;  // the vector's type-record text
};

// The 27 classes: E's text, max_size of the 32-bit build and the type texts, joined where the
// vector has further names.
const VectorClass kClasses[] = {
    {"BidInstanceVector", "AxBidInstance", "41297762", "std::vector< AxBidInstance > *"},
    {"BossInfoVector", "AxBossInfo", "21474836", "std::vector< AxBossInfo > *"},
    {"BossRewardsVector", "AxInstanceRewardInfo", "63161283", "std::vector< AxInstanceRewardInfo > *"},
    {"InstanceChooseLevelVector", "AxInstanceChooseLevel", "97612893", "std::vector< AxInstanceChooseLevel > *"},
    {"EquipSetStuffVector", "EquipSetStuffInfo", "214748364", "std::vector< EquipSetStuffInfo > *"},
    {"EquipSetAttrVector", "AxSuitAttr", "357913941", "std::vector< AxSuitAttr > *"},
    {"AxFarmLogDataVector", "AxFarmLogData", "67108863", "std::vector< AxFarmLogData > *|AxFarmLogDataVector *"},
    {"AxLandOutputVector", "AxLandOutput", "268435455", "std::vector< AxLandOutput > *|AxLandOutputVector *"},
    {"AxFarmLandVector", "AxFarmLand", "35791394",
     "std::vector< AxFarmLand > *|AxFarmStolenAllData::AxFarmLandVector *"},
    {"TotalEnhanceUpgradeConditionVector", "AxTotalEnhanceUpgradeCondition", "178956970",
     "std::vector< AxTotalEnhanceUpgradeCondition > *"},
    {"AxTotalColorUpgradeConditionVector", "AxTotalColorUpgradeCondition", "178956970",
     "std::vector< AxTotalColorUpgradeCondition > *"},
    {"AxTotalGemUpgradeConditionVector", "AxTotalGemUpgradeCondition", "178956970",
     "std::vector< AxTotalGemUpgradeCondition > *"},
    {"AxTotalQualityUpgradeConditionVector", "AxTotalQualityUpgradeCondition", "153391689",
     "std::vector< AxTotalQualityUpgradeCondition > *"},
    {"AxTotalEnhanceAttrVector", "AxTotalEnhanceAttr", "357913941", "std::vector< AxTotalEnhanceAttr > *"},
    {"AxFarmStatusVector", "AxFarmStatus", "134217727", "std::vector< AxFarmStatus > *|AxFarmStatusVector *"},
    {"AxTTTTargetInfoVector", "AxTTTTargetInfo", "134217727", "std::vector< AxTTTTargetInfo > *"},
    {"AxNifAttachStringVector", "AxNifAttachString", "34636833", "std::vector< AxNifAttachString > *"},
    {"AxEquipOneAttrVector", "AxEquipOneAttr", "134217727", "std::vector< AxEquipOneAttr > *"},
    {"AxEquipAttrRemoldInfoVector", "EquipAttrRemoldInfo", "48806446", "std::vector< EquipAttrRemoldInfo > *"},
    {"WorldMapFamilymateInfoVector", "WorldMapFamilymateInfo", "107374182", "std::vector< WorldMapFamilymateInfo > *"},
    {"LegionFamilyMemberVector", "LegionFamilyMember", "53687091",
     "std::vector< LegionFamilyMember > *|LegionFamilyMemberVec *"},
    {"ToDoModelVec", "ToDoModel", "82595524", "ToDoModels *|std::vector< ToDoModel > *"},
    {"ToDoDrawInfoVec", "ToDoDrawInfo", "119304647", "ToDoDrawInfos *|std::vector< ToDoDrawInfo > *"},
    {"ToDoDrawItemGenCondVec", "ToDoDrawItemGenCond", "1073741823",
     "ToDoDrawItemGenConds *|std::vector< ToDoDrawItemGenCond > *"},
    {"ToDoDrawItemGenInfoVec", "ToDoDrawItemGenInfo", "1073741823",
     "ToDoDrawItemGenInfos *|std::vector< ToDoDrawItemGenInfo > *"},
    {"PreloadTaskInfoVector", "Preload::TaskInfo", "71582788", "std::vector< Preload::TaskInfo > *"},
    {"PreloadFileInfoVector", "Preload::FileInfo", "119304647", "std::vector< Preload::FileInfo > *"},
};

// Each test gets its own fixture and so its own Lua state. Globals set by one Eval stay visible to
// later Eval calls in the same test, which the first test relies on for V and r.
class GameScriptRecordVectors : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // A chunk that returns nothing evaluates to "ok:nil". The assertion is fatal, so if this fails
    // the test body doesn't run and its scripts never use a missing G.
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  LuaEvalState s;
};

// Builds the message expected when no constructor matches the arguments, as with V(2, nil), V(r)
// or V(1, 2, 3). The four prototypes must stay in this order. V(-1) is different: it reaches a
// constructor and is refused there with a message of its own.
std::string Overloads(const std::string& cls, const std::string& element) {
  // The spaces inside the angle brackets belong to the expected text, as does the missing space
  // after the comma in the fill constructor's prototype below.
  const std::string type = "std::vector< " + element + " >";
  return "err:Wrong arguments for overloaded function 'new_" + cls + "'\n  Possible C/C++ prototypes are:\n    " +
         type + "()\n    " + type + "(unsigned int)\n    " + type + "(" + type + " const &)\n    " + type +
         "(unsigned int," + element + ")\n";
}

// Every class offers the template's entries with its own element, limit and texts; elements go
// in and out as copies that outlive the vector.
TEST_F(GameScriptRecordVectors, EveryClassCopiesItsRecordsWithItsLimitAndTexts) {
  for (const VectorClass& c : kClasses) {
    // The scripts say only V, so without this trace a failure wouldn't tell which class it came
    // from.
    SCOPED_TRACE(c.luaName);
    const std::string V = std::string("G.") + c.luaName;
    const std::string e(c.element);
    // Lua's global V is replaced on every pass, which lets the same scripts serve all classes.
    // This and the next assertion are fatal: a failure ends the test and leaves the remaining
    // classes unchecked.
    ASSERT_EQ(s.Eval("V = " + V), "ok:nil");
    // An element of E made the only way every class allows: a copy out of a sized vector.
    ASSERT_EQ(s.Eval("r = V(1):front() return swig_type(r)"), "ok:" + e + " *");
    // Indexes start at zero, so v[2] on a two-element vector is out of range, and the failed write
    // must leave the size at 2. Popping an empty vector does nothing: push, pop, pop ends at 0. A
    // wrong element is reported in two ways: nil or a number under the short name push_back
    // against plain E, but another userdata under the class-prefixed name against E *. Calls with
    // a dot, such as V().size(nil), pass the first argument explicitly in place of the vector.
    const struct {
      // Owning strings are needed here because most entries are concatenated per class; a pointer
      // into such a temporary would dangle.
      std::string code, expected;
    } cases[] = {
        {"return swig_type(V())", "ok:" + std::string(c.typeText)},
        {"local v = V() return v:size() .. ' ' .. tostring(v:empty()) .. ' ' .. v:max_size()",
         "ok:0 true " + std::string(c.maxSize)},
        {"return V(3):size()", "ok:3"},
        {"return V('2'):size()", "ok:2"},
        {"local v = V(2, r) return v:size() .. ' ' .. swig_type(v[1])", "ok:2 " + e + " *"},
        {"local a = V(2) local b = V(a) b:clear() b:push_back(r) return a:size() .. ' ' .. b:size()", "ok:2 1"},
        {"return V(-1)", "err:number must not be negative"},
        {"return V(2, nil)", Overloads(c.luaName, e)},
        {"return V(r)", Overloads(c.luaName, e)},
        {"return V(2, G.IntVector())", Overloads(c.luaName, e)},
        {"return V(1, 2, 3)", Overloads(c.luaName, e)},
        {"return V(" + std::string(c.maxSize) + " + 1)",
         "err:Error in std::vector<(" + e + ")>: vector<T> too long"},
        {"V():push_back(nil)", "err:Error in push_back (arg 2), expected '" + e + "' got 'nil'"},
        {"V():push_back(5)", "err:Error in push_back (arg 2), expected '" + e + "' got 'number'"},
        {"V():push_back(G.IntVector())", "err:Error in " + std::string(c.luaName) + "_push_back (arg 2), expected '" +
                                             e + " *' got 'std::vector< int > *|GenItemIds *'"},
        {"V(1)[0] = newproxy()", "err:Error in " + std::string(c.luaName) + "___setitem (arg 3), expected '" + e +
                                     " *' got 'userdata (unknown type)'"},
        {"local v = V(2) local ok, m = pcall(function() v[2] = r end) return m .. ' ' .. v:size()",
         "ok:SWIG_IndexError:in vector::__setitem__() 2"},
        {"return V(2)[2]", "err:SWIG_IndexError:in vector::__getitem__()"},
        {"return V():front()", "err:SWIG_IndexError:in vector::__getitem__()"},
        {"local v = V() v:pop_back() v:push_back(r) v:pop_back() v:pop_back() return v:size()", "ok:0"},
        {"return V().size(nil)", "err:Error in " + std::string(c.luaName) + "_size (arg 1), expected '" +
                                     std::string(c.typeText) + "' got 'nil'"},
        {"return V().clear(G.IntVector())", "err:Error in " + std::string(c.luaName) + "_clear (arg 1), expected '" +
                                                std::string(c.typeText) + "' got 'std::vector< int > *|GenItemIds *'"},
        {"return V().size(1)", "err:Error in size (arg 1), expected 'std::vector< " + e + " > const *' got 'number'"},
        // Copies out survive the vector's clear and collection and copy back in whole.
        {"local v = V(3) local a, b = v[0], v:back() v:clear() v = nil collectgarbage() "
         "local w = V() w:push_back(a) w:push_back(b) w[1] = a return w:size() .. ' ' .. swig_type(w:back())",
         "ok:2 " + e + " *"},
    };
    // The scripts keep their variables local, so no case alters V or r for the next one, and a
    // failed case doesn't stop the others.
    for (const auto& k : cases) EXPECT_EQ(s.Eval(k.code), k.expected) << k.code;
    // Collecting once per class makes a bad release of its vectors or records surface before the
    // next class starts. The record in r is still referenced by its global and survives this.
    s.FullGc();
  }
}

// Records with members show that every copy is a record of its own: the filling constructor,
// push_back, __setitem and the reads out.
TEST_F(GameScriptRecordVectors, CopiesInAndOutAreIndependentRecords) {
  // In the fill case r changes to 9 and 'b' after construction, yet both elements keep 7 and 'a',
  // giving 77ab. In the front() case, setting BaseBid to 5 leaves v[0] at 0 until e is assigned
  // back, so a script must store an edited record again. The 'a\0b' text must come back with
  // length 3, which shows that the copy doesn't stop at the embedded zero byte.
  const struct {
    // Plain pointers suffice here because all entries are string literals.
    const char *code, *expected;
  } cases[] = {
      {"local v = G.BidInstanceVector(3) local e = v[2] "
       "return e.BaseBid .. ' ' .. e.OwnerName:len() .. ' ' .. e.ItemId .. ' ' .. tostring(e.IsPaybacking)",
       "ok:0 0 0 false"},
      {"local r = G.AxBidInstance() r.BaseBid = 7 r.OwnerName = 'a' local v = G.BidInstanceVector(2, r) "
       "r.BaseBid = 9 r.OwnerName = 'b' return v[0].BaseBid .. v[1].BaseBid .. v[1].OwnerName .. r.OwnerName",
       "ok:77ab"},
      {"local v = G.BidInstanceVector(1) local e = v:front() e.BaseBid = 5 local before = v[0].BaseBid "
       "v[0] = e e.BaseBid = 6 return before .. ' ' .. v[0].BaseBid .. ' ' .. e.BaseBid",
       "ok:0 5 6"},
      {"local v = G.BidInstanceVector() local r = G.AxBidInstance() r.OwnerName = 'x' v:push_back(r) "
       "r.OwnerName = 'y' local e = v[0] v:clear() v = nil collectgarbage() e.OwnerName = e.OwnerName .. 'z' "
       "return e.OwnerName .. r.OwnerName",
       "ok:xzy"},
      {"local r = G.EquipAttrRemoldInfo() r.strRemoldStyle = 'a\\0b' r.nLockAttrValueMoneyMultiple = 3 "
       "local v = G.AxEquipAttrRemoldInfoVector(1, r) r.strRemoldStyle = '' local e = v:back() "
       "return #e.strRemoldStyle .. ' ' .. e.nLockAttrValueMoneyMultiple .. ' ' .. #r.strRemoldStyle",
       "ok:3 3 0"},
      // The script's object keeps its owner: collecting the vector leaves it usable.
      {"local r = G.EquipSetStuffInfo() r.setId = 4 local v = G.EquipSetStuffVector() v:push_back(r) v = nil "
       "collectgarbage() return r.setId",
       "ok:4"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  // The scripts' locals are unreachable once their chunks have returned, so this can finalize the
  // vectors and records they made.
  s.FullGc();
}

// A farm log holds a text and a nested list of outputs: pushed, read, cleared and collected, no
// copy shares storage with another (AddressSanitizer reads each after the others are gone).
TEST_F(GameScriptRecordVectors, FarmLogCopiesOwnTheirNameAndOutputs) {
  // The 40-character name exceeds the usual inline string buffers, so its copies need heap storage
  // that a sanitizer can watch. The log is pushed twice and then renamed, and a must still report
  // 40. The outputs in o are read from b before b is collected; o[2] is the third entry, made with
  // i = 3, hence 3 and 30.
  EXPECT_EQ(s.Eval(R"(
    local log = G.AxFarmLogData()
    log.szActor_name = string.rep('n', 40)
    local outs = G.AxLandOutputVector()
    for i = 1, 3 do local o = G.AxLandOutput() o.itemId = i o.count = i * 10 outs:push_back(o) end
    log.Outputs = outs
    local v = G.AxFarmLogDataVector()
    v:push_back(log) v:push_back(log)
    log.szActor_name = 'changed' outs = nil log = nil
    collectgarbage()
    local a, b = v[0], v:back()
    v:clear() v = nil
    collectgarbage()
    local o = b.Outputs
    b = nil collectgarbage()
    return #a.szActor_name .. ' ' .. a.Outputs:size() .. ' ' .. o[2].itemId .. ' ' .. o[2].count
  )"),
            "ok:40 3 3 30");
  // Releases a, o and whatever else the script left behind, so a double release would show up
  // within this test.
  s.FullGc();
}

}  // namespace record_vector_test
