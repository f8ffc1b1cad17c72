/*
 * Collects the declarations of one script module and turns them into the linked tables the binding
 * run-time reads. The Add and Set methods store types, classes, entries and constants; Module()
 * builds the tables on its first call, and ScriptBindOpenModule installs the result in a Lua
 * state. The tables point into strings and vectors owned by the declaration object, so it must
 * outlive their use. Mistakes do not stop the work: they are gathered in m_problems, and Build
 * prints those found so far to stderr.
 */
#include "engine/scriptbind/ScriptBindModuleDecl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "lua.h"

namespace {

int ScriptBindImmutableThunk(lua_State* L) { return ScriptBindImmutableError(L); }

// Read-only variables and attributes share this one entry as their setter. It has a thunk but no
// impl or match, so it must not become a dispatcher's candidate.
const ScriptBindEntry& ImmutableEntry() {
  static const ScriptBindEntry entry = [] {
    ScriptBindEntry e;
    e.thunk = &ScriptBindImmutableThunk;
    e.kind = ScriptBindEntryKind::Immutable;
    e.arity = 1;
    return e;
  }();
  return entry;
}

// Overload order among candidates of one count: objects, booleans, numbers, texts.
int OverloadRank(ScriptBindKind k) {
  switch (k) {
    case ScriptBindKind::Pointer:
    case ScriptBindKind::Object:
    case ScriptBindKind::Array:
      return 0;
    case ScriptBindKind::Bool:
      return 1;
    case ScriptBindKind::Number:
    case ScriptBindKind::Unsigned:
      return 2;
    // Text parameters also accept numbers, so they must rank after the number kinds or f(text)
    // would take the calls meant for f(number).
    case ScriptBindKind::CText:
    case ScriptBindKind::Text:
      return 3;
    case ScriptBindKind::Any:
      break;
  }
  return 4;
}

// Orders by count first, then by the first parameter whose rank differs: f(object, text) comes
// before f(number, bool), because 0 < 2 decides before the second parameter is looked at. Equal
// candidates answer false both ways, as the sort requires.
bool TriedBefore(const ScriptBindEntry* a, const ScriptBindEntry* b) {
  if (a->arity != b->arity) return a->arity < b->arity;
  for (int i = 0; i < a->arity; ++i) {
    const int ra = OverloadRank(a->params[i].kind);
    const int rb = OverloadRank(b->params[i].kind);
    if (ra != rb) return ra < rb;
  }
  return false;
}

}  // namespace

ScriptBindModuleDecl::ScriptBindModuleDecl(std::string name, std::string initCode)
    : m_name(std::move(name)), m_initCode(std::move(initCode)) {}

// The tables are built once, so declarations belong before the first Module() call. A later one is
// only noted here; the callers ignore the result and store it anyway.
bool ScriptBindModuleDecl::Open(const char* what) {
  if (!m_built) return true;
  m_problems.push_back(std::string(what) + " declared after the module was built");
  return false;
}

// The returned index counts in declaration order and is what AddClass expects as typeIndex. A
// negative classIndex means the type has no class.
size_t ScriptBindModuleDecl::AddType(const char* mangled, const char* readable, ScriptBindType** slot, int classIndex) {
  Open(mangled);
  m_types.push_back(TypeDecl{mangled ? mangled : "", readable ? readable : "", slot, classIndex});
  return m_types.size() - 1;
}

size_t ScriptBindModuleDecl::AddClass(const char* luaName, size_t typeIndex, void (*destructor)(void*),
                                      const char* readable) {
  ClassDecl c;
  c.luaName = luaName ? luaName : "";
  c.typeIndex = typeIndex;
  c.destructor = destructor;
  // The object's text in accessor messages: the first spelling of the readable name.
  const std::string r = readable ? readable : "";
  // Without a '|' find gives npos and substr takes the whole text.
  c.selfText = r.substr(0, r.find('|'));
  m_classes.push_back(std::move(c));
  return m_classes.size() - 1;
}

