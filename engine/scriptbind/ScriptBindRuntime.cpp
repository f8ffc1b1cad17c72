/*
 * Carries native objects, functions, variables and constants into Lua and checks them on the way
 * back. Types live in modules linked into a process-wide ring; each type has a list of casts
 * naming the types it accepts, and lookups reorder that list. Pushing an object writes a tagged
 * userdata and attaches its class's metatable, whose handlers route reads, writes and collection
 * to the entries registered for the class. A module is linked with ScriptBindInitModule before its
 * base classes are resolved by name, and bases are resolved before the class is registered,
 * because registration copies inherited members into the class's own tables.
 */
#include "engine/scriptbind/ScriptBindRuntime.h"

#include <cstdio>
#include <cstring>

#include "engine/scriptbind/ScriptBindEntry.h"
#include "lauxlib.h"
#include "lua.h"

// ---- type registry

int ScriptBindTypeNameCompare(const char* f1, const char* l1, const char* f2, const char* l2) {
  // Blanks before a compared character are skipped in both ranges, so "GePoint *" equals
  // "GePoint*". Running out of one range leaves the lengths to decide.
  for (; f1 != l1 && f2 != l2; ++f1, ++f2) {
    while (f1 != l1 && *f1 == ' ') ++f1;
    while (f2 != l2 && *f2 == ' ') ++f2;
    if (f1 == l1 || f2 == l2) break;  // only blanks were left in one range
    // The cast to signed char gives the same order on platforms where plain char is unsigned.
    if (*f1 != *f2) return (static_cast<signed char>(*f1) > static_cast<signed char>(*f2)) ? 1 : -1;
  }
  // Zero only when both ranges ended together: "GePoint" against "GePoint *" gives 0 - 2 = -2.
  return static_cast<int>((l1 - f1) - (l2 - f2));
}

// The list holds alternatives separated by '|': for "FLOAT *|float *" the wanted "float *" fails
// on the first piece and matches the second. The wanted name itself is not split, and an empty
// list matches nothing.
bool ScriptBindTypeNameEqual(const char* nameList, const char* wanted) {
  if (!nameList || !wanted) return false;
  const char* wantedEnd = wanted + std::strlen(wanted);
  const char* ne = nameList;
  while (*ne) {
    const char* nb = ne;
    while (*ne && *ne != '|') ++ne;
    if (ScriptBindTypeNameCompare(nb, ne, wanted, wantedEnd) == 0) return true;
    if (*ne) ++ne;
  }
  return false;
}

// BindingBlock reads the tag at ScriptBindPacked's offset before it knows which record it has, so
// the offsets must agree.
static_assert(offsetof(ScriptBindUserdata, tag) == offsetof(ScriptBindPacked, tag));
// Views and inline records are handled through a ScriptBindUserdata pointer and cast back by tag,
// which needs the head at offset 0.
static_assert(offsetof(ScriptBindView, head) == 0);
static_assert(offsetof(ScriptBindInline, head) == 0);
// The object of an inline record starts right after the header, so a header whose size is not a
// multiple of the alignment would misplace it.
static_assert(sizeof(ScriptBindInline) % kScriptBindInlineAlign == 0);

namespace {

// Module lists are rings linked process-wide; a walk never takes more steps than this.
constexpr int kMaxModuleWalk = 256;

// Moves a matching entry to the front of its list.
ScriptBindCast* MoveToFront(ScriptBindType* type, ScriptBindCast* entry) {
  // Only the front entry has a null prev, so past this test entry->prev can be followed. With a
  // list A, B, C and a match on C the order becomes C, A, B; repeated conversions from one type
  // then match at the first step.
  if (entry == type->cast) return entry;
  entry->prev->next = entry->next;
  if (entry->next) entry->next->prev = entry->prev;
  entry->next = type->cast;
  entry->prev = nullptr;
  if (type->cast) type->cast->prev = entry;
  type->cast = entry;
  return entry;
}

}  // namespace

// Finds the cast by name instead of by record, for use while modules are being merged and one type
// may still have two records. A hit changes the list's order, so don't call this while walking the
// same list.
ScriptBindCast* ScriptBindTypeCheck(const char* mangled, ScriptBindType* type) {
  if (!type || !mangled) return nullptr;
  for (ScriptBindCast* c = type->cast; c; c = c->next) {
    if (c->type && c->type->name && std::strcmp(c->type->name, mangled) == 0) return MoveToFront(type, c);
  }
  return nullptr;
}

