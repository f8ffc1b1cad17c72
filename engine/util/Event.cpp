/*
 * Keeps an event's links in two chains, the live one with the newest at its head and one of links
 * removed during a raise, which wait there for deletion.
 */
#include "engine/util/Event.h"

#include <algorithm>

EventBase::~EventBase() {
  DeleteChain(m_head);
  DeleteChain(m_pkRemoved);
}

size_t EventBase::Count() const {
  size_t n = 0;
  for (const Link* l = m_head; l; l = l->m_pkNext) ++n;
  return n;
}

void EventBase::Clear() {
  while (Link* l = m_head) {
    // The head moves on first, because Discard deletes the link or rewrites its next pointer.
    m_head = l->m_pkNext;
    Discard(l);
  }
}

void EventBase::PushFront(Link* link) {
  link->m_pkNext = m_head;
  m_head = link;
}

void EventBase::Snapshot(std::vector<Link*>& out) const {
  out.clear();
  for (Link* l = m_head; l; l = l->m_pkNext) out.push_back(l);
  std::reverse(out.begin(), out.end());
}

void EventBase::Discard(Link* link) {
  link->m_bRemoved = true;
  // Running raises still hold this pointer in their snapshots and read its removed flag, so
  // deletion has to wait. The caller must have unlinked it already.
  if (m_iRaising > 0) {
    link->m_pkNext = m_pkRemoved;
    m_pkRemoved = link;
    return;
  }
  link->m_pkNext = nullptr;
  delete link;
}

void EventBase::DeleteChain(Link* link) {
  while (link) {
    Link* next = link->m_pkNext;
    delete link;
    link = next;
  }
}

EventBase::RaiseScope::~RaiseScope() {
  // Nested raises only count down; the outermost one deletes.
  if (--m_event.m_iRaising > 0) return;
  Link* removed = m_event.m_pkRemoved;
  m_event.m_pkRemoved = nullptr;
  DeleteChain(removed);
}