const ScriptBindEntry* ScriptBindModuleDecl::AddEntry(const ScriptBindCandidate& c, ScriptBindEntryKind kind,
                                                      std::string luaName, std::string convName, bool nameFromProto) {
  Open(c.proto.c_str());
  // The entry's address is handed out and kept in class, function and candidate lists, so
  // m_entries must be a container that does not move its elements when it grows.
  ScriptBindEntry& e = m_entries.emplace_back();
  e.thunk = c.thunk;
  e.impl = c.impl;
  e.match = c.match;
  e.params = c.params;
  e.arity = c.arity;
  e.result = c.result;
  e.flags = c.flags;
  e.native = c.native;
  e.kind = kind;
  e.proto = c.proto;
  if (!ScriptBindParsePrototype(e.proto, e.countName, e.paramTexts)) {
    m_problems.push_back("bad prototype: " + e.proto);
  } else {
    // Every parameter has its text, except trailing ignored ones.
    bool ok = e.paramTexts.size() <= static_cast<size_t>(e.arity);
    // Starts at the first parameter without a text. One text for an arity of 2 passes only if
    // params[1] is of kind Any, as with the unused operand of "__unm".
    for (int i = static_cast<int>(e.paramTexts.size()); ok && i < e.arity; ++i)
      ok = e.params[i].kind == ScriptBindKind::Any;
    if (!ok) m_problems.push_back("prototype does not match the native parameters: " + e.proto);
  }
  // Must come before the next line: the Lua name is taken from the prototype, while checkName
  // changes only the name in count and type errors.
  e.luaName = nameFromProto ? e.countName : std::move(luaName);
  if (!c.checkName.empty()) e.countName = c.checkName;
  e.convName = convName.empty() ? e.luaName : std::move(convName);
  // Makes ScriptBindOutOfRange raise the index error text for these two names.
  if (e.luaName == "__getitem" || e.luaName == "__setitem") e.flags |= kScriptBindIndexErrors;
  return &e;
}

// Each candidate gets an entry of its own, and one more entry stands for the whole set. The
// failure message lists the prototypes as declared, while the calls are tried in sorted order.
const ScriptBindEntry* ScriptBindModuleDecl::AddDispatcher(const std::string& luaName, const std::string& convName,
                                                           ScriptBindEntryKind kind,
                                                           std::initializer_list<ScriptBindCandidate> candidates) {
  std::vector<const ScriptBindEntry*> list;
  std::string message = "Wrong arguments for overloaded function '" + convName + "'\n  Possible C/C++ prototypes are:\n";
  for (const ScriptBindCandidate& c : candidates) {
    const ScriptBindEntry* e = AddEntry(c, kind, luaName, convName, false);
    list.push_back(e);
    message += "    " + c.proto + "\n";
  }
  // The stable sort leaves candidates of equal rank in declaration order, so among these the one
  // declared first wins.
  std::stable_sort(list.begin(), list.end(), TriedBefore);
  ScriptBindEntry& d = m_entries.emplace_back();
  // Only the thunk is set: a dispatcher is called by Lua, and its impl and match stay null.
  d.thunk = &ScriptBindDispatch;
  d.kind = ScriptBindEntryKind::Dispatcher;
  d.luaName = luaName;
  d.convName = convName;
  d.countName = convName;
  d.candidates = std::move(list);
  d.overloadMessage = std::move(message);
  if (candidates.size() == 0) m_problems.push_back("overload set without candidates: " + luaName);
  return &d;
}

void ScriptBindModuleDecl::AddFunction(const char* luaName, const ScriptBindCandidate& candidate) {
  // A null luaName takes the name from the prototype, so the table key below is read back from the
  // entry.
  const ScriptBindEntry* e = AddEntry(candidate, ScriptBindEntryKind::Function, luaName ? luaName : "", "", !luaName);
  m_functions.emplace_back(e->luaName, e);
}

