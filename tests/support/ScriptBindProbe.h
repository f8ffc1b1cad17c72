// A test-only binding module "Probe" that exercises every kind of binding the binder offers:
// base and derived classes with destructor counters, a vector, overloaded and defaulted
// functions and constructors, numbers of every kind, texts, character arrays and pointers,
// arrays, variables, a by-value result without a default constructor, operators.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace probe {

// Supplies small C++ types and functions with easily told results, and declares them to the binder
// in one table that ModuleDecl builds on its first call and Open hands to a Lua state. Results are
// computed so that a script can tell which overload, base or conversion ran. The counters and the
// g_ objects are shared by the whole process, so a value changed through one Lua state is seen by
// the next. Nothing here resets the counters: compare them before and after a step, not with zero.
inline int g_baseDestroyed = 0;
inline int g_derivedDestroyed = 0;
inline int g_recordDestroyed = 0;

struct Base {
  Base() = default;
  explicit Base(int v) : value(v) {}
  Base(const Base&) = default;
  Base& operator=(const Base&) = default;
  // Virtual, so deleting a Derived through a Base pointer runs both destructors and raises both
  // counters by one. Copies and temporaries of Base count too.
  virtual ~Base() { ++g_baseDestroyed; }
  virtual int Kind() const { return 1; }
  int GetValue() const { return value; }
  void SetValue(int v) { value = v; }
  int value = 0;
};

struct Derived : Base {
  Derived() = default;
  Derived(int v, int e) : Base(v), extra(e) {}
  ~Derived() override { ++g_derivedDestroyed; }
  int Kind() const override { return 2; }
  // With value 5 this gives 500 where the base gives 5, so the number shows which function ran. It
  // is not virtual: a call through a Base pointer still gives 5. The product is taken unsigned
  // because signed overflow would be undefined.
  int GetValue() const { return static_cast<int>(static_cast<uint32_t>(value) * 100u); }  // hides the base's; wraps
  int extra = 0;
};

// Has no counter of its own: destroying a Leaf raises g_derivedDestroyed and g_baseDestroyed. Its
// GetValue is the one of Derived, times 100.
struct Leaf : Derived {
  int Kind() const override { return 3; }
};

// Shares no base with the other types, so it serves as an object that fits none of their
// parameters.
struct Stranger {
  int unused = 0;
};

struct Point {
  Point() = default;
  Point(float px, float py) : x(px), y(py) {}
  float x = 0;
  float y = 0;
};

enum class Mode : int32_t { Off = 0, On = 1, Auto = 2 };
// LevelHigh fills the one-byte underlying type, so TakeLevel returns 255 only when the byte is
// widened without a sign.
enum Level : uint8_t { LevelLow = 0, LevelHigh = 255 };

// Owns its note: the pointer is null or a block from new[], since assignment and destructor
// release it with delete[]. Code that sets note directly must keep to that. A new field must also
// be added to the assignment operator, or copies will lose it.
struct Record {
  Record() = default;
  // Assignment frees the old note first, which works on a new object because the member
  // initialisers have already set note to null.
  Record(const Record& o) { *this = o; }
  Record& operator=(const Record& o) {
    // Without this test a self-assignment would free the note before copying it and lose the text.
    if (this == &o) return *this;
    count = o.count;
    flags = o.flags;
    level = o.level;
    enabled = o.enabled;
    ratio = o.ratio;
    weight = o.weight;
    id = o.id;
    label = o.label;
    std::memcpy(name, o.name, sizeof name);
    std::memcpy(code, o.code, sizeof code);
    delete[] note;
    // Cleared before the allocation below, so that if new throws, the destructor does not free the
    // old block a second time.
    note = nullptr;
    if (o.note) {
      note = new char[std::strlen(o.note) + 1];
      std::strcpy(note, o.note);
    }
    std::memcpy(pair, o.pair, sizeof pair);
    std::memcpy(triple, o.triple, sizeof triple);
    std::memcpy(grid, o.grid, sizeof grid);
    pos = o.pos;
    mode = o.mode;
    return *this;
  }
  ~Record() {
    delete[] note;
    ++g_recordDestroyed;
  }
  int32_t count = 0;
  uint32_t flags = 0;
  uint8_t level = 0;
  bool enabled = false;
  float ratio = 0;
  double weight = 0;
  int64_t id = 0;
  std::string label;
  char name[255] = {};
  char code[3] = {};
  char* note = nullptr;
  int pair[2] = {};
  int triple[3] = {};
  float grid[3][3] = {};
  Point pos;
  Mode mode = Mode::Off;
};

