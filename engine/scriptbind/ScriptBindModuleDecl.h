// A binding module's declarations: its types, classes, functions, variables and constants, each
// one line in the file of its class or part. The module's tables are built from them once per
// process, when the module is first opened.
#pragma once
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scriptbind/ScriptBinder.h"

template <class T>
class ScriptBindClassDecl;

template <class T>
void ScriptBindDelete(void* object) {
  delete static_cast<T*>(object);
}
template <class D, class B>
void* ScriptBindUpcast(void* object, int*) {
  return static_cast<B*>(static_cast<D*>(object));
}

class ScriptBindModuleDecl {
public:
  struct TypeDecl {
    std::string mangled;
    std::string readable;
    ScriptBindType** slot;
    int classIndex;  // -1: a pointer type without class
  };
  struct AttrDecl {
    std::string name;
    const ScriptBindEntry* getter;
    const ScriptBindEntry* setter;
  };
  struct ClassDecl {
    std::string luaName;
    size_t typeIndex;
    void (*destructor)(void*);
    std::string selfText;
    const ScriptBindEntry* constructor = nullptr;
    std::vector<std::pair<std::string, const ScriptBindEntry*>> methods;
    std::vector<AttrDecl> attributes;
    std::vector<ScriptBindType**> ancestors;  // the direct base first, then its ancestors
    std::vector<ScriptBindConverter> ancestorCasts;
  };
  struct VariableDecl {
    std::string name;
    const ScriptBindEntry* getter;
    const ScriptBindEntry* setter;
  };

  explicit ScriptBindModuleDecl(std::string name, std::string initCode = std::string());
  ScriptBindModuleDecl(const ScriptBindModuleDecl&) = delete;
  ScriptBindModuleDecl& operator=(const ScriptBindModuleDecl&) = delete;

  // A bound class: its Lua name, mangled and readable type names ("_p_GePoint", "GePoint *").
  template <class T>
  ScriptBindClassDecl<T> Class(const char* luaName, const char* mangled, const char* readable);
  // A pointer type without members ("_p_float", "FLOAT *|float *").
  template <class T>
  void PointerType(const char* mangled, const char* readable) {
    AddType(mangled, readable, ScriptBindSlot<T>(), -1);
  }

  // A free function under its name: "AxGetPlayerName(int)". Declarations made here share their
  // signature's wrapper (ScriptBindFnAt); ScriptBindFn<F> makes a wrapper of the native's own.
  template <auto F>
  void Function(const char* proto) {
    AddFunction(nullptr, ScriptBindFnAt(F, proto));
  }
  // A function under another Lua name (static members: "GePointHelper_PointToString").
  template <auto F>
  void Function(const char* luaName, const char* proto) {
    AddFunction(luaName, ScriptBindFnAt(F, proto));
  }
  // A table of functions, each under its prototype's name; rows made with ScriptBindFnAt share
  // their signature's wrapper.
  void Functions(std::initializer_list<ScriptBindCandidate> rows) {
    for (const ScriptBindCandidate& row : rows) AddFunction(nullptr, row);
  }
  // One function from a candidate under another Lua name.
  void Function(const char* luaName, const ScriptBindCandidate& candidate) { AddFunction(luaName, candidate); }
  // An overloaded or defaulted function: one dispatcher over the candidates.
  void Overloads(const char* luaName, std::initializer_list<ScriptBindCandidate> candidates);

  // A module variable; the type text is the setter's parameter ("SCENE_CAMERA_CONFIG const &").
  template <auto V>
  void Variable(const char* luaName, const char* nativeName, const char* typeText) {
    namespace d = scriptbind_detail;
    const std::string n(nativeName);
    AddVariable(luaName, ScriptBindMakeAt(&d::GetVariable<V>, n + "()"),
                ScriptBindMakeAt(&d::SetVariable<V>, n + "(" + typeText + ")"), false);
  }
  // A variable whose setter raises "This variable is immutable".
  template <auto V>
  void ReadOnlyVariable(const char* luaName, const char* nativeName) {
    namespace d = scriptbind_detail;
    AddVariable(luaName, ScriptBindMakeAt(&d::GetVariable<V>, std::string(nativeName) + "()"), ScriptBindCandidate{},
                true);
  }

  void Constant(const char* name, int32_t value);
  void AddConstant(const ScriptBindConstant& constant);

  // The module record, built on the first call. Declarations after that are refused.
  ScriptBindModule* Module();
  // Faults found while building (duplicate names, unsorted or undeclared types, bad prototypes).
  const std::vector<std::string>& Problems() const { return m_problems; }

