// The binder: turns a declaration (a native function, member, constructor or field and the
// declared texts of its prototype) into a straight-line Lua wrapper: count check, type tests in
// argument order, conversions in argument order, the call, the result. The C++ types decide the
// conversions; the declared texts ("DWORD", "client_id_type", "int const &") are data for the
// messages, since C++ types cannot tell them apart.
//
// Enumerations passed through bindings need a fixed underlying type; a number outside that type
// raises the argument error.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/scriptbind/ScriptBindEntry.h"
#include "engine/scriptbind/ScriptBindNumber.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "lua.h"

// The binding type of a native type (its pointer type's record), set when a module declaring it
// opens; wrappers read it directly.
template <class T>
struct ScriptBindTypeOf {
  static inline ScriptBindType* type = nullptr;
};
template <class T>
constexpr ScriptBindType** ScriptBindSlot() {
  return &ScriptBindTypeOf<std::remove_cv_t<T>>::type;
}

// A parameter that takes any value and is not looked at (the second operand of "__unm").
struct ScriptBindAny {};

// A new object handed to Lua with own 1 (constructors and factories).
template <class T>
struct ScriptBindOwned {
  T* object;
};

// A character array member, read up to its first zero byte and never past its size.
struct ScriptBindBoundedText {
  const char* text;
  size_t size;
};

// A borrowed view of an array member's elements (own 0); the getter's object stays alive with it.
template <class T>
struct ScriptBindArrayView {
  T* first;
  uint32_t count;
};

// The source of an array member's setter that also takes nil: a null first element, which the
// setter takes as nothing to copy. Any other value converts as for an array member's setter.
template <class E, size_t N>
struct ScriptBindArrayOrNil {
  const E* first;
};

// Holds at most one heap copy of a by-value result whose type has no constructor without
// arguments; assigning copies the value into a new heap object and frees the one held before.
template <class T>
class ScriptBindValueHolder {
public:
  ScriptBindValueHolder() = default;
  ScriptBindValueHolder(const ScriptBindValueHolder&) = delete;
  ScriptBindValueHolder& operator=(const ScriptBindValueHolder&) = delete;
  ScriptBindValueHolder& operator=(const T& value) {
    m_value.reset(new T(value));
    return *this;
  }
  T* get() const { return m_value.get(); }
  std::unique_ptr<T> take() { return std::move(m_value); }

private:
  std::unique_ptr<T> m_value;
};

namespace scriptbind_detail {

template <class T>
constexpr bool kIsNumber = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;
template <class T>
constexpr bool kIsText = std::is_same_v<std::remove_cv_t<T>, std::string>;

template <class... A>
struct List {};

// Only an enumeration with a fixed underlying type takes every value of that type.
template <class E>
concept FixedEnum = std::is_enum_v<E> && requires { E{std::underlying_type_t<E>{}}; };

// ---- arguments: Test (step 2), Check or Match (overload test), Get or Fill (step 3), Pass (to the call)
template <class N>
struct NumberArg {
  static_assert(!std::is_same_v<std::remove_cv_t<N>, char>, "plain char parameters are not bound");
  static_assert(!std::is_enum_v<N> || FixedEnum<std::remove_cv_t<N>>,
                "enumerations are bound only with a fixed underlying type");
  using Holder = std::remove_cv_t<N>;
  // 64-bit unsigned values take no sign check: they pass through int64, saturating.
  static constexpr ScriptBindKind kKind = (std::is_integral_v<N> && std::is_unsigned_v<N> && sizeof(N) < 8)
                                              ? ScriptBindKind::Unsigned
                                              : ScriptBindKind::Number;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }
  static bool Check(lua_State* L, int i) { return lua_isnumber(L, i) != 0; }
  template <bool Self>
  static Holder Get(lua_State* L, int i, const ScriptBindEntry* self) {
    const double d = lua_tonumber(L, i);
    if constexpr (std::is_enum_v<Holder>) {
      if (!ScriptBindEnumInRange<Holder>(d)) ScriptBindTestError(L, self, i);
      return static_cast<Holder>(static_cast<std::underlying_type_t<Holder>>(d));
    } else if constexpr (std::is_floating_point_v<Holder>) {
      if constexpr (std::is_same_v<Holder, float>) return ScriptBindToFloat(d);
      else return static_cast<Holder>(d);
    } else if constexpr (kKind == ScriptBindKind::Unsigned) {
      if (!(d >= 0)) ScriptBindSignError(L);
      return ScriptBindToUnsigned<Holder>(d);
    } else if constexpr (std::is_unsigned_v<Holder>) {
      return static_cast<Holder>(ScriptBindToInt64(d));
    } else {
      return ScriptBindToSigned<Holder>(d);
    }
  }
  static Holder& Pass(Holder& h) { return h; }
};

