// Ids, records, text, points, sizes, matrices, rectangles and colours as scripts compute with
// them: snippet -> result or exact error text.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "tests/support/LuaEval.h"

namespace {

// One table row: code is a Lua snippet handed to Eval, and expected is the entire text it must
// give back. A result carries the prefix "ok:" and an error "err:", and a snippet that returns
// nothing reads as "ok:nil".
struct Case {
  const char* code;
  const char* expected;
};

// GoogleTest builds a new fixture for each TEST_F, so the Lua state starts fresh and globals set
// by one test cannot reach another. Rows within one test do share the state, which is why snippets
// keep their variables local.
class GameScriptValueBindings : public ::testing::Test {
protected:
  // The ASSERT is deliberate in effect: a fatal failure in SetUp makes GoogleTest skip the test
  // body, so a module that fails to load gives one clear failure instead of one per row.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // G keeps the snippets short. f7 prints seven significant digits, about what a float holds: a
    // float 0.6 widened to a Lua number is 0.60000002384..., which would not print as plain 0.6
    // with Lua's usual format.
    ASSERT_EQ(s.Eval("G = GameScript; function f7(v) return string.format('%.7g', v) end"), "ok:nil");
  }
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
  // snippet tells which row failed.
  void Run(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(s.Eval(cases[i].code), cases[i].expected) << cases[i].code;
    s.FullGc();  // every result is the script's to free once (AddressSanitizer)
  }
  // Deducing N from the array keeps the row count right when rows are added. The argument must be
  // a real array, not a pointer. The inner call has two arguments, so it picks the overload above
  // and does not recurse.
  template <size_t N>
  void Run(const Case (&cases)[N]) {
    Run(cases, N);
  }
  // The state is a fixture member, so it outlives the locals of a test body. Tests that expose a
  // C++ local to scripts must therefore not let the script own it or use it after the body ends.
  LuaEvalState s;
};

// Shared by rows that fail for different reasons: three arguments, a non-numeric string and an
// object of another type. The prototypes' order and the final newline are part of the compared
// text, so adding or reordering constructors means editing this string.
const char kIdNewOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxIdType'\n  Possible C/C++ prototypes are:\n"
    "    AxIdType()\n    AxIdType(unsigned long,unsigned long)\n    AxIdType(id_type)\n"
    "    AxIdType(AxIdType const &)\n";
// Raised when no prototype fits the arguments after the object. A negative number is not such a
// case: it fits the unsigned int prototype and fails later with "number must not be negative".
const char kIdPlusOverloads[] =
    "err:Wrong arguments for overloaded function 'AxIdType_Plus'\n  Possible C/C++ prototypes are:\n"
    "    Plus(AxIdType *,AxIdType const &)\n    Plus(AxIdType *,unsigned int)\n";

TEST_F(GameScriptValueBindings, IdsConstructConvertAndPrint) {
  // Negatives differ by form: one argument takes -1 as the 64-bit pattern of all ones, while
  // either half of the pair refuses it. Even -0.5 is refused, so the sign is judged before the
  // fraction is dropped. -1e300 stops at the lowest signed value, whose bits read as unsigned are
  // 2^63 = 9223372036854775808. AxUtoInt refuses NaN as well; a plain v < 0 test would let it
  // through, since comparisons with NaN are false.
  const Case cases[] = {
      {"return G.AxIdType():ToString()", "ok:0"},
      {"local a = G.AxIdType(1, 2) return a:ToString() .. ' ' .. a:ToInt() .. ' ' .. a:ToUInt() .. ' ' .. a:ToDouble()",
       "ok:4294967298 2 2 4294967298"},
      {"local a = G.AxIdType(4294967295, 4294967295) return a:ToInt() .. ' ' .. a:ToUInt() .. ' ' .. tostring(a)",
       "ok:-1 4294967295 18446744073709551615"},
      {"return G.AxIdType(-1):ToString()", "ok:18446744073709551615"},
      {"return G.AxIdType(4294967296, 1):ToString()", "ok:1"},  // the high half wraps
      {"return G.AxIdType('5'):ToString()", "ok:5"},             // numeric strings are numbers
      {"return G.AxIdType(G.AxIdType(7, 9)):ToString()", "ok:30064771081"},
      {"return G.AxIdType(-1, 0)", "err:number must not be negative"},
      {"return G.AxIdType(0, -0.5)", "err:number must not be negative"},
      {"return G.AxIdType(1, 2, 3)", kIdNewOverloads},
      {"return G.AxIdType('x')", kIdNewOverloads},
      {"return G.AxIdType(G.GePoint())", kIdNewOverloads},
      // Numbers beyond the id range saturate; NaN is 0.
      {"return G.AxIdType(1e300):ToString()", "ok:18446744073709551615"},
      {"return G.AxIdType(-1e300):ToString()", "ok:9223372036854775808"},
      {"return G.AxIdType(0/0):ToString()", "ok:0"},
      {"return G.AxIdType(1e19):ToString()", "ok:10000000000000000000"},
      {"return G.AxIdType(2^32, 2^32 + 3):ToString()", "ok:3"},
      {"return G.AxUtoInt(4294967295) .. ' ' .. G.AxUtoInt(2147483648) .. ' ' .. G.AxUtoInt(4294967297)",
       "ok:-1 -2147483648 1"},
      {"return G.AxUtoInt(-1)", "err:number must not be negative"},
      {"return G.AxUtoInt(0/0)", "err:number must not be negative"},
      {"return swig_type(G.AxIdType())", "ok:AxIdType *"},
      {"return G.AxIdType().low", "ok:nil"},  // no attributes
  };
  Run(cases);
}