void ScriptBindModuleDecl::Overloads(const char* luaName, std::initializer_list<ScriptBindCandidate> candidates) {
  m_functions.emplace_back(luaName, AddDispatcher(luaName, luaName, ScriptBindEntryKind::Function, candidates));
}

void ScriptBindModuleDecl::AddVariable(const char* luaName, const ScriptBindCandidate& getter,
                                       const ScriptBindCandidate& setter, bool immutable) {
  const std::string name(luaName);
  const ScriptBindEntry* g = AddEntry(getter, ScriptBindEntryKind::VariableGet, name, name + "_get", false);
  // For an immutable variable the setter argument is ignored.
  const ScriptBindEntry* s = immutable ? &ImmutableEntry()
                                       : AddEntry(setter, ScriptBindEntryKind::VariableSet, name, name + "_set", false);
  m_variables.push_back(VariableDecl{name, g, s});
}

void ScriptBindModuleDecl::Constant(const char* name, int32_t value) {
  AddConstant(ScriptBindConstant{kScriptBindInt, name, value, 0, nullptr, nullptr});
}

void ScriptBindModuleDecl::AddConstant(const ScriptBindConstant& constant) {
  Open(constant.name);
  ScriptBindConstant c = constant;
  // The name, and the value of a string constant, are copied into m_texts, so the caller's buffers
  // need not last. The pointers stay good only if m_texts does not move its strings. For other
  // kinds pvalue is taken over as it is.
  c.name = m_texts.emplace_back(constant.name ? constant.name : "").c_str();
  if (constant.kind == kScriptBindString && constant.pvalue)
    c.pvalue = m_texts.emplace_back(static_cast<const char*>(constant.pvalue)).c_str();
  m_constants.push_back(c);
}

void ScriptBindModuleDecl::SetConstructor(size_t cls, const ScriptBindCandidate& candidate) {
  ClassDecl& c = m_classes[cls];
  // A second constructor is noted as a problem but still replaces the first.
  if (c.constructor) m_problems.push_back("second constructor of " + c.luaName);
  c.constructor = AddEntry(candidate, ScriptBindEntryKind::Constructor, c.luaName, "new_" + c.luaName, false);
}

void ScriptBindModuleDecl::SetConstructors(size_t cls, std::initializer_list<ScriptBindCandidate> candidates) {
  ClassDecl& c = m_classes[cls];
  if (c.constructor) m_problems.push_back("second constructor of " + c.luaName);
  c.constructor = AddDispatcher(c.luaName, "new_" + c.luaName, ScriptBindEntryKind::Constructor, candidates);
}

void ScriptBindModuleDecl::AddMethod(size_t cls, const char* luaName, const ScriptBindCandidate& candidate) {
  // This reference stays valid across AddEntry, which appends to m_entries and m_problems but not
  // to m_classes.
  ClassDecl& c = m_classes[cls];
  c.methods.emplace_back(luaName,
                         AddEntry(candidate, ScriptBindEntryKind::Method, luaName, c.luaName + "_" + luaName, false));
}

void ScriptBindModuleDecl::AddMethodOverloads(size_t cls, const char* luaName,
                                              std::initializer_list<ScriptBindCandidate> candidates) {
  ClassDecl& c = m_classes[cls];
  c.methods.emplace_back(luaName, AddDispatcher(luaName, c.luaName + "_" + luaName, ScriptBindEntryKind::Method, candidates));
}

void ScriptBindModuleDecl::AddAttribute(size_t cls, const char* name, const ScriptBindCandidate& getter,
                                        const ScriptBindCandidate& setter) {
  ClassDecl& c = m_classes[cls];
  // Error messages name the accessors by class and attribute: "GePoint_x_get" and "GePoint_x_set"
  // for an attribute x of GePoint.
  const std::string base = c.luaName + "_" + name;
  c.attributes.push_back(AttrDecl{name, AddEntry(getter, ScriptBindEntryKind::Getter, name, base + "_get", false),
                                  AddEntry(setter, ScriptBindEntryKind::Setter, name, base + "_set", false)});
}