struct BoolArg {
  using Holder = bool;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Bool;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State* L, int i) { return lua_isboolean(L, i); }
  static bool Check(lua_State* L, int i) { return lua_isboolean(L, i); }
  template <bool Self>
  static bool Get(lua_State* L, int i, const ScriptBindEntry*) { return lua_toboolean(L, i) != 0; }
  static bool& Pass(bool& h) { return h; }
};

struct CTextArg {
  using Holder = const char*;
  static constexpr ScriptBindKind kKind = ScriptBindKind::CText;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State* L, int i) { return ScriptBindIsStringOrNil(L, i); }
  static bool Check(lua_State* L, int i) { return ScriptBindIsStringOrNil(L, i); }
  template <bool Self>
  static const char* Get(lua_State* L, int i, const ScriptBindEntry*) {
    return lua_isnil(L, i) ? nullptr : lua_tostring(L, i);
  }
  static const char* Pass(const char* h) { return h; }
};

// char *: the callee gets a writable copy, never Lua's own bytes.
struct MutableTextArg {
  struct Holder {
    std::string text;
    bool null;
  };
  static constexpr ScriptBindKind kKind = ScriptBindKind::CText;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State* L, int i) { return ScriptBindIsStringOrNil(L, i); }
  static bool Check(lua_State* L, int i) { return ScriptBindIsStringOrNil(L, i); }
  template <bool Self>
  static Holder Get(lua_State* L, int i, const ScriptBindEntry*) {
    if (lua_isnil(L, i)) return Holder{std::string(), true};
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return Holder{std::string(s, n), false};
  }
  static char* Pass(Holder& h) { return h.null ? nullptr : h.text.data(); }
};

struct TextArg {
  using Holder = std::string;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Text;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State* L, int i) { return lua_isstring(L, i) != 0; }
  static bool Check(lua_State* L, int i) { return lua_isstring(L, i) != 0; }
  template <bool Self>
  static std::string Get(lua_State* L, int i, const ScriptBindEntry*) {
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string(s, n);
  }
  static std::string& Pass(std::string& h) { return h; }
};

// T *: a userdata or nil; nil is a null pointer, except for the object of a method.
template <class T>
struct PointerArg {
  using Holder = T*;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Pointer;
  static constexpr ScriptBindType** kSlot = ScriptBindSlot<T>();
  static bool Test(lua_State* L, int i) { return lua_isuserdata(L, i) || lua_isnil(L, i); }
  template <bool Self>
  static T* Get(lua_State* L, int i, const ScriptBindEntry* self) {
    void* p = nullptr;
    if (!*kSlot || ScriptBindConvertPointer(L, i, &p, *kSlot, 0) != 0) ScriptBindConvertError(L, self, i, *kSlot);
    if constexpr (Self) {
      if (!p) ScriptBindConvertError(L, self, i, *kSlot);
    }
    return static_cast<T*>(p);
  }
  // The overload test keeps what it converted; Fill checks what Get checks beyond it.
  static bool Match(lua_State* L, int i, Holder& h) {
    void* p = nullptr;
    if (!*kSlot || ScriptBindConvertPointer(L, i, &p, *kSlot, 0) != 0) return false;
    h = static_cast<T*>(p);
    return true;
  }
  template <bool Self>
  static void Fill(lua_State* L, int i, const ScriptBindEntry* self, Holder& h) {
    if constexpr (Self) {
      if (!h) ScriptBindConvertError(L, self, i, *kSlot);
    }
  }
  static T* Pass(T* h) { return h; }
};

