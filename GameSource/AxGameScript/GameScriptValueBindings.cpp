// The value classes of "GameScript": ids with their unsigned 64-bit arithmetic, the custom datum
// and key combination records, text, points, sizes, rectangles, colours, matrices and transforms,
// and the module functions that turn them into text and back.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"

namespace {

// ---- ids
// An "id_type" number: truncated toward zero, its 64 bits the id (-1 is 2^64 - 1); values beyond
// the signed and unsigned 64-bit ranges saturate, NaN is 0.
uint64_t IdFromNumber(double d) {
  // NaN is the one value that differs from itself. It has to leave first, because the range test
  // below is false for it and would pass it on to the signed conversion.
  if (d != d) return 0;
  // 9223372036854775808 is 2^63, the first value the signed range cannot hold. From there upward
  // the unsigned conversion takes over, and everything lower, negatives included, goes the signed
  // way.
  if (d >= 9223372036854775808.0) return ScriptBindToUint64(d);
  // The signed result is reinterpreted modulo 2^64, so -1.5 is cut to -1 and becomes
  // 18446744073709551615. A direct cast of a negative double to an unsigned type would be
  // undefined in C++.
  return static_cast<uint64_t>(ScriptBindToInt64(d));
}

// Scripts give the high half first while the C++ constructor takes the low half first, so the
// arguments are swapped here. AxIdType(1, 0) in a script is therefore 4294967296, not 1.
ScriptBindOwned<AxIdType> NewIdFromHalves(uint32_t high, uint32_t low) {
  return {new AxIdType(low, high)};
}
// A double holds every integer only up to 2^53, so 9007199254740993 has already become
// 9007199254740992 when it arrives. Ids larger than that need the two halves or FromString to stay
// exact.
ScriptBindOwned<AxIdType> NewIdFromNumber(double id) { return {new AxIdType(AxIdType::FromValue(IdFromNumber(id)))}; }

// "%llu": leading blanks skipped, a sign allowed, values past 2^64 - 1 saturated; text that does
// not begin with a number (and nil) leaves the id alone.
void IdFromString(AxIdType* self, const char* text) {
  // Constructing from a null pointer is not an error here: strtoull must not be given one, so nil
  // returns before the call.
  if (!text) return;
  char* end = nullptr;
  errno = 0;
  // Base 10 stops at the first character that is not a digit: "12abc" gives 12 and "0x10" gives 0.
  // A minus sign negates modulo 2^64, so "-1" gives 18446744073709551615, the same id the number
  // -1 makes.
  const unsigned long long v = std::strtoull(text, &end, 10);
  // strtoull leaves end at the start of the text when it found no digits. This tells "abc", which
  // must not touch the id, from "0", which must set it to 0.
  if (end == text) return;
  *self = AxIdType::FromValue(v);
}

// Last step of Plus, Minus, Mul and Div in both their forms. The new value is worked out by the
// caller before this writes, so an id may be its own operand: id:Plus(id) doubles it.
AxIdType Store(AxIdType* self, uint64_t v) {
  *self = AxIdType::FromValue(v);
  // Returned by value, so a later change to the result does not reach the id that was called.
  return *self;
}
// Unsigned addition wraps modulo 2^64 without an error: 18446744073709551615 plus 2 is 1.
AxIdType IdPlus(AxIdType* self, const AxIdType& o) { return Store(self, self->ToValue() + o.ToValue()); }
// The 32-bit number is widened before the sum, so a carry reaches the high half: 4294967295 plus 1
// is 4294967296.
AxIdType IdPlusN(AxIdType* self, uint32_t n) { return Store(self, self->ToValue() + n); }
// Going below zero wraps as well: 3 minus 5 is 18446744073709551614, which then compares as a very
// large id.
AxIdType IdMinus(AxIdType* self, const AxIdType& o) { return Store(self, self->ToValue() - o.ToValue()); }
AxIdType IdMinusN(AxIdType* self, uint32_t n) { return Store(self, self->ToValue() - n); }
// Only the low 64 bits of the product remain: 4294967296 times 4294967296 is 0.
AxIdType IdMul(AxIdType* self, const AxIdType& o) { return Store(self, self->ToValue() * o.ToValue()); }
AxIdType IdMulN(AxIdType* self, uint32_t n) { return Store(self, self->ToValue() * n); }
// An integer division by zero is undefined in C++, so a zero divisor gives 0 instead. Otherwise
// the fraction is dropped: 7 by 2 is 3.
uint64_t Quotient(uint64_t a, uint64_t b) { return b ? a / b : 0; }
// The quotient replaces the id, so dividing by a zero id also sets the id itself to 0, not just
// the returned copy.
AxIdType IdDiv(AxIdType* self, const AxIdType& o) { return Store(self, Quotient(self->ToValue(), o.ToValue())); }
AxIdType IdDivN(AxIdType* self, uint32_t n) { return Store(self, Quotient(self->ToValue(), n)); }
// Unlike Div this leaves the id unchanged and keeps the fraction: 7 by 2 is 3.5. Both operands
// become doubles first, so values past 2^53 are rounded before the division.
double IdDivF(AxIdType* self, const AxIdType& o) {
  const uint64_t d = o.ToValue();
  return d ? static_cast<double>(self->ToValue()) / static_cast<double>(d) : 0.0;
}
// The divisor is signed here, while the other number forms take an unsigned one: 10 by -4 is -2.5.
// A zero divisor gives 0.0, not infinity.
double IdDivFN(AxIdType* self, const int32_t& n) {
  return n ? static_cast<double>(self->ToValue()) / static_cast<double>(n) : 0.0;
}
// Takes the low half alone and reads its bits as signed: 4294967295 comes out as -1 and 4294967296
// as 0. Two ids that differ only in the high half give the same result.
int32_t IdToInt(AxIdType* self) { return static_cast<int32_t>(self->low); }
uint32_t IdToUInt(AxIdType* self) { return self->low; }
// Keeps the size of the whole id but not every digit: above 2^53 the nearest double is returned,
// so neighbouring ids may come out equal. ToString keeps all digits.
double IdToDouble(AxIdType* self) { return static_cast<double>(self->ToValue()); }
// Ids are ordered as unsigned numbers, so the id made from -1 is the largest and is less than no
// other.
bool IdLess(const AxIdType* self, const AxIdType& o) { return self->ToValue() < o.ToValue(); }
// The number is widened to 64 bits and compared with the whole id, not with its low half:
// 4294967296 is not less than 5.
bool IdLessN(const AxIdType* self, uint32_t n) { return self->ToValue() < n; }
bool IdEqual(const AxIdType* self, const AxIdType& o) { return *self == o; }
bool IdEqualN(const AxIdType* self, uint32_t n) { return self->ToValue() == n; }
bool IdGreat(const AxIdType* self, const AxIdType& o) { return self->ToValue() > o.ToValue(); }
bool IdGreatN(const AxIdType* self, uint32_t n) { return self->ToValue() > n; }
bool IdGreatOrEqual(const AxIdType* self, const AxIdType& o) { return self->ToValue() >= o.ToValue(); }
bool IdEq(const AxIdType* self, const AxIdType& o) { return *self == o; }
// Uses the same conversion as the constructor, so an id equals the number it was made from, -1
// included. The number loses its fraction on the way: the id 3 equals 3.7.
bool IdEqNumber(const AxIdType* self, double n) { return self->ToValue() == IdFromNumber(n); }
// Plain decimal digits of the unsigned value. FromString reads the same text back to the same id
// over the full 64 bits.
std::string IdText(const AxIdType* self) { return std::to_string(self->ToValue()); }
std::string IdToText(AxIdType* self) { return IdText(self); }

// Reinterprets the 32 bits rather than limiting them: 4294967295 becomes -1, and values up to
// 2147483647 stay as they are.
int32_t AxUtoInt(uint32_t v) { return static_cast<int32_t>(v); }

void CombineKeyReset(AxCombineKey* self) { self->Reset(); }

// ---- text
ScriptBindOwned<std::string> NewText(const char* text) { return {new std::string(text ? text : "")}; }
// Counts bytes, not characters: a letter stored as two UTF-8 bytes counts as 2. Scripts reach this
// function under two names, size and length.
double TextSize(const std::string* self) { return static_cast<double>(self->size()); }
bool TextEmpty(const std::string* self) { return self->empty(); }
// The pointer belongs to the string object and is good only until that string is changed or
// destroyed. It also serves as data.
const char* TextCStr(const std::string* self) { return self->c_str(); }
// A null text empties the string, as it does in the constructor. The text ends at its first zero
// byte, since no length comes with it.
void TextAssign(std::string* self, const char* text) { self->assign(text ? text : ""); }

// ---- points and sizes; operators never change their operands, divisions are true divisions
bool PointEq(const GePoint* a, const GePoint& b) { return a->x == b.x && a->y == b.y; }
// Lua calls __unm with the operand given twice. The unnamed second parameter takes up that extra
// argument, and without it the call would not fit the function.
GePoint PointNeg(const GePoint* a, ScriptBindAny) { return GePoint{-a->x, -a->y}; }
GePoint PointAdd(const GePoint* a, const GePoint& b) { return GePoint{a->x + b.x, a->y + b.y}; }
GePoint PointSub(const GePoint* a, const GePoint& b) { return GePoint{a->x - b.x, a->y - b.y}; }
// The point stands on the left and the number on the right; no form with the number first is
// declared.
GePoint PointMul(const GePoint* a, float f) { return GePoint{a->x * f, a->y * f}; }
// A zero divisor is not caught: under IEEE float rules (1, 0) by 0 gives infinity for x and NaN
// for y.
GePoint PointDiv(const GePoint* a, float f) { return GePoint{a->x / f, a->y / f}; }
// Enough for comparing distances, since it spares the square root: (3, 4) gives 25.
float PointSqrLength(const GePoint* a) { return a->x * a->x + a->y * a->y; }
float PointLength(const GePoint* a) { return std::sqrt(PointSqrLength(a)); }
float PointDot(const GePoint* a, const GePoint& b) { return a->x * b.x + a->y * b.y; }
// Takes the point as mutable, unlike the operators above, so a script that still needs the old
// vector must copy it first.
float PointUnitize(GePoint* a) { return a->Unitize(); }

bool Point3Eq(const GePoint3* a, const GePoint3& b) { return *a == b; }
GePoint3 Point3Neg(const GePoint3* a, ScriptBindAny) { return -*a; }
GePoint3 Point3Add(const GePoint3* a, const GePoint3& b) { return *a + b; }
GePoint3 Point3Sub(const GePoint3* a, const GePoint3& b) { return *a - b; }
GePoint3 Point3Mul(const GePoint3* a, float f) { return *a * f; }
// Divides component by component, so a zero divisor gives infinities or NaN here too, not an
// error.
GePoint3 Point3Div(const GePoint3* a, float f) { return GePoint3{a->x / f, a->y / f, a->z / f}; }
float Point3Length(const GePoint3* a) { return a->Length(); }
float Point3SqrLength(const GePoint3* a) { return a->SqrLength(); }
float Point3Dot(const GePoint3* a, const GePoint3& b) { return a->Dot(b); }
// The order of the operands matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and the other way
// round gives (0, 0, -1). Parallel vectors give zero.
GePoint3 Point3Cross(const GePoint3* a, const GePoint3& b) {
  return GePoint3{a->y * b.z - a->z * b.y, a->z * b.x - a->x * b.z, a->x * b.y - a->y * b.x};
}
float Point3Unitize(GePoint3* a) { return a->Unitize(); }

// Components are compared exactly, with no tolerance, so sizes reached by different arithmetic may
// differ in the last bit. A size holding NaN does not equal even itself.
bool SizeEq(const GeSize* a, const GeSize& b) { return a->w == b.w && a->h == b.h; }
// Negative sizes are not refused or limited: (2, 3) becomes (-2, -3).
GeSize SizeNeg(const GeSize* a, ScriptBindAny) { return GeSize{-a->w, -a->h}; }
GeSize SizeAdd(const GeSize* a, const GeSize& b) { return GeSize{a->w + b.w, a->h + b.h}; }
GeSize SizeSub(const GeSize* a, const GeSize& b) { return GeSize{a->w - b.w, a->h - b.h}; }
GeSize SizeMul(const GeSize* a, float f) { return GeSize{a->w * f, a->h * f}; }
GeSize SizeDiv(const GeSize* a, float f) { return GeSize{a->w / f, a->h / f}; }

// The processor's default rounding (to nearest, halves to even) of the single-precision value,
// saturated to the int32 range (NaN gives 0).
int32_t ftoiRound(float v) { return SaturateToInt32(std::nearbyint(static_cast<double>(v))); }

// This wrapper and the four below turn the script's string into the C text their helpers take.
// Parsing therefore ends at the first zero byte, whatever length the string has.
GePoint StringToPoint(const std::string& text) { return GePointHelper::StringToPoint(text.c_str()); }
GePoint3 StringToPoint3(const std::string& text) { return GePoint3Helper::StringToPoint3(text.c_str()); }
GeSize StringToSize(const std::string& text) { return GeSizeHelper::StringToSize(text.c_str()); }
GeRect StringToRect(const std::string& text) { return GeRectHelper::StringToRect(text.c_str()); }
GeColor StringToColor(const std::string& text) { return GeColorHelper::StringToColor(text.c_str()); }

// ---- matrices
bool MatrixEq(const GeMatrix3* a, const GeMatrix3& b) { return *a == b; }
GeMatrix3 MatrixAdd(const GeMatrix3* a, const GeMatrix3& b) { return *a + b; }
GeMatrix3 MatrixSub(const GeMatrix3* a, const GeMatrix3& b) { return *a - b; }
// Matrix products do not commute, so the matrix the script writes on the left stays on the left
// here.
GeMatrix3 MatrixMul(const GeMatrix3* a, const GeMatrix3& b) { return *a * b; }
GeMatrix3 MatrixMulF(const GeMatrix3* a, float f) { return *a * f; }
// The matrix is the left operand and the point the right one; the result is a new point and v is
// left as it was.
GePoint3 MatrixMulPoint(const GeMatrix3* a, const GePoint3& v) { return a->Transform(v); }
void MatrixMakeZero(GeMatrix3* m) { m->MakeZero(); }
void MatrixMakeIdentity(GeMatrix3* m) { m->MakeIdentity(); }
void MatrixMakeXRotation(GeMatrix3* m, float angle) { m->MakeXRotation(angle); }
void MatrixMakeYRotation(GeMatrix3* m, float angle) { m->MakeYRotation(angle); }
void MatrixMakeZRotation(GeMatrix3* m, float angle) { m->MakeZRotation(angle); }
void MatrixMakeRotation(GeMatrix3* m, float angle, const GePoint3& axis) { m->MakeRotation(angle, axis); }
bool MatrixReorthogonalize(GeMatrix3* m) { return m->Reorthogonalize(); }
// Columns above 2 do nothing.
void MatrixSetCol(GeMatrix3* m, uint32_t col, const GePoint3& p) {
  // The test is made on the unsigned number, so the cast below it only ever sees 0, 1 or 2.
  if (col <= 2) m->SetCol(static_cast<int>(col), p);
}
// Writes through the caller's point. With a column above 2 that point keeps what it held before,
// so a script cannot tell such a call from a successful one by a return value.
void MatrixGetCol(const GeMatrix3* m, uint32_t col, GePoint3& out) {
  if (col <= 2) m->GetCol(static_cast<int>(col), out);
}

// ---- rectangles
ScriptBindOwned<GeRect> NewRectAt(const GePoint& p, const GeSize& s) { return {new GeRect{p.x, p.y, s.w, s.h}}; }
bool RectEq(const GeRect* a, const GeRect& b) { return *a == b; }
// A new point, so changing it does not move the rectangle; SetPosition writes it back.
GePoint RectGetPosition(const GeRect* r) { return GePoint{r->x, r->y}; }
// Moves the rectangle without resizing it. The right and bottom edges are not stored but follow as
// x + w and y + h.
void RectSetPosition(GeRect* r, const GePoint& p) {
  r->x = p.x;
  r->y = p.y;
}
GeSize RectGetSize(const GeRect* r) { return GeSize{r->w, r->h}; }
// The top left corner stays, so growth goes to the right and downward.
void RectSetSize(GeRect* r, const GeSize& s) {
  r->w = s.w;
  r->h = s.h;
}
// The snapped rectangle is built from the old one and then assigned whole. The rule is that of
// GeRect::SnapToPixels and need not agree with Round below.
void RectFloor(GeRect* r) { *r = GeRect::SnapToPixels(*r); }
// The detour through int32 limits the range as well as rounding: 3e9 ends at the int32 maximum,
// and NaN becomes 0. Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2.
float RoundComponent(float v) { return static_cast<float>(ftoiRound(v)); }
// Each of the four numbers is rounded on its own, not the far edges. With x = 0.6 and w = 0.6 the
// right edge was 1.2, but x and w both become 1 and the edge lands on 2.
void RectRound(GeRect* r) { *r = GeRect{RoundComponent(r->x), RoundComponent(r->y), RoundComponent(r->w), RoundComponent(r->h)}; }
// The centre stays where it is: {10, 10, 20, 20} by 5 gives {5, 5, 30, 30}. A negative d contracts
// without a limit, so -15 on the same rectangle leaves a width of -10.
void RectExpand(GeRect* r, float d) { *r = GeRect{r->x - d, r->y - d, r->w + 2.0f * d, r->h + 2.0f * d}; }
void RectShrink(GeRect* r, float d) { r->Shrink(d); }
bool RectGetPointInRect(const GeRect* r, const GePoint& p) { return r->GetPointInRect(p); }
bool RectTestIntersection(const GeRect* a, const GeRect& b) { return GeRect::Overlaps(*a, b); }
// Tells whether b lies wholly inside a, with shared edges allowed, so a rectangle contains itself.
// In {0, 0, 10, 10} the rectangle {2, 2, 8, 8} fits, since 2 + 8 = 10, but {2, 2, 9, 8} does not.
bool RectTestInRect(const GeRect* a, const GeRect& b) {
  return b.x >= a->x && b.y >= a->y && a->x + a->w >= b.x + b.w && a->y + a->h >= b.y + b.h;
}
GeRect RectGetIntersection(const GeRect* a, const GeRect& b) { return GeRect::Intersect(*a, b); }
// The smallest box around both, gap included: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30,
// 15}. An empty rectangle still counts with its position, so one at the origin stretches the box
// to there.
GeRect RectGetUnion(const GeRect* a, const GeRect& b) {
  const float left = std::fmin(a->x, b.x), top = std::fmin(a->y, b.y);
  // The far edges must be compared as sums, before a width is formed; the larger of the two widths
  // alone would ignore where the rectangles lie.
  const float right = std::fmax(a->x + a->w, b.x + b.w), bottom = std::fmax(a->y + a->h, b.y + b.h);
  return GeRect{left, top, right - left, bottom - top};
}

// ---- colours
bool ColorEq(const GeColor* a, const GeColor& b) { return *a == b; }
GeColor ColorMulF(const GeColor* a, float f) { return *a * f; }
GeColor ColorMul(const GeColor* a, const GeColor& b) { return *a * b; }
// Clamp and Scale work on the colour itself and return nothing, whereas the two products above
// return a new colour.
void ColorClamp(GeColor* c) { c->Clamp(); }
void ColorScale(GeColor* c) { c->Scale(); }

}  // namespace

