// The binder and runtime seen from Lua, through the probe module: snippet -> value or exact error.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindProbe.h"
#include "tests/support/ScriptBindSweep.h"

namespace {

struct LuaCase {
  const char* code;
  const char* expected;
};

class ScriptBindProbeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The probe's variables as declared: earlier tests (the random calls) may have changed them.
    probe::g_limit = 10;
    probe::g_max = 99;
    probe::g_origin = probe::Point(1, 2);
    probe::g_borrowed.value = 7;
    probe::Open(s.L());
    s.Eval("P = Probe");
  }
  void RunCases(const std::vector<LuaCase>& cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  }
  LuaEvalState s;
};

TEST_F(ScriptBindProbeTest, NumbersConvertByTheirNativeType) {
  RunCases({
      {"return P.ProbeAddInts('12', 0)", "ok:12"},
      {"return P.ProbeAddInts(3.9, -3.9)", "ok:0"},
      {"return P.ProbeAddInts(-2.9, 0)", "ok:-2"},
      {"return P.ProbeAddInts(1e10, 0)", "ok:-2147483648"},
      {"return P.ProbeAddInts(0/0, 0)", "ok:-2147483648"},
      {"return P.ProbeAddInts(-1/0, 0)", "ok:-2147483648"},
      {"return P.ProbeAddInts('x', 1)", "err:Error in ProbeAddInts (arg 1), expected 'int' got 'string'"},
      {"return P.ProbeAddInts(1, {})", "err:Error in ProbeAddInts (arg 2), expected 'int' got 'table'"},
      {"return P.ProbeAddInts(1)", "err:Error in ProbeAddInts expected 2..2 args, got 1"},
      {"return P.ProbeAddInts(1, 2, 3)", "err:Error in ProbeAddInts expected 2..2 args, got 3"},
      {"return P.ProbeUnsigned(2.9)", "ok:2"},
      {"return P.ProbeUnsigned(4294967295)", "ok:4294967295"},
      {"return P.ProbeUnsigned(4294967296 + 5)", "ok:5"},
      {"return P.ProbeUnsigned(2^63)", "ok:0"},
      {"return P.ProbeUnsigned(-1)", "err:number must not be negative"},
      {"return P.ProbeUnsigned(-0.5)", "err:number must not be negative"},
      {"return P.ProbeUnsigned('-3')", "err:number must not be negative"},
      {"return P.ProbeUnsigned(0/0)", "err:number must not be negative"},
      {"return P.ProbeUnsigned(nil)", "err:Error in ProbeUnsigned (arg 1), expected 'DWORD' got 'nil'"},
      {"return P.ProbeByte(300)", "ok:44"},
      {"return P.ProbeByte(256)", "ok:0"},
      {"return P.ProbeShort(40000)", "ok:-25536"},
      {"return P.ProbeInt64(2^40 + 0.5)", "ok:1099511627776"},
      {"return P.ProbeInt64(1e300) == 2^63", "ok:true"},
      {"return P.ProbeInt64(-1e300) == -2^63", "ok:true"},
      {"return P.ProbeInt64(-5)", "ok:-5"},
      // 64-bit unsigned values take no sign check: through int64, saturating.
      {"return P.ProbeUint64(-1) == 2^64", "ok:true"},
      {"return P.ProbeUint64(2^40 + 0.5)", "ok:1099511627776"},
      {"return P.ProbeUint64(1e300) == 2^63", "ok:true"},
      {"return P.ProbeUint64(0/0) == 2^63", "ok:true"},
      {"return P.ProbeHalf(3)", "ok:1.5"},
      {"return P.ProbeHalf(1e300)", "ok:inf"},
      {"return P.ProbeTakeMode(2)", "ok:2"},
      // Enumerations take the values of their underlying type, nothing else.
      {"return P.ProbeTakeMode(-2147483648)", "ok:-2147483648"},
      {"return P.ProbeTakeMode(1e12)", "err:Error in ProbeTakeMode (arg 1), expected 'probe::Mode' got 'number'"},
      {"return P.ProbeTakeMode(0/0)", "err:Error in ProbeTakeMode (arg 1), expected 'probe::Mode' got 'number'"},
      {"return P.ProbeTakeLevel(255.9)", "ok:255"},
      {"return P.ProbeTakeLevel(-0.5)", "ok:0"},
      {"return P.ProbeTakeLevel(256)", "err:Error in ProbeTakeLevel (arg 1), expected 'probe::Level' got 'number'"},
      {"return P.ProbeTakeLevel(-1)", "err:Error in ProbeTakeLevel (arg 1), expected 'probe::Level' got 'number'"},
      {"return P.ProbeNot(false)", "ok:true"},
      {"return P.ProbeNot(1)", "err:Error in ProbeNot (arg 1), expected 'bool' got 'number'"},
      {"return P.ProbeNot(nil)", "err:Error in ProbeNot (arg 1), expected 'bool' got 'nil'"},
      {"return P.ProbeHelper_Half(5)", "ok:2.5"},
      {"return P.ProbeHelper_Half()", "err:Error in ProbeHelper::Half expected 1..1 args, got 0"},
  });
}