// T &, T const &, T: a userdata that converts (nil refused); a value parameter gets a copy.
template <class T>
struct ObjectArg {
  using Holder = T*;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Object;
  static constexpr ScriptBindType** kSlot = ScriptBindSlot<T>();
  static bool Test(lua_State* L, int i) { return lua_isuserdata(L, i) != 0; }
  template <bool Self>
  static T* Get(lua_State* L, int i, const ScriptBindEntry* self) {
    void* p = nullptr;
    if (!*kSlot || ScriptBindConvertPointer(L, i, &p, *kSlot, 0) != 0 || !p) ScriptBindConvertError(L, self, i, *kSlot);
    return static_cast<T*>(p);
  }
  static bool Match(lua_State* L, int i, Holder& h) {
    void* p = nullptr;
    if (!*kSlot || ScriptBindConvertPointer(L, i, &p, *kSlot, 0) != 0 || !p) return false;
    h = static_cast<T*>(p);
    return true;
  }
  template <bool Self>
  static void Fill(lua_State*, int, const ScriptBindEntry*, Holder&) {}
  static T& Pass(T* h) { return *h; }
};

struct AnyArg {
  using Holder = ScriptBindAny;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Any;
  static constexpr ScriptBindType** kSlot = nullptr;
  static bool Test(lua_State*, int) { return true; }
  static bool Check(lua_State*, int) { return true; }
  template <bool Self>
  static ScriptBindAny Get(lua_State*, int, const ScriptBindEntry*) { return {}; }
  static ScriptBindAny Pass(ScriptBindAny) { return {}; }
};

// The source of an array member's setter: a userdata that converts to the element pointer type
// and carries at least N elements (nil refused).
template <class E, size_t N>
struct ArraySource {
  const E* first;
};
template <class T>
struct IsArraySource : std::false_type {};
template <class E, size_t N>
struct IsArraySource<ArraySource<E, N>> : std::true_type {};

template <class E, size_t N>
struct ArraySourceArg {
  using Holder = ArraySource<E, N>;
  static constexpr ScriptBindKind kKind = ScriptBindKind::Array;
  static constexpr ScriptBindType** kSlot = ScriptBindSlot<E>();
  static bool Test(lua_State* L, int i) { return lua_isuserdata(L, i) || lua_isnil(L, i); }
  static bool Check(lua_State* L, int i) { return lua_isuserdata(L, i) != 0; }
  template <bool Self>
  static Holder Get(lua_State* L, int i, const ScriptBindEntry* self) {
    void* p = nullptr;
    if (!*kSlot || ScriptBindConvertPointer(L, i, &p, *kSlot, 0) != 0 || !p || ScriptBindElementCount(L, i) < N)
      ScriptBindConvertError(L, self, i, *kSlot);
    return Holder{static_cast<const E*>(p)};
  }
  static Holder Pass(Holder h) { return h; }
};
template <class T>
struct IsArrayOrNil : std::false_type {};
template <class E, size_t N>
struct IsArrayOrNil<ScriptBindArrayOrNil<E, N>> : std::true_type {};

// As ArraySourceArg, with nil a null source (also in the overload test).
template <class E, size_t N>
struct ArrayOrNilArg : ArraySourceArg<E, N> {
  using Holder = ScriptBindArrayOrNil<E, N>;
  static bool Check(lua_State* L, int i) { return ArraySourceArg<E, N>::Test(L, i); }
  template <bool Self>
  static Holder Get(lua_State* L, int i, const ScriptBindEntry* self) {
    if (lua_isnil(L, i)) return Holder{nullptr};
    return Holder{ArraySourceArg<E, N>::template Get<Self>(L, i, self).first};
  }
  static Holder Pass(Holder h) { return h; }
};
template <class T>
struct ArrayOrNilOf;
template <class E, size_t N>
struct ArrayOrNilOf<ScriptBindArrayOrNil<E, N>> {
  using type = ArrayOrNilArg<E, N>;
};

template <class T>
struct ArraySourceOf;
template <class E, size_t N>
struct ArraySourceOf<ArraySource<E, N>> {
  using type = ArraySourceArg<E, N>;
};

