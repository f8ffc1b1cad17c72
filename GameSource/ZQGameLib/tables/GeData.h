// Root of every record of the session's data store, as far as the data tables use it.
#pragma once
#include <cstdint>

class GeData {
public:
  GeData() = default;
  virtual ~GeData() = default;
  // Loads the record again; nothing to reload here.
  virtual bool Reload() { return false; }

protected:
  uint32_t m_uiData0 = 0;
  uint32_t m_uiData1 = 0;
};