TEST_F(ScriptBindProbeTest, TextsKeepTheirBytesAndNeverShareLuaMemory) {
  RunCases({
      {"return #P.ProbeEcho('a\\0b')", "ok:3"},
      {"return P.ProbeEcho(12)", "ok:12"},
      {"return P.ProbeEcho(nil)", "err:Error in ProbeEcho (arg 1), expected 'std::string const &' got 'nil'"},
      {"return P.ProbeEcho({})", "err:Error in ProbeEcho (arg 1), expected 'std::string const &' got 'table'"},
      {"return P.ProbeCText(nil)", "ok:nil"},
      {"return P.ProbeCText(5)", "ok:5"},
      {"return P.ProbeCText(true)", "err:Error in ProbeCText (arg 1), expected 'char const *' got 'boolean'"},
      {"local t = 'abc'; local n = P.ProbeScribble(t); return n .. t", "ok:3abc"},
      {"return P.ProbeScribble(nil)", "ok:-1"},
  });
}

TEST_F(ScriptBindProbeTest, ObjectsConvertAlongTheirBases) {
  RunCases({
      {"return P.ProbeTakeBase(P.ProbeDerived(1, 2))", "ok:2"},
      {"return P.ProbeTakeBase(P.ProbeLeaf())", "ok:3"},
      {"return P.ProbeTakeDerived(P.ProbeLeaf())", "ok:0"},
      {"return P.ProbeTakeBase(nil)", "ok:0"},
      {"return P.ProbeTakeDerived(P.ProbeBase(1))",
       "err:Error in ProbeTakeDerived (arg 1), expected 'probe::Derived *' got 'probe::Base *'"},
      {"return P.ProbeTakeDerived(nil)", "err:Error in ProbeTakeDerived (arg 1), expected 'probe::Derived &' got 'nil'"},
      {"return P.ProbeTakeBase(P.ProbeStranger())",
       "err:Error in ProbeTakeBase (arg 1), expected 'probe::Base *' got 'probe::Stranger *'"},
      {"return P.ProbeTakeBase(io.stdout)",
       "err:Error in ProbeTakeBase (arg 1), expected 'probe::Base *' got 'userdata (unknown type)'"},
      {"return P.ProbeTakeBase(newproxy())",
       "err:Error in ProbeTakeBase (arg 1), expected 'probe::Base *' got 'userdata (unknown type)'"},
      {"return P.ProbeTakeBaseValue(P.ProbeDerived(4, 5))", "ok:4"},
      {"return P.ProbeNull()", "ok:nil"},
      {"return P.ProbeMakeDerived(3):GetValue()", "ok:300"},
      {"return P.ProbeMakeDerived(3):Kind()", "ok:2"},
      {"return P.ProbeLeaf():GetValue()", "ok:0"},
      {"local d = P.ProbeDerived(2, 9); return d.extra", "ok:9"},
      {"local d = P.ProbeDerived(2, 9); d:SetValue(4); return d.value", "ok:4"},
      {"local d = P.ProbeDerived(2, 9); return d:Add(3)", "ok:5"},
      {"local d = P.ProbeBase(); d.unknown = 1; return d.unknown", "ok:nil"},
      {"return P.ProbeMakeSpan(5).seconds", "ok:5"},
      {"return swig_type(P.ProbeMakeSpan(5))", "ok:probe::Span *"},
      {"return swig_type(P.IntVector())", "ok:std::vector< int > *|IntVector *"},
      {"return swig_type(io.stdout)", "ok:userdata (unknown type)"},
      {"return swig_type({})", "ok:table"},
      {"return swig_type(nil)", "ok:nil"},
      {"return swig_equals(P.ProbeBorrowed(), P.ProbeBorrowed())", "ok:true"},
      {"return P.ProbeBorrowed() == P.ProbeBorrowed()", "ok:false"},
      {"return swig_equals(P.ProbeBase(), P.ProbeBase())", "ok:false"},
      {"return swig_equals(1, 2)", "ok:nil"},
      {"return swig_equals(io.stdout, io.stdout)", "ok:true"},
      {"return swig_equals(io.stdout, P.ProbeBase())", "ok:false"},
      {"return P.ProbeOrigin().y", "ok:2"},
  });
}