template <class A>
auto SelectArg() {
  if constexpr (std::is_pointer_v<A>) {
    using P = std::remove_pointer_t<A>;
    if constexpr (std::is_same_v<P, const char>) return std::type_identity<CTextArg>{};
    else if constexpr (std::is_same_v<P, char>) return std::type_identity<MutableTextArg>{};
    else return std::type_identity<PointerArg<P>>{};
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    using R = std::remove_reference_t<A>;
    using D = std::remove_cv_t<R>;
    if constexpr (std::is_const_v<R> && std::is_same_v<D, bool>) return std::type_identity<BoolArg>{};
    else if constexpr (std::is_const_v<R> && kIsNumber<D>) return std::type_identity<NumberArg<D>>{};
    else if constexpr (std::is_const_v<R> && kIsText<D>) return std::type_identity<TextArg>{};
    else return std::type_identity<ObjectArg<R>>{};
  } else {
    using D = std::remove_cv_t<A>;
    if constexpr (std::is_same_v<D, ScriptBindAny>) return std::type_identity<AnyArg>{};
    else if constexpr (IsArraySource<D>::value) return std::type_identity<typename ArraySourceOf<D>::type>{};
    else if constexpr (IsArrayOrNil<D>::value) return std::type_identity<typename ArrayOrNilOf<D>::type>{};
    else if constexpr (std::is_same_v<D, bool>) return std::type_identity<BoolArg>{};
    else if constexpr (kIsNumber<D>) return std::type_identity<NumberArg<D>>{};
    else if constexpr (kIsText<D>) return std::type_identity<TextArg>{};
    else return std::type_identity<ObjectArg<D>>{};
  }
}
template <class A>
using Arg = typename decltype(SelectArg<A>())::type;

// A dispatcher's step for one argument: the overload test, keeping what it converted when it
// converts, then the rest of the conversion (every parameter's Get, unless it has its own Fill).
template <class X>
bool MatchArg(lua_State* L, int i, typename X::Holder& h) {
  if constexpr (requires { X::Match(L, i, h); }) return X::Match(L, i, h);
  else return X::Check(L, i);
}
template <class X, bool Self>
void FillArg(lua_State* L, int i, const ScriptBindEntry* self, typename X::Holder& h) {
  if constexpr (requires { X::template Fill<Self>(L, i, self, h); }) X::template Fill<Self>(L, i, self, h);
  else h = X::template Get<Self>(L, i, self);
}

// ---- results
template <class T>
struct IsOwned : std::false_type {};
template <class T>
struct IsOwned<ScriptBindOwned<T>> : std::true_type {
  using Type = T;
};
template <class T>
struct IsView : std::false_type {};
template <class T>
struct IsView<ScriptBindArrayView<T>> : std::true_type {
  using Type = T;
};

// A record returned by value: pushed as a new heap copy owned by Lua.
template <class R, class V = std::remove_cv_t<std::remove_reference_t<R>>>
constexpr bool kIsRecordValue = std::is_class_v<V> && !std::is_reference_v<R> && !kIsText<V> &&
                                !std::is_same_v<V, ScriptBindBoundedText> && !IsOwned<V>::value && !IsView<V>::value;

// Records that live in their userdata: built straight from the result, within the block's alignment.
template <class V>
constexpr bool kInlineRecord = std::is_default_constructible_v<V> && alignof(V) <= kScriptBindInlineAlign &&
                               std::is_nothrow_destructible_v<V>;
template <class V>
void DestroyInPlace(void* p) {
  static_cast<V*>(p)->~V();
}