void ScriptBindModuleDecl::AddReadOnlyAttribute(size_t cls, const char* name, const ScriptBindCandidate& getter) {
  ClassDecl& c = m_classes[cls];
  const std::string base = c.luaName + "_" + name;
  c.attributes.push_back(
      AttrDecl{name, AddEntry(getter, ScriptBindEntryKind::Getter, name, base + "_get", false), &ImmutableEntry()});
}

// The direct base comes first in ancestors, followed by that base's own ancestors. casts runs
// parallel to it: Build pairs casts[i] with ancestors[i], so both need the same length.
void ScriptBindModuleDecl::AddBase(size_t cls, std::vector<ScriptBindType**> ancestors,
                                   std::vector<ScriptBindConverter> casts) {
  ClassDecl& c = m_classes[cls];
  if (!c.ancestors.empty()) m_problems.push_back("second base of " + c.luaName);
  c.ancestors = std::move(ancestors);
  c.ancestorCasts = std::move(casts);
}

ScriptBindModule* ScriptBindModuleDecl::Module() {
  // Builds on the first call only; every later call returns the same module.
  if (!m_built) Build();
  return &m_module;
}

void ScriptBindModuleDecl::Build() {
  m_built = true;
  // Names of the module table: functions, classes, variables and constants.
  std::set<std::string> names;
  // Functions, classes, variables and constants share one set of names, so a constant may not be
  // called like a class.
  auto name = [&](const std::string& n, const char* what) {
    if (n.empty() || !names.insert(n).second) m_problems.push_back(std::string(what) + " name registered twice or empty: " + n);
  };
  for (const auto& f : m_functions) name(f.first, "function");
  for (const ClassDecl& c : m_classes) name(c.luaName, "class");
  for (const VariableDecl& v : m_variables) name(v.name, "variable");
  for (const ScriptBindConstant& c : m_constants) name(c.name, "constant");
  for (const ClassDecl& c : m_classes) {
    // Attributes and methods are checked in separate sets, so an attribute and a method of the
    // same name are not reported.
    std::set<std::string> members;
    for (const AttrDecl& a : c.attributes)
      if (!members.insert(a.name).second) m_problems.push_back("attribute registered twice: " + c.luaName + "." + a.name);
    std::set<std::string> methods;
    for (const auto& m : c.methods)
      if (!methods.insert(m.first).second) m_problems.push_back("method registered twice: " + c.luaName + "." + m.first);
  }

  // Types sorted by mangled name in byte order.
  const size_t n = m_types.size();
  std::vector<size_t> order(n);
  // The sort moves indices, not the types, because classes refer to types by declaration index.
  // For "_p_C", "_p_A", "_p_B" order becomes 1, 2, 0, and sortedOf, its inverse, becomes 2, 0, 1.
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::strcmp(m_types[a].mangled.c_str(), m_types[b].mangled.c_str()) < 0; });
  std::map<ScriptBindType**, size_t> bySlot;  // C++ type -> sorted index
  std::vector<size_t> sortedOf(n);
  for (size_t k = 0; k < n; ++k) {
    const TypeDecl& t = m_types[order[k]];
    sortedOf[order[k]] = k;
    if (k > 0 && t.mangled == m_types[order[k - 1]].mangled) m_problems.push_back("type declared twice: " + t.mangled);
    if (t.mangled.rfind("_p_", 0) != 0) m_problems.push_back("mangled name without _p_: " + t.mangled);
    // A slot declared twice keeps its first place in the map, the one the base lookups below will
    // find.
    if (!bySlot.emplace(t.slot, k).second) m_problems.push_back("native type declared twice: " + t.mangled);
  }
  for (size_t k = 0; k < n; ++k) {
    ScriptBindType& r = m_typeRecords.emplace_back();
    const TypeDecl& t = m_types[order[k]];
    // Points into the strings of m_types, which must not change from here on.
    r.name = t.mangled.c_str();
    r.str = t.readable.empty() ? nullptr : t.readable.c_str();
    m_initialTypes.push_back(&r);
    // Equal names lie side by side after the sort. The later one takes over the slot of the one
    // before, so both rows of the table lead to the same slot.
    const bool repeated = k > 0 && t.mangled == m_types[order[k - 1]].mangled;
    m_sortedSlots.push_back(repeated ? m_sortedSlots.back() : t.slot);
  }
  // Sized before the class records because they take addresses inside this array. The extra
  // element is a closing null.
  m_runtimeTypes.assign(n + 1, nullptr);

  // Class records.
  for (const ClassDecl& c : m_classes) {
    // Turns the class's declaration index into the row of the sorted tables.
    const size_t k = sortedOf[c.typeIndex];
    ScriptBindClass& r = m_classRecords.emplace_back();
    r.name = c.luaName.c_str();
    r.type = &m_runtimeTypes[k];
    r.constructor = c.constructor;
    r.destructor = c.destructor;
    auto& methods = m_methodTables.emplace_back();
    for (const auto& m : c.methods) methods.push_back(ScriptBindMethod{m.first.c_str(), m.second});
    methods.push_back(ScriptBindMethod{nullptr, nullptr});
    // The address is taken only after the closing null record is added, since each push_back may
    // move the array.
    r.methods = methods.data();
    auto& attrs = m_attributeTables.emplace_back();
    for (const AttrDecl& a : c.attributes) attrs.push_back(ScriptBindAttribute{a.name.c_str(), a.getter, a.setter});
    attrs.push_back(ScriptBindAttribute{nullptr, nullptr, nullptr});
    r.attributes = attrs.data();
    auto& slots = m_baseSlots.emplace_back();
    auto& baseNames = m_baseNames.emplace_back();
    if (!c.ancestors.empty()) {
      auto it = bySlot.find(c.ancestors[0]);
      if (it == bySlot.end()) {
        m_problems.push_back("base of " + c.luaName + " is not declared");
      } else {
        // Only the direct base is listed; further ancestors matter for the check below and for the
        // casts.
        baseNames.push_back(m_types[order[it->second]].readable.c_str());
        // The base's own ancestors must follow it.
        const TypeDecl& bt = m_types[order[it->second]];
        // If C derives from B and B from A, C is declared with B, A and B must be declared with
        // just A. A base type without a class fails the check as well.
        const std::vector<ScriptBindType**> rest(c.ancestors.begin() + 1, c.ancestors.end());
        if (bt.classIndex < 0 || m_classes[static_cast<size_t>(bt.classIndex)].ancestors != rest)
          m_problems.push_back("ancestors of " + c.luaName + " do not match its base's");
      }
    }
    // One empty slot for each base name, plus a closing null.
    slots.assign(baseNames.size() + 1, nullptr);
    baseNames.push_back(nullptr);
    r.bases = slots.data();
    r.base_names = baseNames.data();
    // This link marks a type as having a class; ScriptBindOpenModule skips types without it when
    // it registers classes.
    m_typeRecords[k].clientdata = &r;
  }

  // Cast runs: each type itself, then every type that derives from it.
  m_castRuns.assign(n, {});
  // With C deriving from B and B from A, declared base first, the run of A holds A, B, C, the run
  // of B holds B, C and that of C just C. A type's entry for itself needs no converter, hence the
  // null.
  for (size_t k = 0; k < n; ++k) m_castRuns[k].push_back(ScriptBindCast{m_initialTypes[k], nullptr, nullptr, nullptr});
  for (const ClassDecl& c : m_classes) {
    for (size_t a = 0; a < c.ancestors.size(); ++a) {
      auto it = bySlot.find(c.ancestors[a]);
      if (it == bySlot.end()) {
        m_problems.push_back("ancestor of " + c.luaName + " is not declared");
        continue;
      }
      // The run belongs to the ancestor, and the entry names the derived type together with the
      // cast that leads up to this ancestor.
      m_castRuns[it->second].push_back(
          ScriptBindCast{m_initialTypes[sortedOf[c.typeIndex]], c.ancestorCasts[a], nullptr, nullptr});
    }
  }
  for (auto& run : m_castRuns) {
    // An empty record ends the run and must be in place before data() is taken.
    run.push_back(ScriptBindCast{});
    m_initialCasts.push_back(run.data());
  }

  for (const ScriptBindConstant& c : m_constants) m_constantTable.push_back(c);
  m_constantTable.push_back(ScriptBindConstant{kScriptBindEnd, nullptr, 0, 0, nullptr, nullptr});

  m_module.types = m_runtimeTypes.data();
  m_module.size = static_cast<uint32_t>(n);
  m_module.type_initial = m_initialTypes.data();
  m_module.cast_initial = m_initialCasts.data();
  // Problems do not make the build fail: the module is filled in either way.
  for (const std::string& p : m_problems) std::fprintf(stderr, "binding module %s: %s\n", m_name.c_str(), p.c_str());
}

