// The engine's event: a chain of delegates (free functions or object and member pairs). A new
// delegate goes to the head of the chain; raising calls them from the tail, oldest first, over a
// snapshot taken when the raise starts, so a delegate may add or remove delegates while it runs:
// one added is not called in that raise, one removed is not called after its removal. Removed
// delegates are deleted once no raise of the event runs any more. An event must not be destroyed by
// one of its own delegates. Destroying an event deletes its delegates without calling them.
#pragma once
#include <cstddef>
#include <vector>

class EventBase {
public:
  size_t Count() const;
  bool IsEmpty() const { return m_head == nullptr; }
  // Deletes every delegate without calling it.
  void Clear();

protected:
  // One link of the chain.
  class Link {
  public:
    virtual ~Link() = default;
    Link* m_pkNext = nullptr;
    bool m_bRemoved = false;
  };

  EventBase() = default;
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;
  ~EventBase();

  void PushFront(Link* link);
  // Unlinks the first link (from the head) the predicate accepts; false when none does.
  template <class Pred>
  bool RemoveFirst(Pred pred) {
    for (Link** at = &m_head; *at; at = &(*at)->m_pkNext) {
      if (!pred(*at)) continue;
      Link* found = *at;
      *at = found->m_pkNext;
      Discard(found);
      return true;
    }
    return false;
  }
  // The links oldest first.
  void Snapshot(std::vector<Link*>& out) const;

  // Counts the raises in progress; the last one to end deletes what was removed meanwhile.
  class RaiseScope {
  public:
    explicit RaiseScope(EventBase& event) : m_event(event) { ++m_event.m_iRaising; }
    ~RaiseScope();
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;

  private:
    EventBase& m_event;
  };

  Link* m_head = nullptr;

private:
  void Discard(Link* link);
  static void DeleteChain(Link* link);

  Link* m_pkRemoved = nullptr;  // unlinked while a raise ran
  int m_iRaising = 0;
};

template <class Signature>
class Event;

template <class... A>
class Event<void(A...)> : public EventBase {
public:
  class DelegateImplBase : public Link {
  public:
    virtual DelegateImplBase* Clone() const = 0;
    virtual void Invoke(A... args) = 0;
  };

  // A delegate over a free function (F = void (*)(A...)) or an object and member function
  // (F = void (T::*)(A...)).
  template <class F>
  class DelegateImpl;

  template <class... B>
  class DelegateImpl<void (*)(B...)> final : public DelegateImplBase {
  public:
    using Function = void (*)(A...);
    explicit DelegateImpl(Function f) : m_pfnFunction(f) {}
    DelegateImplBase* Clone() const override { return new DelegateImpl(m_pfnFunction); }
    void Invoke(A... args) override { m_pfnFunction(args...); }
    Function m_pfnFunction;
  };

  template <class T, class... B>
  class DelegateImpl<void (T::*)(B...)> final : public DelegateImplBase {
  public:
    using Method = void (T::*)(A...);
    DelegateImpl(T* object, Method m) : m_pkObject(object), m_pfnMethod(m) {}
    DelegateImplBase* Clone() const override { return new DelegateImpl(m_pkObject, m_pfnMethod); }
    void Invoke(A... args) override { (m_pkObject->*m_pfnMethod)(args...); }
    T* m_pkObject;
    Method m_pfnMethod;
  };

  Event() = default;
  // A copy holds clones of the delegates, in the same order.
  Event(const Event& other) : EventBase() { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~Event() = default;

  // Null functions and objects are not added.
  void Add(void (*function)(A...)) {
    if (function) PushFront(new DelegateImpl<void (*)(A...)>(function));
  }
  template <class T>
  void Add(T* object, void (T::*method)(A...)) {
    if (object && method) PushFront(new DelegateImpl<void (T::*)(A...)>(object, method));
  }
  // Removes and deletes the first delegate from the head (the newest) with that function, or that
  // object and member function; false when there is none.
  bool Remove(void (*function)(A...)) {
    return RemoveFirst([function](Link* l) {
      auto* d = dynamic_cast<DelegateImpl<void (*)(A...)>*>(l);
      return d && d->m_pfnFunction == function;
    });
  }
  template <class T>
  bool Remove(T* object, void (T::*method)(A...)) {
    return RemoveFirst([object, method](Link* l) {
      auto* d = dynamic_cast<DelegateImpl<void (T::*)(A...)>*>(l);
      return d && d->m_pkObject == object && d->m_pfnMethod == method;
    });
  }

  // Calls every delegate with the arguments, oldest first.
  void Raise(A... args) {
    if (!m_head) return;
    std::vector<Link*> snapshot;
    Snapshot(snapshot);
    RaiseScope scope(*this);
    for (Link* l : snapshot) {
      if (!l->m_bRemoved) static_cast<DelegateImplBase*>(l)->Invoke(args...);
    }
  }

private:
  void CopyFrom(const Event& other) {
    std::vector<Link*> links;
    other.Snapshot(links);
    for (Link* l : links) PushFront(static_cast<DelegateImplBase*>(l)->Clone());
  }
};