// Calls and pushes the result; returns the number of values pushed.
template <class R, class Call>
int CallAndPush(lua_State* L, Call&& call) {
  using V = std::remove_cv_t<std::remove_reference_t<R>>;
  constexpr bool kConstOrValue = !std::is_lvalue_reference_v<R> || std::is_const_v<std::remove_reference_t<R>>;
  if constexpr (std::is_void_v<R>) {
    call();
    return 0;
  } else if constexpr (IsOwned<V>::value) {
    using T = typename IsOwned<V>::Type;
    std::unique_ptr<T> owned(call().object);
    ScriptBindPushPointer(L, owned.get(), *ScriptBindSlot<T>(), 1);
    owned.release();
  } else if constexpr (IsView<V>::value) {
    using T = std::remove_cv_t<typename IsView<V>::Type>;
    const V view = call();
    ScriptBindPushView(L, const_cast<T*>(view.first), *ScriptBindSlot<T>(), view.count, 1);
  } else if constexpr (kIsRecordValue<R> && kInlineRecord<V>) {
    // Built in its userdata; destroy and own are set only once it exists.
    ScriptBindInline* in = ScriptBindPushInline(L, *ScriptBindSlot<V>(), sizeof(V));
    ::new (in->head.ptr) V(call());
    in->destroy = &DestroyInPlace<V>;
    in->head.own = 1;
  } else if constexpr (kIsRecordValue<R>) {
    std::unique_ptr<V> owned;
    if constexpr (std::is_default_constructible_v<V>) {
      owned.reset(new V(call()));
    } else {
      ScriptBindValueHolder<V> holder;
      holder = call();
      owned.reset(new V(*holder.get()));
    }
    ScriptBindPushPointer(L, owned.get(), *ScriptBindSlot<V>(), 1);
    owned.release();
  } else if constexpr (std::is_same_v<V, bool> && kConstOrValue) {
    lua_pushboolean(L, call() ? 1 : 0);
  } else if constexpr (kIsNumber<V> && kConstOrValue) {
    lua_pushnumber(L, static_cast<lua_Number>(call()));
  } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
    const char* s = call();
    if (s) lua_pushstring(L, s);
    else lua_pushnil(L);
  } else if constexpr (kIsText<V> && kConstOrValue) {
    const std::string& s = call();
    lua_pushlstring(L, s.data(), s.size());
  } else if constexpr (std::is_same_v<V, ScriptBindBoundedText>) {
    const ScriptBindBoundedText t = call();
    lua_pushlstring(L, t.text, t.text ? strnlen(t.text, t.size) : 0);
  } else if constexpr (std::is_pointer_v<V>) {
    using P = std::remove_cv_t<std::remove_pointer_t<V>>;
    ScriptBindPushPointer(L, const_cast<P*>(call()), *ScriptBindSlot<P>(), 0);
  } else {
    static_assert(std::is_lvalue_reference_v<R>);
    ScriptBindPushPointer(L, const_cast<V*>(&call()), *ScriptBindSlot<V>(), 0);
  }
  return 1;
}

template <class R>
constexpr ScriptBindType** ResultSlot() {
  using V = std::remove_cv_t<std::remove_reference_t<R>>;
  constexpr bool kConstOrValue = !std::is_lvalue_reference_v<R> || std::is_const_v<std::remove_reference_t<R>>;
  if constexpr (std::is_void_v<R>) return nullptr;
  else if constexpr (IsOwned<V>::value) return ScriptBindSlot<typename IsOwned<V>::Type>();
  else if constexpr (IsView<V>::value) return ScriptBindSlot<typename IsView<V>::Type>();
  else if constexpr (kIsRecordValue<R>) return ScriptBindSlot<V>();
  else if constexpr ((std::is_same_v<V, bool> || kIsNumber<V> || kIsText<V>) && kConstOrValue) return nullptr;
  else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*> || std::is_same_v<V, ScriptBindBoundedText>) return nullptr;
  else if constexpr (std::is_pointer_v<V>) return ScriptBindSlot<std::remove_pointer_t<V>>();
  else return ScriptBindSlot<V>();
}

// ---- signatures
template <class F>
struct Fn;
template <class R, class... A>
struct Fn<R (*)(A...)> {
  using Result = R;
  using Args = List<A...>;
  static constexpr bool kMember = false;
  static constexpr int kArity = sizeof...(A);
};
template <class R, class... A>
struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...)> {
  using Result = R;
  using Args = List<C*, A...>;
  static constexpr bool kMember = true;
  static constexpr int kArity = sizeof...(A) + 1;
};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const> {
  using Result = R;
  using Args = List<const C*, A...>;
  static constexpr bool kMember = true;
  static constexpr int kArity = sizeof...(A) + 1;
};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...) const> {};

template <class... A>
struct Params {
  static constexpr ScriptBindParam kList[sizeof...(A) + 1] = {{Arg<A>::kKind, Arg<A>::kSlot}...,
                                                               {ScriptBindKind::Any, nullptr}};
};

// The native a wrapper calls: a constant (one wrapper per native) or the pointer its entry holds
// (one wrapper per signature).
template <auto F>
struct FixedTarget {
  static constexpr auto kValue = F;
};
template <class T>
constexpr auto TargetOf(T target) {
  if constexpr (requires { T::kValue; }) return T::kValue;
  else return target;
}

