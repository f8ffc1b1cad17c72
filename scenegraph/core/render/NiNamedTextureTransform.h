// Shared texture transforms: 4 x 4 matrices registered under an interned name, which texture
// stages hold by reference and anyone may update in place. One process-wide table, locked.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiNamedTextureTransform : public NiRefObject {
public:
  const NiInternedString& GetName() const { return m_kName; }
  // Row-major, translation in the fourth row; identity when made.
  const float (&GetMatrix() const)[4][4] { return m_afMatrix; }
  void SetMatrix(const float (&matrix)[4][4]);

  // The transform of a name, made (identity) when absent; null for an empty name.
  static NiNamedTextureTransform* Register(const NiInternedString& name);
  // The transform of a name, or null.
  static NiNamedTextureTransform* Find(const NiInternedString& name);
  // The table lets go of the name (holders keep their transform).
  static void Remove(const NiInternedString& name);
  // Empties the table (at the engine's shut-down).
  static void RemoveAll();

private:
  explicit NiNamedTextureTransform(const NiInternedString& name);

  NiInternedString m_kName;
  float m_afMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

using NiNamedTextureTransformPtr = NiPointer<NiNamedTextureTransform>;
