// Script binding runtime: the registry of binding types, the userdata that carry native objects
// into Lua, pointer conversion, class and module metatables. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct lua_State;
using lua_CFunction = int (*)(lua_State*);

struct ScriptBindType;
struct ScriptBindClass;
struct ScriptBindEntry;

// Converts an object pointer of a derived type to the owning type; the flag tells whether new
// memory was allocated (never, here).
using ScriptBindConverter = void* (*)(void* object, int* newMemory);

// One element of a type's doubly linked cast list.
struct ScriptBindCast {
  ScriptBindType* type = nullptr;          // the source type that may be passed
  ScriptBindConverter converter = nullptr;  // null for the entry of the list's own type
  ScriptBindCast* next = nullptr;
  ScriptBindCast* prev = nullptr;
};

struct ScriptBindType {
  const char* name = nullptr;  // mangled: "_p_GePoint", "_p_a_3__float"
  const char* str = nullptr;   // readable, alternatives joined by '|': "FLOAT *|float *"
  void* dcast = nullptr;       // dynamic cast hook, unused
  ScriptBindCast* cast = nullptr;
  ScriptBindClass* clientdata = nullptr;
  int owndata = 0;
};

struct ScriptBindMethod {
  const char* name;
  const ScriptBindEntry* entry;  // pushed as a native closure over the entry
};

struct ScriptBindAttribute {
  const char* name;
  const ScriptBindEntry* getter;
  const ScriptBindEntry* setter;  // null: read-only
};

struct ScriptBindVariable {
  const char* name;
  const ScriptBindEntry* getter;
  const ScriptBindEntry* setter;  // null: not registered; immutable variables name the immutable entry
};

struct ScriptBindClass {
  const char* name = nullptr;  // Lua class name
  ScriptBindType** type = nullptr;
  const ScriptBindEntry* constructor = nullptr;
  void (*destructor)(void*) = nullptr;  // accepts null
  const ScriptBindMethod* methods = nullptr;         // ends with a null name
  const ScriptBindAttribute* attributes = nullptr;   // ends with a null name
  ScriptBindClass** bases = nullptr;                 // ends at the first null
  const char* const* base_names = nullptr;           // ends with null
};

enum ScriptBindConstantKind : int32_t {
  kScriptBindEnd = 0,
  kScriptBindInt = 1,
  kScriptBindFloat = 2,
  kScriptBindString = 3,
  kScriptBindPointer = 4,
  kScriptBindBinary = 5,
  kScriptBindChar = 6,
};

struct ScriptBindConstant {
  int32_t kind;
  const char* name;
  int32_t lvalue;
  double dvalue;
  const void* pvalue;
  ScriptBindType** ptype;
};

struct ScriptBindModule {
  ScriptBindType** types = nullptr;  // runtime array, sorted by mangled name, ends with null
  uint32_t size = 0;
  ScriptBindModule* next = nullptr;  // circular list of the modules opened in a process
  ScriptBindType** type_initial = nullptr;
  ScriptBindCast** cast_initial = nullptr;  // per type: its run of cast entries, ending with a null type
  void* clientdata = nullptr;
  bool propagated = false;  // ScriptBindPropagateClientData has run
};

// The Lua full userdata of one object. The tag tells binding userdata from any other userdata
// (file handles, proxies); only blocks of these sizes with the tag are read as binding userdata.
struct ScriptBindUserdata {
  ScriptBindType* type;
  int32_t own;  // 1: Lua destroys the object when it collects the userdata
  uint32_t tag;
  void* ptr;
};
// A borrowed view of a member array: the pointer to its first element and its element count.
// Its environment table keeps the owner's userdata alive.
struct ScriptBindView {
  ScriptBindUserdata head;
  uint32_t count;
};
// An object held in its own userdata (a record handed to Lua by value): the block is this header,
// then the object at ptr; Lua owns it and destroys it in place on collection. It cannot be
// disowned, since its memory is Lua's.
struct ScriptBindInline {
  ScriptBindUserdata head;
  void (*destroy)(void*);  // set once the object is built
};
// Header of a packed constant: the bytes follow it.
struct ScriptBindPacked {
  ScriptBindType* type;
  int32_t own;
  uint32_t tag;
};
constexpr uint32_t kScriptBindTagObject = 0x4F425347u;  // "GSBO"
constexpr uint32_t kScriptBindTagView = 0x56425347u;    // "GSBV"
constexpr uint32_t kScriptBindTagPacked = 0x50425347u;  // "GSBP"
constexpr uint32_t kScriptBindTagInline = 0x49425347u;  // "GSBI"
// Objects up to this alignment can be held inline (Lua's userdata blocks are aligned to it).
constexpr size_t kScriptBindInlineAlign = alignof(double) < alignof(void*) ? alignof(void*) : alignof(double);

