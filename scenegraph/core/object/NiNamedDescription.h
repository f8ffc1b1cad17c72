// Reference-counted record with a name and a description, each an owned copy of the text it
// was given (an empty text is kept as none).
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

class NiNamedDescription : public NiRefObject {
public:
  NiNamedDescription() = default;
  ~NiNamedDescription() override;
  NiNamedDescription(const NiNamedDescription&) = delete;
  NiNamedDescription& operator=(const NiNamedDescription&) = delete;

  // Null when none is held.
  virtual const char* GetName() const { return m_pcName; }
  virtual const char* GetDescription() const { return m_pcDescription; }
  // Null or empty text drops the held one.
  virtual void SetName(const char* name);
  virtual void SetDescription(const char* description);

private:
  char* m_pcName = nullptr;
  char* m_pcDescription = nullptr;
};
