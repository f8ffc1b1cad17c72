// Load procedures for the loader's tests: each records its steps in a journal and reads its
// answers (wanted, startable, download state, throwing) from a control the test keeps.
#pragma once
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loader/GeProcedure.h"

namespace loadertest {

class Journal {
public:
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
  }
  // Events of one kind ("run", "finish", "delete"), by task name.
  std::vector<std::string> Of(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& e : Events()) {
      if (e.compare(0, kind.size() + 1, kind + " ") == 0) out.push_back(e.substr(kind.size() + 1));
    }
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
  }

private:
  std::mutex m_mutex;
  std::vector<std::string> m_events;
};

struct Control {
  bool valid = true;
  bool canStart = true;
  bool throws = false;
  int32_t download = 0;
};

class LatchedProcedure : public GeProcedure {
public:
  LatchedProcedure(Journal& journal, std::string name, uint8_t priority = 1, Control* control = nullptr)
      : m_journal(journal), m_name(std::move(name)), m_control(control ? control : &m_own) {
    m_priority = priority;
  }
  ~LatchedProcedure() override { m_journal.Add("delete " + m_name); }

  bool IsValid() override { return m_control->valid; }
  bool CanStart() override { return m_control->canStart; }
  void Run() override {
    m_journal.Add("run " + m_name);
    if (m_control->throws) throw std::runtime_error("broken file");
  }
  void Finish() override { m_journal.Add("finish " + m_name); }
  int32_t GetDownloadState() override { return m_control->download; }

private:
  Journal& m_journal;
  std::string m_name;
  Control m_own;
  Control* m_control;
};

}  // namespace loadertest