// Comparing addresses is enough once ScriptBindInitModule has made modules share a record per
// name. There is no shortcut for from == type: a type accepts its own objects only through an
// entry for itself in its cast list. A hit reorders the list here too.
ScriptBindCast* ScriptBindTypeCheckByType(const ScriptBindType* from, ScriptBindType* type) {
  if (!type || !from) return nullptr;
  for (ScriptBindCast* c = type->cast; c; c = c->next) {
    if (c->type == from) return MoveToFront(type, c);
  }
  return nullptr;
}

// A cast without a converter marks a type whose objects need no address change, so it can share
// the class. The class is stored before the walk and types that already have one are skipped,
// which ends the recursion when two types list each other.
void ScriptBindSetClientData(ScriptBindType* type, ScriptBindClass* cls) {
  type->clientdata = cls;
  for (ScriptBindCast* c = type->cast; c; c = c->next) {
    if (!c->converter && c->type && !c->type->clientdata && c->type != type) ScriptBindSetClientData(c->type, cls);
  }
}

// Binary search by mangled name in each module's table, which must therefore be sorted in strcmp
// order. The walk tests end after visiting a module, so start == end covers the whole ring, while
// start = module->next with end = module covers the others.
ScriptBindType* ScriptBindTypeQueryModule(ScriptBindModule* start, ScriptBindModule* end, const char* name) {
  if (!start || !name) return nullptr;
  ScriptBindModule* iter = start;
  int steps = 0;
  do {
    if (iter->size) {
      size_t l = 0;
      size_t r = iter->size - 1;
      for (;;) {
        const size_t i = (l + r) / 2;
        const char* iname = iter->types[i] ? iter->types[i]->name : nullptr;
        if (!iname) break;
        const int compare = std::strcmp(name, iname);
        if (compare == 0) return iter->types[i];
        if (compare < 0) {
          // The indices are unsigned, so i - 1 at 0 would wrap to a huge value. For a name below
          // all of three entries, i goes 1, then 0, and the search stops here.
          if (i == 0) break;
          r = i - 1;
        } else {
          l = i + 1;
        }
        if (l > r) break;
      }
    }
    iter = iter->next;
  } while (iter && iter != end && ++steps < kMaxModuleWalk);
  return nullptr;
}

// The mangled name is tried first through the sorted tables. The readable names are not in sorted
// order and can hold alternatives, so the second pass scans them one by one.
ScriptBindType* ScriptBindTypeQuery(const char* name, ScriptBindModule* start, ScriptBindModule* end) {
  if (ScriptBindType* t = ScriptBindTypeQueryModule(start, end, name)) return t;
  if (!start || !name) return nullptr;
  ScriptBindModule* iter = start;
  int steps = 0;
  do {
    for (uint32_t i = 0; i < iter->size; ++i) {
      if (iter->types[i] && iter->types[i]->str && ScriptBindTypeNameEqual(iter->types[i]->str, name))
        return iter->types[i];
    }
    iter = iter->next;
  } while (iter && iter != end && ++steps < kMaxModuleWalk);
  return nullptr;
}

// The head is kept per Lua state in the registry; it is null until a module has been opened on
// that state.
ScriptBindModule* ScriptBindGetModuleList(lua_State* L) {
  lua_pushstring(L, kScriptBindModuleKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  ScriptBindModule* head =
      lua_islightuserdata(L, -1) ? static_cast<ScriptBindModule*>(lua_touserdata(L, -1)) : nullptr;
  lua_pop(L, 1);
  return head;
}

// ---- objects

// The binding userdata of a full userdata at the index, null for any other block.
static ScriptBindUserdata* BindingBlock(lua_State* L, int index) {
  // The size is tested before the tag is read, so that a small userdata of another library is not
  // read past its end.
  const size_t size = lua_objlen(L, index);
  if (size < sizeof(ScriptBindPacked)) return nullptr;
  auto* ud = static_cast<ScriptBindUserdata*>(lua_touserdata(L, index));
  uint32_t tag = 0;
  std::memcpy(&tag, reinterpret_cast<const char*>(ud) + offsetof(ScriptBindPacked, tag), sizeof tag);
  // A tag alone could match by chance in another library's block, so the size must fit the record
  // as well.
  if (tag == kScriptBindTagObject && size == sizeof(ScriptBindUserdata)) return ud;
  if (tag == kScriptBindTagView && size == sizeof(ScriptBindView)) return ud;
  if (tag == kScriptBindTagPacked) return ud;
  // An inline record's size varies, so its pointer is the extra proof: it must lead to the bytes
  // right behind its own header.
  if (tag == kScriptBindTagInline && size >= sizeof(ScriptBindInline) &&
      ud->ptr == reinterpret_cast<char*>(ud) + sizeof(ScriptBindInline))
    return ud;
  return nullptr;
}

ScriptBindUserdata* ScriptBindGetUserdata(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;  // light userdata carry no block
  return BindingBlock(L, index);
}

// A class's metatable is also kept in the registry under its class record's address, so that
// a push finds it without hashing names; the table by name stays the one registration writes.
void ScriptBindSetClassMetatable(lua_State* L, ScriptBindType* type) {
  // An object whose type has no class keeps no metatable from here; ScriptBindPushInline relies on
  // that to add its own.
  if (!type || !type->clientdata || !type->clientdata->name) return;
  lua_pushlightuserdata(L, type->clientdata);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) {
    lua_setmetatable(L, -2);
    return;
  }
  lua_pop(L, 1);
  ScriptBindGetRegistryTable(L);
  lua_pushstring(L, type->clientdata->name);
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    // Found by name, the metatable is stored under the class record's address so that the next
    // push takes the short path above. The stack is then object, registry table, metatable, hence
    // -3 for the object.
    lua_pushlightuserdata(L, type->clientdata);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -3);
    lua_pop(L, 1);
  } else {
    lua_pop(L, 2);
  }
}