// No constructor without arguments: results go through a value holder.
struct Span {
  explicit Span(int s) : seconds(s) {}
  int seconds;
  // The const member also removes copy assignment, so a Span can be copy-constructed but not
  // assigned over an existing one.
  const int unit = 60;  // bound read-only because it is const
  int rank = 3;         // bound read-only by its declaration
};

using IntVector = std::vector<int>;

inline int g_limit = 10;
// An ordinary int in C++; it is ReadOnlyVariable in ModuleDecl that declares it read-only to
// scripts.
inline int g_max = 99;
inline Point g_origin{1, 2};
// Handed out by address through Borrowed and PROBE_PTR, so it must not be deleted, and a value set
// through either stays for later callers.
inline Base g_borrowed{7};

// ---- functions
inline double AddInts(int a, int b) { return static_cast<double>(a) + b; }
// Of AddInts' signature: bound through the shared wrapper of that signature.
inline double SubInts(int a, int b) { return static_cast<double>(a) - b; }
// Widened before multiplying: 100000 times 100000 gives 10000000000 instead of overflowing an int.
inline double MulInts(int a, int b) { return static_cast<double>(a) * b; }
inline double Unsigned(uint32_t v) { return v; }
inline double Byte(uint8_t v) { return v; }
inline double Short(int16_t v) { return v; }
// A double holds whole numbers exactly up to 2^53, so 9007199254740993 comes back as
// 9007199254740992. The same holds for Uint64.
inline double Int64(int64_t v) { return static_cast<double>(v); }
inline double Uint64(uint64_t v) { return static_cast<double>(v); }
inline bool Not(bool b) { return !b; }
inline std::string Echo(const std::string& s) { return s; }
// Returns the very pointer it was given, null included, so the text must outlive the use of the
// result; Echo returns a string of its own instead.
inline const char* CText(const char* s) { return s; }
// Returns -1 for null and 0 for an empty text, which keeps the two apart.
inline int Scribble(char* s) {
  if (!s) return -1;
  const int n = static_cast<int>(std::strlen(s));
  for (char* p = s; *p; ++p) *p = 'x';  // writes the copy only
  return n;
}
inline int TakeMode(Mode m) { return static_cast<int>(m); }
inline int TakeLevel(Level l) { return static_cast<int>(l); }
inline float Half(float f) { return f / 2; }
// Has no result; the product is seen only through the referenced float, where 2 scaled by 3
// becomes 6.
inline void Scale(float& out, float f) { out *= f; }
// Kind is virtual, so the answer names the object's real type: 1 for Base, 2 for Derived, 3 for
// Leaf, and 0 for null.
inline int TakeBase(Base* b) { return b ? b->Kind() : 0; }
inline int TakeDerived(Derived& d) { return d.extra; }
// Takes a copy. A Derived passed here is cut down to its Base part, and destroying the copy raises
// g_baseDestroyed but not g_derivedDestroyed.
inline int TakeBaseValue(Base b) { return b.value; }
inline Base* Borrowed() { return &g_borrowed; }
inline Base* Null() { return nullptr; }
// The two fields differ by one, 4 giving value 4 and extra 5, so swapped or lost fields show.
inline Derived MakeDerived(int v) { return Derived(v, v + 1); }
// A record by value that owns heap memory (its note).
inline Record MakeRecord(int count) {
  Record r;
  r.count = count;
  // Four letters and the terminator, allocated with new[] to match the delete[] in Record.
  r.note = new char[5];
  std::strcpy(r.note, "made");
  return r;
}
inline Span MakeSpan(int s) { return Span(s); }
inline const Point& Origin() { return g_origin; }
// The three exceptions share only std::exception as a base: runtime_error, a logic_error and
// bad_alloc. Other kinds are returned unchanged.
inline int Throw(int kind) {
  if (kind == 1) throw std::runtime_error("probe failure");
  if (kind == 2) throw std::out_of_range("probe range");
  if (kind == 3) throw std::bad_alloc();
  return kind;
}
// Each Pick function returns its own parameter list as text, so the result names the overload that
// was chosen.
inline const char* PickInt(int) { return "int"; }
inline const char* PickText(const char*) { return "text"; }
inline const char* PickBase(Base*) { return "base"; }
inline const char* PickIntInt(int, int) { return "int,int"; }
inline const char* PickIntText(int, const char*) { return "int,text"; }
inline const char* PickIntPoint(int, const Point&) { return "int,point"; }
inline const char* PickBool(bool) { return "bool"; }
inline int TakeCount(uint32_t n) { return static_cast<int>(n); }
// The first argument lands in the tens: Auto with 3 gives 23. TakeDerivedAnd does the same with
// extra, so 5 and 3 give 53.
inline int TakeModeAnd(Mode m, int d) { return static_cast<int>(m) * 10 + d; }
inline int TakeDerivedAnd(Derived& d, int k) { return d.extra * 10 + k; }
inline double Defaults2(int a, int b) { return a * 1000.0 + b; }
// The default 7 is supplied by a separate function, because a C++ default argument is lost once a
// function is used through its address. Defaults1(2) gives 2007.
inline double Defaults1(int a) { return Defaults2(a, 7); }

