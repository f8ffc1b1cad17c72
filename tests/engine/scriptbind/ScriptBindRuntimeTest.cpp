// The runtime's registry and object operations called directly.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scriptbind/ScriptBindNumber.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindProbe.h"

namespace {

// The name comparison takes begin and end pointers, so strlen supplies each end and the
// terminating zero stays outside the range.
int Compare(const char* a, const char* b) {
  return ScriptBindTypeNameCompare(a, a + std::strlen(a), b, b + std::strlen(b));
}

TEST(ScriptBindRuntime, TypeNamesCompareSkippingBlanks) {
  EXPECT_EQ(Compare("GePoint *", "GePoint*"), 0);
  EXPECT_EQ(Compare("GePoint  *", "GePoint *"), 0);
  EXPECT_EQ(Compare("GePoint *", "GeSize *"), -1);
  EXPECT_EQ(Compare("GeSize *", "GePoint *"), 1);
  // A name that is a prefix of the other sorts first. Only the sign is checked here, while the
  // differing names above must give exactly -1 or 1.
  EXPECT_GT(Compare("AB", "A"), 0);
  EXPECT_LT(Compare("A", "AB"), 0);
  // The first argument is a list of alternatives separated by '|', and the second must equal one
  // of them, blanks aside. Case counts: "INT *" matches neither "INT32 *" nor "int *". The second
  // argument is not split, so even a list identical to the first matches nothing.
  EXPECT_TRUE(ScriptBindTypeNameEqual("BOOL *|INT32 *|int *", "int*"));
  EXPECT_TRUE(ScriptBindTypeNameEqual("BOOL *|INT32 *|int *", "BOOL *"));
  EXPECT_FALSE(ScriptBindTypeNameEqual("BOOL *|INT32 *|int *", "INT *"));
  EXPECT_FALSE(ScriptBindTypeNameEqual("BOOL *|INT32 *", "BOOL *|INT32 *"));
}

TEST(ScriptBindRuntime, TypesFoundByMangledOrReadableName) {
  LuaEvalState s;
  probe::Open(s.L());
  ScriptBindModule* m = ScriptBindGetModuleList(s.L());
  ASSERT_NE(m, nullptr);
  ScriptBindType* t = ScriptBindTypeQuery("_p_probe__Derived", m, m);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->str, "probe::Derived *");
  EXPECT_EQ(ScriptBindTypeQuery("probe::Derived*", m, m), t);
  // The alias and the mangled vector name have to lead to the same type record, since the test
  // compares pointers and not texts.
  EXPECT_EQ(ScriptBindTypeQuery("IntVector *", m, m), ScriptBindTypeQuery("_p_std__vectorT_int_t", m, m));
  EXPECT_EQ(ScriptBindTypeQuery("_p_nothing", m, m), nullptr);
  // The two misses sort before and after the mangled names found above, so both directions of an
  // ordered search are tried.
  EXPECT_EQ(ScriptBindTypeQueryModule(m, m, "_p_aaa"), nullptr);
  EXPECT_EQ(ScriptBindTypeQueryModule(m, m, "_p_zzz"), nullptr);
  // The derived type's class has its base resolved.
  ASSERT_NE(t->clientdata, nullptr);
  ASSERT_NE(t->clientdata->bases[0], nullptr);
  EXPECT_STREQ(t->clientdata->bases[0]->name, "ProbeBase");
}