TEST_F(ScriptBindProbeTest, MethodsNeedTheirObject) {
  RunCases({
      {"local p = P.ProbePoint(3, 4); return p:Length()", "ok:5"},
      {"local p = P.ProbePoint(3, 4); return p.Length()", "err:Error in Length expected 1..1 args, got 0"},
      {"local p = P.ProbePoint(3, 4); return p.Length(P.ProbeStranger())",
       "err:Error in ProbePoint_Length (arg 1), expected 'probe::Point *' got 'probe::Stranger *'"},
      {"local p = P.ProbePoint(3, 4); return p.Length(nil)",
       "err:Error in ProbePoint_Length (arg 1), expected 'probe::Point *' got 'nil'"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.get'].count(nil)",
       "err:Error in ProbeRecord_count_get (arg 1), expected 'probe::Record *' got 'nil'"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.set'].count(nil, 5)", "ok:nil"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.set'].count(r)", "err:Error in count expected 2..2 args, got 1"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.set'].name(nil, 'x')",
       "err:Error in ProbeRecord_name_set (arg 1), expected 'probe::Record *' got 'nil'"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.set'].note(nil, 'x')",
       "err:Error in ProbeRecord_note_set (arg 1), expected 'probe::Record *' got 'nil'"},
      {"local r = P.ProbeRecord(); return getmetatable(r)['.set'].pair(nil, r.pair)",
       "err:Error in ProbeRecord_pair_set (arg 1), expected 'probe::Record *' got 'nil'"},
      {"local v = P.IntVector(1); return getmetatable(v)['.fn'].push_back(nil, 1)",
       "err:Error in IntVector_push_back (arg 1), expected 'std::vector< int > *|IntVector *' got 'nil'"},
      // An attribute hides a method of the same name.
      {"local d = P.ProbeDerived(1, 6); return d.extra", "ok:6"},
  });
}