// Plus, Minus, Mul and Div store their result in the object and hand back a separate id: 5 plus 3
// makes both 8, then adding 100 to the returned one gives 108 and leaves the original at 8.
// Results wrap modulo 2^64, so 5 minus 7 is 2^64 - 2. DivF is the exception: it returns a fraction
// and leaves the id alone.
TEST_F(GameScriptValueBindings, IdArithmeticChangesTheIdAndReturnsACopy) {
  // Division by zero yields 0 instead of an error, and Div stores that 0 in the id. The pcall row
  // shows that a refused argument leaves the id untouched at 5. Methods fetched with a dot let a
  // row pass nil or a wrong object as self. Argument counts include the object, so a:ToInt(1)
  // reports 2.
  const Case cases[] = {
      {"local a = G.AxIdType(5) local r = a:Minus(7) return r:ToString() .. ' ' .. a:ToString()",
       "ok:18446744073709551614 18446744073709551614"},
      {"local a = G.AxIdType(5) local r = a:Plus(G.AxIdType(3)) r:Plus(100) return r:ToString() .. ' ' .. a:ToString()",
       "ok:108 8"},
      {"local a = G.AxIdType(5) local r = a:Div(0) return r:ToString() .. ' ' .. a:ToString()", "ok:0 0"},
      {"local a = G.AxIdType(7) return a:Div(G.AxIdType(2)):ToString()", "ok:3"},
      {"return G.AxIdType(-1):Mul(2):ToString()", "ok:18446744073709551614"},
      {"return G.AxIdType(-1):Plus(1):ToString()", "ok:0"},
      {"local a = G.AxIdType(7) return a:DivF(-2) .. ' ' .. a:DivF(G.AxIdType(2)) .. ' ' .. a:DivF(0) .. ' ' .. "
       "a:DivF(G.AxIdType()) .. ' ' .. a:ToString()",
       "ok:-3.5 3.5 0 0 7"},
      {"local a = G.AxIdType(5) local ok, e = pcall(a.Plus, a, -1) return e .. ' ' .. a:ToString()",
       "ok:number must not be negative 5"},
      {"local a = G.AxIdType(5) return a:Plus('x')", kIdPlusOverloads},
      {"return G.AxIdType(5):Plus(G.GePoint())", kIdPlusOverloads},
      {"return G.AxIdType(5):Plus(1, 2)", kIdPlusOverloads},
      // A nil object names the expected type.
      {"return G.AxIdType().Plus(nil, 1)", "err:Error in AxIdType_Plus (arg 1), expected 'AxIdType *' got 'nil'"},
      {"return G.AxIdType().ToString(nil)", "err:Error in AxIdType_ToString (arg 1), expected 'AxIdType *' got 'nil'"},
      {"return G.AxIdType().ToInt(G.GePoint())", "err:Error in AxIdType_ToInt (arg 1), expected 'AxIdType *' got 'GePoint *'"},
      {"return G.AxIdType():ToInt(1)", "err:Error in ToInt expected 1..1 args, got 2"},
  };
  Run(cases);
}

// Comparisons use the full 64 bits: the id (1, 0) is 4294967296, so it is neither less than 6 nor
// equal to 0, though its low half is both. Lua does not call __eq for operands of different basic
// types, so id == 5 is false, while calling __eq directly with 5 converts the number and gives
// true. There is no metamethod for <.
TEST_F(GameScriptValueBindings, IdsCompareAndReadText) {
  // FromString skips leading spaces and reads digits up to the first other character. Text with no
  // number in it, nil and an empty string keep the previous value, here 9, rather than resetting
  // it to 0. Too many digits stop at 2^64 - 1 instead of wrapping.
  const Case cases[] = {
      {"local a = G.AxIdType(5) return tostring(a:Less(6)) .. tostring(a:Equal(5)) .. tostring(a:Great(4))",
       "ok:truetruetrue"},
      {"local a = G.AxIdType(1, 0) return tostring(a:Less(6)) .. tostring(a:Equal(0)) .. tostring(a:Great(6))",
       "ok:falsefalsetrue"},
      {"return tostring(G.AxIdType(-1):Less(G.AxIdType(1)))", "ok:false"},  // unsigned
      {"return tostring(G.AxIdType(5):GreatOrEqual(G.AxIdType(5)))", "ok:true"},
      {"return G.AxIdType(5):GreatOrEqual(5)",
       "err:Error in GreatOrEqual (arg 2), expected 'AxIdType const &' got 'number'"},
      {"return tostring(G.AxIdType(5) == G.AxIdType(5)) .. tostring(G.AxIdType(5) == G.AxIdType(6))", "ok:truefalse"},
      {"return tostring(G.AxIdType(5) == 5) .. tostring(G.AxIdType(5):__eq(5)) .. tostring(G.AxIdType(-1):__eq(-1))",
       "ok:falsetruetrue"},
      {"return G.AxIdType(5) < G.AxIdType(6)", "err:snippet:1: attempt to compare two userdata values"},
      {"local a = G.AxIdType(9) a:FromString('  123abc') return a:ToString()", "ok:123"},
      {"local a = G.AxIdType(9) a:FromString('abc') a:FromString(nil) a:FromString('') return a:ToString()", "ok:9"},
      {"local a = G.AxIdType() a:FromString('18446744073709551615') return a:ToString()", "ok:18446744073709551615"},
      {"local a = G.AxIdType() a:FromString('123456789012345678901234567890') return a:ToString()",
       "ok:18446744073709551615"},
      {"local a = G.AxIdType() a:FromString('562949953423223') return a:ToString()", "ok:562949953423223"},
  };
  Run(cases);
}

