// The bound standard vector of one element type: four constructors behind one dispatcher, size,
// max_size, empty, clear, push_back, pop_back, front, back and 0-based element access. Elements
// pass by value in both directions, so no handle ever points into a vector.
#pragma once
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scriptbind/ScriptBindModuleDecl.h"

// What a vector class prints: its Lua class name, type record names, the vector's type text
// ("std::vector< int >"), the constructors' check name ("std::vector<(int)>") and the element's
// declared text ("int").
struct ScriptBindVectorNames {
  const char* luaName;
  const char* mangled;
  const char* readable;
  const char* typeText;
  const char* checkName;
  const char* elementText;
};

namespace scriptbind_vector {

// Max is the element limit of the 32-bit build. A 32-bit process holds at most 2 GB, so a count
// needing more than half of its address space fails as an allocation failure would there, before
// anything is allocated here.
template <uint32_t Max>
void CheckCount(uint64_t count) {
  if (count > Max) throw std::length_error("vector<T> too long");
  if (count > Max / 2) throw std::bad_alloc();
}

template <class E>
ScriptBindOwned<std::vector<E>> NewEmpty() {
  return {new std::vector<E>()};
}
template <class E>
ScriptBindOwned<std::vector<E>> NewCopy(const std::vector<E>& other) {
  return {new std::vector<E>(other)};
}
template <class E, uint32_t Max>
ScriptBindOwned<std::vector<E>> NewSized(uint32_t count) {
  CheckCount<Max>(count);
  return {new std::vector<E>(count)};
}
template <class E, uint32_t Max>
ScriptBindOwned<std::vector<E>> NewFilled(uint32_t count, E value) {
  CheckCount<Max>(count);
  return {new std::vector<E>(count, value)};
}

template <class E>
uint32_t Size(const std::vector<E>* v) {
  return static_cast<uint32_t>(v->size());
}
template <class E, uint32_t Max>
uint32_t MaxSize(const std::vector<E>*) {
  return Max;
}
template <class E>
bool Empty(const std::vector<E>* v) {
  return v->empty();
}
template <class E>
void Clear(std::vector<E>* v) {
  v->clear();
}
template <class E, uint32_t Max>
void PushBack(std::vector<E>* v, E value) {
  CheckCount<Max>(uint64_t(v->size()) + 1);
  v->push_back(std::move(value));
}
template <class E>
void PopBack(std::vector<E>* v) {
  if (!v->empty()) v->pop_back();
}
// An empty vector has no first or last element: the read fails as an index past the end.
template <class E>
E Front(const std::vector<E>* v) {
  if (v->empty()) throw std::out_of_range("in vector::__getitem__()");
  return v->front();
}
template <class E>
E Back(const std::vector<E>* v) {
  if (v->empty()) throw std::out_of_range("in vector::__getitem__()");
  return v->back();
}

}  // namespace scriptbind_vector

// The element read and write of a bound vector: a copy of the element, or std::out_of_range and
// the vector unchanged.
template <class E>
E ScriptBindVectorGetItem(std::vector<E>* v, uint32_t index) {
  if (index >= v->size()) throw std::out_of_range("in vector::__getitem__()");
  return (*v)[index];
}
template <class E>
void ScriptBindVectorSetItem(std::vector<E>* v, uint32_t index, E value) {
  if (index >= v->size()) throw std::out_of_range("in vector::__setitem__()");
  (*v)[index] = std::move(value);
}

// Declares the vector class of element E; Max is what max_size answers.
template <class E, uint32_t Max>
ScriptBindClassDecl<std::vector<E>> ScriptBindDeclareVector(ScriptBindModuleDecl& m, const ScriptBindVectorNames& n) {
  namespace v = scriptbind_vector;
  using V = std::vector<E>;
  const std::string type(n.typeText);
  const std::string self = type + " *";
  const std::string constSelf = type + " const *";
  const std::string elem(n.elementText);
  auto proto = [](const std::string& name, std::initializer_list<std::string> params) {
    std::string s = name + "(";
    const char* sep = "";
    for (const std::string& p : params) {
      s += sep + p;
      sep = ",";
    }
    return s + ")";
  };
  // Element access reports out-of-range reads as index errors, front and back included.
  constexpr unsigned kIndexed = kScriptBindSelf | kScriptBindIndexErrors;
  ScriptBindClassDecl<V> decl = m.Class<V>(n.luaName, n.mangled, n.readable);
  decl.Constructors({ScriptBindNamed(ScriptBindFn<&v::NewEmpty<E>>(proto(type, {}).c_str()), n.checkName),
                     ScriptBindNamed(ScriptBindFn<&v::NewSized<E, Max>>(proto(type, {"unsigned int"}).c_str()),
                                     n.checkName),
                     ScriptBindNamed(ScriptBindFn<&v::NewCopy<E>>(proto(type, {type + " const &"}).c_str()),
                                     n.checkName),
                     ScriptBindNamed(ScriptBindFn<&v::NewFilled<E, Max>>(proto(type, {"unsigned int", elem}).c_str()),
                                     n.checkName)})
      .Candidate("size", ScriptBindMember<&v::Size<E>>(proto("size", {constSelf}).c_str()))
      .Candidate("max_size", ScriptBindMember<&v::MaxSize<E, Max>>(proto("max_size", {constSelf}).c_str()))
      .Candidate("empty", ScriptBindMember<&v::Empty<E>>(proto("empty", {constSelf}).c_str()))
      .Candidate("clear", ScriptBindMember<&v::Clear<E>>(proto("clear", {self}).c_str()))
      .Candidate("push_back", ScriptBindMember<&v::PushBack<E, Max>>(proto("push_back", {self, elem}).c_str()))
      .Candidate("pop_back", ScriptBindMember<&v::PopBack<E>>(proto("pop_back", {self}).c_str()))
      .Candidate("front", ScriptBindMake<&v::Front<E>, kIndexed>(proto("front", {constSelf})))
      .Candidate("back", ScriptBindMake<&v::Back<E>, kIndexed>(proto("back", {constSelf})))
      .Candidate("__getitem",
                 ScriptBindMember<&ScriptBindVectorGetItem<E>>(proto("__getitem__", {self, "unsigned int"}).c_str()))
      .Candidate("__setitem", ScriptBindMember<&ScriptBindVectorSetItem<E>>(
                                  proto("__setitem__", {self, "unsigned int", elem}).c_str()));
  return decl;
}