TEST_F(ScriptBindProbeTest, AttributesByKind) {
  RunCases({
      {"local r = P.ProbeRecord(); r.count = '7'; return r.count", "ok:7"},
      {"local r = P.ProbeRecord(); r.flags = -1; return r.flags", "err:number must not be negative"},
      {"local r = P.ProbeRecord(); r.level = 300; return r.level", "ok:44"},
      {"local r = P.ProbeRecord(); r.enabled = 1", "err:Error in enabled (arg 2), expected 'bool' got 'number'"},
      {"local r = P.ProbeRecord(); r.enabled = true; return r.enabled", "ok:true"},
      {"local r = P.ProbeRecord(); r.ratio = 0.1; return r.ratio == 0.1", "ok:false"},
      {"local r = P.ProbeRecord(); r.weight = 0.1; return r.weight == 0.1", "ok:true"},
      {"local r = P.ProbeRecord(); r.id = 2^40; return r.id == 2^40", "ok:true"},
      {"local r = P.ProbeRecord(); r.label = 'a\\0b'; return #r.label", "ok:3"},
      {"local r = P.ProbeRecord(); r.label = nil",
       "err:Error in label (arg 2), expected 'std::string const &' got 'nil'"},
      {"local r = P.ProbeRecord(); r.name = string.rep('a', 300); return #r.name", "ok:254"},
      {"local r = P.ProbeRecord(); r.name = 'x'; r.name = nil; return '[' .. r.name .. ']'", "ok:[]"},
      {"local r = P.ProbeRecord(); r.code = 'abcdef'; return r.code", "ok:ab"},
      // A cut never splits a double-byte character.
      {"local r = P.ProbeRecord(); r.code = 'a\\214\\208'; return #r.code", "ok:1"},
      {"local r = P.ProbeRecord(); r.name = string.rep('a', 253) .. '\\214\\208'; return #r.name", "ok:253"},
      {"local r = P.ProbeRecord(); r.note = 'hi'; r.note = 'again'; return r.note", "ok:again"},
      {"local r = P.ProbeRecord(); r.note = 'hi'; r.note = nil; return r.note", "ok:nil"},
      {"local r = P.ProbeRecord(); r.note = 12; return r.note", "ok:12"},
      {"local r = P.ProbeRecord(); r.mode = 2; return r.mode", "ok:2"},
      {"local r = P.ProbeRecord(); r.mode = 2^31", "err:Error in mode (arg 2), expected 'probe::Mode' got 'number'"},
      // Read-only members: a const one, and one declared so.
      {"local s = P.ProbeMakeSpan(5); return s.unit + s.rank", "ok:63"},
      {"local s = P.ProbeMakeSpan(5); s.unit = 1", "err:This variable is immutable"},
      {"local s = P.ProbeMakeSpan(5); s.rank = 1", "err:This variable is immutable"},
      {"local s = P.ProbeMakeSpan(5); pcall(function() s.rank = 1 end); return s.rank", "ok:3"},
      {"local s = P.ProbeMakeSpan(5); s.seconds = 7; return s.seconds", "ok:7"},
      // Records by copy.
      {"local r = P.ProbeRecord(); r.pos.x = 5; return r.pos.x", "ok:0"},
      {"local r = P.ProbeRecord(); r.pos = P.ProbePoint(5, 6); return r.pos.y", "ok:6"},
      {"local r = P.ProbeRecord(); r.pos = nil", "err:Error in pos (arg 2), expected 'probe::Point const &' got 'nil'"},
      // Arrays by reference, with their length.
      {"local r = P.ProbeRecord(); return swig_type(r.pair)", "ok:int *"},
      {"local r = P.ProbeRecord(); return swig_type(r.grid)", "ok:float (*)[3]"},
      {"local a, b = P.ProbeRecord(), P.ProbeRecord(); return pcall(function() a.pair = b.pair end)", "ok:true"},
      {"local a, b = P.ProbeRecord(), P.ProbeRecord(); a.triple = b.pair",
       "err:Error in ProbeRecord_triple_set (arg 2), expected 'int *' got 'int *'"},
      {"local a = P.ProbeRecord(); a.pair = nil", "err:Error in ProbeRecord_pair_set (arg 2), expected 'int *' got 'nil'"},
      {"local a = P.ProbeRecord(); a.pair = 1", "err:Error in pair (arg 2), expected 'int [2]' got 'number'"},
      {"local a = P.ProbeRecord(); a.grid = a.pos", "err:Error in ProbeRecord_grid_set (arg 2), expected 'float (*)[3]' got 'probe::Point *'"},
  });
}

TEST_F(ScriptBindProbeTest, OperatorsAndOverloads) {
  RunCases({
      {"return P.ProbePoint(1, 2) == P.ProbePoint(1, 2)", "ok:true"},
      {"return P.ProbePoint(1, 2) == P.ProbePoint(1, 3)", "ok:false"},
      {"return P.ProbePoint(1, 2) == P.ProbeStranger()", "ok:false"},
      {"local p = P.ProbePoint(1, -2); local q = -p; return q.x .. ',' .. q.y .. ',' .. p.x", "ok:-1,2,1"},
      {"local p = P.ProbePoint(1, 2); return getmetatable(p).__unm(p)", "err:Error in operator - expected 2..2 args, got 1"},
      {"return tostring(P.ProbePoint(1, 2) + P.ProbePoint(3, 4))", "ok:(4,6)"},
      {"return tostring(P.ProbePoint(1, 2) * 2)", "ok:(2,4)"},
      {"return P.ProbePoint(1, 2) * P.ProbePoint(3, 4)", "ok:11"},
      {"return 2 * P.ProbePoint(1, 2)",
       "err:Wrong arguments for overloaded function 'ProbePoint___mul'\n  Possible C/C++ prototypes are:\n"
       "    operator *(probe::Point const *,float)\n    operator *(probe::Point const *,probe::Point const &)\n"},
      {"return P.ProbePoint(1, 2) + 1",
       "err:Error in operator + (arg 2), expected 'probe::Point const &' got 'number'"},
      {"return P.ProbePick('12')", "ok:int"},
      {"return P.ProbePick('x')", "ok:text"},
      {"return P.ProbePick(P.ProbeDerived(1, 1))", "ok:base"},
      {"return P.ProbePick(nil)", "ok:base"},
      {"return P.ProbePick(true)", "ok:bool"},
      {"return P.ProbePick(1, 2)", "ok:int,int"},
      {"return P.ProbePick(1, 'x')", "ok:int,text"},
      {"return P.ProbePick(1, P.ProbePoint())", "ok:int,point"},
      {"return P.ProbePick(1, 2, 3)",
       "err:Wrong arguments for overloaded function 'ProbePick'\n  Possible C/C++ prototypes are:\n"
       "    ProbePick(char const *)\n    ProbePick(int)\n    ProbePick(probe::Base *)\n"
       "    ProbePick(int,char const *)\n    ProbePick(int,int)\n    ProbePick(int,probe::Point const &)\n"
       "    ProbePick(bool)\n"},
      {"return P.ProbeDefaults(1)", "ok:1007"},
      {"return P.ProbeDefaults(1, 2)", "ok:1002"},
      {"return P.ProbeDefaults(-1, -2)", "ok:-1002"},
      {"local p = P.ProbePoint(); return p.x + p.y", "ok:0"},
      {"return P.ProbePoint(1)",
       "err:Wrong arguments for overloaded function 'new_ProbePoint'\n  Possible C/C++ prototypes are:\n"
       "    probe::Point()\n    probe::Point(float,float)\n"},
      {"return P.ProbeRecord(1)", "err:Error in probe::Record::Record expected 0..0 args, got 1"},
  });
}