// A null pointer becomes nil, which ScriptBindConvertPointer turns back into null. A non-zero own
// lets ScriptBindClassGc destroy the object. The fields are filled before the metatable is
// attached, since from then on the collector may read them.
void ScriptBindPushPointer(lua_State* L, void* ptr, ScriptBindType* type, int own) {
  if (!ptr) {
    lua_pushnil(L);
    return;
  }
  auto* ud = static_cast<ScriptBindUserdata*>(lua_newuserdata(L, sizeof(ScriptBindUserdata)));
  ud->type = type;
  ud->own = own;
  ud->tag = kScriptBindTagObject;
  ud->ptr = ptr;
  ScriptBindSetClassMetatable(L, type);
}

// A record of a type without a class gets a metatable with only the collector, so that its
// destructor still runs: no members, as before, and nothing it owns is lost.
static void SetInlineCollectorMetatable(lua_State* L) {
  // Only the address matters: it is a registry key that no other static object in the process can
  // share.
  static const char kKey = 0;
  lua_pushlightuserdata(L, const_cast<char*>(&kKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &ScriptBindClassGc);
    lua_setfield(L, -2, "__gc");
    lua_pushlightuserdata(L, const_cast<char*>(&kKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  lua_setmetatable(L, -2);
}

// Reserves header and object in one Lua block but constructs nothing. own and destroy start out
// cleared, so if the object is never completed the collector leaves its raw bytes alone; both must
// be set for the destructor to run.
ScriptBindInline* ScriptBindPushInline(lua_State* L, ScriptBindType* type, size_t size) {
  auto* in = static_cast<ScriptBindInline*>(lua_newuserdata(L, sizeof(ScriptBindInline) + size));
  in->head.type = type;
  in->head.own = 0;
  in->head.tag = kScriptBindTagInline;
  in->head.ptr = in + 1;
  in->destroy = nullptr;
  ScriptBindSetClassMetatable(L, type);
  // lua_getmetatable pushes nothing when there is no metatable, so only the first branch pops.
  if (lua_getmetatable(L, -1)) lua_pop(L, 1);
  else SetInlineCollectorMetatable(L);
  return in;
}

void ScriptBindPushView(lua_State* L, void* ptr, ScriptBindType* type, uint32_t count, int ownerIndex) {
  if (!ptr) {
    lua_pushnil(L);
    return;
  }
  // Tested before the view is pushed: with two values on the stack and an ownerIndex of 3, a later
  // test would accept the view itself as its owner. The index must be absolute, since negative
  // ones are ignored.
  const bool hasOwner = ownerIndex > 0 && ownerIndex <= lua_gettop(L) && lua_type(L, ownerIndex) == LUA_TUSERDATA;
  auto* view = static_cast<ScriptBindView*>(lua_newuserdata(L, sizeof(ScriptBindView)));
  view->head.type = type;
  view->head.own = 0;
  view->head.tag = kScriptBindTagView;
  view->head.ptr = ptr;
  view->count = count;
  ScriptBindSetClassMetatable(L, type);
  // A view does not own its memory. The owner is referenced from the view's environment table, so
  // the collector cannot free it while the view is reachable.
  if (hasOwner) {
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, ownerIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
  }
}

// Returns 0 on success and -1 on a mismatch, in which case the output is left unwritten. Nil
// succeeds with a null pointer, so a caller that needs an object must test for null itself.
int ScriptBindConvertPointer(lua_State* L, int index, void** out, ScriptBindType* type, int flags) {
  const int t = lua_type(L, index);
  if (t == LUA_TNIL) {
    *out = nullptr;
    return 0;
  }
  if (t != LUA_TUSERDATA) return -1;
  ScriptBindUserdata* ud = BindingBlock(L, index);
  if (!ud || ud->tag == kScriptBindTagPacked) return -1;
  if (flags == kScriptBindDisown) {
    if (ud->tag == kScriptBindTagInline) return -1;  // its memory cannot pass to native code
    ud->own = 0;
  }
  // A null type accepts an object of whatever type and gives its address unconverted.
  if (!type) {
    *out = ud->ptr;
    return 0;
  }
  ScriptBindCast* cast = ScriptBindTypeCheckByType(ud->type, type);
  if (!cast) return -1;
  int newMemory = 0;
  *out = cast->converter ? cast->converter(ud->ptr, &newMemory) : ud->ptr;
  return 0;
}

// Elements reachable through the value: a view gives its stored count, other binding records give
// 1, and nil or foreign values give 0.
uint32_t ScriptBindElementCount(lua_State* L, int index) {
  ScriptBindUserdata* ud = ScriptBindGetUserdata(L, index);
  if (!ud) return 0;
  if (ud->tag == kScriptBindTagView) return reinterpret_cast<ScriptBindView*>(ud)->count;
  return 1;
}

// The readable text is returned whole, alternatives included, as in "FLOAT *|float *". Light
// userdata have no type record and get the unknown text.
const char* ScriptBindTypeName(lua_State* L, int index) {
  const int t = lua_type(L, index);
  if (t == LUA_TUSERDATA || t == LUA_TLIGHTUSERDATA) {
    ScriptBindUserdata* ud = ScriptBindGetUserdata(L, index);
    if (ud && ud->type && ud->type->str) return ud->type->str;
    return "userdata (unknown type)";
  }
  return lua_typename(L, t);
}

// Numbers pass too, as lua_isstring accepts them; a missing argument is not nil to Lua and fails.
bool ScriptBindIsStringOrNil(lua_State* L, int index) { return lua_isstring(L, index) || lua_isnil(L, index); }

// ---- metatable handlers
// Class metatables' "__index" and "__newindex" are closures over the class's ".get"/".fn" and
// ".set" tables and the metatable itself, so a member read costs raw reads of these tables only.

int ScriptBindClassGet(lua_State* L) {
  // upvalues: 1 ".get", 2 ".fn", 3 the metatable
  lua_settop(L, 2);
  // Attributes and methods are named by strings: a number key goes straight to the element read.
  if (lua_type(L, 2) != LUA_TNUMBER) {
    // Getters are looked up before methods, so an attribute hides a method of the same name.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_iscfunction(L, -1)) {
      lua_pushvalue(L, 1);
      lua_call(L, 1, 1);
      return 1;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
    // A method is returned, not called: the script's own call passes the object. Functions written
    // in Lua are accepted here as well.
    if (lua_isfunction(L, -1)) return 1;
    lua_pop(L, 1);
  }
  // Reached by number keys and by names that are neither attribute nor method. The metatable holds
  // "__getitem" because ScriptBindAddClassMembers copies methods named "__..." into it; without
  // one the read gives nil.
  lua_pushliteral(L, "__getitem");
  lua_rawget(L, lua_upvalueindex(3));
  if (lua_iscfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
  }
  return 0;
}

int ScriptBindClassSet(lua_State* L) {
  // upvalues: 1 ".set", 2 the metatable
  lua_settop(L, 3);
  // The setter gets the object and the value but not the key. A key without a setter goes to
  // "__setitem" with all three, and if that is absent too the assignment has no effect.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_iscfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
  }
  lua_pop(L, 1);
  lua_pushliteral(L, "__setitem");
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_iscfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, 0);
  }
  return 0;
}