TEST(ScriptBindRuntime, ConversionsFollowCastListsAndMoveHitsToTheFront) {
  LuaEvalState s;
  probe::Open(s.L());
  lua_State* L = s.L();
  probe::Leaf leaf;
  ScriptBindType* base = *ScriptBindSlot<probe::Base>();
  // The last argument is the own flag. It is 0 because leaf lives on the stack and must not be
  // deleted through Lua.
  ScriptBindPushPointer(L, &leaf, *ScriptBindSlot<probe::Leaf>(), 0);
  void* out = nullptr;
  // Conversion returns 0 on success and -1 on failure. The pointer it stores has to equal what
  // static_cast gives, including any base offset.
  ASSERT_EQ(ScriptBindConvertPointer(L, -1, &out, base, 0), 0);
  EXPECT_EQ(out, static_cast<probe::Base*>(&leaf));
  // The successful lookup has put the Leaf entry at the head of the cast list of base, so a
  // conversion changes shared type data.
  EXPECT_EQ(base->cast->type, *ScriptBindSlot<probe::Leaf>());
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, *ScriptBindSlot<probe::Stranger>(), 0), -1);
  // Disowning clears the own flag even when the type does not match.
  ScriptBindPushPointer(L, new probe::Stranger, *ScriptBindSlot<probe::Stranger>(), 1);
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, base, kScriptBindDisown), -1);
  EXPECT_EQ(ScriptBindGetUserdata(L, -1)->own, 0);
  // With the own flag cleared, nothing on the Lua side frees the object, so the test deletes it
  // although the conversion failed.
  delete static_cast<probe::Stranger*>(ScriptBindGetUserdata(L, -1)->ptr);
  lua_pop(L, 2);
  // Light userdata and foreign full userdata are never binding userdata.
  lua_pushlightuserdata(L, &leaf);
  EXPECT_STREQ(ScriptBindTypeName(L, -1), "userdata (unknown type)");
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, base, 0), -1);
  lua_pop(L, 1);
  // The block has the size of a binding userdata but arbitrary contents and no metatable. It must
  // be rejected before its fields are used, as the 0xAB bytes are no valid pointers.
  void* block = lua_newuserdata(L, sizeof(ScriptBindUserdata));
  std::memset(block, 0xAB, sizeof(ScriptBindUserdata));
  EXPECT_EQ(ScriptBindGetUserdata(L, -1), nullptr);
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, base, 0), -1);
  lua_pop(L, 1);
  // A null pointer becomes nil even with the own flag set, so Lua code can test for it directly.
  ScriptBindPushPointer(L, nullptr, base, 1);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST(ScriptBindRuntime, InitCodeFailureIsReportedAndIgnored) {
  LuaEvalState s;
  EXPECT_EQ(ScriptBindRunInitCode(s.L(), ""), 0);
  EXPECT_EQ(ScriptBindRunInitCode(s.L(), nullptr), 0);
  EXPECT_EQ(ScriptBindRunInitCode(s.L(), "x = 1"), 0);
  EXPECT_EQ(ScriptBindRunInitCode(s.L(), "error('init')"), 1);
  // The failing chunk must not leave its error message on the stack.
  EXPECT_EQ(lua_gettop(s.L()), 0);
}

// Conversions truncate toward zero. A value outside int32 gives INT32_MIN, the 64-bit conversion
// saturates, and NaN gives the minimum of either signed type. The unsigned result keeps the low
// bits: 4294967303 becomes 7.
TEST(ScriptBindNumber, IntegersWithoutUndefinedBehaviour) {
  struct Case {
    double in;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {2.9, 2, 2, 2},
      {-2.9, -2, 0, -2},
      {2147483647.5, 2147483647, 2147483647u, 2147483647},
      {2147483648.0, INT32_MIN, 2147483648u, 2147483648LL},
      {-2147483648.9, -2147483648, 0, -2147483648LL},
      {-2147483649.0, INT32_MIN, 0, -2147483649LL},
      {4294967296.0 + 7, INT32_MIN, 7u, 4294967303LL},
      {9223372036854775808.0, INT32_MIN, 0u, INT64_MAX},
      {1e300, INT32_MIN, 0u, INT64_MAX},
      {-1e300, INT32_MIN, 0u, INT64_MIN},
      {nan, INT32_MIN, 0u, INT64_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptBindToInt32(c.in), c.i32) << c.in;
    // Negative rows and NaN fail this test, so their u32 column is only a filler and is not
    // checked.
    if (c.in >= 0) {
      EXPECT_EQ(ScriptBindToUnsigned<uint32_t>(c.in), c.u32) << c.in;
    }
    EXPECT_EQ(ScriptBindToInt64(c.in), c.i64) << c.in;
  }
  // Narrow types wrap modulo their width: 300 - 256 = 44, and 40000 - 65536 = -25536.
  EXPECT_EQ(ScriptBindToUnsigned<uint8_t>(300), 44);
  EXPECT_EQ(ScriptBindToSigned<int16_t>(40000), -25536);
  EXPECT_EQ(ScriptBindToFloat(1e39), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ScriptBindToFloat(-1e39), -std::numeric_limits<float>::infinity());
  // As a double this literal lies slightly above FLT_MAX, yet it rounds to FLT_MAX and must not
  // turn into infinity.
  EXPECT_EQ(ScriptBindToFloat(3.4028235e38), FLT_MAX);
  EXPECT_TRUE(std::isnan(ScriptBindToFloat(nan)));
}

}  // namespace