// ---- members
inline float PointLength(const Point* p) { return std::sqrt(p->x * p->x + p->y * p->y); }
inline bool PointEq(const Point* a, const Point& b) { return a->x == b.x && a->y == b.y; }
// Lua passes the operand of a unary minus twice, hence the second parameter, which is ignored.
inline Point PointNeg(const Point* a, ScriptBindAny) { return Point(-a->x, -a->y); }
inline Point PointAdd(const Point* a, const Point& b) { return Point(a->x + b.x, a->y + b.y); }
inline Point PointMulF(const Point* a, float f) { return Point(a->x * f, a->y * f); }
// The dot product, told from PointMulF by its result: (1,2) times (3,4) is the number 11, while
// (1,2) times 3 is the point (3,6).
inline float PointMulP(const Point* a, const Point& b) { return a->x * b.x + a->y * b.y; }
inline std::string PointText(const Point* a) {
  // The casts cut towards zero, so (1.9,-2.5) reads "(1,-2)".
  return "(" + std::to_string(static_cast<int>(a->x)) + "," + std::to_string(static_cast<int>(a->y)) + ")";
}
// Wraps as the 32-bit target does, whatever numbers a sweep passes.
inline int BaseAdd(Base* b, int d) { return b->value = static_cast<int>(static_cast<uint32_t>(b->value) + static_cast<uint32_t>(d)); }