// Views and packed records are pushed with own at 0 and leave at the first test, as do borrowed
// objects.
int ScriptBindClassGc(lua_State* L) {
  ScriptBindUserdata* ud = ScriptBindGetUserdata(L, 1);
  if (!ud || !ud->own) return 0;
  if (ud->tag == kScriptBindTagInline) {
    auto* in = reinterpret_cast<ScriptBindInline*>(ud);
    // own is cleared before the destructor runs, so a second call on the same userdata does
    // nothing. The memory itself belongs to Lua; only the object in it is destroyed.
    ud->own = 0;
    if (in->destroy) in->destroy(ud->ptr);
    return 0;
  }
  if (ud->tag != kScriptBindTagObject || !ud->type) return 0;
  ScriptBindClass* cls = ud->type->clientdata;
  if (cls && cls->destructor) {
    // Ownership and pointer are cleared first, so that neither a repeated collection nor a late
    // use of the userdata sees the destroyed object.
    void* ptr = ud->ptr;
    ud->own = 0;
    ud->ptr = nullptr;
    cls->destructor(ptr);
  }
  return 0;
}

// Lua calls this only for names absent from the module table, so constants and functions are found
// without it. A variable's getter runs without arguments, and an unknown name reads as nil.
int ScriptBindModuleGet(lua_State* L) {
  lua_settop(L, 2);
  if (!lua_getmetatable(L, 1)) return 0;
  lua_pushliteral(L, ".get");
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_iscfunction(L, -1)) {
      lua_call(L, 0, 1);
      return 1;
    }
  }
  return 0;
}