// A dispatcher tests each argument once; what the chosen candidate checks beyond its overload
// test (sign, enumeration range, the object of a method) still raises that candidate's own error,
// and an object the test converted reaches the native.
TEST_F(ScriptBindProbeTest, DispatchedCandidatesConvertAsWhenCalledAlone) {
  const char* kNoMatch =
      "err:Wrong arguments for overloaded function 'ProbeTakeAny'\n  Possible C/C++ prototypes are:\n"
      "    ProbeTakeAny(DWORD)\n    ProbeTakeAny(probe::Mode,int)\n    ProbeTakeAny(probe::Derived &,int)\n";
  RunCases({
      {"return P.ProbeTakeAny(5)", "ok:5"},
      {"return P.ProbeTakeAny(-1)", "err:number must not be negative"},
      {"return P.ProbeTakeAny(2, 3)", "ok:23"},
      {"return P.ProbeTakeAny(1e12, 3)", "err:Error in ProbeTakeAny (arg 1), expected 'probe::Mode' got 'number'"},
      {"return P.ProbeTakeAny(P.ProbeDerived(1, 4), 3)", "ok:43"},
      {"local l = P.ProbeLeaf() l.extra = 6 return P.ProbeTakeAny(l, 1)", "ok:61"},
      {"return P.ProbeTakeAny(P.ProbeBase(1), 3)", kNoMatch},
      {"return P.ProbeTakeAny(nil, 3)", kNoMatch},
      {"return P.ProbeTakeAny(P.ProbeDerived(1, 4), 'x')", kNoMatch},
      {"return P.ProbeTakeAny(P.ProbeDerived(1, 4))", kNoMatch},
      {"return tostring(P.ProbePoint(1, 2).__mul(P.ProbePoint(3, 4), 2))", "ok:(6,8)"},
      {"return P.ProbePoint(1, 2).__mul(nil, 2)",
       "err:Error in ProbePoint___mul (arg 1), expected 'probe::Point *' got 'nil'"},
      {"return P.ProbePoint(1, 2).__mul(P.ProbeStranger(), 2)",
       "err:Wrong arguments for overloaded function 'ProbePoint___mul'\n  Possible C/C++ prototypes are:\n"
       "    operator *(probe::Point const *,float)\n    operator *(probe::Point const *,probe::Point const &)\n"},
  });
}

