// An event without arguments: subscribed handler objects are invoked in turn when it fires.
// Firing walks a copy of the chain, so a handler may subscribe or unsubscribe any handler while
// it runs; one unsubscribed during the firing is not invoked after that.
#pragma once
#include <algorithm>
#include <vector>

class EventHandler {
public:
  virtual void Invoke() = 0;

protected:
  ~EventHandler() = default;
};

class Event {
public:
  // A handler already in the chain is not added twice.
  void Subscribe(EventHandler* h) {
    if (h && !Has(h)) m_chain.push_back(h);
  }
  void Unsubscribe(EventHandler* h) { std::erase(m_chain, h); }
  bool Has(EventHandler* h) const { return std::find(m_chain.begin(), m_chain.end(), h) != m_chain.end(); }
  size_t Count() const { return m_chain.size(); }
  void Fire() {
    const std::vector<EventHandler*> snapshot = m_chain;
    for (EventHandler* h : snapshot)
      if (Has(h)) h->Invoke();
  }

private:
  std::vector<EventHandler*> m_chain;
};
