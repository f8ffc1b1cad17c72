// Named events, each with an ordered list of handlers that the set owns.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GeActor;

struct GeEventRecord {
  uint8_t handled = 0;  // the last handler's result
  GeActor* actor = nullptr;
  int32_t sequence = 0;
  std::string text;  // the text key of "TextKeyEvent"
};

class GeEventHandler {
public:
  virtual ~GeEventHandler() = default;
  virtual bool Handle(GeEventRecord& record) = 0;
};

class GeEventSet {
public:
  struct Event {
    std::string name;
    std::vector<GeEventHandler*> handlers;  // owned
  };

  GeEventSet() = default;
  GeEventSet(const GeEventSet&) = delete;
  GeEventSet& operator=(const GeEventSet&) = delete;
  virtual ~GeEventSet();

  // Appends the handler, which the set then owns; a handler already held (or null) is ignored.
  void AddHandler(const std::string& name, GeEventHandler* handler);
  Event* Find(const std::string& name);
  // Every handler in order; the record keeps the last result. A null entry does nothing.
  static void Fire(Event* event, GeEventRecord& record);

private:
  std::map<std::string, std::unique_ptr<Event>> m_events;
};