// Rows carrying their native's address share their signature's wrapper and still call their own
// native and report their own names, as functions, methods and overload candidates.
TEST_F(ScriptBindProbeTest, RowsOfOneSignatureShareOneWrapper) {
  RunCases({
      {"return P.ProbeSubInts(7, 2) .. ' ' .. P.ProbeMulInts(7, 2) .. ' ' .. P.ProbeAddInts(7, 2)", "ok:5 14 9"},
      {"return P.ProbeHelper_Twice(3, 2)", "ok:6"},
      {"return P.ProbeMulInts(1)", "err:Error in ProbeMulInts expected 2..2 args, got 1"},
      {"return P.ProbeSubInts(1, 'x')", "err:Error in ProbeSubInts (arg 2), expected 'int' got 'string'"},
      {"return P.ProbeHelper_Twice()", "err:Error in ProbeHelper::Twice expected 2..2 args, got 0"},
      {"local d = P.ProbeMakeDerivedAt(4) return swig_type(d) .. ' ' .. d.extra", "ok:probe::Derived * 5"},
      {"local b = P.ProbeBase(3) return b:ValueAt() .. ' ' .. b:AddAt(4) .. ' ' .. b.value", "ok:3 7 7"},
      {"return P.ProbeDerived(2, 0):ValueAt()", "ok:2"},
      {"return P.ProbeBase(1).AddAt(nil, 1)",
       "err:Error in ProbeBase_AddAt (arg 1), expected 'probe::Base *' got 'nil'"},
      {"return P.ProbeBase(1):AddAt(true)", "err:Error in AddAt (arg 2), expected 'int' got 'boolean'"},
      {"return P.ProbePickAt(5) .. P.ProbePickAt('x')", "ok:inttext"},
      {"return P.ProbePickAt(true)",
       "err:Wrong arguments for overloaded function 'ProbePickAt'\n  Possible C/C++ prototypes are:\n"
       "    ProbePickAt(char const *)\n    ProbePickAt(int)\n"},
  });
  std::map<std::string, const ScriptBindEntry*> byProto;
  for (const ScriptBindEntry& e : probe::ModuleDecl().Entries()) byProto[e.proto] = &e;
  const ScriptBindEntry* add = byProto["ProbeAddInts(int,int)"];
  const ScriptBindEntry* sub = byProto["ProbeSubInts(int,int)"];
  const ScriptBindEntry* mul = byProto["ProbeMulInts(int,int)"];
  ASSERT_TRUE(add && sub && mul);
  EXPECT_EQ(sub->impl, mul->impl);
  EXPECT_EQ(sub->thunk, mul->thunk);
  EXPECT_EQ(add->impl, sub->impl);  // Function<F> declares through the shared form too
  // A candidate made with ScriptBindFn<F> keeps a wrapper of its own.
  ASSERT_TRUE(byProto["ProbePick(int)"] && byProto["ProbePickAt(int)"]);
  EXPECT_NE(byProto["ProbePick(int)"]->impl, byProto["ProbePickAt(int)"]->impl);
}

TEST_F(ScriptBindProbeTest, VectorsReportIndexErrors) {
  RunCases({
      {"local v = P.IntVector(3); v[0] = 5; v[2] = 7; return v[0] + v[2] + v:size()", "ok:15"},
      {"local v = P.IntVector(3); return v[3]", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"local v = P.IntVector(3); v[3] = 1", "err:SWIG_IndexError:in vector::__setitem__()"},
      {"local v = P.IntVector(); v:push_back(4); return v[0]", "ok:4"},
      {"local v = P.IntVector(3); return v[-1]", "err:number must not be negative"},
      {"local v = P.IntVector(3); return v.foo", "err:Error in __getitem__ (arg 2), expected 'unsigned int' got 'string'"},
      {"return P.ProbeThrow(0)", "ok:0"},
      {"return P.ProbeThrow(1)", "err:Error in ProbeThrow: probe failure"},
      {"return P.ProbeThrow(2)", "err:Error in ProbeThrow: probe range"},
      {"return P.ProbeThrow(3)", "err:Error in ProbeThrow: std::bad_alloc"},
  });
}

TEST_F(ScriptBindProbeTest, ModuleVariablesAndConstants) {
  probe::g_limit = 10;
  RunCases({
      {"return P.ProbeLimit", "ok:10"},
      {"P.ProbeLimit = 25; return P.ProbeLimit", "ok:25"},
      {"P.ProbeLimit = 'x'", "err:Error in probe::Limit (arg 1), expected 'int' got 'string'"},
      {"P.PROBE_MAX = 1", "err:This variable is immutable"},
      {"return P.PROBE_MAX", "ok:99"},
      {"local o = P.ProbeOriginVar; o.x = 9; return P.ProbeOriginVar.x", "ok:1"},
      {"P.Mine = 5; return P.Mine", "ok:5"},
      {"return P.Unknown", "ok:nil"},
      {"return P.PROBE_ONE + P.PROBE_NEG", "ok:0"},
      {"return P.PROBE_HALF", "ok:0.5"},
      {"return P.PROBE_TEXT .. P.PROBE_CHAR", "ok:probeA"},
      {"return swig_type(P.PROBE_PTR)", "ok:probe::Base *"},
      {"return P.PROBE_PTR.value", "ok:7"},
      {"return swig_type(P.PROBE_BLOB)", "ok:probe::Point *"},
      {"return P.ProbeTakeBase(P.PROBE_BLOB)",
       "err:Error in ProbeTakeBase (arg 1), expected 'probe::Base *' got 'probe::Point *'"},
      {"return getmetatable(P.PROBE_BLOB) == getmetatable(P.ProbePoint())", "ok:true"},
  });
  EXPECT_EQ(probe::g_limit, 25);
  probe::g_limit = 10;
}