// A variable's setter receives the new value alone. Other names become ordinary fields of the
// module table.
int ScriptBindModuleSet(lua_State* L) {
  lua_settop(L, 3);
  if (lua_getmetatable(L, 1)) {
    lua_pushliteral(L, ".set");
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (lua_iscfunction(L, -1)) {
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
      }
    }
  }
  // Drops what the lookup left, so that key and value are on top again. The raw write is needed
  // because an ordinary one would enter this handler again.
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

int ScriptBindImmutableError(lua_State* L) {
  lua_pop(L, 1);
  lua_pushliteral(L, "This variable is immutable");
  return lua_error(L);
}

// Leaves the table on the stack, created on first use; the caller pops it.
void ScriptBindGetRegistryTable(lua_State* L) {
  lua_pushstring(L, kScriptBindRegistryTable);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, kScriptBindRegistryTable);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
}

// Entries can share one thunk, which tells them apart by the record in its first upvalue. The
// record is referenced, not copied, so it must outlive the closure.
void ScriptBindPushEntry(lua_State* L, const ScriptBindEntry* entry) {
  lua_pushlightuserdata(L, const_cast<ScriptBindEntry*>(entry));
  lua_pushcclosure(L, entry->thunk, 1);
}

// Expects the receiving table on top and leaves the new module table above it. A field of the same
// name is replaced, and the two counts are only size hints.
void ScriptBindCreateModuleTable(lua_State* L, const char* name, int fields, int variables) {
  lua_pushstring(L, name);
  lua_createtable(L, 0, fields > 0 ? fields : 0);
  lua_createtable(L, 0, 4);
  lua_pushliteral(L, "__index");
  lua_pushcfunction(L, ScriptBindModuleGet);
  lua_rawset(L, -3);
  lua_pushliteral(L, "__newindex");
  lua_pushcfunction(L, ScriptBindModuleSet);
  lua_rawset(L, -3);
  lua_pushliteral(L, ".get");
  lua_createtable(L, 0, variables > 0 ? variables : 0);
  lua_rawset(L, -3);
  lua_pushliteral(L, ".set");
  lua_createtable(L, 0, variables > 0 ? variables : 0);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_rawset(L, -3);
  lua_pushstring(L, name);
  lua_rawget(L, -2);
}

