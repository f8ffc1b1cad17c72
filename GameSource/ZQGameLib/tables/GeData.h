// Root of every table and per-entity record of the session's data store. Each record counts its
// changes in a wrapping 32-bit counter that views compare with the value they saw last.
#pragma once
#include <cstdint>
#include <string>

class GeData {
public:
  GeData() = default;
  virtual ~GeData() = default;
  // Loads the record again; records have nothing to reload (tables override).
  virtual bool Reload() { return false; }

  // The change counter: a version stamp, never read by the record itself.
  uint32_t GetChangeCount() const { return m_uiChangeCount; }
  // One change more from outside (a view of the record changed without a setter).
  void MarkChanged() { AddChange(); }

protected:
  // One change more; wraps to 0 after its maximum.
  void AddChange() { ++m_uiChangeCount; }
  // Sets a text field (a null text as "") and counts one change.
  void SetTextField(std::string& field, const char* text) {
    field = text ? text : "";
    AddChange();
  }
  // Stores value in field and counts a change only when it differs.
  template <class T>
  bool SetCompared(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    AddChange();
    return true;
  }

  uint32_t m_uiChangeCount = 0;
};
