// Base of the render-state properties and the per-subtree set of current properties.
// The concrete property classes derive from NiProperty and install their defaults.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObjectNET.h"

class NiProperty : public NiObjectNET {
  NiDeclareRTTI
public:
  enum Type : int32_t {
    ALPHA = 0,
    DITHER = 1,
    FOG = 2,
    MATERIAL = 3,
    REND_SPEC = 4,
    SHADE = 5,
    SPECULAR = 6,
    STENCIL = 7,
    TEXTURING = 8,
    VERTEX_COLOR = 9,
    WIREFRAME = 10,
    ZBUFFER = 11,
    MAX_TYPES = 12,
  };

  virtual int32_t GetType() const = 0;
  // Update of every controller of the chain, in chain order.
  virtual void Update(float time);
};

using NiPropertyPtr = NiPointer<NiProperty>;

// One property per type code. A new state holds the default of every type.
class NiPropertyState : public NiRefObject {
public:
  NiPropertyState();
  NiPropertyState(const NiPropertyState& other);
  NiPropertyState& operator=(const NiPropertyState&) = delete;
  ~NiPropertyState() override;

  NiProperty* GetProperty(int32_t type) const {
    return type >= 0 && type < NiProperty::MAX_TYPES ? m_aspProps[type].Get() : nullptr;
  }
  // Stores the property in the slot of its type code (null and unknown codes are ignored).
  void SetProperty(NiProperty* property);
  // Every slot back to the defaults.
  void Reset();
  // Every slot empty.
  void Clear();

  // Process-wide default of a type, taken by new states (null clears it).
  static void SetDefaultProperty(int32_t type, NiProperty* property);
  static NiProperty* GetDefaultProperty(int32_t type);
  static void ReleaseDefaultProperties();

private:
  NiPropertyPtr m_aspProps[NiProperty::MAX_TYPES];
};

using NiPropertyStatePtr = NiPointer<NiPropertyState>;