TEST_F(ScriptBindProbeTest, OwnedObjectsAreDestroyedOnceAndBorrowedNever) {
  s.FullGc();
  const int base0 = probe::g_baseDestroyed;
  const int derived0 = probe::g_derivedDestroyed;
  s.Eval("local a = P.ProbeDerived(1, 2); local b = P.ProbeMakeDerived(5); local c = P.ProbeBorrowed(); "
         "local d = P.ProbeBorrowed()");
  s.FullGc();
  s.FullGc();
  // Two owned objects (the constructor's and the by-value result's), each destroyed once.
  EXPECT_EQ(probe::g_derivedDestroyed - derived0, 2);
  EXPECT_EQ(probe::g_baseDestroyed - base0, 2);
  // The borrowed object is untouched.
  EXPECT_EQ(s.Eval("return P.ProbeBorrowed().value"), "ok:7");
  // A view keeps its record alive.
  const int rec0 = probe::g_recordDestroyed;
  s.Eval("keep = P.ProbeRecord().grid");
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0);
  s.Eval("keep = nil");
  s.FullGc();
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0 + 1);
}

// A by-value result lives in its own userdata: destroyed in place once, kept alive by its views,
// never handed to native code.
TEST_F(ScriptBindProbeTest, RecordsByValueLiveInTheirUserdata) {
  lua_State* L = s.L();
  s.FullGc();
  const int rec0 = probe::g_recordDestroyed;
  EXPECT_EQ(s.Eval("local r = P.ProbeMakeRecord(4); return r.count .. r.note .. swig_type(r)"), "ok:4madeprobe::Record *");
  s.FullGc();
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0 + 1);
  s.Eval("keep = P.ProbeMakeRecord(5).pair");
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0 + 1);
  s.Eval("keep = nil");
  s.FullGc();
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0 + 2);

  s.Eval("r = P.ProbeMakeRecord(6); r.count = 7; r.note = 'kept'");
  lua_getglobal(L, "r");
  ScriptBindUserdata* ud = ScriptBindGetUserdata(L, -1);
  ASSERT_NE(ud, nullptr);
  EXPECT_EQ(ud->own, 1);
  ASSERT_NE(ud->ptr, nullptr);
  EXPECT_EQ(static_cast<probe::Record*>(ud->ptr)->count, 7);
  EXPECT_STREQ(static_cast<probe::Record*>(ud->ptr)->note, "kept");
  void* out = nullptr;
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, *ScriptBindSlot<probe::Record>(), 0), 0);
  EXPECT_EQ(out, ud->ptr);
  EXPECT_EQ(ScriptBindConvertPointer(L, -1, &out, *ScriptBindSlot<probe::Record>(), kScriptBindDisown), -1);
  EXPECT_EQ(ud->own, 1);
  lua_pop(L, 1);
  // A block that only looks like one is not taken.
  void* fake = lua_newuserdata(L, sizeof(ScriptBindInline) + 8);
  std::memcpy(fake, ud, sizeof(ScriptBindInline));
  EXPECT_EQ(ScriptBindGetUserdata(L, -1), nullptr);
  lua_pop(L, 1);
  EXPECT_EQ(s.Eval("return swig_equals(r, r) and not swig_equals(r, P.ProbeMakeRecord(6))"), "ok:true");
  s.Eval("r = nil");
  s.FullGc();
  s.FullGc();
  EXPECT_EQ(probe::g_recordDestroyed, rec0 + 4);
}

