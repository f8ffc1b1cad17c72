// The iteration interface of the typed managers (characters, entities, companions) and its
// template over an ordered map from 64-bit id to a borrowed object: AxObjectManager owns them.
#pragma once
#include <cstdint>
#include <map>

class AxObjectMng {
public:
  virtual ~AxObjectMng() = default;
  // The first id (cursor on it); 0 when empty.
  virtual uint64_t First() = 0;
  // The next id; 0 at the end, and 0 again on every later call.
  virtual uint64_t Next() = 0;
};

template <class T>
class AxTObjectMng : public AxObjectMng {
public:
  AxTObjectMng() : m_cursor(m_objects.end()) {}
  AxTObjectMng(const AxTObjectMng&) = delete;
  AxTObjectMng& operator=(const AxTObjectMng&) = delete;

  uint64_t First() override {
    m_cursor = m_objects.begin();
    return m_cursor == m_objects.end() ? 0 : m_cursor->first;
  }
  uint64_t Next() override {
    if (m_cursor == m_objects.end()) return 0;
    ++m_cursor;
    return m_cursor == m_objects.end() ? 0 : m_cursor->first;
  }

  T* Find(uint64_t id) const {
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
  }
  const std::map<uint64_t, T*>& GetObjects() const { return m_objects; }
  // The factor a manager multiplies into each object's scale when it adds the object.
  float GetScaleFactor() const { return m_scaleFactor; }
  void SetScaleFactor(float factor) { m_scaleFactor = factor; }

protected:
  // Erasing the cursor's entry moves the cursor to the end.
  void EraseEntry(uint64_t id) {
    auto it = m_objects.find(id);
    if (it == m_objects.end()) return;
    if (it == m_cursor) m_cursor = m_objects.end();
    m_objects.erase(it);
  }
  void ClearEntries() {
    m_objects.clear();
    m_cursor = m_objects.end();
  }

  std::map<uint64_t, T*> m_objects;
  typename std::map<uint64_t, T*>::iterator m_cursor;
  float m_scaleFactor = 1.0f;
};
