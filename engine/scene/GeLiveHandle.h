// Weak handles to engine objects that scripts reach through proxies: an object keeps a serial
// registered while it lives, and a handle resolves the serial back to the object or to null once
// the object has been deleted.
#pragma once
#include <cstdint>
#include <unordered_map>

template <class T>
class GeLiveHandle {
public:
  // Registers the object for the member's lifetime; not copied with its owner.
  class Registration {
  public:
    explicit Registration(T* object) : m_serial(++NextSerial()) { Live()[m_serial] = object; }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Live().erase(m_serial); }
    uint64_t GetSerial() const { return m_serial; }

  private:
    uint64_t m_serial;
  };

  GeLiveHandle() = default;
  explicit GeLiveHandle(const Registration* registration) : m_serial(registration ? registration->GetSerial() : 0) {}
  // The object, or null when it was never set or has been deleted.
  T* Get() const {
    if (m_serial == 0) return nullptr;
    auto it = Live().find(m_serial);
    return it == Live().end() ? nullptr : it->second;
  }

private:
  static std::unordered_map<uint64_t, T*>& Live() {
    static std::unordered_map<uint64_t, T*> live;
    return live;
  }
  static uint64_t& NextSerial() {
    static uint64_t serial = 0;
    return serial;
  }
  uint64_t m_serial = 0;
};