int ScriptBindOpenModule(lua_State* L, ScriptBindModuleDecl& decl) {
  ScriptBindModule* module = decl.Module();
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  // Has to come before the loop below, which reads module->types; Build leaves that array full of
  // nulls.
  ScriptBindInitModule(L, module);
  // Wrappers reach their types through the native types' slots.
  for (size_t k = 0; k < module->size; ++k) {
    ScriptBindType** slot = decl.m_sortedSlots[k];
    if (!slot) continue;
    // A slot may already be set when the module is opened again. The same type is fine; a
    // different one is noted and the slot keeps its earlier type.
    if (*slot && *slot != module->types[k]) {
      decl.m_problems.push_back(std::string("native type bound under two names: ") + module->type_initial[k]->name);
      continue;
    }
    *slot = module->types[k];
  }
  ScriptBindPropagateClientData(module);
  lua_pushstring(L, "swig_type");
  lua_pushcfunction(L, ScriptBindSwigType);
  // With key and function pushed, the table lies at -3. The raw store bypasses metamethods.
  lua_rawset(L, -3);
  lua_pushstring(L, "swig_equals");
  lua_pushcfunction(L, ScriptBindSwigEquals);
  lua_rawset(L, -3);
  // The module table holds the functions, the constructors and the constants.
  ScriptBindCreateModuleTable(L, decl.Name().c_str(),
                              static_cast<int>(decl.Functions().size() + decl.Classes().size() + decl.Constants().size()),
                              static_cast<int>(decl.Variables().size()));
  for (const auto& f : decl.Functions()) {
    lua_pushlstring(L, f.first.data(), f.first.size());
    ScriptBindPushEntry(L, f.second);
    lua_rawset(L, -3);
  }
  for (const auto& v : decl.Variables()) ScriptBindAddVariable(L, v.name.c_str(), v.getter, v.setter);
  // Types run in name order, where a derived class can come before its base. A first pass
  // therefore resolves the bases of all classes before the second registers any.
  for (uint32_t i = 0; i < module->size; ++i) {
    if (module->types[i] && module->types[i]->clientdata) ScriptBindResolveBases(L, module->types[i]->clientdata);
  }
  for (uint32_t i = 0; i < module->size; ++i) {
    if (module->types[i] && module->types[i]->clientdata) ScriptBindRegisterClass(L, module->types[i]->clientdata);
  }
  ScriptBindInstallConstants(L, decl.m_constantTable.data());
  // Runs after functions, variables, classes and constants have been installed, so the module's
  // script code can rely on them.
  ScriptBindRunInitCode(L, decl.InitCode().c_str());
  lua_pop(L, 2);
  return 1;
}
