// Record fields that hold a 64-bit id natively and that scripts see as AxIdType: reading gives a
// new copy owned by Lua, writing copies the given id ("AxIdType const &", nil refused); writing
// through a nil record does nothing.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

template <class R, uint64_t R::*M>
AxIdType ScriptIdFieldGet(R* self) {
  return AxIdType::FromValue(self->*M);
}
template <class R, uint64_t R::*M>
void ScriptIdFieldSet(R* self, const AxIdType& id) {
  if (self) self->*M = id.ToValue();
}

// The id attribute on the class declared last; self is the record's text ("FAMILY_MEMBER_STRUCT *").
template <class R, uint64_t R::*M>
void DeclareScriptIdField(ScriptBindModuleDecl& m, const char* name, const char* self) {
  m.AddAttribute(m.Classes().size() - 1, name,
                 ScriptBindMake<&ScriptIdFieldGet<R, M>, kScriptBindSelf>(std::string(name) + "(" + self + ")"),
                 ScriptBindMake<&ScriptIdFieldSet<R, M>>(std::string(name) + "(" + self + ",AxIdType const &)"));
}
