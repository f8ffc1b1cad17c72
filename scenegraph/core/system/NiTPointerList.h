// Doubly linked lists of pointers or smart pointers. NiTPointerList takes its nodes from
// the shared node pool; NiTList takes one node per element from the engine allocator.
#pragma once
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiTPointerAllocator.h"

using NiTListIterator = void*;

template <class T>
struct NiTListItem {
  NiTListItem* m_pkNext = nullptr;
  NiTListItem* m_pkPrev = nullptr;
  T m_element{};
};

template <class TALLOC, class T>
class NiTPointerListBase : public NiMemObject {
public:
  using Item = NiTListItem<T>;

  NiTPointerListBase() = default;
  virtual ~NiTPointerListBase() { RemoveAll(); }
  NiTPointerListBase(const NiTPointerListBase&) = delete;
  NiTPointerListBase& operator=(const NiTPointerListBase&) = delete;

  unsigned int GetSize() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // False only when no node can be had.
  bool AddHead(const T& element) {
    Item* n = NewItem();
    if (!n) return false;
    n->m_element = element;
    n->m_pkNext = m_head;
    if (m_head) m_head->m_pkPrev = n; else m_tail = n;
    m_head = n;
    ++m_count;
    return true;
  }
  bool AddTail(const T& element) {
    Item* n = NewItem();
    if (!n) return false;
    n->m_element = element;
    n->m_pkPrev = m_tail;
    if (m_tail) m_tail->m_pkNext = n; else m_head = n;
    m_tail = n;
    ++m_count;
    return true;
  }
  // Inserts before / after the node at pos; returns the new node's position (null on
  // failure).
  NiTListIterator InsertBefore(NiTListIterator pos, const T& element) {
    Item* at = static_cast<Item*>(pos);
    if (!at) return AddTail(element) ? m_tail : nullptr;
    Item* n = NewItem();
    if (!n) return nullptr;
    n->m_element = element;
    n->m_pkNext = at;
    n->m_pkPrev = at->m_pkPrev;
    if (at->m_pkPrev) at->m_pkPrev->m_pkNext = n; else m_head = n;
    at->m_pkPrev = n;
    ++m_count;
    return n;
  }
  NiTListIterator InsertAfter(NiTListIterator pos, const T& element) {
    Item* at = static_cast<Item*>(pos);
    if (!at) return AddHead(element) ? m_head : nullptr;
    Item* n = NewItem();
    if (!n) return nullptr;
    n->m_element = element;
    n->m_pkPrev = at;
    n->m_pkNext = at->m_pkNext;
    if (at->m_pkNext) at->m_pkNext->m_pkPrev = n; else m_tail = n;
    at->m_pkNext = n;
    ++m_count;
    return n;
  }

  T GetHead() const { return m_head ? m_head->m_element : T(); }
  T GetTail() const { return m_tail ? m_tail->m_element : T(); }
  NiTListIterator GetHeadPos() const { return m_head; }
  NiTListIterator GetTailPos() const { return m_tail; }
  NiTListIterator GetNextPos(NiTListIterator pos) const { return pos ? static_cast<Item*>(pos)->m_pkNext : nullptr; }
  NiTListIterator GetPrevPos(NiTListIterator pos) const { return pos ? static_cast<Item*>(pos)->m_pkPrev : nullptr; }
  T Get(NiTListIterator pos) const { return pos ? static_cast<Item*>(pos)->m_element : T(); }
  // The element at pos; pos moves to the next node.
  T GetNext(NiTListIterator& pos) const {
    if (!pos) return T();
    Item* n = static_cast<Item*>(pos);
    pos = n->m_pkNext;
    return n->m_element;
  }
  T GetPrev(NiTListIterator& pos) const {
    if (!pos) return T();
    Item* n = static_cast<Item*>(pos);
    pos = n->m_pkPrev;
    return n->m_element;
  }
  NiTListIterator FindPos(const T& element, NiTListIterator start = nullptr) const {
    for (Item* n = start ? static_cast<Item*>(start) : m_head; n; n = n->m_pkNext) {
      if (n->m_element == element) return n;
    }
    return nullptr;
  }

  T RemoveHead() { return m_head ? RemovePos(m_head) : T(); }
  T RemoveTail() { return m_tail ? RemovePos(m_tail) : T(); }
  // Removes the first node holding element; returns the element (null when absent).
  T Remove(const T& element) {
    NiTListIterator pos = FindPos(element);
    return pos ? RemovePos(pos) : T();
  }
  // Removes the node at pos and returns its element.
  T RemovePos(NiTListIterator pos) {
    Item* n = static_cast<Item*>(pos);
    if (!n) return T();
    if (n->m_pkPrev) n->m_pkPrev->m_pkNext = n->m_pkNext; else m_head = n->m_pkNext;
    if (n->m_pkNext) n->m_pkNext->m_pkPrev = n->m_pkPrev; else m_tail = n->m_pkPrev;
    T element = n->m_element;
    DeleteItem(n);
    --m_count;
    return element;
  }
  void RemoveAll() {
    Item* n = m_head;
    while (n) {
      Item* next = n->m_pkNext;
      DeleteItem(n);
      n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

private:
  static Item* NewItem() { return TALLOC::template Allocate<Item>(); }
  static void DeleteItem(Item* n) {
    n->m_element = T();
    TALLOC::Release(n);
  }

  Item* m_head = nullptr;
  Item* m_tail = nullptr;
  uint32_t m_count = 0;
};

template <class T>
class NiTPointerList : public NiTPointerListBase<NiTPointerAllocator, T> {};

template <class T>
class NiTList : public NiTPointerListBase<DFALL, T> {};

template <class TLIST>
void NiTPointerListRemoveAll(TLIST& list) {
  list.RemoveAll();
}