template <class P, class A0, class... A, size_t... I>
decltype(auto) CallMember(P f, std::tuple<typename Arg<A0>::Holder, typename Arg<A>::Holder...>& h,
                          std::index_sequence<I...>) {
  return (std::get<0>(h)->*f)(Arg<A>::Pass(std::get<I + 1>(h))...);
}

template <class R, class F, class... A, size_t... I>
int CallHolders(lua_State* L, F f, std::tuple<typename Arg<A>::Holder...>& h, List<A...>, std::index_sequence<I...>) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    return CallAndPush<R>(
        L, [&]() -> decltype(auto) { return CallMember<F, A...>(f, h, std::make_index_sequence<sizeof...(A) - 1>{}); });
  } else {
    (void)h;
    return CallAndPush<R>(L, [&]() -> decltype(auto) { return f(Arg<A>::Pass(std::get<I>(h))...); });
  }
}

// Matched: a dispatcher calls it, and -1 tells it that the arguments do not fit (its count is
// already the arity). Otherwise the count and each argument are tested first, for the messages.
template <class Target, unsigned Flags, class R, class... A, size_t... I>
int Wrap(lua_State* L, const ScriptBindEntry* self, Target target, bool matched, List<A...> args,
         std::index_sequence<I...> seq) {
  constexpr int n = static_cast<int>(sizeof...(A));
  std::tuple<typename Arg<A>::Holder...> h{};
  if (matched) {
    if (!(MatchArg<Arg<A>>(L, static_cast<int>(I) + 1, std::get<I>(h)) && ...)) return -1;
  } else {
    const int top = lua_gettop(L);
    if (top != n) ScriptBindCountError(L, self, n, top);
    if constexpr (n > 0) {
      int bad = 0;
      (void)((Arg<A>::Test(L, static_cast<int>(I) + 1) || ((bad = static_cast<int>(I) + 1), false)) && ...);
      if (bad) ScriptBindTestError(L, self, bad);
    }
  }
  try {
    // Converted in argument order.
    if (matched) {
      (FillArg<Arg<A>, (Flags & kScriptBindSelf) != 0 && I == 0>(L, static_cast<int>(I) + 1, self, std::get<I>(h)), ...);
    } else {
      ((std::get<I>(h) = Arg<A>::template Get<(Flags & kScriptBindSelf) != 0 && I == 0>(L, static_cast<int>(I) + 1, self)),
       ...);
    }
    return CallHolders<R>(L, TargetOf(target), h, args, seq);
  } catch (const std::out_of_range& e) {
    ScriptBindOutOfRange(L, self, e.what());
  } catch (const std::exception& e) {
    ScriptBindNativeError(L, self, e.what());
  }
}

template <auto F, unsigned Flags>
int Impl(lua_State* L, const ScriptBindEntry* self) {
  using S = Fn<decltype(F)>;
  return Wrap<FixedTarget<F>, Flags, typename S::Result>(L, self, FixedTarget<F>{}, false, typename S::Args{},
                                                         std::make_index_sequence<S::kArity>{});
}
template <auto F, unsigned Flags>
int Matched(lua_State* L, const ScriptBindEntry* self) {
  using S = Fn<decltype(F)>;
  return Wrap<FixedTarget<F>, Flags, typename S::Result>(L, self, FixedTarget<F>{}, true, typename S::Args{},
                                                         std::make_index_sequence<S::kArity>{});
}

// The wrapper of every native of signature P: it calls the pointer its entry holds.
template <class P>
P NativeOf(const ScriptBindEntry* e) {
  P f{};
  std::memcpy(static_cast<void*>(&f), e->native.bytes, sizeof(P));
  return f;
}
template <class P, unsigned Flags>
int ImplAt(lua_State* L, const ScriptBindEntry* self) {
  using S = Fn<P>;
  const ScriptBindEntry* e = ScriptBindCurrentEntry(L, self);
  return Wrap<P, Flags, typename S::Result>(L, e, NativeOf<P>(e), false, typename S::Args{},
                                            std::make_index_sequence<S::kArity>{});
}
template <class P, unsigned Flags>
int MatchedAt(lua_State* L, const ScriptBindEntry* self) {
  using S = Fn<P>;
  return Wrap<P, Flags, typename S::Result>(L, self, NativeOf<P>(self), true, typename S::Args{},
                                            std::make_index_sequence<S::kArity>{});
}