// The registry key of the module list and the registry table of class metatables.
constexpr const char* kScriptBindModuleKey = "swig_runtime_data_type_pointer4";
constexpr const char* kScriptBindRegistryTable = "SWIG";

// ---- type registry
int ScriptBindTypeNameCompare(const char* f1, const char* l1, const char* f2, const char* l2);
bool ScriptBindTypeNameEqual(const char* nameList, const char* wanted);
ScriptBindCast* ScriptBindTypeCheck(const char* mangled, ScriptBindType* type);
ScriptBindCast* ScriptBindTypeCheckByType(const ScriptBindType* from, ScriptBindType* type);
void ScriptBindSetClientData(ScriptBindType* type, ScriptBindClass* cls);
ScriptBindType* ScriptBindTypeQueryModule(ScriptBindModule* start, ScriptBindModule* end, const char* name);
ScriptBindType* ScriptBindTypeQuery(const char* name, ScriptBindModule* start, ScriptBindModule* end);
// The head of the state's module list, null when no module was opened on it.
ScriptBindModule* ScriptBindGetModuleList(lua_State* L);

// ---- objects
// The binding userdata at the index (object, view or packed), null for any other value.
ScriptBindUserdata* ScriptBindGetUserdata(lua_State* L, int index);
void ScriptBindPushPointer(lua_State* L, void* ptr, ScriptBindType* type, int own);
// Pushes an inline userdata of the type with room for an object of size bytes and returns its
// header; its ptr is where the caller builds the object, then sets destroy and own 1. Until then
// collecting it destroys nothing.
ScriptBindInline* ScriptBindPushInline(lua_State* L, ScriptBindType* type, size_t size);
// Pushes a borrowed view of count elements at ptr whose environment keeps the value at ownerIndex.
void ScriptBindPushView(lua_State* L, void* ptr, ScriptBindType* type, uint32_t count, int ownerIndex);
void ScriptBindSetClassMetatable(lua_State* L, ScriptBindType* type);
constexpr int kScriptBindDisown = 1;
int ScriptBindConvertPointer(lua_State* L, int index, void** out, ScriptBindType* type, int flags);
// The number of elements the binding userdata at the index carries: a view's count, else 1.
uint32_t ScriptBindElementCount(lua_State* L, int index);
const char* ScriptBindTypeName(lua_State* L, int index);
bool ScriptBindIsStringOrNil(lua_State* L, int index);

// ---- metatable handlers and module building
int ScriptBindClassGet(lua_State* L);
int ScriptBindClassSet(lua_State* L);
int ScriptBindClassGc(lua_State* L);
int ScriptBindModuleGet(lua_State* L);
int ScriptBindModuleSet(lua_State* L);
int ScriptBindImmutableError(lua_State* L);
void ScriptBindGetRegistryTable(lua_State* L);
// The module table under name in the table on top, with room for fields entries and for
// variables getters and setters.
void ScriptBindCreateModuleTable(lua_State* L, const char* name, int fields = 0, int variables = 0);
void ScriptBindAddVariable(lua_State* L, const char* name, const ScriptBindEntry* getter,
                           const ScriptBindEntry* setter);
void ScriptBindResolveBases(lua_State* L, ScriptBindClass* cls);
void ScriptBindRegisterClass(lua_State* L, ScriptBindClass* cls);
void ScriptBindAddClassMembers(lua_State* L, const ScriptBindClass* cls);
void ScriptBindInstallConstants(lua_State* L, const ScriptBindConstant* constants);
int ScriptBindRunInitCode(lua_State* L, const char* text);
// Pushes the native closure of a binding entry.
void ScriptBindPushEntry(lua_State* L, const ScriptBindEntry* entry);

// "swig_type" and "swig_equals".
int ScriptBindSwigType(lua_State* L);
int ScriptBindSwigEquals(lua_State* L);

// ---- module opening
// Links the module's types into the state's module list (cast lists built on the first call).
void ScriptBindInitModule(lua_State* L, ScriptBindModule* module);
void ScriptBindPropagateClientData(ScriptBindModule* module);