void ScriptBindAddVariable(lua_State* L, const char* name, const ScriptBindEntry* getter,
                           const ScriptBindEntry* setter) {
  // The module table must be on top and is left there. A table without a metatable is not one made
  // by ScriptBindCreateModuleTable and gets nothing.
  if (!lua_getmetatable(L, -1)) return;
  lua_pushliteral(L, ".get");
  lua_rawget(L, -2);
  if (lua_istable(L, -1) && getter) {
    lua_pushstring(L, name);
    ScriptBindPushEntry(L, getter);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
  // Without a setter no ".set" row exists, and ScriptBindModuleSet then stores an assigned value
  // as a plain field, which hides the getter from later reads.
  if (setter) {
    lua_pushliteral(L, ".set");
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
      lua_pushstring(L, name);
      ScriptBindPushEntry(L, setter);
      lua_rawset(L, -3);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// Fills the empty base slots from the names, which end with a null. A base is found only if its
// module is already linked on this state, so this belongs after ScriptBindInitModule and before
// ScriptBindRegisterClass.
void ScriptBindResolveBases(lua_State* L, ScriptBindClass* cls) {
  ScriptBindModule* list = ScriptBindGetModuleList(L);
  if (!cls->bases || !cls->base_names) return;
  for (size_t i = 0; cls->base_names[i]; ++i) {
    if (cls->bases[i]) continue;
    ScriptBindType* t = list ? ScriptBindTypeQuery(cls->base_names[i], list, list) : nullptr;
    if (t) cls->bases[i] = t->clientdata;
  }
}

void ScriptBindAddClassMembers(lua_State* L, const ScriptBindClass* cls) {
  // metatable on top; ".get", ".set", ".fn" inside it
  if (cls->bases) {
    // Bases go first, so that a member the class defines under the same name overwrites the
    // inherited one. The walk ends at the first null slot.
    for (size_t i = 0; cls->bases[i]; ++i) ScriptBindAddClassMembers(L, cls->bases[i]);
  }
  lua_pushliteral(L, ".get");
  lua_rawget(L, -2);
  lua_pushliteral(L, ".set");
  lua_rawget(L, -3);
  for (const ScriptBindAttribute* a = cls->attributes; a && a->name; ++a) {
    lua_pushstring(L, a->name);
    ScriptBindPushEntry(L, a->getter);
    lua_rawset(L, -4);
    // With name and closure pushed, ".get" lies at -4 and ".set" at -3. An attribute without a
    // setter gets no ".set" row.
    if (a->setter) {
      lua_pushstring(L, a->name);
      ScriptBindPushEntry(L, a->setter);
      lua_rawset(L, -3);
    }
  }
  lua_pop(L, 2);
  lua_pushliteral(L, ".fn");
  lua_rawget(L, -2);
  for (const ScriptBindMethod* m = cls->methods; m && m->name; ++m) {
    lua_pushstring(L, m->name);
    ScriptBindPushEntry(L, m->entry);
    lua_rawset(L, -3);
    // Lua looks for metamethods such as "__eq" in the metatable itself, not in ".fn", so these are
    // stored in both. The metatable is at -4 here, below ".fn", name and closure.
    if (m->name[0] == '_' && m->name[1] == '_') {
      lua_pushstring(L, m->name);
      ScriptBindPushEntry(L, m->entry);
      lua_rawset(L, -4);
    }
  }
  lua_pop(L, 1);
}

namespace {

// Totals used only to size the tables before they are filled, sparing Lua repeated growth;
// counting too many costs room and nothing else.
struct MemberCounts {
  int get = 0;
  int set = 0;
  int fn = 0;
  int meta = 0;  // methods named "__..."
};

// What a class's tables receive, its bases' members included (a name both define counts twice).
void CountMembers(const ScriptBindClass* cls, MemberCounts& n) {
  if (cls->bases) {
    for (size_t i = 0; cls->bases[i]; ++i) CountMembers(cls->bases[i], n);
  }
  for (const ScriptBindAttribute* a = cls->attributes; a && a->name; ++a) {
    ++n.get;
    if (a->setter) ++n.set;
  }
  for (const ScriptBindMethod* m = cls->methods; m && m->name; ++m) {
    ++n.fn;
    if (m->name[0] == '_' && m->name[1] == '_') ++n.meta;
  }
}

}  // namespace

void ScriptBindRegisterClass(lua_State* L, ScriptBindClass* cls) {
  // the module table on top
  MemberCounts counts;
  CountMembers(cls, counts);
  // The constructor becomes a function of the module under the class's name. A class without one
  // still gets its metatable, so its objects can be pushed.
  if (cls->constructor) {
    lua_pushstring(L, cls->name);
    ScriptBindPushEntry(L, cls->constructor);
    lua_rawset(L, -3);
  }
  ScriptBindGetRegistryTable(L);
  lua_pushstring(L, cls->name);
  // Seven fixed fields: ".type", ".get", ".set", ".fn", "__index", "__newindex" and "__gc".
  lua_createtable(L, 0, 7 + counts.meta);  // the metatable
  const int mt = lua_gettop(L);
  lua_pushliteral(L, ".type");
  lua_pushstring(L, cls->name);
  lua_rawset(L, mt);
  lua_pushliteral(L, ".get");
  lua_createtable(L, 0, counts.get);
  lua_rawset(L, mt);
  lua_pushliteral(L, ".set");
  lua_createtable(L, 0, counts.set);
  lua_rawset(L, mt);
  lua_pushliteral(L, ".fn");
  lua_createtable(L, 0, counts.fn);
  lua_rawset(L, mt);
  // The closure captures the ".get" and ".fn" tables themselves, so they must exist by now and may
  // later be filled but not replaced; a new table in the metatable would go unseen.
  lua_pushliteral(L, "__index");
  lua_pushliteral(L, ".get");
  lua_rawget(L, mt);
  lua_pushliteral(L, ".fn");
  lua_rawget(L, mt);
  lua_pushvalue(L, mt);
  lua_pushcclosure(L, ScriptBindClassGet, 3);
  lua_rawset(L, mt);
  lua_pushliteral(L, "__newindex");
  lua_pushliteral(L, ".set");
  lua_rawget(L, mt);
  lua_pushvalue(L, mt);
  lua_pushcclosure(L, ScriptBindClassSet, 2);
  lua_rawset(L, mt);
  lua_pushliteral(L, "__gc");
  lua_pushcfunction(L, ScriptBindClassGc);
  lua_rawset(L, mt);
  lua_pushlightuserdata(L, cls);  // and under the class record (a class registered again replaces both)
  lua_pushvalue(L, mt);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_rawset(L, -3);  // SWIG[name] = metatable
  lua_pop(L, 1);
  // Members are added once the metatable is complete, as they are written into its tables. Both
  // pushed tables are popped afterwards, leaving the module table on top.
  ScriptBindGetRegistryTable(L);
  lua_pushstring(L, cls->name);
  lua_rawget(L, -2);
  ScriptBindAddClassMembers(L, cls);
  lua_pop(L, 2);
}

// The receiving table must be on top, and the array must end with a kScriptBindEnd row.
void ScriptBindInstallConstants(lua_State* L, const ScriptBindConstant* constants) {
  for (const ScriptBindConstant* c = constants; c && c->kind != kScriptBindEnd; ++c) {
    switch (c->kind) {
      case kScriptBindInt:
        lua_pushstring(L, c->name);
        lua_pushnumber(L, static_cast<lua_Number>(c->lvalue));
        lua_rawset(L, -3);
        break;
      case kScriptBindFloat:
        lua_pushstring(L, c->name);
        lua_pushnumber(L, c->dvalue);
        lua_rawset(L, -3);
        break;
      case kScriptBindString:
        lua_pushstring(L, c->name);
        // A null text stores nil, which leaves the name without a field.
        if (c->pvalue) lua_pushstring(L, static_cast<const char*>(c->pvalue));
        else lua_pushnil(L);
        lua_rawset(L, -3);
        break;
      case kScriptBindPointer:
        lua_pushstring(L, c->name);
        // The type is read through its slot at this moment, so the slot must be filled before
        // constants are installed. own is 0: the collector never deletes a constant's object.
        ScriptBindPushPointer(L, const_cast<void*>(c->pvalue), c->ptype ? *c->ptype : nullptr, 0);
        lua_rawset(L, -3);
        break;
      case kScriptBindBinary: {
        // A negative length counts as 0, giving a header without bytes.
        const size_t n = c->lvalue > 0 ? static_cast<size_t>(c->lvalue) : 0;
        lua_pushstring(L, c->name);
        auto* p = static_cast<ScriptBindPacked*>(lua_newuserdata(L, sizeof(ScriptBindPacked) + n));
        p->type = c->ptype ? *c->ptype : nullptr;
        p->own = 0;
        p->tag = kScriptBindTagPacked;
        if (n && c->pvalue) std::memcpy(p + 1, c->pvalue, n);
        ScriptBindSetClassMetatable(L, p->type);
        lua_rawset(L, -3);
        break;
      }
      case kScriptBindChar: {
        // Only the low byte is kept: 321 gives 65, the string "A". The explicit length of 1 lets
        // character 0 become a one-byte string instead of an empty one.
        const char ch = static_cast<char>(c->lvalue & 0xFF);
        lua_pushstring(L, c->name);
        lua_pushlstring(L, &ch, 1);
        lua_rawset(L, -3);
        break;
      }
      default:
        break;
    }
  }
}

// Returns 0 on success or for empty text and 1 on failure. An error in the code is printed and not
// raised, so opening the module can go on, and the stack is restored either way.
int ScriptBindRunInitCode(lua_State* L, const char* text) {
  if (!text || !*text) return 0;
  const int top = lua_gettop(L);
  int status = luaL_loadbuffer(L, text, std::strlen(text), text);
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  if (status == 0) {
    lua_settop(L, top);
    return 0;
  }
  const char* err = lua_tostring(L, -1);
  std::fprintf(stderr, "%s\n", err ? err : "(error object is not a string)");
  lua_settop(L, top);
  return 1;
}

int ScriptBindSwigType(lua_State* L) {
  // A missing argument becomes nil, so the result is then "nil".
  lua_settop(L, 1);
  lua_pushstring(L, ScriptBindTypeName(L, 1));
  return 1;
}

int ScriptBindSwigEquals(lua_State* L) {
  // Without two userdata no value is returned at all, which a script sees as nil and not false.
  if (!lua_isuserdata(L, 1) || !lua_isuserdata(L, 2)) return 0;
  ScriptBindUserdata* a = ScriptBindGetUserdata(L, 1);
  ScriptBindUserdata* b = ScriptBindGetUserdata(L, 2);
  const bool objects = a && b && a->tag != kScriptBindTagPacked && b->tag != kScriptBindTagPacked;
  // Two userdata around the same native address are equal even if their types differ, as no cast
  // is applied. Packed, light and foreign userdata are compared by Lua's own identity.
  lua_pushboolean(L, objects ? a->ptr == b->ptr : lua_rawequal(L, 1, 2));
  return 1;
}

// ---- module opening

void ScriptBindInitModule(lua_State* L, ScriptBindModule* module) {
  bool first = false;
  // A null next means the module was never linked in this process. The merging of types below then
  // runs once, though further Lua states may open the module again.
  if (!module->next) {
    module->next = module;
    first = true;
  }
  ScriptBindModule* head = ScriptBindGetModuleList(L);
  if (!head) {
    lua_pushstring(L, kScriptBindModuleKey);
    lua_pushlightuserdata(L, module);
    lua_rawset(L, LUA_REGISTRYINDEX);
  } else {
    ScriptBindModule* iter = head;
    int steps = 0;
    do {
      if (iter == module) return;  // already opened on this state
      iter = iter->next;
    } while (iter && iter != head && ++steps < kMaxModuleWalk);
    // Inserted right behind the head, so the head stored in the registry stays valid.
    module->next = head->next;
    head->next = module;
  }
  if (!first) return;
  const bool others = module->next != module;
  for (uint32_t i = 0; i < module->size; ++i) {
    ScriptBindType* own = module->type_initial[i];
    ScriptBindType* type = own;
    if (others) {
      // Starts at the next module and stops before this one, whose own table is still being
      // filled.
      if (ScriptBindType* found = ScriptBindTypeQueryModule(module->next, module, own->name)) {
        // The record found in another module stands in for this module's own, so that address
        // comparison works across modules. A class declared here replaces the one stored there.
        type = found;
        if (own->clientdata) found->clientdata = own->clientdata;
      }
    }
    // The run ends at the entry with a null type.
    for (ScriptBindCast* c = module->cast_initial[i]; c && c->type; ++c) {
      bool add = true;
      if (others) {
        if (ScriptBindType* ft = ScriptBindTypeQueryModule(module->next, module, c->type->name)) {
          // A type new to the process has its cast redirected to the shared source record. For a
          // type already known, a cast it already lists under that name is not added twice.
          if (type == own) c->type = ft;
          else if (ScriptBindTypeCheck(ft->name, type)) add = false;
        }
      }
      if (add) {
        c->prev = nullptr;
        c->next = type->cast;
        if (type->cast) type->cast->prev = c;
        type->cast = c;
      }
    }
    // The chosen record has the same mangled name as the initial one, so the table keeps the order
    // the binary search needs.
    module->types[i] = type;
  }
  // The table needs room for size + 1 pointers.
  module->types[module->size] = nullptr;
}

// Hands each class on to the equivalent types that have none, once per process. It reads the table
// that ScriptBindInitModule fills, so it must come after it, and after the classes have been
// stored in their types.
void ScriptBindPropagateClientData(ScriptBindModule* module) {
  if (module->propagated) return;
  module->propagated = true;
  for (uint32_t i = 0; i < module->size; ++i) {
    ScriptBindType* t = module->types[i];
    if (!t || !t->clientdata) continue;
    for (ScriptBindCast* c = t->cast; c; c = c->next) {
      if (!c->converter && c->type && c->type != t && !c->type->clientdata) ScriptBindSetClientData(c->type, t->clientdata);
    }
  }
}