inline ScriptBindModuleDecl& ModuleDecl() {
  // Initialised once, on the first call, and not deleted, so the reference returned stays valid
  // until the process ends.
  static ScriptBindModuleDecl* decl = [] {
    auto* m = new ScriptBindModuleDecl("Probe");
    m->PointerType<float>("_p_float", "FLOAT *|float *");
    m->PointerType<int>("_p_int", "int *");
    m->PointerType<float[3]>("_p_a_3__float", "float (*)[3]");
    m->Class<Base>("ProbeBase", "_p_probe__Base", "probe::Base *")
        .Constructors({ScriptBindNew<Base>("probe::Base()"), ScriptBindNew<Base, int>("probe::Base(int)")})
        .Attr<&Base::value>("value", "int")
        .Method<&Base::Kind>("Kind", "Kind(probe::Base const *)")
        .Method<&Base::GetValue>("GetValue", "GetValue(probe::Base const *)")
        .Method<&Base::SetValue>("SetValue", "SetValue(probe::Base *,int)")
        .Method<&BaseAdd>("Add", "Add(probe::Base *,int)")
        .Candidate("ValueAt", ScriptBindMemberAt(&Base::GetValue, "ValueAt(probe::Base const *)"))
        .Candidate("AddAt", ScriptBindMemberAt(&BaseAdd, "AddAt(probe::Base *,int)"));
    // The name extra is declared both as an attribute and as a method, the latter bound to
    // Base::Kind, which gives 2 for a Derived. GetValue likewise repeats a name of ProbeBase.
    m->Class<Derived>("ProbeDerived", "_p_probe__Derived", "probe::Derived *")
        .Base<Base>()
        .Constructor<int, int>("probe::Derived(int,int)")
        .Attr<&Derived::extra>("extra", "int")
        .Method<&Base::Kind>("extra", "extra(probe::Derived const *)")
        .Method<&Derived::GetValue>("GetValue", "GetValue(probe::Derived const *)");
    m->Class<Leaf>("ProbeLeaf", "_p_probe__Leaf", "probe::Leaf *").Base<Derived, Base>().Constructor<>("probe::Leaf()");
    m->Class<Stranger>("ProbeStranger", "_p_probe__Stranger", "probe::Stranger *").Constructor<>("probe::Stranger()");
    m->Class<Point>("ProbePoint", "_p_probe__Point", "probe::Point *")
        .Constructors({ScriptBindNew<Point>("probe::Point()"), ScriptBindNew<Point, float, float>("probe::Point(float,float)")})
        .Attr<&Point::x>("x", "float")
        .Attr<&Point::y>("y", "float")
        .Method<&PointLength>("Length", "Length(probe::Point const *)")
        .Method<&PointEq>("__eq", "operator ==(probe::Point const *,probe::Point const &)")
        .Method<&PointNeg>("__unm", "operator -(probe::Point const *)")
        .Method<&PointAdd>("__add", "operator +(probe::Point const *,probe::Point const &)")
        .Overloads("__mul", {ScriptBindMember<&PointMulF>("operator *(probe::Point const *,float)"),
                             ScriptBindMember<&PointMulP>("operator *(probe::Point const *,probe::Point const &)")})
        .Method<&PointText>("__tostring", "ProbePoint___tostring(probe::Point const *)");
    // The type texts are plain strings that the compiler does not compare with the members: flags
    // is a uint32_t but reads DWORD. Change a member and its text together.
    m->Class<Record>("ProbeRecord", "_p_probe__Record", "probe::Record *")
        .Constructor<>("probe::Record::Record()")
        .Attr<&Record::count>("count", "int")
        .Attr<&Record::flags>("flags", "DWORD")
        .Attr<&Record::level>("level", "unsigned char")
        .Attr<&Record::enabled>("enabled", "bool")
        .Attr<&Record::ratio>("ratio", "float")
        .Attr<&Record::weight>("weight", "double")
        .Attr<&Record::id>("id", "GeInt64")
        .Attr<&Record::label>("label", "std::string const &")
        .Attr<&Record::name>("name", "char [255]")
        .Attr<&Record::code>("code", "char [3]")
        .Attr<&Record::note>("note", "char *")
        .Attr<&Record::pair>("pair", "int [2]")
        .Attr<&Record::triple>("triple", "int [3]")
        .Attr<&Record::grid>("grid", "float [3][3]")
        .Attr<&Record::pos>("pos", "probe::Point const &")
        .Attr<&Record::mode>("mode", "probe::Mode");
    m->Class<Span>("ProbeSpan", "_p_probe__Span", "probe::Span *")
        .Constructor<int>("probe::Span(int)")
        .Attr<&Span::seconds>("seconds", "int")
        .Attr<&Span::unit>("unit", "int const")
        .ReadOnlyAttr<&Span::rank>("rank");
    ScriptBindDeclareVector<int, 1073741823u>(*m, {"IntVector", "_p_std__vectorT_int_t", "std::vector< int > *|IntVector *",
                                                   "std::vector< int >", "std::vector<(int)>", "int"});
    m->Function<&AddInts>("ProbeAddInts(int,int)");
    m->Function<&Unsigned>("ProbeUnsigned(DWORD)");
    m->Function<&Byte>("ProbeByte(unsigned char)");
    m->Function<&Short>("ProbeShort(short)");
    m->Function<&Int64>("ProbeInt64(GeInt64)");
    m->Function<&Uint64>("ProbeUint64(unsigned long long)");
    m->Function<&Not>("ProbeNot(bool)");
    m->Function<&Echo>("ProbeEcho(std::string const &)");
    m->Function<&CText>("ProbeCText(char const *)");
    m->Function<&Scribble>("ProbeScribble(char *)");
    m->Function<&TakeMode>("ProbeTakeMode(probe::Mode)");
    m->Function<&TakeLevel>("ProbeTakeLevel(probe::Level)");
    m->Function<&Half>("ProbeHalf(float)");
    m->Function<&Scale>("ProbeScale(float &,float)");
    m->Function<&TakeBase>("ProbeTakeBase(probe::Base *)");
    m->Function<&TakeDerived>("ProbeTakeDerived(probe::Derived &)");
    m->Function<&TakeBaseValue>("ProbeTakeBaseValue(probe::Base)");
    m->Function<&Borrowed>("ProbeBorrowed()");
    m->Function<&Null>("ProbeNull()");
    m->Function<&MakeDerived>("ProbeMakeDerived(int)");
    m->Function<&MakeRecord>("ProbeMakeRecord(int)");
    m->Function<&MakeSpan>("ProbeMakeSpan(int)");
    m->Function<&Origin>("ProbeOrigin()");
    m->Function<&Throw>("ProbeThrow(int)");
    // Half is bound a second time, here with a script name that differs from the name in its
    // prototype text.
    m->Function<&Half>("ProbeHelper_Half", "ProbeHelper::Half(float)");
    // The function is a run-time argument here, not a template one, so SubInts and MulInts, both
    // taking two ints and returning double, can share a wrapper.
    m->Functions({ScriptBindFnAt(&SubInts, "ProbeSubInts(int,int)"), ScriptBindFnAt(&MulInts, "ProbeMulInts(int,int)"),
                  ScriptBindFnAt(&MakeDerived, "ProbeMakeDerivedAt(int)")});
    // Bound to MulInts, so it multiplies its two arguments: 3 and 4 give 12.
    m->Function("ProbeHelper_Twice", ScriptBindFnAt(&MulInts, "ProbeHelper::Twice(int,int)"));
    m->Overloads("ProbePickAt", {ScriptBindFnAt(&PickText, "ProbePickAt(char const *)"),
                                 ScriptBindFnAt(&PickInt, "ProbePickAt(int)")});
    // Lua's own tests overlap, as lua_isstring accepts a number and lua_isnumber accepts "5", so
    // treat the order of the candidates as part of the declaration.
    m->Overloads("ProbePick", {ScriptBindFn<&PickText>("ProbePick(char const *)"), ScriptBindFn<&PickInt>("ProbePick(int)"),
                               ScriptBindFn<&PickBase>("ProbePick(probe::Base *)"),
                               ScriptBindFn<&PickIntText>("ProbePick(int,char const *)"),
                               ScriptBindFn<&PickIntInt>("ProbePick(int,int)"),
                               ScriptBindFn<&PickIntPoint>("ProbePick(int,probe::Point const &)"),
                               ScriptBindFn<&PickBool>("ProbePick(bool)")});
    m->Overloads("ProbeTakeAny", {ScriptBindFn<&TakeCount>("ProbeTakeAny(DWORD)"),
                                  ScriptBindFnAt(&TakeModeAnd, "ProbeTakeAny(probe::Mode,int)"),
                                  ScriptBindFnAt(&TakeDerivedAnd, "ProbeTakeAny(probe::Derived &,int)")});
    m->Overloads("ProbeDefaults",
                 {ScriptBindFn<&Defaults2>("ProbeDefaults(int,int)"), ScriptBindFn<&Defaults1>("ProbeDefaults(int)")});
    m->Variable<&g_limit>("ProbeLimit", "probe::Limit", "int");
    // The same object that Origin returns by reference, so a change made to it in place shows
    // through both.
    m->Variable<&g_origin>("ProbeOriginVar", "probe::Origin", "probe::Point const &");
    m->ReadOnlyVariable<&g_max>("PROBE_MAX", "probe::Max");
    m->Constant("PROBE_ONE", 1);
    m->Constant("PROBE_NEG", -1);
    m->AddConstant(ScriptBindConstant{kScriptBindFloat, "PROBE_HALF", 0, 0.5, nullptr, nullptr});
    m->AddConstant(ScriptBindConstant{kScriptBindString, "PROBE_TEXT", 0, 0, "probe", nullptr});
    m->AddConstant(ScriptBindConstant{kScriptBindPointer, "PROBE_PTR", 0, 0, &g_borrowed, ScriptBindSlot<Base>()});
    m->AddConstant(ScriptBindConstant{kScriptBindChar, "PROBE_CHAR", 'A', 0, nullptr, nullptr});
    // Static, so the bytes outlive this lambda; the constant below is given their address and, in
    // its integer field, their count, 4. Keep the two equal.
    static const unsigned char kBlob[4] = {1, 2, 3, 4};
    m->AddConstant(ScriptBindConstant{kScriptBindBinary, "PROBE_BLOB", 4, 0, kBlob, ScriptBindSlot<Point>()});
    return m;
  }();
  return *decl;
}

// Has the signature of a lua_CFunction, so it can be given to Lua directly. Each state opened
// shares the one declaration.
inline int Open(lua_State* L) { return ScriptBindOpenModule(L, ModuleDecl()); }

}  // namespace probe