  const std::string& Name() const { return m_name; }
  const std::string& InitCode() const { return m_initCode; }
  const std::deque<TypeDecl>& Types() const { return m_types; }
  const std::deque<ClassDecl>& Classes() const { return m_classes; }
  const std::deque<ScriptBindEntry>& Entries() const { return m_entries; }
  const std::vector<std::pair<std::string, const ScriptBindEntry*>>& Functions() const { return m_functions; }
  const std::vector<VariableDecl>& Variables() const { return m_variables; }
  const std::vector<ScriptBindConstant>& Constants() const { return m_constants; }

  // Used by ScriptBindClassDecl.
  size_t AddType(const char* mangled, const char* readable, ScriptBindType** slot, int classIndex);
  size_t AddClass(const char* luaName, size_t typeIndex, void (*destructor)(void*), const char* readable);
  ClassDecl& ClassAt(size_t index) { return m_classes[index]; }
  void SetConstructor(size_t cls, const ScriptBindCandidate& candidate);
  void SetConstructors(size_t cls, std::initializer_list<ScriptBindCandidate> candidates);
  void AddMethod(size_t cls, const char* luaName, const ScriptBindCandidate& candidate);
  void AddMethodOverloads(size_t cls, const char* luaName, std::initializer_list<ScriptBindCandidate> candidates);
  void AddAttribute(size_t cls, const char* name, const ScriptBindCandidate& getter, const ScriptBindCandidate& setter);
  void AddReadOnlyAttribute(size_t cls, const char* name, const ScriptBindCandidate& getter);
  void AddBase(size_t cls, std::vector<ScriptBindType**> ancestors, std::vector<ScriptBindConverter> casts);

private:
  const ScriptBindEntry* AddEntry(const ScriptBindCandidate& c, ScriptBindEntryKind kind, std::string luaName,
                                  std::string convName, bool nameFromProto);
  const ScriptBindEntry* AddDispatcher(const std::string& luaName, const std::string& convName, ScriptBindEntryKind kind,
                                       std::initializer_list<ScriptBindCandidate> candidates);
  void AddFunction(const char* luaName, const ScriptBindCandidate& candidate);
  void AddVariable(const char* luaName, const ScriptBindCandidate& getter, const ScriptBindCandidate& setter,
                   bool immutable);
  bool Open(const char* what);
  void Build();

  std::string m_name;
  std::string m_initCode;
  std::deque<TypeDecl> m_types;
  std::deque<ClassDecl> m_classes;
  std::deque<ScriptBindEntry> m_entries;
  std::vector<std::pair<std::string, const ScriptBindEntry*>> m_functions;
  std::vector<VariableDecl> m_variables;
  std::vector<ScriptBindConstant> m_constants;
  std::deque<std::string> m_texts;  // names the built tables point into
  std::vector<std::string> m_problems;
  bool m_built = false;

  // The built tables.
  ScriptBindModule m_module;
  std::deque<ScriptBindType> m_typeRecords;
  std::vector<ScriptBindType*> m_initialTypes;
  std::vector<ScriptBindType**> m_sortedSlots;  // per sorted type: the native slot of its first declaration
  std::vector<ScriptBindType*> m_runtimeTypes;
  std::vector<std::vector<ScriptBindCast>> m_castRuns;
  std::vector<ScriptBindCast*> m_initialCasts;
  std::deque<ScriptBindClass> m_classRecords;
  std::deque<std::vector<ScriptBindMethod>> m_methodTables;
  std::deque<std::vector<ScriptBindAttribute>> m_attributeTables;
  std::deque<std::vector<ScriptBindClass*>> m_baseSlots;
  std::deque<std::vector<const char*>> m_baseNames;
  std::vector<ScriptBindConstant> m_constantTable;

  friend int ScriptBindOpenModule(lua_State* L, ScriptBindModuleDecl& decl);
};

template <class T>
class ScriptBindClassDecl {
public:
  ScriptBindClassDecl(ScriptBindModuleDecl& module, size_t index) : m_module(module), m_index(index) {}