template <ScriptBindImpl I>
int Thunk(lua_State* L) {
  return I(L, nullptr);
}

template <class... A>
const ScriptBindParam* ParamList(List<A...>) {
  return Params<A...>::kList;
}

// ---- constructors, fields and variables as functions
template <class T, class... A>
ScriptBindOwned<T> Construct(A... a) {
  return ScriptBindOwned<T>{new T(static_cast<A>(a)...)};
}

template <class M>
struct Member;
template <class C, class T>
struct Member<T C::*> {
  using Class = C;
  using Type = T;
};

template <class T>
constexpr bool kIsCharArray = std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>;

template <class T>
auto ReadValue(const T& field) {
  if constexpr (kIsCharArray<T>) {
    return ScriptBindBoundedText{field, std::extent_v<T>};
  } else if constexpr (kIsText<T>) {
    return static_cast<const std::string&>(field);
  } else if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>) {
    return static_cast<const char*>(field);
  } else {
    return T(field);
  }
}

template <auto M>
decltype(auto) GetField(typename Member<decltype(M)>::Class* self) {
  using T = typename Member<decltype(M)>::Type;
  if constexpr (std::is_array_v<T> && !kIsCharArray<T>) {
    return ScriptBindArrayView<std::remove_extent_t<T>>{&(self->*M)[0], static_cast<uint32_t>(std::extent_v<T>)};
  } else if constexpr (kIsText<T>) {
    return static_cast<const std::string&>(self->*M);
  } else {
    return ReadValue<T>(self->*M);
  }
}

template <auto V>
decltype(auto) GetVariable() {
  using T = std::remove_pointer_t<decltype(V)>;
  if constexpr (std::is_array_v<T> && !kIsCharArray<T>) {
    return ScriptBindArrayView<std::remove_extent_t<T>>{&(*V)[0], static_cast<uint32_t>(std::extent_v<T>)};
  } else if constexpr (kIsText<T>) {
    return static_cast<const std::string&>(*V);
  } else {
    return ReadValue<std::remove_cv_t<T>>(*V);
  }
}

template <class T>
void CopyElements(T* dst, const T* src, size_t n) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * n);
  } else {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Stores a text into a character array: at most size - 1 bytes cut on a character boundary,
// zero bytes after it; nil leaves an empty text.
void ScriptBindStoreCharArray(char* dst, size_t size, const char* text);
// Replaces an owned text pointer: the old text is freed, the new one copied (nil: null).
void ScriptBindStoreOwnedText(char*& field, const char* text);

// The value parameter of a setter, by the field's type.
template <class T>
auto SetterParam() {
  if constexpr (kIsCharArray<T> || std::is_same_v<T, char*> || std::is_same_v<T, const char*>) return std::type_identity<const char*>{};
  else if constexpr (std::is_array_v<T>) return std::type_identity<ArraySource<std::remove_extent_t<T>, std::extent_v<T>>>{};
  else if constexpr (std::is_same_v<T, bool> || kIsNumber<T> || std::is_pointer_v<T>) return std::type_identity<T>{};
  else return std::type_identity<const T&>{};
}
template <class T>
using SetterParamT = typename decltype(SetterParam<T>())::type;

// Character arrays, text pointers and arrays need an object; the others ignore a nil object.
template <class T>
constexpr unsigned kSetterFlags = (kIsCharArray<T> || std::is_array_v<T> || std::is_same_v<T, char*>) ? kScriptBindSelf : 0u;

template <class T>
void Store(T& field, SetterParamT<T> value) {
  if constexpr (kIsCharArray<T>) {
    ScriptBindStoreCharArray(field, std::extent_v<T>, value);
  } else if constexpr (std::is_same_v<T, char*>) {
    ScriptBindStoreOwnedText(field, value);
  } else if constexpr (std::is_array_v<T>) {
    CopyElements(&field[0], value.first, std::extent_v<T>);
  } else {
    field = value;
  }
}

template <auto M>
void SetField(typename Member<decltype(M)>::Class* self, SetterParamT<typename Member<decltype(M)>::Type> value) {
  if (self) Store(self->*M, value);
}

template <auto V>
void SetVariable(SetterParamT<std::remove_pointer_t<decltype(V)>> value) {
  Store(*V, value);
}

}  // namespace scriptbind_detail