// The only way out of the unnamed namespace above: what is not registered here cannot be reached
// by scripts. The compiler checks the function pointers but not the signature texts beside them,
// so a changed parameter list needs its text changed by hand.
void DeclareGameScriptValueBindings(ScriptBindModuleDecl& m) {
  // Ids. The arithmetic changes the id it is called on and returns a copy of the result.
  m.Class<AxIdType>("AxIdType", "_p_AxIdType", "AxIdType *")
      .Constructors({ScriptBindNew<AxIdType>("AxIdType()"),
                     ScriptBindFn<&NewIdFromHalves>("AxIdType(unsigned long,unsigned long)"),
                     ScriptBindFn<&NewIdFromNumber>("AxIdType(id_type)"),
                     ScriptBindNew<AxIdType, const AxIdType&>("AxIdType(AxIdType const &)")})
      .Method<&IdFromString>("FromString", "FromString(AxIdType *,char const *)")
      .Overloads("Plus", {ScriptBindMember<&IdPlus>("Plus(AxIdType *,AxIdType const &)"),
                          ScriptBindMember<&IdPlusN>("Plus(AxIdType *,unsigned int)")})
      .Overloads("Minus", {ScriptBindMember<&IdMinus>("Minus(AxIdType *,AxIdType const &)"),
                           ScriptBindMember<&IdMinusN>("Minus(AxIdType *,unsigned int)")})
      .Overloads("Mul", {ScriptBindMember<&IdMul>("Mul(AxIdType *,AxIdType const &)"),
                         ScriptBindMember<&IdMulN>("Mul(AxIdType *,unsigned int)")})
      .Overloads("Div", {ScriptBindMember<&IdDiv>("Div(AxIdType *,AxIdType const &)"),
                         ScriptBindMember<&IdDivN>("Div(AxIdType *,unsigned int)")})
      .Overloads("DivF", {ScriptBindMember<&IdDivF>("DivF(AxIdType *,AxIdType const &)"),
                          ScriptBindMember<&IdDivFN>("DivF(AxIdType *,int const &)")})
      .Method<&IdToInt>("ToInt", "ToInt(AxIdType *)")
      .Method<&IdToUInt>("ToUInt", "ToUInt(AxIdType *)")
      .Method<&IdToDouble>("ToDouble", "ToDouble(AxIdType *)")
      .Overloads("Less", {ScriptBindMember<&IdLess>("Less(AxIdType const *,AxIdType const &)"),
                          ScriptBindMember<&IdLessN>("Less(AxIdType const *,unsigned int)")})
      .Overloads("Equal", {ScriptBindMember<&IdEqual>("Equal(AxIdType const *,AxIdType const &)"),
                           ScriptBindMember<&IdEqualN>("Equal(AxIdType const *,unsigned int)")})
      .Overloads("Great", {ScriptBindMember<&IdGreat>("Great(AxIdType const *,AxIdType const &)"),
                           ScriptBindMember<&IdGreatN>("Great(AxIdType const *,unsigned int)")})
      .Method<&IdGreatOrEqual>("GreatOrEqual", "GreatOrEqual(AxIdType const *,AxIdType const &)")
      .Overloads("__eq", {ScriptBindMember<&IdEq>("operator ==(AxIdType const *,AxIdType const &)"),
                          ScriptBindMember<&IdEqNumber>("operator ==(AxIdType const *,id_type const &)")})
      .Method<&IdText>("ToString", "ToString(AxIdType const *)")
      .Method<&IdToText>("__tostring", "__tostring(AxIdType *)");
  // Fields are bound by member pointer, so removing or renaming one stops the build here, while
  // the type text next to it is not compared with the field's real type.
  m.Class<CustomData>("CustomData", "_p_CustomData", "CustomData *")
      .Constructor<>("CustomData()")
      .Attr<&CustomData::ullU64>("ullU64", "AxIdType const &")
      .Attr<&CustomData::szStr>("szStr", "char *")
      .Attr<&CustomData::iInt1>("iInt1", "int")
      .Attr<&CustomData::iInt2>("iInt2", "int")
      .Attr<&CustomData::iInt3>("iInt3", "int")
      .Attr<&CustomData::iInt4>("iInt4", "int");
  m.Class<AxCombineKey>("AxCombineKey", "_p_AxCombineKey", "AxCombineKey *")
      .Constructor<>("AxCombineKey()")
      .Attr<&AxCombineKey::key>("key", "unsigned char")
      .Attr<&AxCombineKey::bShift>("bShift", "bool")
      .Attr<&AxCombineKey::bCtrl>("bCtrl", "bool")
      .Attr<&AxCombineKey::bAlt>("bAlt", "bool")
      .Method<&CombineKeyReset>("Reset", "Reset(AxCombineKey *)");
  // Only a signature is given, so the script name is the one inside it. The two-text form used
  // further down is for functions whose script name differs from the C++ one.
  m.Function<&AxUtoInt>("AxUtoInt(unsigned int)");

  // Text.
  m.Class<std::string>("string", "_p_std__string", "std::string *")
      .Constructors({ScriptBindNew<std::string>("std::string()"),
                     ScriptBindFn<&NewText>("std::string(char const *)")})
      .Method<&TextSize>("size", "size(std::string const *)")
      .Method<&TextSize>("length", "length(std::string const *)")
      .Method<&TextEmpty>("empty", "empty(std::string const *)")
      .Method<&TextCStr>("c_str", "c_str(std::string const *)")
      .Method<&TextCStr>("data", "data(std::string const *)")
      .Method<&TextAssign>("assign", "assign(std::string *,char const *)");

  // Points and sizes.
  m.Class<GePoint>("GePoint", "_p_GePoint", "GePoint *")
      .Constructors({ScriptBindNew<GePoint>("GePoint()"), ScriptBindNew<GePoint, float, float>("GePoint(float,float)")})
      .Attr<&GePoint::x>("x", "float")
      .Attr<&GePoint::y>("y", "float")
      .Method<&PointEq>("__eq", "operator ==(GePoint const *,GePoint const &)")
      .Method<&PointNeg>("__unm", "operator -(GePoint const *)")
      .Method<&PointAdd>("__add", "operator +(GePoint const *,GePoint const &)")
      .Method<&PointSub>("__sub", "operator -(GePoint const *,GePoint const &)")
      .Method<&PointMul>("__mul", "operator *(GePoint const *,float)")
      .Method<&PointDiv>("__div", "operator /(GePoint const *,float)")
      .Method<&PointLength>("Length", "Length(GePoint const *)")
      .Method<&PointSqrLength>("SqrLength", "SqrLength(GePoint const *)")
      .Method<&PointDot>("Dot", "Dot(GePoint const *,GePoint const &)")
      .Method<&PointUnitize>("Unitize", "Unitize(GePoint *)");
  // Follows GePoint with a third component and adds Cross, which is declared for this class alone.
  m.Class<GePoint3>("GePoint3", "_p_GePoint3", "GePoint3 *")
      .Constructors({ScriptBindNew<GePoint3>("GePoint3()"),
                     ScriptBindNew<GePoint3, float, float, float>("GePoint3(float,float,float)")})
      .Attr<&GePoint3::x>("x", "float")
      .Attr<&GePoint3::y>("y", "float")
      .Attr<&GePoint3::z>("z", "float")
      .Method<&Point3Eq>("__eq", "operator ==(GePoint3 const *,GePoint3 const &)")
      .Method<&Point3Neg>("__unm", "operator -(GePoint3 const *)")
      .Method<&Point3Add>("__add", "operator +(GePoint3 const *,GePoint3 const &)")
      .Method<&Point3Sub>("__sub", "operator -(GePoint3 const *,GePoint3 const &)")
      .Method<&Point3Mul>("__mul", "operator *(GePoint3 const *,float)")
      .Method<&Point3Div>("__div", "operator /(GePoint3 const *,float)")
      .Method<&Point3Length>("Length", "Length(GePoint3 const *)")
      .Method<&Point3SqrLength>("SqrLength", "SqrLength(GePoint3 const *)")
      .Method<&Point3Dot>("Dot", "Dot(GePoint3 const *,GePoint3 const &)")
      .Method<&Point3Cross>("Cross", "Cross(GePoint3 const *,GePoint3 const &)")
      .Method<&Point3Unitize>("Unitize", "Unitize(GePoint3 *)");
  m.Class<GeSize>("GeSize", "_p_GeSize", "GeSize *")
      .Constructors({ScriptBindNew<GeSize>("GeSize()"), ScriptBindNew<GeSize, float, float>("GeSize(float,float)")})
      .Attr<&GeSize::w>("w", "float")
      .Attr<&GeSize::h>("h", "float")
      .Method<&SizeEq>("__eq", "operator ==(GeSize const *,GeSize const &)")
      .Method<&SizeNeg>("__unm", "operator -(GeSize const *)")
      .Method<&SizeAdd>("__add", "operator +(GeSize const *,GeSize const &)")
      .Method<&SizeSub>("__sub", "operator -(GeSize const *,GeSize const &)")
      .Method<&SizeMul>("__mul", "operator *(GeSize const *,float)")
      .Method<&SizeDiv>("__div", "operator /(GeSize const *,float)");

  // Matrices: m_afElement is a borrowed view of the rows that keeps its matrix alive.
  m.PointerType<float[3]>("_p_a_3__float", "float (*)[3]");
  // Three products share the one __mul entry and differ by their right operand: a matrix or a
  // number gives a matrix, a point gives a point.
  m.Class<GeMatrix3>("GeMatrix3", "_p_GeMatrix3", "GeMatrix3 *")
      .Constructors({ScriptBindNew<GeMatrix3>("GeMatrix3()"),
                     ScriptBindNew<GeMatrix3, const GePoint3&, const GePoint3&, const GePoint3&>(
                         "GeMatrix3(GePoint3 const &,GePoint3 const &,GePoint3 const &)")})
      .Attr<&GeMatrix3::m_afElement>("m_afElement", "float [3][3]")
      .Method<&MatrixEq>("__eq", "operator ==(GeMatrix3 const *,GeMatrix3 const &)")
      .Method<&MatrixAdd>("__add", "operator +(GeMatrix3 const *,GeMatrix3 const &)")
      .Method<&MatrixSub>("__sub", "operator -(GeMatrix3 const *,GeMatrix3 const &)")
      .Overloads("__mul", {ScriptBindMember<&MatrixMul>("operator *(GeMatrix3 const *,GeMatrix3 const &)"),
                           ScriptBindMember<&MatrixMulF>("operator *(GeMatrix3 const *,float)"),
                           ScriptBindMember<&MatrixMulPoint>("operator *(GeMatrix3 const *,GePoint3 const &)")})
      .Method<&MatrixMakeZero>("MakeZero", "MakeZero(GeMatrix3 *)")
      .Method<&MatrixMakeIdentity>("MakeIdentity", "MakeIdentity(GeMatrix3 *)")
      .Method<&MatrixMakeXRotation>("MakeXRotation", "MakeXRotation(GeMatrix3 *,float)")
      .Method<&MatrixMakeYRotation>("MakeYRotation", "MakeYRotation(GeMatrix3 *,float)")
      .Method<&MatrixMakeZRotation>("MakeZRotation", "MakeZRotation(GeMatrix3 *,float)")
      .Method<&MatrixMakeRotation>("MakeRotation", "MakeRotation(GeMatrix3 *,float,GePoint3 const &)")
      .Method<&MatrixReorthogonalize>("Reorthogonalize", "Reorthogonalize(GeMatrix3 *)")
      .Method<&MatrixSetCol>("SetCol", "SetCol(GeMatrix3 *,unsigned int,GePoint3 const &)")
      .Method<&MatrixGetCol>("GetCol", "GetCol(GeMatrix3 const *,unsigned int,GePoint3 &)");
  // Only the three fields are bound, with no operators or methods, so a script that combines
  // transforms does it through the matrix and point operators. The scale is one float, the same
  // for all axes.
  m.Class<GeTransform>("GeTransform", "_p_GeTransform", "GeTransform *")
      .Constructor<>("GeTransform::GeTransform()")
      .Attr<&GeTransform::translate>("translate", "GePoint3 const &")
      .Attr<&GeTransform::rotation>("rotation", "GeMatrix3 const &")
      .Attr<&GeTransform::scale>("scale", "float");

  // Rectangles and colours.
  m.Class<GeRect>("GeRect", "_p_GeRect", "GeRect *")
      .Constructors({ScriptBindNew<GeRect, float, float, float, float>("GeRect(float,float,float,float)"),
                     ScriptBindNew<GeRect, float, float, float>("GeRect(float,float,float)"),
                     ScriptBindNew<GeRect, float, float>("GeRect(float,float)"),
                     ScriptBindNew<GeRect, float>("GeRect(float)"), ScriptBindNew<GeRect>("GeRect()"),
                     ScriptBindFn<&NewRectAt>("GeRect(GePoint const &,GeSize const &)")})
      .Attr<&GeRect::x>("x", "float")
      .Attr<&GeRect::y>("y", "float")
      .Attr<&GeRect::w>("w", "float")
      .Attr<&GeRect::h>("h", "float")
      .Method<&RectEq>("__eq", "operator ==(GeRect const *,GeRect const &)")
      .Method<&RectGetPosition>("GetPosition", "GetPosition(GeRect const *)")
      .Method<&RectSetPosition>("SetPosition", "SetPosition(GeRect *,GePoint const &)")
      .Method<&RectGetSize>("GetSize", "GetSize(GeRect const *)")
      .Method<&RectSetSize>("SetSize", "SetSize(GeRect *,GeSize const &)")
      .Method<&RectFloor>("Floor", "Floor(GeRect *)")
      .Method<&RectRound>("Round", "Round(GeRect *)")
      .Method<&RectExpand>("Expand", "Expand(GeRect *,float)")
      .Method<&RectShrink>("Shrink", "Shrink(GeRect *,float)")
      .Method<&RectGetPointInRect>("GetPointInRect", "GetPointInRect(GeRect const *,GePoint const &)")
      .Method<&RectTestIntersection>("TestIntersection", "TestIntersection(GeRect const *,GeRect const &)")
      .Method<&RectTestInRect>("TestInRect", "TestInRect(GeRect const *,GeRect const &)")
      .Method<&RectGetIntersection>("GetIntersection", "GetIntersection(GeRect const *,GeRect const &)")
      .Method<&RectGetUnion>("GetUnion", "GetUnion(GeRect const *,GeRect const &)");
  // The shorter constructor forms pass fewer arguments on to the C++ class, so the components left
  // out get whatever defaults that class gives.
  m.Class<GeColor>("GeColor", "_p_GeColor", "GeColor *")
      .Constructors({ScriptBindNew<GeColor, float, float, float, float>("GeColor(float,float,float,float)"),
                     ScriptBindNew<GeColor, float, float, float>("GeColor(float,float,float)"),
                     ScriptBindNew<GeColor, float, float>("GeColor(float,float)"),
                     ScriptBindNew<GeColor, float>("GeColor(float)"), ScriptBindNew<GeColor>("GeColor()")})
      .Attr<&GeColor::r>("r", "float")
      .Attr<&GeColor::g>("g", "float")
      .Attr<&GeColor::b>("b", "float")
      .Attr<&GeColor::a>("a", "float")
      .Method<&ColorEq>("__eq", "operator ==(GeColor const *,GeColor const &)")
      .Overloads("__mul", {ScriptBindMember<&ColorMulF>("operator *(GeColor const *,float)"),
                           ScriptBindMember<&ColorMul>("operator *(GeColor const *,GeColor const &)")})
      .Method<&ColorClamp>("Clamp", "Clamp(GeColor *)")
      .Method<&ColorScale>("Scale", "Scale(GeColor *)");

  // The text forms: classes that only group their static functions, and the functions.
  m.Class<GePointHelper>("GePointHelper", "_p_GePointHelper", "GePointHelper *")
      .Constructor<>("GePointHelper::GePointHelper()");
  m.Class<GePoint3Helper>("GePoint3Helper", "_p_GePoint3Helper", "GePoint3Helper *")
      .Constructor<>("GePoint3Helper::GePoint3Helper()");
  m.Class<GeSizeHelper>("GeSizeHelper", "_p_GeSizeHelper", "GeSizeHelper *")
      .Constructor<>("GeSizeHelper::GeSizeHelper()");
  m.Class<GeRectHelper>("GeRectHelper", "_p_GeRectHelper", "GeRectHelper *")
      .Constructor<>("GeRectHelper::GeRectHelper()");
  m.Class<GeColorHelper>("GeColorHelper", "_p_GeColorHelper", "GeColorHelper *")
      .Constructor<>("GeColorHelper::GeColorHelper()");
  // Registers the bare float pointer type, with its two spellings parted by a bar.
  m.PointerType<float>("_p_float", "FLOAT *|float *");
  // Script names join class and function with an underscore because these are module functions,
  // not members of the classes above. The reading direction needs the local wrappers for their
  // string parameter, while the writing direction binds the helper's function directly.
  m.Function<&StringToPoint>("GePointHelper_StringToPoint", "GePointHelper::StringToPoint(std::string const &)");
  m.Function<&GePointHelper::PointToString>("GePointHelper_PointToString", "GePointHelper::PointToString(GePoint const &)");
  m.Function<&StringToPoint3>("GePoint3Helper_StringToPoint3", "GePoint3Helper::StringToPoint3(std::string const &)");
  m.Function<&GePoint3Helper::Point3ToString>("GePoint3Helper_Point3ToString",
                                              "GePoint3Helper::Point3ToString(GePoint3 const &)");
  m.Function<&StringToSize>("GeSizeHelper_StringToSize", "GeSizeHelper::StringToSize(std::string const &)");
  m.Function<&GeSizeHelper::SizeToString>("GeSizeHelper_SizeToString", "GeSizeHelper::SizeToString(GeSize const &)");
  m.Function<&StringToRect>("GeRectHelper_StringToRect", "GeRectHelper::StringToRect(std::string const &)");
  m.Function<&GeRectHelper::RectToString>("GeRectHelper_RectToString", "GeRectHelper::RectToString(GeRect const &)");
  m.Function<&StringToColor>("GeColorHelper_StringToColor", "GeColorHelper::StringToColor(std::string const &)");
  m.Function<&GeColorHelper::ColorToString>("GeColorHelper_ColorToString",
                                            "GeColorHelper::ColorToString(GeColor const &)");
  // Three inputs come first, then three float references through which the results leave; HSLToRGB
  // has the same layout.
  m.Function<&GeColorHelper::RGBToHSL>("GeColorHelper_RGBToHSL",
                                       "GeColorHelper::RGBToHSL(float,float,float,float &,float &,float &)");
  m.Function<&GeColorHelper::HSLToRGB>("GeColorHelper_HSLToRGB",
                                       "GeColorHelper::HSLToRGB(float,float,float,float &,float &,float &)");
  // Scripts get the same rounding that Round applies to rectangles: 2.5 gives 2, 3.5 gives 4 and
  // -0.5 gives 0.
  m.Function<&ftoiRound>("ftoiRound(float)");
}