  // The constructor T(A...): "GePoint(float,float)"; "GeTransform::GeTransform()" for the classes
  // that name themselves so.
  template <class... A>
  ScriptBindClassDecl& Constructor(const char* proto) {
    m_module.SetConstructor(m_index, ScriptBindNew<T, A...>(proto));
    return *this;
  }
  // A constructor made by a function returning ScriptBindOwned<T>.
  template <auto F>
  ScriptBindClassDecl& ConstructorFn(const char* proto) {
    m_module.SetConstructor(m_index, ScriptBindFnAt(F, proto));
    return *this;
  }
  // Overloaded or defaulted constructors (ScriptBindNew candidates).
  ScriptBindClassDecl& Constructors(std::initializer_list<ScriptBindCandidate> candidates) {
    m_module.SetConstructors(m_index, candidates);
    return *this;
  }
  // A method under its Lua name; names starting with "__" also become metamethods.
  template <auto F>
  ScriptBindClassDecl& Method(const char* luaName, const char* proto) {
    m_module.AddMethod(m_index, luaName, ScriptBindMemberAt(F, proto));
    return *this;
  }
  // A method from a candidate made with its own flags (ScriptBindMake).
  ScriptBindClassDecl& Candidate(const char* luaName, const ScriptBindCandidate& candidate) {
    m_module.AddMethod(m_index, luaName, candidate);
    return *this;
  }
  ScriptBindClassDecl& Overloads(const char* luaName, std::initializer_list<ScriptBindCandidate> candidates) {
    m_module.AddMethodOverloads(m_index, luaName, candidates);
    return *this;
  }
  // A field with getter and setter; the type text is the setter's value type as declared
  // ("float", "char [255]", "GePoint const &", "int [2]"). Arrays are read by reference, records
  // by copy. A const field is bound read-only.
  template <auto M>
  ScriptBindClassDecl& Attr(const char* name, const char* typeText) {
    namespace d = scriptbind_detail;
    using FieldType = typename d::Member<decltype(M)>::Type;
    if constexpr (std::is_const_v<FieldType>) {
      (void)typeText;
      return ReadOnlyAttr<M>(name);
    } else {
      const std::string self = m_module.ClassAt(m_index).selfText;
      m_module.AddAttribute(
          m_index, name, ScriptBindMakeAt<kScriptBindSelf>(&d::GetField<M>, std::string(name) + "(" + self + ")"),
          ScriptBindMakeAt<d::kSetterFlags<FieldType>>(&d::SetField<M>,
                                                      std::string(name) + "(" + self + "," + typeText + ")"));
      return *this;
    }
  }
  // A field read as Attr reads it and written through Set(object, value), which also takes a nil
  // object (a null pointer); the type text is the value's as declared.
  template <auto M, auto Set>
  ScriptBindClassDecl& AttrSetBy(const char* name, const char* typeText) {
    namespace d = scriptbind_detail;
    const std::string self = m_module.ClassAt(m_index).selfText;
    m_module.AddAttribute(m_index, name,
                          ScriptBindMakeAt<kScriptBindSelf>(&d::GetField<M>, std::string(name) + "(" + self + ")"),
                          ScriptBindMakeAt(Set, std::string(name) + "(" + self + "," + typeText + ")"));
    return *this;
  }
  // A field scripts may read but not write: writing raises "This variable is immutable".
  template <auto M>
  ScriptBindClassDecl& ReadOnlyAttr(const char* name) {
    namespace d = scriptbind_detail;
    const std::string self = m_module.ClassAt(m_index).selfText;
    m_module.AddReadOnlyAttribute(
        m_index, name, ScriptBindMakeAt<kScriptBindSelf>(&d::GetField<M>, std::string(name) + "(" + self + ")"));
    return *this;
  }
  // The direct base B and B's own ancestors, nearest first.
  template <class B, class... Up>
  ScriptBindClassDecl& Base() {
    m_module.AddBase(m_index, {ScriptBindSlot<B>(), ScriptBindSlot<Up>()...},
                     {&ScriptBindUpcast<T, B>, &ScriptBindUpcast<T, Up>...});
    return *this;
  }
  // The object's type text in the messages of its accessors (default: the readable name).
  ScriptBindClassDecl& SelfText(const char* text) {
    m_module.ClassAt(m_index).selfText = text;
    return *this;
  }

private:
  ScriptBindModuleDecl& m_module;
  size_t m_index;
};

template <class T>
ScriptBindClassDecl<T> ScriptBindModuleDecl::Class(const char* luaName, const char* mangled, const char* readable) {
  const size_t type = AddType(mangled, readable, ScriptBindSlot<T>(), static_cast<int>(m_classes.size()));
  return ScriptBindClassDecl<T>(*this, AddClass(luaName, type, &ScriptBindDelete<T>, readable));
}

// Opens a declared module on the state: the body of its luaopen_ function. Returns 1.
int ScriptBindOpenModule(lua_State* L, ScriptBindModuleDecl& decl);