// Reading ullU64 gives a copy, so adding 1 to it makes 4294967299 while the field stays at
// 4294967298; a script must assign the field to change it. Text read from szStr is a Lua string of
// its own and survives setting the field to nil.
TEST_F(GameScriptValueBindings, CustomDataAndCombineKeys) {
  // key keeps the low 8 bits, so 300 reads back as 300 - 256 = 44, but a negative number is an
  // error and does not wrap. A number assigned to szStr is stored as its text.
  const Case cases[] = {
      {"local c = G.CustomData() return c.ullU64:ToString() .. ' ' .. tostring(c.szStr) .. ' ' .. c.iInt1 .. c.iInt4",
       "ok:0 nil 00"},
      {"local c = G.CustomData() c.szStr = 'abc' local t = c.szStr c.szStr = nil return t .. ' ' .. tostring(c.szStr)",
       "ok:abc nil"},
      {"local c = G.CustomData() c.ullU64 = G.AxIdType(1, 2) local r = c.ullU64 r:Plus(1) "
       "return c.ullU64:ToString() .. ' ' .. r:ToString()",
       "ok:4294967298 4294967299"},
      {"local c = G.CustomData() c.iInt2 = -7 c.szStr = 12 return c.iInt2 .. ' ' .. c.szStr", "ok:-7 12"},
      {"local k = G.AxCombineKey() k.key = 300 k.bCtrl = true local t = k.key .. tostring(k.bCtrl) k:Reset() "
       "return t .. ' ' .. k.key .. tostring(k.bCtrl)",
       "ok:44true 0false"},
      {"local k = G.AxCombineKey() k.key = -1", "err:number must not be negative"},
      {"return G.AxCombineKey().Reset(nil)", "err:Error in AxCombineKey_Reset (arg 1), expected 'AxCombineKey *' got 'nil'"},
      {"return G.CustomData(1)", "err:Error in CustomData expected 0..0 args, got 1"},
  };
  Run(cases);
}

// A record copy owns its text: the source may go away.
TEST(CustomDataRecord, CopiesOwnTheirText) {
  // A writable array rather than a string literal, so that the source can be altered below.
  char text[] = "moment";
  CustomData a;
  // The record takes over the buffer that CopyText returns; nothing in this test frees it
  // separately.
  a.szStr = CustomData::CopyText(text);
  CustomData b(a);
  CustomData c;
  c = b;
  // Self-assignment must keep the text: an operator that released the old buffer before copying
  // would read freed memory here.
  c = c;
  // If a record still pointed into this array, its text would now read "Moment".
  text[0] = 'M';
  // Replaces a's text with none. Had b shared a's buffer instead of copying it, the checks on b
  // would read released memory.
  a = CustomData();
  EXPECT_STREQ(b.szStr, "moment");
  EXPECT_STREQ(c.szStr, "moment");
  // No text stays a null pointer through assignment and does not become an empty string.
  EXPECT_EQ(a.szStr, nullptr);
}

// nil is accepted by both the constructor and assign and counts as empty text. Building or
// assigning a std::string from a null char pointer is undefined, so nil must not reach it as such.
TEST_F(GameScriptValueBindings, TextObjects) {
  const Case cases[] = {
      {"local t = G.string() return t:size() .. ' ' .. tostring(t:empty()) .. ' [' .. t:c_str() .. ']'", "ok:0 true []"},
      {"local t = G.string('abc') t:assign('hello') return t:length() .. t:data()", "ok:5hello"},
      {"local t = G.string(nil) t:assign(nil) return t:size()", "ok:0"},
      {"return G.string(1, 2)",
       "err:Wrong arguments for overloaded function 'new_string'\n  Possible C/C++ prototypes are:\n"
       "    std::string()\n    std::string(char const *)\n"},
  };
  Run(cases);
}

