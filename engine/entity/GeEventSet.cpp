#include "engine/entity/GeEventSet.h"

#include <algorithm>

GeEventSet::~GeEventSet() {
  for (auto& [name, event] : m_events) {
    for (GeEventHandler* handler : event->handlers) delete handler;
  }
}

void GeEventSet::AddHandler(const std::string& name, GeEventHandler* handler) {
  if (!handler) return;
  // Deleting one handler twice at destruction would be fatal; a second add is dropped.
  for (const auto& [key, event] : m_events) {
    const auto& list = event->handlers;
    if (std::find(list.begin(), list.end(), handler) != list.end()) return;
  }
  std::unique_ptr<Event>& event = m_events[name];
  if (!event) {
    event = std::make_unique<Event>();
    event->name = name;
  }
  event->handlers.push_back(handler);
}

GeEventSet::Event* GeEventSet::Find(const std::string& name) {
  auto it = m_events.find(name);
  return it == m_events.end() ? nullptr : it->second.get();
}

void GeEventSet::Fire(Event* event, GeEventRecord& record) {
  if (!event) return;
  // A handler may add handlers (they wait for the next firing): by index over the count now.
  const size_t count = event->handlers.size();
  for (size_t i = 0; i < count && i < event->handlers.size(); ++i)
    record.handled = event->handlers[i]->Handle(record) ? 1 : 0;
}