// ---- declarations
// One candidate of an overloaded name, or the one wrapper of a plain binding.
struct ScriptBindCandidate {
  ScriptBindImpl impl;
  int (*thunk)(lua_State*);
  ScriptBindImpl match;  // the wrapper as a dispatcher calls it
  const ScriptBindParam* params;
  int arity;
  ScriptBindType** result;
  unsigned flags;
  std::string proto;
  std::string checkName;  // the name of count and type errors when not the prototype's ("std::vector<(int)>")
  ScriptBindNative native = {};  // the native of a signature's shared wrapper (ScriptBindMakeAt)
};

// The candidate of a wrapper of signature P.
template <class P, unsigned Flags>
ScriptBindCandidate ScriptBindCandidateOf(ScriptBindImpl impl, int (*thunk)(lua_State*), ScriptBindImpl match,
                                          std::string proto) {
  namespace d = scriptbind_detail;
  using S = d::Fn<P>;
  return ScriptBindCandidate{impl,
                             thunk,
                             match,
                             d::ParamList(typename S::Args{}),
                             S::kArity,
                             d::ResultSlot<typename S::Result>(),
                             Flags,
                             std::move(proto),
                             std::string()};
}

template <auto F, unsigned Flags = 0>
ScriptBindCandidate ScriptBindMake(std::string proto) {
  namespace d = scriptbind_detail;
  return ScriptBindCandidateOf<decltype(F), Flags>(&d::Impl<F, Flags>, &d::Thunk<&d::Impl<F, Flags>>,
                                                   &d::Matched<F, Flags>, std::move(proto));
}

// The entry form carrying the native's address: every native of one C++ signature shares one
// wrapper, which calls the pointer its entry holds, so a row costs no template instance of its own.
template <unsigned Flags = 0, class P>
ScriptBindCandidate ScriptBindMakeAt(P native, std::string proto) {
  namespace d = scriptbind_detail;
  static_assert(sizeof(P) <= sizeof(ScriptBindNative::bytes), "the native's pointer does not fit its entry");
  ScriptBindCandidate c =
      ScriptBindCandidateOf<P, Flags>(&d::ImplAt<P, Flags>, &d::Thunk<&d::ImplAt<P, Flags>>, &d::MatchedAt<P, Flags>,
                                      std::move(proto));
  std::memcpy(c.native.bytes, static_cast<const void*>(&native), sizeof(P));
  return c;
}

// A free or static function: "AxPlay2DSound(char const *,float)".
template <auto F>
ScriptBindCandidate ScriptBindFn(const char* proto) {
  return ScriptBindMake<F>(proto);
}
// The same, sharing its signature's wrapper: ScriptBindFnAt(&AxPlay2DSound, "AxPlay2DSound(char const *,float)").
template <class P>
ScriptBindCandidate ScriptBindFnAt(P native, const char* proto) {
  return ScriptBindMakeAt(native, proto);
}
// A method: a member function, or a function whose first parameter is the object; the
// prototype lists the object first: "Add(RkasReporter *,int)".
template <auto F>
ScriptBindCandidate ScriptBindMember(const char* proto) {
  return ScriptBindMake<F, kScriptBindSelf>(proto);
}
// The same, sharing its signature's wrapper.
template <class P>
ScriptBindCandidate ScriptBindMemberAt(P native, const char* proto) {
  return ScriptBindMakeAt<kScriptBindSelf>(native, proto);
}
// A constructor T(A...): "GePoint(float,float)".
template <class T, class... A>
ScriptBindCandidate ScriptBindNew(const char* proto) {
  return ScriptBindMake<&scriptbind_detail::Construct<T, A...>>(proto);
}
// The candidate under another check name than its prototype's: the vector constructors list
// "std::vector< int >(unsigned int)" but check as "std::vector<(int)>".
inline ScriptBindCandidate ScriptBindNamed(ScriptBindCandidate candidate, const char* checkName) {
  candidate.checkName = checkName;
  return candidate;
}
