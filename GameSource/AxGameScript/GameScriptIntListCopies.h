// Int list fields that scripts read and write as a copy under a type without a class ("IntVector *",
// "vector< int > *"): the handle has no methods, only a collector that frees the copy, and it is
// good only as the value of such a field. Each tag is a type of its own, apart from the class
// IntVector of std::vector<int>.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scriptbind/ScriptBindModuleDecl.h"

template <class Tag>
struct ScriptIntListCopy {
  std::vector<int32_t> values;
};

template <class Tag, class R, std::vector<int32_t> R::*M>
ScriptIntListCopy<Tag> ScriptIntListGet(R* self) {
  return ScriptIntListCopy<Tag>{self->*M};
}
// The argument is copied first and then replaces the list whole; a nil record stores nothing.
template <class Tag, class R, std::vector<int32_t> R::*M>
void ScriptIntListSet(R* self, const ScriptIntListCopy<Tag>& copy) {
  std::vector<int32_t> values(copy.values);
  if (self) (self->*M).swap(values);
}

// The field on the class declared last: self is the record's text ("AxSubstituteCondition *"), value
// the declared text a nil value is refused with ("vector< int >").
template <class Tag, class R, std::vector<int32_t> R::*M>
void DeclareScriptIntListField(ScriptBindModuleDecl& m, const char* name, const char* self, const char* value) {
  const std::string n(name);
  m.AddAttribute(m.Classes().size() - 1, name,
                 ScriptBindMakeAt<kScriptBindSelf>(&ScriptIntListGet<Tag, R, M>, n + "(" + self + ")"),
                 ScriptBindMakeAt(&ScriptIntListSet<Tag, R, M>, n + "(" + self + "," + value + ")"));
}