// Native functions stored by scripts in a class's tables are called as before; bound accessors
// report their own names.
TEST_F(ScriptBindProbeTest, MemberTablesTakeAnyNativeFunction) {
  RunCases({
      {"local r = P.ProbeRecord(); getmetatable(r)['.get'].kind = type; return r.kind", "ok:userdata"},
      {"local r = P.ProbeRecord(); getmetatable(r)['.set'].kind = error; "
       "local ok, e = pcall(function() r.kind = 1 end); return not ok and rawequal(e, r)",
       "ok:true"},
      {"local r = P.ProbeRecord(); getmetatable(r)['.get'].c2 = getmetatable(r)['.get'].count; r.count = 3; return r.c2",
       "ok:3"},
      {"local r = P.ProbeMakeRecord(1); r.flags = -1", "err:number must not be negative"},
      {"local r = P.ProbeMakeRecord(1); r.enabled = 1", "err:Error in enabled (arg 2), expected 'bool' got 'number'"},
      {"local r = P.ProbeMakeRecord(1); return r.pos.x + #r.label", "ok:0"},
  });
}

TEST_F(ScriptBindProbeTest, SecondOpeningKeepsOneModule) {
  probe::Open(s.L());
  ScriptBindModule* head = ScriptBindGetModuleList(s.L());
  ASSERT_NE(head, nullptr);
  int count = 0;
  ScriptBindModule* m = head;
  do {
    ++count;
    m = m->next;
  } while (m && m != head && count < 10);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(s.Eval("return Probe.ProbeAddInts(1, 2)"), "ok:3");
  EXPECT_EQ(s.Eval("return lua_gettop"), "ok:nil");
}

TEST_F(ScriptBindProbeTest, ConformsToItsDeclarations) {
  const std::vector<std::string> faults = sweep::Check(s.L(), probe::ModuleDecl());
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_GT(probe::ModuleDecl().Entries().size(), 50u);
}

TEST_F(ScriptBindProbeTest, TypesSortedAndNamesUnique) {
  ScriptBindModule* m = probe::ModuleDecl().Module();
  EXPECT_TRUE(probe::ModuleDecl().Problems().empty());
  for (uint32_t i = 1; i < m->size; ++i) EXPECT_LT(std::strcmp(m->types[i - 1]->name, m->types[i]->name), 0);
  EXPECT_EQ(m->types[m->size], nullptr);
}

// Scripts are input: random calls of every bound function and member give Lua errors or results,
// never a crash or a leak (checked under the sanitizers).
TEST_F(ScriptBindProbeTest, RandomArgumentsGiveOnlyLuaErrors) {
  const char* script = R"(
    local seed = 12345
    local function rnd(n) seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n + 1 end
    local pool = { 0, 1, -1, 2.9, -2.9, 300, 1e10, -1e10, 2^53, 2^64, 0/0, 1/0, -1/0, '12', 'x', '',
      string.rep('z', 400), true, false, {}, io.stdout, newproxy(), function() end }
    local makers = { 'ProbeBase', 'ProbeDerived', 'ProbeLeaf', 'ProbeStranger', 'ProbePoint', 'ProbeRecord',
      'ProbeSpan', 'IntVector', 'ProbeBorrowed', 'ProbeOrigin', 'ProbeMakeDerived' }
    local callables = {}
    for k, v in pairs(Probe) do if type(v) == 'function' then callables[#callables + 1] = v end end
    local objects = {}
    for _, name in ipairs(makers) do
      local ok, o = pcall(Probe[name], 3, 4)
      if not ok then ok, o = pcall(Probe[name]) end
      if ok and o then objects[#objects + 1] = o end
    end
    for _, o in ipairs(objects) do
      pool[#pool + 1] = o
      local mt = getmetatable(o)
      if mt then
        for _, t in ipairs({ '.fn', '.get', '.set' }) do
          for _, f in pairs(mt[t]) do callables[#callables + 1] = f end
        end
        for _, name in ipairs({ 'pair', 'grid', 'pos' }) do
          local ok, v = pcall(function() return o[name] end)
          if ok and v then pool[#pool + 1] = v end
        end
      end
    end
    local calls, errors = 0, 0
    for round = 1, 6000 do
      local f = callables[rnd(#callables)]
      local args = {}
      local n = rnd(5) - 1
      for i = 1, n do args[i] = pool[rnd(#pool)] end
      local ok = pcall(f, unpack(args, 1, n))
      calls = calls + 1
      if not ok then errors = errors + 1 end
      if round % 500 == 0 then collectgarbage() end
    end
    return calls > 0 and errors > 0 and errors < calls
  )";
  EXPECT_EQ(s.Eval(script), "ok:true");
}

}  // namespace