// Unitize changes the point in place and returns its former length: (3, 4) returns 5 and becomes
// (0.6, 0.8), which is why the row takes Length and SqrLength first. A vector as short as 1e-7
// counts as having no direction: it becomes zero and 0 is returned. Dividing by zero raises no
// error and gives inf.
TEST_F(GameScriptValueBindings, PointsAndSizes) {
  // With a number on the left, Lua falls back on the right operand's metamethod but keeps the
  // operand order, so the number arrives as argument 1 and is refused. The scalar has to stand on
  // the right.
  const char* mulArg1 = "err:Error in operator * (arg 1), expected 'GePoint const *' got 'number'";
  // Lua passes the operand of unary minus twice, so __unm demands two arguments and a direct call
  // with one fails. The division row compares with a value stored in a point, because Lua's double
  // 1/3 differs from the float one. Parsing stops at the first label that is missing: 'x:3' leaves
  // y at 0, and 'y:1' yields 0 0 because x was sought first.
  const Case cases[] = {
      {"local p = G.GePoint(3, 4) local l, q = p:Length(), p:SqrLength() local u = p:Unitize() "
       "return l .. ' ' .. q .. ' ' .. u .. ' ' .. f7(p.x) .. ' ' .. f7(p.y)",
       "ok:5 25 5 0.6 0.8"},
      {"local p = G.GePoint(1e-7, 0) return p:Unitize() .. ' ' .. p.x .. ' ' .. p.y", "ok:0 0 0"},
      {"local p = G.GePoint(1, -2) local n = -p return n.x .. ' ' .. n.y .. ' ' .. p.x .. ' ' .. p.y", "ok:-1 2 1 -2"},
      {"local p = G.GePoint(1, 2) * 2 + G.GePoint(1, 1) - G.GePoint(0, 5) return p.x .. ' ' .. p.y", "ok:3 0"},
      {"local p = G.GePoint(1, 2) / 3 return tostring(p.x == G.GePoint(1 / 3, 0).x)", "ok:true"},
      {"local p = G.GePoint(1, 0) / 0 return tostring(p.x)", "ok:inf"},
      {"return 2 * G.GePoint(1, 2)", mulArg1},
      {"return G.GePoint(1, 2) * G.GePoint(1, 2)",
       "err:Error in operator * (arg 2), expected 'float' got 'GePoint *'"},
      {"return G.GePoint(1, 2):Dot(G.GePoint(3, 4))", "ok:11"},
      {"return G.GePoint(1, 2) + G.GeSize(1, 2)",
       "err:Error in GePoint___add (arg 2), expected 'GePoint *' got 'GeSize *'"},
      {"local p = G.GePoint() return p.__unm(p)", "err:Error in operator - expected 2..2 args, got 1"},
      {"return tostring(G.GeSize(1, 2) == G.GeSize(1, 2)) .. tostring(G.GeSize(1, 2) == G.GePoint(1, 2))",
       "ok:truefalse"},
      {"local s = -(G.GeSize(1, 2) * 3) / 2 return s.w .. ' ' .. s.h", "ok:-1.5 -3"},
      {"return G.GePoint(1)",
       "err:Wrong arguments for overloaded function 'new_GePoint'\n  Possible C/C++ prototypes are:\n"
       "    GePoint()\n    GePoint(float,float)\n"},
      {"local a, b = G.GePoint3(1, 0, 0), G.GePoint3(0, 1, 0) local c, d = a:Cross(b), b:Cross(a) "
       "return c.x .. c.y .. c.z .. ' ' .. d.x .. d.y .. d.z",
       "ok:001 00-1"},
      {"local p = G.GePoint3(2, 3, 6) return p:Length() .. ' ' .. p:SqrLength() .. ' ' .. p:Dot(G.GePoint3(1, 1, 1))",
       "ok:7 49 11"},
      {"local p = G.GePoint3(0, 0, 2) p:Unitize() local q = -p return q.z .. ' ' .. tostring(p == G.GePoint3(0, 0, 1))",
       "ok:-1 true"},
      {"return G.GePoint().Unitize(nil)", "err:Error in GePoint_Unitize (arg 1), expected 'GePoint *' got 'nil'"},
      // Text forms; the labels must come in order.
      {"local p = G.GePointHelper_StringToPoint(' x:1.5 y:-2') return p.x .. ' ' .. p.y", "ok:1.5 -2"},
      {"local p = G.GePointHelper_StringToPoint('x:3') return p.x .. ' ' .. p.y", "ok:3 0"},
      {"local p = G.GePointHelper_StringToPoint('y:1') return p.x .. ' ' .. p.y", "ok:0 0"},
      {"return G.GePointHelper_PointToString(G.GePoint(1.5, -2))", "ok:x:1.5 y:-2"},
      {"return G.GePoint3Helper_Point3ToString(G.GePoint3Helper_StringToPoint3('\\n x:1 y:2 z:3'))", "ok:x:1 y:2 z:3"},
      {"return G.GeSizeHelper_SizeToString(G.GeSizeHelper_StringToSize('w:4 h:0.25'))", "ok:w:4 h:0.25"},
      {"return G.GePointHelper_PointToString(nil)",
       "err:Error in GePointHelper::PointToString (arg 1), expected 'GePoint const &' got 'nil'"},
      {"return G.GePointHelper_StringToPoint(nil)",
       "err:Error in GePointHelper::StringToPoint (arg 1), expected 'std::string const &' got 'nil'"},
      {"return swig_type(G.GePointHelper())", "ok:GePointHelper *"},
      // The grouping classes' constructors name themselves Class::Class.
      {"return G.GePointHelper(1)", "err:Error in GePointHelper::GePointHelper expected 0..0 args, got 1"},
      {"return G.GePoint3Helper(1)", "err:Error in GePoint3Helper::GePoint3Helper expected 0..0 args, got 1"},
      {"return G.GeSizeHelper(1)", "err:Error in GeSizeHelper::GeSizeHelper expected 0..0 args, got 1"},
      {"return G.GeRectHelper(1)", "err:Error in GeRectHelper::GeRectHelper expected 0..0 args, got 1"},
      {"return G.GeColorHelper(1)", "err:Error in GeColorHelper::GeColorHelper expected 0..0 args, got 1"},
  };
  Run(cases);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and 0.5 gives 0 where rounding
// halves away from zero would give 1. Out-of-range values, infinities included, stop at the int
// limits.
TEST_F(GameScriptValueBindings, FtoiRoundsHalvesToEvenAndSaturates) {
  // '1.5' is accepted because Lua treats numeric strings as numbers; 'a' is refused by the type
  // check.
  const Case cases[] = {
      {"return G.ftoiRound(2.5) .. ' ' .. G.ftoiRound(3.5) .. ' ' .. G.ftoiRound(-2.5) .. ' ' .. G.ftoiRound(2.6) .. ' ' "
       ".. G.ftoiRound(0.5) .. ' ' .. G.ftoiRound('1.5')",
       "ok:2 4 -2 3 0 2"},
      {"return G.ftoiRound(1e300) .. ' ' .. G.ftoiRound(-1/0) .. ' ' .. G.ftoiRound(0/0)", "ok:2147483647 -2147483648 0"},
      {"return G.ftoiRound()", "err:Error in ftoiRound expected 1..1 args, got 0"},
      {"return G.ftoiRound('a')", "err:Error in ftoiRound (arg 1), expected 'float' got 'string'"},
  };
  Run(cases);
}

// The right operand chooses the overload: a matrix or a number gives a matrix, a GePoint3 gives a
// GePoint3, and a two-component GePoint fits none. A number on the left also ends here, unlike
// GePoint, whose single prototype names the bad argument.
const char kMatrixMulOverloads[] =
    "err:Wrong arguments for overloaded function 'GeMatrix3___mul'\n  Possible C/C++ prototypes are:\n"
    "    operator *(GeMatrix3 const *,GeMatrix3 const &)\n    operator *(GeMatrix3 const *,float)\n"
    "    operator *(GeMatrix3 const *,GePoint3 const &)\n";

// A default matrix is the identity, and the three-point constructor takes columns: multiplying by
// (1, 0, 0) picks out the first one, (0, 1, 0). That matrix is a quarter turn made of 0, 1 and -1,
// so its fourth power equals the identity exactly. MakeZRotation with a positive angle turns the
// other way, taking (1, 0, 0) to about (0, -1, 0), and MakeRotation about z agrees with it.
TEST_F(GameScriptValueBindings, Matrices) {
  // GetCol writes into the point passed to it, counting columns from 0; for column 3 it leaves
  // that point at its old 5. The column number is first cut to 32 bits, so 2^32 + 1 means column
  // 1. The -4.371139e-08 is the cosine of pi / 2 rounded to float, not exactly 0. Reorthogonalize
  // reports false for a matrix with a zero column. The collections after a = nil would free the
  // matrix if the element view did not hold it.
  const Case cases[] = {
      {"local v = G.GeMatrix3() * G.GePoint3(1, 2, 3) return swig_type(v) .. v.x .. v.y .. v.z", "ok:GePoint3 *123"},
      {"local m = G.GeMatrix3(G.GePoint3(0, 1, 0), G.GePoint3(-1, 0, 0), G.GePoint3(0, 0, 1)) "
       "local v = m * G.GePoint3(1, 0, 0) return v.x .. v.y .. v.z",
       "ok:010"},
      {"local m = G.GeMatrix3() * 2 return swig_type(m) .. tostring(m == G.GeMatrix3() + G.GeMatrix3())",
       "ok:GeMatrix3 *true"},
      {"local m = G.GeMatrix3(G.GePoint3(0, 1, 0), G.GePoint3(-1, 0, 0), G.GePoint3(0, 0, 1)) "
       "return tostring(m * m * m * m == G.GeMatrix3())",
       "ok:true"},
      {"return G.GeMatrix3() * G.GePoint(1, 2)", kMatrixMulOverloads},
      {"return 2 * G.GeMatrix3()", kMatrixMulOverloads},
      {"return G.GeMatrix3() * 'x'", kMatrixMulOverloads},
      {"local m = G.GeMatrix3() m:MakeZero() return tostring(m == G.GeMatrix3()) .. tostring(G.GeMatrix3() == G.GeMatrix3())",
       "ok:falsetrue"},
      {"local m = G.GeMatrix3() - G.GeMatrix3() local z = G.GeMatrix3() z:MakeZero() return tostring(m == z)", "ok:true"},
      {"local b = G.GePoint3(4, 5, 6) local m = G.GeMatrix3(G.GePoint3(1, 2, 3), b, G.GePoint3(7, 8, 9)) "
       "local p = G.GePoint3() m:GetCol(1, p) return tostring(p == b)",
       "ok:true"},
      // Columns beyond 2 do nothing.
      {"local m = G.GeMatrix3() m:SetCol(3, G.GePoint3(9, 9, 9)) m:SetCol(2^31, G.GePoint3(9, 9, 9)) "
       "local p = G.GePoint3(5, 5, 5) m:GetCol(3, p) return tostring(m == G.GeMatrix3()) .. p.x",
       "ok:true5"},
      {"local m = G.GeMatrix3() m:SetCol(2^32 + 1, G.GePoint3(9, 9, 9)) local p = G.GePoint3() m:GetCol(1, p) return p.x .. p.y .. p.z",
       "ok:999"},  // the low 32 bits of the column
      {"local m = G.GeMatrix3() m:SetCol(-1, G.GePoint3())", "err:number must not be negative"},
      {"local m = G.GeMatrix3(G.GePoint3(1, 0, 0), G.GePoint3(), G.GePoint3(0, 0, 1)) return tostring(m:Reorthogonalize())",
       "ok:false"},
      {"local m = G.GeMatrix3() m:MakeZRotation(math.pi / 2) local v = m * G.GePoint3(1, 0, 0) "
       "return f7(v.x + 0) .. ' ' .. f7(v.y)",
       "ok:-4.371139e-08 -1"},
      {"local m = G.GeMatrix3() m:MakeRotation(math.pi / 2, G.GePoint3(0, 0, 1)) local v = m * G.GePoint3(0, 1, 0) "
       "return f7(v.x) .. ' ' .. f7(v.y + 0)",
       "ok:1 -4.371139e-08"},
      // The element view: copied into another matrix, and it keeps its matrix alive.
      {"local a = G.GeMatrix3() * 3 local e = a.m_afElement a = nil collectgarbage() collectgarbage() "
       "local b = G.GeMatrix3() b.m_afElement = e return tostring(b == G.GeMatrix3() * 3) .. ' ' .. swig_type(e)",
       "ok:true float (*)[3]"},
      {"local b = G.GeMatrix3() b.m_afElement = nil",
       "err:Error in GeMatrix3_m_afElement_set (arg 2), expected 'float (*)[3]' got 'nil'"},
  };
  Run(cases);
}

TEST_F(GameScriptValueBindings, TransformPartsAreCopies) {
  // A stack object that the script reaches by pointer, so it must never become the script's to
  // free.
  GeTransform t;
  t.translate = GePoint3{1, 2, 3};
  // Pushing the address, not a copy, lets script assignments reach this object, which the checks
  // after Run rely on.
  ScriptBindPushPointer(s.L(), &t, *ScriptBindSlot<GeTransform>(), 0);
  lua_setglobal(s.L(), "t");
  // Row order matters. The first row changes only copies of the parts and expects translate.x to
  // be still 1; the second assigns whole values, which do reach the object and would break the
  // first if run before it.
  const Case cases[] = {
      {"local p = t.translate p.x = 9 local r = t.rotation r:MakeZero() return t.translate.x .. ' ' .. t.scale",
       "ok:1 1"},
      {"t.translate = G.GePoint3(4, 5, 6) t.scale = 2 return t.translate.z", "ok:6"},
  };
  Run(cases);
  EXPECT_EQ(t.translate.x, 4.0f);
  EXPECT_EQ(t.scale, 2.0f);
  // The first row zeroed a copy of the rotation, so the object's own must still be the identity.
  EXPECT_EQ(t.rotation, GeMatrix3());
}

// Defines a Lua helper that joins x, y, w and h with commas, so one string can check a whole
// rectangle.
const char* const kRect = "function R(r) return r.x .. ',' .. r.y .. ',' .. r.w .. ',' .. r.h end";

// The right and bottom edges are outside for points, so (10, 5) misses a rectangle 10 wide, yet
// rectangles that merely touch do intersect, giving width 0. A default rectangle still counts in a
// union as a point at the origin, so joining it with (5, 5, 1, 1) gives 0,0,6,6. TestInRect asks
// whether the argument lies within the receiver: 5 + 6 = 11 passes the edge at 10.
TEST_F(GameScriptValueBindings, Rectangles) {
  // Must run before the table, whose rows call R; the definition returns nothing, hence nil.
  ASSERT_EQ(s.Eval(kRect), "ok:nil");
  // Shrink(3) moves the corner by 3 and takes 6 off each size, stopping at 0: width 4 becomes 0
  // and height 10 becomes 4. Floor allows a small tolerance, so 1.9995 becomes 2, not 1. Round
  // sends halves to even and limits values to the int range; 1e30 shows as 2147483648 because
  // 2147483647 has no exact float and rounds up when stored. Reading a rectangle from text stops
  // at the bad w, so the valid h:4 is ignored.
  const Case cases[] = {
      {"local r = G.GeRect(0, 0, 10, 10) local t = '' for _, p in ipairs({{0, 0}, {9.5, 9.5}, {10, 5}, {5, 10}}) do "
       "t = t .. tostring(r:GetPointInRect(G.GePoint(p[1], p[2]))) .. ' ' end return t",
       "ok:true true false false "},
      {"local a = G.GeRect(0, 0, 10, 10) return tostring(a:TestIntersection(G.GeRect(10, 0, 5, 5))) .. ' ' .. "
       "R(a:GetIntersection(G.GeRect(10, 0, 5, 5))) .. ' ' .. tostring(a:TestIntersection(G.GeRect(11, 0, 5, 5))) .. "
       "' ' .. R(a:GetIntersection(G.GeRect(11, 0, 5, 5)))",
       "ok:true 10,0,0,5 false 0,0,0,0"},
      {"return R(G.GeRect(0, 0, 10, 10):GetUnion(G.GeRect(20, 20, 5, 5))) .. ' ' .. "
       "R(G.GeRect():GetUnion(G.GeRect(5, 5, 1, 1)))",
       "ok:0,0,25,25 0,0,6,6"},
      {"local a = G.GeRect(0, 0, 10, 10) return tostring(a:TestInRect(G.GeRect(0, 0, 10, 10))) .. "
       "tostring(a:TestInRect(G.GeRect(5, 5, 6, 1))) .. tostring(G.GeRect(5, 5, 1, 1):TestInRect(a))",
       "ok:truefalsefalse"},
      {"local a = G.GeRect(0, 0, 4, 10) a:Shrink(3) local b = G.GeRect(0, 0, 4, 10) b:Expand(1) return R(a) .. ' ' .. R(b)",
       "ok:3,3,0,4 -1,-1,6,12"},
      {"local a = G.GeRect(1.9995, -0.5, 2.4, 3) a:Floor() local b = G.GeRect(0.5, 1.5, 2.5, -0.5) b:Round() "
       "return R(a) .. ' ' .. R(b)",
       "ok:2,-1,2,3 0,2,2,0"},
      {"local a = G.GeRect(1e30, -1e30, 0/0, 1) a:Round() return R(a)", "ok:2147483648,-2147483648,0,1"},
      {"return R(G.GeRect(G.GePoint(1, 2), G.GeSize(3, 4))) .. ' ' .. R(G.GeRect(1, 2)) .. ' ' .. R(G.GeRect(7)) .. ' ' "
       ".. R(G.GeRect(1, 2, 3)) .. ' ' .. R(G.GeRect())",
       "ok:1,2,3,4 1,2,0,0 7,0,0,0 1,2,3,0 0,0,0,0"},
      {"local r = G.GeRect(1, 2, 3, 4) r:SetPosition(G.GePoint(5, 6)) r:SetSize(G.GeSize(7, 8)) local p, z = "
       "r:GetPosition(), r:GetSize() return R(r) .. ' ' .. p.x .. p.y .. z.w .. z.h",
       "ok:5,6,7,8 5678"},
      {"return tostring(G.GeRect(1, 2, 3, 4) == G.GeRect(1, 2, 3, 4)) .. tostring(G.GeRect(1, 2, 3, 4) == G.GeRect(1, 2, 3))",
       "ok:truefalse"},
      {"return G.GeRect(G.GeSize(), G.GePoint())",
       "err:Wrong arguments for overloaded function 'new_GeRect'\n  Possible C/C++ prototypes are:\n"
       "    GeRect(float,float,float,float)\n    GeRect(float,float,float)\n    GeRect(float,float)\n"
       "    GeRect(float)\n    GeRect()\n    GeRect(GePoint const &,GeSize const &)\n"},
      {"return G.GeRect().Floor(nil)", "err:Error in GeRect_Floor (arg 1), expected 'GeRect *' got 'nil'"},
      {"return G.GeRectHelper_RectToString(G.GeRect(G.GePoint(1, 2), G.GeSize(3, 4)))", "ok:x:1 y:2 w:3 h:4"},
      {"return R(G.GeRectHelper_StringToRect(' x:1 y:2 w:oops h:4'))", "ok:1,2,0,0"},
  };
  Run(cases);
}

// Alpha is 0 when omitted, and products are not clamped: 1 * 2 stays 2. The text form is hex in
// the order alpha, red, green, blue, so opaque red is FFFF0000 and 33 reads as 51 / 255 = 0.2.
// Text that is not hex gives zeros, not an error.
TEST_F(GameScriptValueBindings, Colours) {
  // Scale divides red, green and blue by the largest, here 2, keeping their ratio, and limits
  // alpha 3 to 1. Clamp cuts each component at 1 but leaves -1 as it is, whereas ColorToString
  // limits both ends and writes NaN as 00. RGBToHSL needs float objects for its outputs, since a
  // Lua number cannot be written through.
  const Case cases[] = {
      {"local c = G.GeColor(1, 0.5, 0.25) local d, e = c * 2, c * G.GeColor(0.5, 0.5, 0.5, 0.5) "
       "return c.a .. ' ' .. d.r .. ',' .. d.g .. ',' .. d.b .. ',' .. d.a .. ' ' .. e.r .. ',' .. e.g .. ',' .. e.b .. ',' .. e.a",
       "ok:0 2,1,0.5,0 0.5,0.25,0.125,0"},
      {"return G.GeColorHelper_ColorToString(G.GeColor(1, 0, 0, 1))", "ok:FFFF0000"},
      {"return G.GeColorHelper_ColorToString(G.GeColor(2, -1, 0/0, 1.5))", "ok:FFFF0000"},  // clamped
      {"local c = G.GeColorHelper_StringToColor(' FF336699') return c.a .. ' ' .. f7(c.r) .. ' ' .. f7(c.g) .. ' ' .. f7(c.b)",
       "ok:1 0.2 0.4 0.6"},
      {"return tostring(G.GeColorHelper_StringToColor('FF336699') == G.GeColorHelper_StringToColor(' FF336699'))",
       "ok:true"},
      {"local c = G.GeColorHelper_StringToColor('zz') return c.r + c.g + c.b + c.a", "ok:0"},
      {"local c = G.GeColor(2, 1, 0.5, 3) c:Scale() local d = G.GeColor(2, -1, 0.5, 3) d:Clamp() "
       "return c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a .. ' ' .. d.r .. ',' .. d.g .. ',' .. d.b .. ',' .. d.a",
       "ok:1,0.5,0.25,1 1,-1,0.5,1"},
      {"return G.GeColor(1, 2, 3, 4, 5)",
       "err:Wrong arguments for overloaded function 'new_GeColor'\n  Possible C/C++ prototypes are:\n"
       "    GeColor(float,float,float,float)\n    GeColor(float,float,float)\n    GeColor(float,float)\n"
       "    GeColor(float)\n    GeColor()\n"},
      {"return 2 * G.GeColor()",
       "err:Wrong arguments for overloaded function 'GeColor___mul'\n  Possible C/C++ prototypes are:\n"
       "    operator *(GeColor const *,float)\n    operator *(GeColor const *,GeColor const &)\n"},
      {"return G.GeColorHelper_RGBToHSL(1, 0, 0, 1, 2, 3)",
       "err:Error in GeColorHelper::RGBToHSL (arg 4), expected 'float &' got 'number'"},
  };
  Run(cases);
}

TEST_F(GameScriptValueBindings, ColourSpacesWriteThroughFloatOutputs) {
  lua_State* L = s.L();
  // No expected value is negative, so an output that the first call failed to write would show.
  float out[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    // Each global refers to one element of the local array, so the script writes straight into out
    // and must not free it.
    ScriptBindPushPointer(L, &out[i], *ScriptBindSlot<float>(), 0);
    lua_setglobal(L, i == 0 ? "o1" : i == 1 ? "o2" : "o3");
  }
  // The type is registered under two spellings joined by a bar, and pointer mismatch errors quote
  // the joined name, as the last check expects.
  EXPECT_EQ(s.Eval("return swig_type(o1)"), "ok:FLOAT *|float *");
  // These calls return nothing, so the rows hold the expected contents of out. Hue is a fraction
  // of a full turn: 1/3 is green and 0.5 is cyan, while pure red comes back as 1, not 0. With
  // saturation 0 each channel equals the lightness, here 0.75.
  struct {
    const char* code;
    float a, b, c;
  } const cases[] = {
      {"G.GeColorHelper_RGBToHSL(1, 0, 0, o1, o2, o3)", 1.0f, 1.0f, 0.5f},
      {"G.GeColorHelper_RGBToHSL(0, 0.5, 0.5, o1, o2, o3)", 0.5f, 1.0f, 0.25f},
      {"G.GeColorHelper_HSLToRGB(1 / 3, 1, 0.5, o1, o2, o3)", 0.0f, 1.0f, 0.0f},
      {"G.GeColorHelper_HSLToRGB(0, 0, 0.75, o1, o2, o3)", 0.75f, 0.75f, 0.75f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.Eval(c.code), "ok:nil") << c.code;
    // A tolerant float comparison is needed because inputs such as 1/3 have no exact binary value.
    EXPECT_FLOAT_EQ(out[0], c.a) << c.code;
    EXPECT_FLOAT_EQ(out[1], c.b) << c.code;
    EXPECT_FLOAT_EQ(out[2], c.c) << c.code;
  }
  // An object of the wrong type fails at the pointer conversion, which quotes the registered type
  // name; a plain number is caught earlier by a check that quotes 'float &'.
  EXPECT_EQ(s.Eval("return G.GeColorHelper_HSLToRGB(0, 0, 0.5, o1, o2, G.GePoint())"),
            "err:Error in GeColorHelper_HSLToRGB (arg 6), expected 'FLOAT *|float *' got 'GePoint *'");
}

}  // namespace
