/*
 * Holds a list of named constant entries and, when SetShaderConstants runs, turns each usable one
 * into a value and hands it to a shader program. The top four bits of an entry's flags give its
 * kind, which decides both how AddEntry builds it and which setter evaluates it. Values are
 * widened to whole registers in file-level scratch blocks shared by every map, so a value must be
 * uploaded before the next one is built, and maps must not run on two threads at once. Operator
 * entries name their two operands by slot index, which is why removal empties a slot instead of
 * closing the gap.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"

#include <d3dx9.h>

#include <cstring>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"
#include "scenegraph/material/NiShaderConstantNames.h"

namespace {

using Entry = NiShaderConstantMapEntry;

// The flags word has the mapping kind in bits 28 to 31, an object type in bits 8 to 15 (object
// entries) and the attribute type in bits 0 to 7. Kind 2 with type 5, for example, is 0x20000005.
constexpr uint32_t kScmKindMask = 0xF0000000;
constexpr uint32_t kScmKindShift = 28;
constexpr uint32_t kScmTypeMask = 0xFF;

// Fixed data of the two Taylor-series constants; entries point at it.
const float kScmTaylorSin[4] = {1.0f, -0.16161616f, 0.0083333f, -0.00019841f};
const float kScmTaylorCos[4] = {-0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f};

// The value scratch shared by every map: a vector, an int vector, a bool, a matrix, and one
// vector and matrix per operand of an operator entry with the operator's results. Every value
// handed to a program lies in a block of four registers, so a program that reads a matrix
// where the map built a vector (an entry's type against its data) stays inside the scratch.
constexpr uint32_t kScmBlockFloats = 16;
alignas(16) float g_scmVector[kScmBlockFloats];
alignas(16) int32_t g_scmIntVector[kScmBlockFloats];
alignas(16) int32_t g_scmBool[kScmBlockFloats];
alignas(16) float g_scmMatrix[kScmBlockFloats];
// Each operand has its own vector and matrix slot, so loading the second operand of an operator
// entry does not overwrite the first.
alignas(16) float g_scmOperandVector[2][4];
alignas(16) D3DXMATRIX g_scmOperandMatrix[2];
alignas(16) float g_scmResultVector[kScmBlockFloats];
alignas(16) D3DXMATRIX g_scmResultMatrix;

// Copies the bytes instead of casting the pointer: the data is untyped, and memcpy asks for no
// alignment and breaks no aliasing rule. The index counts floats, not bytes, and the caller must
// have checked the size.
float ScmFloatAt(const void* data, uint32_t index) {
  float f;
  std::memcpy(&f, static_cast<const uint8_t*>(data) + size_t(index) * 4, 4);
  return f;
}

int32_t ScmIntAt(const void* data, uint32_t index) {
  int32_t i;
  std::memcpy(&i, static_cast<const uint8_t*>(data) + size_t(index) * 4, 4);
  return i;
}

// Rows of four from floats of rowLength per row (three or four); the w of a three-float row is
// 0; rows past rows are zero.
void ScmMatrixRows(float* matrix, const void* data, uint32_t rows, uint32_t rowLength, bool zeroRest) {
  // With rows 3 and rowLength 3, row 1 takes floats 3, 4 and 5 and gets w = 0.
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < 4; ++c) matrix[r * 4 + c] = c < rowLength ? ScmFloatAt(data, r * rowLength + c) : 0.0f;
  }
  // The clearing happens only with zeroRest set; without it the remaining rows keep what the
  // target held before. For three rows it clears the four floats from index 12 on.
  if (zeroRest) std::memset(matrix + rows * 4, 0, (4 - rows) * 4 * sizeof(float));
}

// The value of an entry's own data, built in the shared scratch (four or sixteen floats are
// handed over as stored): null when it holds none (no data, stride 0, an element count of no
// shape, or fewer bytes than the shape reads).
const void* ScmValueFromOwnData(const Entry* entry) {
  const void* data = entry->GetDataSource();
  const uint32_t size = entry->GetDataSize();
  const uint32_t stride = entry->GetDataStride();
  if (!data || stride == 0) return nullptr;
  // The shape comes from the element count, not from the attribute type: 12 bytes at stride 4 are
  // three elements and give a vector. The stride therefore has to be the size of one component; 16
  // bytes at stride 16 count as one element and give only the first float.
  const uint32_t n = size / stride;
  const uint32_t type = entry->GetAttributeType();
  const bool integer = type == Entry::SCAT_UNSIGNEDINT;
  switch (n) {
    case 1:
      // A bool is a single byte, so it is handled before the four-byte check. A count of one with
      // a non-zero stride already proves that one byte is there.
      if (type == Entry::SCAT_BOOL) {
        g_scmBool[0] = *static_cast<const uint8_t*>(data);
        return g_scmBool;
      }
      if (size < 4) return nullptr;
      if (integer) {
        // The scalar is repeated in all four components, so the shader finds it in whichever one
        // it reads.
        for (uint32_t i = 0; i < 4; ++i) g_scmIntVector[i] = ScmIntAt(data, 0);
        return g_scmIntVector;
      }
      for (uint32_t i = 0; i < 4; ++i) g_scmVector[i] = ScmFloatAt(data, 0);
      return g_scmVector;
    case 2:
    case 3:
    case 4: {
      // The count alone does not prove the size: 3 bytes at stride 1 also give n = 3, while the
      // reads below need 12 bytes.
      if (size < n * 4) return nullptr;
      // This returns the entry's own pointer and not scratch, a difference ScmUpload tests for
      // when it picks the register count.
      if (n == 4) return data;  // as stored
      // Source index for each output component, by row n - 2. Two floats (0.5, 2) become (0.5, 2,
      // 0.5, 2); for three floats the loops put 1 in w before index 3 would be read, so nothing
      // past the data is touched.
      static const uint32_t kPick[3][4] = {{0, 1, 0, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}};
      const uint32_t* pick = kPick[n - 2];
      if (integer) {
        for (uint32_t i = 0; i < 4; ++i) g_scmIntVector[i] = (n == 3 && i == 3) ? 1 : ScmIntAt(data, pick[i]);
        return g_scmIntVector;
      }
      for (uint32_t i = 0; i < 4; ++i) g_scmVector[i] = (n == 3 && i == 3) ? 1.0f : ScmFloatAt(data, pick[i]);
      return g_scmVector;
    }
    // Eight floats are two full rows. The other two rows are zeroed, so a four-register upload
    // carries nothing over from an earlier matrix.
    case 8:
      if (size < 32) return nullptr;
      ScmMatrixRows(g_scmMatrix, data, 2, 4, true);
      return g_scmMatrix;
    case 9:
      if (size < 36) return nullptr;
      ScmMatrixRows(g_scmMatrix, data, 3, 3, true);
      return g_scmMatrix;
    case 12:
      if (size < 48) return nullptr;
      ScmMatrixRows(g_scmMatrix, data, 3, 4, true);
      return g_scmMatrix;
    case 16:
      return size < 64 ? nullptr : data;  // as stored
    default:
      return nullptr;
  }
}

// Bytes a value of the type reads from a global entry's data; 0 for types without a value.
uint32_t ScmGlobalValueBytes(uint32_t type) {
  // SetGlobalConstant checks the data against these sizes before it reads, so each size must cover
  // what is read there for the type: Matrix3 reads nine floats, hence 36. A new type needs an
  // entry here and a case there.
  switch (type) {
    case Entry::SCAT_BOOL: return 1;
    case Entry::SCAT_UNSIGNEDINT:
    case Entry::SCAT_FLOAT: return 4;
    case Entry::SCAT_POINT2: return 8;
    case Entry::SCAT_POINT3: return 12;
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR: return 16;
    case Entry::SCAT_MATRIX3: return 36;
    case Entry::SCAT_MATRIX4: return 64;
    default: return 0;
  }
}

// The two failures lead to different results in SetAttributeConstant: after a wrong class the
// entry's default value is tried, while a missing type ends at once as an invalid mapping.
enum ScmExtraRead { kScmExtraValue, kScmExtraWrongClass, kScmExtraNoType };

// The value of an attribute's extra data by type, in the scalar and vector scratch or the matrix
// scratch, or the extra data's own four or sixteen floats. Extra data of a class the type does not read, or too short an array, is
// wrong-class; a type without a value from extra data is no-type.
ScmExtraRead ScmValueFromExtra(NiExtraData* extra, uint32_t type, const void*& value) {
  // The value pointer is written only when kScmExtraValue is returned. SetAttributeConstant relies
  // on this: it starts with null and takes a pointer that is still null as the sign to use the
  // default.
  switch (type) {
    case Entry::SCAT_BOOL: {
      auto* b = NiDynamicCast<NiBooleanExtraData>(extra);
      if (!b) return kScmExtraWrongClass;
      g_scmBool[0] = b->GetValue() ? 1 : 0;
      value = g_scmBool;
      return kScmExtraValue;
    }
    case Entry::SCAT_UNSIGNEDINT: {
      auto* i = NiDynamicCast<NiIntegerExtraData>(extra);
      if (!i) return kScmExtraWrongClass;
      for (uint32_t k = 0; k < 4; ++k) g_scmIntVector[k] = i->GetValue();
      value = g_scmIntVector;
      return kScmExtraValue;
    }
    case Entry::SCAT_FLOAT: {
      auto* f = NiDynamicCast<NiFloatExtraData>(extra);
      if (!f) return kScmExtraWrongClass;
      for (uint32_t k = 0; k < 4; ++k) g_scmVector[k] = f->GetValue();
      value = g_scmVector;
      return kScmExtraValue;
    }
    case Entry::SCAT_POINT2:
    case Entry::SCAT_POINT3:
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR: {
      // A float array long enough (not for a colour type), or for four floats a colour.
      const uint32_t need = type == Entry::SCAT_POINT2 ? 2 : type == Entry::SCAT_POINT3 ? 3 : 4;
      const float* a = nullptr;
      // A colour type leaves floats null and so reads only NiColorExtraData, while Point4 accepts
      // either class. A float array that is too short does not go on to the colour test; it ends
      // as wrong-class.
      auto* floats = type == Entry::SCAT_COLOR ? nullptr : NiDynamicCast<NiFloatsExtraData>(extra);
      if (floats) {
        if (floats->GetArray() && floats->GetSize() >= need) a = floats->GetArray();
      } else if (need == 4) {
        if (auto* color = NiDynamicCast<NiColorExtraData>(extra)) a = color->GetValue();
      }
      if (!a) return kScmExtraWrongClass;
      if (need == 4) {
        // The pointer leads into the extra data itself, so it holds only as long as that object
        // and its array do.
        value = a;  // as stored
        return kScmExtraValue;
      }
      g_scmVector[0] = a[0];
      g_scmVector[1] = a[1];
      // Widens to a full register the way ScmValueFromOwnData does: a point (3, 4) becomes (3, 4,
      // 3, 4), and a point (3, 4, 5) becomes (3, 4, 5, 1).
      g_scmVector[2] = need == 2 ? a[0] : a[2];
      g_scmVector[3] = need == 2 ? a[1] : need == 3 ? 1.0f : a[3];
      value = g_scmVector;
      return kScmExtraValue;
    }
    case Entry::SCAT_MATRIX3:
    case Entry::SCAT_MATRIX4: {
      auto* floats = NiDynamicCast<NiFloatsExtraData>(extra);
      const uint32_t need = type == Entry::SCAT_MATRIX3 ? 9 : 16;
      if (!floats || !floats->GetArray() || floats->GetSize() < need) return kScmExtraWrongClass;
      if (need == 16) {
        value = floats->GetArray();  // as stored
        return kScmExtraValue;
      }
      // Only the first three rows are written. SetAttributeConstant passes three registers as the
      // hint for this type, and ScmOperandFromExtra overwrites the fourth row in its copy.
      ScmMatrixRows(g_scmMatrix, floats->GetArray(), 3, 3, false);
      value = g_scmMatrix;
      return kScmExtraValue;
    }
    default:
      return kScmExtraNoType;
  }
}

// Types whose value size a program knows: scalars and vectors one register, matrices four.
bool ScmProgramBoundsType(uint32_t type) {
  switch (type) {
    case Entry::SCAT_BOOL:
    case Entry::SCAT_UNSIGNEDINT:
    case Entry::SCAT_FLOAT:
    case Entry::SCAT_POINT2:
    case Entry::SCAT_POINT3:
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR:
    case Entry::SCAT_MATRIX3:
    case Entry::SCAT_MATRIX4:
    case Entry::SCAT_MATRIX3X4: return true;
    default: return false;
  }
}

// Hands a value to the program. For a type whose size the program does not know, a scratch
// value goes with its own register count (a matrix four, else one), never the entry's; the
// program bounds the entry's own data by its size.
bool ScmUpload(NiD3DShaderProgram* program, Entry* entry, const void* value, uint32_t hint) {
  // Without a program the upload fails, which the setters turn into RESULT_SET_FAILED.
  if (!program) return false;
  // This concerns types such as undefined, which a constant entry keeps when neither its flags nor
  // its data size gave it one. One float then sits in the vector scratch and goes as one register;
  // nine floats sit in the matrix scratch and go as four. The block is recognised by its address,
  // so a new matrix scratch block must be added to this test.
  if (!ScmProgramBoundsType(entry->GetAttributeType()) && value != entry->GetDataSource()) {
    hint = (value == g_scmMatrix || value == &g_scmResultMatrix._11) ? 4 : 1;
  }
  return program->SetShaderConstant(entry, value, hint);
}

enum ScmOperandClass { kScmScalar, kScmVector, kScmMatrix, kScmUnsupported };

// Sorts types for operator arithmetic. Bool, Point2, Point3 and Matrix3 are unsupported here, so
// OperatorConstant fails for them even though the operand loaders can copy them.
ScmOperandClass ScmClassOf(uint32_t type) {
  switch (type) {
    case Entry::SCAT_UNSIGNEDINT:
    case Entry::SCAT_FLOAT: return kScmScalar;
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR: return kScmVector;
    case Entry::SCAT_MATRIX4: return kScmMatrix;
    default: return kScmUnsupported;
  }
}

// An operand's own data (constant and global entries) copied by type into its slots; slots
// are left as they were for other types or too little data.
void ScmOperandFromOwnData(const Entry* entry, uint32_t type, float* vector, float* matrix) {
  const void* data = entry->GetDataSource();
  const uint32_t size = entry->GetDataSize();
  if (!data) return;
  switch (type) {
    case Entry::SCAT_UNSIGNEDINT:
    case Entry::SCAT_FLOAT:
      // A scalar fills component 0 only, the one the multiply and divide branches read as vb[0].
      if (size >= 4) std::memcpy(vector, data, 4);
      break;
    case Entry::SCAT_POINT2:
    case Entry::SCAT_POINT3:
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR: {
      const uint32_t count = type == Entry::SCAT_POINT2 ? 2 : type == Entry::SCAT_POINT3 ? 3 : 4;
      if (size >= count * 4) std::memcpy(vector, data, count * 4);
      break;
    }
    case Entry::SCAT_MATRIX3:
      if (size >= 36) {
        // The row (0, 0, 0, 1) completes the 3 x 3 part to a full 4 x 4 matrix without
        // translation.
        ScmMatrixRows(matrix, data, 3, 3, false);
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        matrix[15] = 1.0f;
      }
      break;
    case Entry::SCAT_MATRIX4:
      if (size >= 64) std::memcpy(matrix, data, 64);
      break;
    default:
      break;
  }
}

// An attribute operand from the object's extra data by key, as an attribute constant reads it
// (an unsigned int as a float, a 3 x 3 matrix with the last row (0, 0, 0, 1)); slots are left
// as they were without geometry or readable extra data.
void ScmOperandFromExtra(const Entry* entry, NiGeometry* geometry, uint32_t type, float* vector, float* matrix) {
  if (!geometry) return;
  NiExtraData* extra = geometry->GetExtraData(entry->GetKey());
  if (!extra) return;
  // Handled ahead of ScmValueFromExtra, which would hand back integer bits. The operator
  // arithmetic works on floats, so 3 has to arrive as 3.0f.
  if (type == Entry::SCAT_UNSIGNEDINT) {
    auto* i = NiDynamicCast<NiIntegerExtraData>(extra);
    if (i) vector[0] = float(uint32_t(i->GetValue()));
    return;
  }
  const void* value = nullptr;
  if (ScmValueFromExtra(extra, type, value) != kScmExtraValue) return;
  if (type == Entry::SCAT_MATRIX3 || type == Entry::SCAT_MATRIX4) {
    // Sixteen floats can be read for both types: Matrix3 comes from the sixteen-float scratch, and
    // Matrix4 from an array already checked to hold at least sixteen.
    std::memcpy(matrix, value, 16 * sizeof(float));
    if (type == Entry::SCAT_MATRIX3) {
      matrix[12] = matrix[13] = matrix[14] = 0.0f;
      matrix[15] = 1.0f;
    }
  } else if (type == Entry::SCAT_BOOL) {
    std::memcpy(vector, value, 4);
  } else {
    std::memcpy(vector, value, 4 * sizeof(float));
  }
}

void ScmReportFailure(uint32_t code, const Entry* entry) {
  // A null key would be undefined behaviour for %s, so an empty text stands in for it.
  const char* key = entry->GetKey().c_str() ? entry->GetKey().c_str() : "";
  switch (code) {
    case NiShaderConstantMapBase::RESULT_ENTRY_NOT_FOUND:
      NiDebugMessage("NiD3DShaderConstantMap::SetShaderConstants - Constant %s has unknown entry 0x%8x\n", key,
                     entry->GetInternal());
      break;
    case NiShaderConstantMapBase::RESULT_INVALID_MAPPING:
      NiDebugMessage("NiD3DShaderConstantMap::SetShaderConstants - Constant %s has invalid mapping 0x%8x\n", key,
                     entry->GetFlags() & kScmKindMask);
      break;
    case NiShaderConstantMapBase::RESULT_SET_FAILED:
      NiDebugMessage("NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set\n", key);
      break;
    // Nothing is printed for this code, but SetShaderConstants still counts the entry as failed.
    case NiShaderConstantMapBase::RESULT_NO_EFFECT:
      break;
    default:
      NiDebugMessage("NiD3DShaderConstantMap::SetShaderConstants - Constant %s failed to be set with unknown error\n",
                     key);
      break;
  }
}

}  // namespace

// ---- construction

NiD3DShaderConstantMap::NiD3DShaderConstantMap(NiDX9Renderer* renderer, uint32_t programKind)
    : NiShaderConstantMapBase(programKind) {
  // Without a renderer the map has no device and no state cache, but entries can still be added to
  // it.
  if (!renderer) return;
  m_pkD3DDevice = renderer->GetD3DDevice();
  // The map holds its own reference to the device, which the destructor releases. The renderer and
  // its state cache are kept as plain pointers and have to outlive their use here.
  if (m_pkD3DDevice) m_pkD3DDevice->AddRef();
  m_pkD3DRenderer = renderer;
  m_pkRenderState = renderer->GetRenderState();
}

// Registrations with the shader factory are given back first, while the entries and their keys
// still exist. RemoveAll drops the entries only after that.
NiD3DShaderConstantMap::~NiD3DShaderConstantMap() {
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    Entry* entry = m_kEntries.GetAt(i);
    if (entry && entry->IsGlobalRegistered()) {
      NiShaderFactory::ReleaseGlobalConstant(entry->GetKey());
      // Clearing the flag ties each registration to one release, even if another holder keeps the
      // entry alive.
      entry->SetGlobalRegistered(false);
    }
  }
  m_kEntries.RemoveAll();
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
  NiMemFree(m_pfScratch);
}

// ---- adding and removing

namespace {

// Returns a smart pointer, so an Add method that gives up before the insertion drops the entry
// without any clean-up of its own. The key and the variable name are set only when given.
NiShaderConstantMapEntryPtr ScmNewEntry(const char* key, uint32_t extra, int32_t shaderRegister,
                                        const char* variableName) {
  NiShaderConstantMapEntryPtr entry = new Entry;
  if (key) entry->SetKey(key);
  entry->SetExtra(extra);
  entry->SetShaderRegister(shaderRegister);
  if (variableName && *variableName) entry->SetVariableName(variableName);
  return entry;
}

}  // namespace

// Picks the Add method by the kind in the flags and keeps the outcome in m_uiLastResult. Data,
// size and stride matter only to constant, attribute and global entries; a defined entry takes its
// type from its name, and an operator entry works from extra.
uint32_t NiD3DShaderConstantMap::AddEntry(const char* key, uint32_t flags, uint32_t extra, int32_t shaderRegister,
                                          uint32_t registerCount, const char* variableName, uint32_t dataSize,
                                          uint32_t dataStride, const void* data, bool copyData) {
  m_uiLastResult = RESULT_OK;
  Entry* existing = GetEntry(key);
  // The comparison is with the stored extra and flags of the first entry found under the key. If
  // either differs, a second entry goes in under the same key, and lookups by key go on finding
  // the one in the lower slot.
  if (existing && existing->GetExtra() == extra && existing->GetFlags() == flags) {
    m_uiLastResult = RESULT_DUPLICATE_ENTRY;
    return m_uiLastResult;
  }
  uint32_t result;
  switch (flags >> kScmKindShift) {
    case Entry::SCM_CONSTANT:
      result = AddConstantEntry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride,
                                data, copyData);
      break;
    case Entry::SCM_DEFINED:
      result = AddDefinedEntry(key, extra, shaderRegister, variableName);
      break;
    case Entry::SCM_ATTRIBUTE:
      result = AddAttributeEntry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride,
                                 data, copyData);
      break;
    case Entry::SCM_GLOBAL:
      result = AddGlobalEntry(key, flags, extra, shaderRegister, registerCount, variableName, dataSize, dataStride,
                              data, copyData);
      break;
    case Entry::SCM_OPERATOR:
      result = AddOperatorEntry(key, flags, extra, shaderRegister, registerCount, variableName);
      break;
    case Entry::SCM_OBJECT:
      // The object type is the second byte of the flags: 0x0300 in the low half gives type 3.
      result = AddObjectEntry(key, shaderRegister, variableName, extra, (flags >> 8) & 0xFF);
      break;
    default:
      result = RESULT_INVALID_MAPPING;
      break;
  }
  m_uiLastResult = result;
  return result;
}

// The flags start with the kind alone; the name table supplies type and register count. Set-up
// runs before the insertion, so an unknown name leaves no entry behind.
uint32_t NiD3DShaderConstantMap::AddDefinedEntry(const char* key, uint32_t extra, int32_t shaderRegister,
                                                 const char* variableName) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  entry->SetFlags(Entry::SCM_DEFINED << kScmKindShift);
  const uint32_t setup = SetupDefinedEntry(entry);
  if (setup != RESULT_OK) return setup;
  return InsertEntry(entry);
}

// The data is only a default, used when the object has no readable extra data under the key. It
// may be null, and then no copy is asked for.
uint32_t NiD3DShaderConstantMap::AddAttributeEntry(const char* key, uint32_t flags, uint32_t extra,
                                                   int32_t shaderRegister, uint32_t registerCount,
                                                   const char* variableName, uint32_t dataSize, uint32_t dataStride,
                                                   const void* data, bool copyData) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  // The caller's kind bits are replaced, so the entry gets the right kind even when this method is
  // called directly and not through AddEntry.
  entry->SetFlags((flags & ~kScmKindMask) | (Entry::SCM_ATTRIBUTE << kScmKindShift));
  entry->SetRegisterCount(registerCount);
  // Without a default the stride is still kept: an array attribute reads its elements by it.
  if (!entry->SetData(dataSize, dataStride, data, data && copyData)) return RESULT_NOT_STORED;
  return InsertEntry(entry);
}

uint32_t NiD3DShaderConstantMap::AddConstantEntry(const char* key, uint32_t flags, uint32_t extra,
                                                  int32_t shaderRegister, uint32_t registerCount,
                                                  const char* variableName, uint32_t dataSize, uint32_t dataStride,
                                                  const void* data, bool copyData) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  uint32_t implied = 0;
  // Derives the type from the byte size: 12 bytes make a Point3. 32 and 48 bytes count as Matrix4
  // because ScmValueFromOwnData fills them up to four rows. For other sizes, such as 4, the type
  // in the caller's flags stands alone.
  switch (dataSize) {
    case 8: implied = Entry::SCAT_POINT2; break;
    case 12: implied = Entry::SCAT_POINT3; break;
    case 16: implied = Entry::SCAT_POINT4; break;
    case 32:
    case 48:
    case 64: implied = Entry::SCAT_MATRIX4; break;
    case 36: implied = Entry::SCAT_MATRIX3; break;
    default: break;
  }
  // The implied type is OR-ed into the flags, so the caller's type bits must be zero or name the
  // same type; two different types would merge into a third value.
  entry->SetFlags((flags & ~kScmKindMask) | (Entry::SCM_CONSTANT << kScmKindShift) | implied);
  entry->SetRegisterCount(registerCount);
  if (!entry->SetData(dataSize, dataStride, data, copyData)) return RESULT_NOT_STORED;
  return InsertEntry(entry);
}

uint32_t NiD3DShaderConstantMap::AddGlobalEntry(const char* key, uint32_t flags, uint32_t extra,
                                                int32_t shaderRegister, uint32_t registerCount,
                                                const char* variableName, uint32_t dataSize, uint32_t dataStride,
                                                const void* data, bool copyData) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  entry->SetFlags((flags & ~kScmKindMask) | (Entry::SCM_GLOBAL << kScmKindShift));
  entry->SetRegisterCount(registerCount);
  if (!entry->SetData(dataSize, dataStride, data, copyData)) return RESULT_NOT_STORED;
  // Inserted before it is registered, so a failed insertion leaves no registration that nobody
  // would release.
  const uint32_t result = InsertEntry(entry);
  if (result != RESULT_OK) return result;
  // Only a registration that was made is released later.
  entry->SetGlobalRegistered(
      NiShaderFactory::RegisterGlobalConstant(entry->GetKey(), entry->GetAttributeType(), dataSize, data));
  return result;
}

// The entry has no data of its own. Extra packs the two operand slots, the operation and the
// inverse and transpose bits, and they are looked at only when the constant is set, so the
// operands may be added later.
uint32_t NiD3DShaderConstantMap::AddOperatorEntry(const char* key, uint32_t flags, uint32_t extra,
                                                  int32_t shaderRegister, uint32_t registerCount,
                                                  const char* variableName) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  entry->SetFlags((flags & ~kScmKindMask) | (Entry::SCM_OPERATOR << kScmKindShift));
  entry->SetRegisterCount(registerCount);
  return InsertEntry(entry);
}

uint32_t NiD3DShaderConstantMap::AddObjectEntry(const char* key, int32_t shaderRegister, const char* variableName,
                                                uint32_t extra, uint32_t objectType) {
  NiShaderConstantMapEntryPtr entry = ScmNewEntry(key, extra, shaderRegister, variableName);
  // The object type is cut to eight bits so it cannot spill into the kind. SetupObjectEntry later
  // rewrites only the lowest byte, which leaves these bits alone.
  entry->SetFlags((Entry::SCM_OBJECT << kScmKindShift) | ((objectType & 0xFF) << 8));
  const uint32_t setup = SetupObjectEntry(entry);
  if (setup != RESULT_OK) return setup;
  return InsertEntry(entry);
}

// Takes the first empty slot, so slot order need not be the order of adding. If slot 1 of three is
// removed, the next entry lands in slot 1, and an operator entry that names slot 1 then reads the
// new one.
uint32_t NiD3DShaderConstantMap::InsertEntry(NiShaderConstantMapEntry* entry) {
  if (!entry || m_kEntries.AddFirstEmpty(entry) == NI_ARRAY_INVALID_INDEX) {
    m_uiLastResult = RESULT_NOT_STORED;
    return RESULT_NOT_STORED;
  }
  return RESULT_OK;
}

// Removes the first entry under the key; a second one with the same key stays and is found from
// then on.
uint32_t NiD3DShaderConstantMap::RemoveEntry(const char* key) {
  const uint32_t index = GetEntryIndex(key);
  if (index == INVALID_INDEX) {
    m_uiLastResult = RESULT_ENTRY_NOT_FOUND;
    return m_uiLastResult;
  }
  Entry* entry = m_kEntries.GetAt(index);
  if (entry->IsGlobalRegistered()) {
    NiShaderFactory::ReleaseGlobalConstant(entry->GetKey());
    entry->SetGlobalRegistered(false);
  }
  // The slot is emptied and the later entries stay where they are, because operator entries refer
  // to them by index.
  m_kEntries.SetAt(index, nullptr);
  m_uiLastResult = RESULT_OK;
  return m_uiLastResult;
}

NiShaderConstantMapEntry* NiD3DShaderConstantMap::GetEntry(const char* key) {
  return GetEntryAtIndex(GetEntryIndex(key));
}

NiShaderConstantMapEntry* NiD3DShaderConstantMap::GetEntryAtIndex(uint32_t index) {
  // Gives null for an empty slot as well as for an index past the end. GetEntry passes the index
  // of a failed lookup straight in and relies on this test.
  return index < m_kEntries.GetSize() ? static_cast<Entry*>(m_kEntries.GetBase()[index]) : nullptr;
}

// A linear search that ignores case and returns the lowest matching slot. A null key matches
// nothing.
uint32_t NiD3DShaderConstantMap::GetEntryIndex(const char* key) {
  if (!key) return INVALID_INDEX;
  const NiShaderConstantMapEntryPtr* entries = m_kEntries.GetBase();
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    const Entry* entry = entries[i];
    if (entry && entry->GetKey().EqualsTextNoCase(key)) return i;
  }
  return INVALID_INDEX;
}

// ---- set-up of defined and object entries

uint32_t NiD3DShaderConstantMap::SetupDefinedEntry(NiShaderConstantMapEntry* entry) {
  // LookupPredefined fills in the id and the count, and the count then goes into the choice of
  // type as well as into the register count.
  uint32_t id = 0;
  uint32_t count = 4;
  if (!entry || !NiShaderConstantNames::LookupPredefined(entry->GetKey().c_str(), id, count)) {
    return RESULT_INVALID_MAPPING;
  }
  if (id == NiShaderConstantNames::PD_INVALID) return RESULT_INVALID_MAPPING;
  const uint32_t type = uint32_t(NiShaderConstantNames::GetPredefinedType(id, count));
  entry->SetFlags((entry->GetFlags() & ~kScmTypeMask) | (type & kScmTypeMask));
  // The upper half of extra is the number of bones. With extra 0x00140000 that is 20 bones, so a
  // three-row bone matrix array takes 60 registers and a four-row one takes 80.
  const uint32_t bones = entry->GetExtra() >> 16;
  // The id range decides the register count; an id outside the ranges and the bone matrices tested
  // here leaves the entry's count as it was. A change to the id numbering has to be carried over
  // to these bounds.
  if ((id >= 1 && id <= 24) || (id >= 37 && id <= 68)) {
    entry->SetRegisterCount(count);
  } else if (id >= 25 && id <= 32) {
    entry->SetRegisterCount(4);
  } else if (id == NiShaderConstantNames::PD_BONE_MATRIX3 || id == NiShaderConstantNames::PD_SKIN_BONE_MATRIX3) {
    entry->SetRegisterCount(3 * bones);
  } else if (id == NiShaderConstantNames::PD_BONE_MATRIX4 || id == NiShaderConstantNames::PD_SKIN_BONE_MATRIX4) {
    entry->SetRegisterCount(4 * bones);
  }
  entry->SetInternal(id);
  // The entry points at the table without copying it, which works because the table has static
  // storage and outlives every entry.
  if (id == NiShaderConstantNames::PD_TAYLOR_SIN) entry->SetData(16, 16, kScmTaylorSin, false);
  if (id == NiShaderConstantNames::PD_TAYLOR_COS) entry->SetData(16, 16, kScmTaylorCos, false);
  return RESULT_OK;
}

uint32_t NiD3DShaderConstantMap::SetupObjectEntry(NiShaderConstantMapEntry* entry) {
  uint32_t id = 0;
  if (!entry || !NiShaderConstantNames::LookupObject(entry->GetKey().c_str(), id)) return RESULT_INVALID_MAPPING;
  const NiShaderConstantNames::ObjectShape& shape = NiShaderConstantNames::GetObjectShape(id);
  entry->SetFlags((entry->GetFlags() & ~kScmTypeMask) | (uint32_t(shape.type) & kScmTypeMask));
  // Id 0 stands for no object. AddObjectEntry drops the entry on this result, so the type bits
  // already written do no harm.
  if (id == 0) return RESULT_INVALID_MAPPING;
  entry->SetInternal(id);
  entry->SetRegisterCount(shape.registerCount);
  return RESULT_OK;
}

// ---- setting the constants

uint32_t NiD3DShaderConstantMap::SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry,
                                                    const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                                    NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                                    const NiDynamicEffectState* effects, const GeTransform& world,
                                                    const GePoint3& worldBoundCentre, uint32_t pass,
                                                    bool shaderLevel) {
  m_pkCurrentProgram = program;
  // The cache stays null without geometry or without this extra data; FindAttributeData then looks
  // each attribute up by its key.
  NiSCMExtraData* cache = nullptr;
  if (geometry && NiSCMExtraData::GetCacheName().Exists()) {
    cache = NiDynamicCast<NiSCMExtraData>(geometry->GetExtraData(NiSCMExtraData::GetCacheName()));
  }
  bool failed = false;
  const NiShaderConstantMapEntryPtr* entries = m_kEntries.GetBase();
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    Entry* entry = entries[i];
    if (!entry) continue;
    // An entry with neither a register nor a variable name has nowhere to go and is passed over
    // without an error. It can still serve as an operand, since OperatorConstant reads its slot
    // directly.
    if (entry->GetShaderRegister() == -1 && !entry->GetVariableName().GetLength()) continue;
    uint32_t code;
    switch (entry->GetMappingKind()) {
      case Entry::SCM_CONSTANT:
        code = SetConstantConstant(program, entry, pass);
        break;
      case Entry::SCM_DEFINED:
        code = SetDefinedConstant(program, entry, geometry, skin, partition, buffer, properties, effects, world,
                                  worldBoundCentre, pass);
        break;
      case Entry::SCM_ATTRIBUTE:
        code = SetAttributeConstant(program, entry, geometry, pass, shaderLevel, cache);
        break;
      case Entry::SCM_GLOBAL:
        code = SetGlobalConstant(program, entry, pass);
        break;
      case Entry::SCM_OPERATOR:
        code = OperatorConstant(program, entry, geometry, skin, partition, buffer, properties, effects, world,
                                worldBoundCentre, pass);
        break;
      case Entry::SCM_OBJECT:
        code = SetObjectConstant(program, entry, geometry, skin, partition, buffer, properties, effects, world,
                                 worldBoundCentre, pass);
        break;
      default:
        code = RESULT_INVALID_MAPPING;
        break;
    }
    // A failure is reported and remembered, but the walk goes on, so one bad entry does not keep
    // the others from being set. The caller learns only that something failed, not which entry.
    if (code != RESULT_OK) {
      failed = true;
      ScmReportFailure(code, entry);
    }
  }
  return failed ? RESULT_FAILED : RESULT_OK;
}

// The predefined and object evaluations live in NiD3DShaderConstantValues.cpp.

uint32_t NiD3DShaderConstantMap::SetConstantConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                     uint32_t) {
  // Arrays are split off first because ScmValueFromOwnData knows only single values of up to
  // sixteen floats.
  if (entry->GetAttributeType() == Entry::SCAT_ARRAY) {
    return SetArrayConstant(program, entry, entry->GetDataSource(), entry->GetDataSize());
  }
  const void* value = ScmValueFromOwnData(entry);
  if (!value) return RESULT_FAILED;
  return ScmUpload(program, entry, value, 0) ? RESULT_OK : RESULT_SET_FAILED;
}

// The type decides the shape here, unlike a constant entry, where size and stride do. The stride
// matters only for arrays.
uint32_t NiD3DShaderConstantMap::SetGlobalConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                   uint32_t) {
  const uint32_t type = entry->GetAttributeType();
  const void* data = entry->GetDataSource();
  if (type == Entry::SCAT_ARRAY) return SetArrayConstant(program, entry, data, entry->GetDataSize());
  const uint32_t need = ScmGlobalValueBytes(type);
  // A type without a size in the table sets nothing and counts as success.
  if (need == 0) return RESULT_OK;
  if (!data || entry->GetDataSize() < need) return RESULT_FAILED;
  const void* value;
  switch (type) {
    case Entry::SCAT_BOOL:
      g_scmBool[0] = *static_cast<const uint8_t*>(data);
      value = g_scmBool;
      break;
    case Entry::SCAT_UNSIGNEDINT:
      for (uint32_t i = 0; i < 4; ++i) g_scmIntVector[i] = ScmIntAt(data, 0);
      value = g_scmIntVector;
      break;
    case Entry::SCAT_FLOAT:
      for (uint32_t i = 0; i < 4; ++i) g_scmVector[i] = ScmFloatAt(data, 0);
      value = g_scmVector;
      break;
    case Entry::SCAT_POINT2:
      // The index i & 1 runs 0, 1, 0, 1, which repeats the point as (x, y, x, y).
      for (uint32_t i = 0; i < 4; ++i) g_scmVector[i] = ScmFloatAt(data, i & 1);
      value = g_scmVector;
      break;
    case Entry::SCAT_POINT3:
      for (uint32_t i = 0; i < 3; ++i) g_scmVector[i] = ScmFloatAt(data, i);
      g_scmVector[3] = 1.0f;
      value = g_scmVector;
      break;
    case Entry::SCAT_MATRIX3:
      ScmMatrixRows(g_scmMatrix, data, 3, 3, false);
      value = g_scmMatrix;
      break;
    default:  // Float4, Color and Matrix4: as stored
      value = data;
      break;
  }
  return ScmUpload(program, entry, value, 0) ? RESULT_OK : RESULT_SET_FAILED;
}

NiExtraData* NiD3DShaderConstantMap::FindAttributeData(NiShaderConstantMapEntry* entry, NiGeometry* geometry,
                                                       uint32_t pass, bool shaderLevel, NiSCMExtraData* cache) {
  // The program kind is also the number of the cache list, so vertex and pixel constants of one
  // object do not share records. A kind without a list uses the plain lookup by key.
  const uint32_t list = m_uiProgramKind;
  if (!cache || list >= NiSCMExtraData::LIST_COUNT) return geometry->GetExtraData(entry->GetKey());
  const uint32_t tag =
      NiSCMExtraData::MakeTag(entry->GetShaderRegister(), shaderLevel ? NiSCMExtraData::SHADER_LEVEL_PASS : pass);
  // The records are read through a cursor. It saves the search by key as long as the attributes
  // are asked for in the same order as when the records were written, which the slot-order walk in
  // SetShaderConstants provides while the map is unchanged.
  NiSCMExtraData::Record* record = cache->GetCurrent(list);
  // The tag covers only register and pass, and two attributes can agree in both, so the name must
  // match too. On a match the cursor moves on to the record for the next attribute.
  if (record && record->tag == tag && record->extra && record->extra->GetName() == entry->GetKey()) {
    cache->Advance(list);
    return record->extra;
  }
  NiExtraData* found = geometry->GetExtraData(entry->GetKey());
  // A full list is searched past, never written.
  if (found && record) cache->WriteCurrent(list, tag, found);
  return found;
}

// The sources are tried in a fixed order: the object's extra data, then the entry's default, and
// only then is the constant reported as not found. Without geometry it fails at once, and the
// default is not used either.
uint32_t NiD3DShaderConstantMap::SetAttributeConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                      NiGeometry* geometry, uint32_t pass, bool shaderLevel,
                                                      NiSCMExtraData* cache) {
  if (!geometry) return RESULT_FAILED;
  NiExtraData* extra = FindAttributeData(entry, geometry, pass, shaderLevel, cache);
  const uint32_t type = entry->GetAttributeType();
  if (type == Entry::SCAT_ARRAY) {
    // A float or integer array; any other class counts as not found.
    if (auto* floats = NiDynamicCast<NiFloatsExtraData>(extra)) {
      // The size counts array elements of four bytes each, while SetArrayConstant expects bytes.
      return SetArrayConstant(program, entry, floats->GetArray(), floats->GetSize() * 4);
    }
    if (auto* ints = NiDynamicCast<NiIntegersExtraData>(extra)) {
      return SetArrayConstant(program, entry, ints->GetArray(), ints->GetSize() * 4);
    }
    if (!entry->GetDataSource()) return RESULT_ENTRY_NOT_FOUND;
    return SetArrayConstant(program, entry, entry->GetDataSource(), entry->GetDataSize());
  }
  const void* value = nullptr;
  if (extra) {
    const ScmExtraRead read = ScmValueFromExtra(extra, type, value);
    if (read == kScmExtraNoType) return RESULT_INVALID_MAPPING;
    // Extra data of a class the type does not read counts as not found.
  }
  // Reached without a value when the object has no such extra data or its class does not fit, for
  // example a Float attribute that finds a boolean.
  if (!value) value = ScmValueFromOwnData(entry);
  if (!value) return RESULT_ENTRY_NOT_FOUND;
  uint32_t hint;
  // The hint is the number of registers for a matrix; 0 makes no statement about scalars and
  // vectors. A type not listed is left unset and counts as success, even though a default value
  // was found for it.
  switch (type) {
    case Entry::SCAT_BOOL:
    case Entry::SCAT_UNSIGNEDINT:
    case Entry::SCAT_FLOAT:
    case Entry::SCAT_POINT2:
    case Entry::SCAT_POINT3:
    case Entry::SCAT_POINT4:
    case Entry::SCAT_COLOR: hint = 0; break;
    case Entry::SCAT_MATRIX3: hint = 3; break;
    case Entry::SCAT_MATRIX4: hint = 4; break;
    default: return RESULT_OK;
  }
  return ScmUpload(program, entry, value, hint) ? RESULT_OK : RESULT_SET_FAILED;
}

// Makes room for the given number of registers of four floats each; ten slots take 160 bytes. The
// buffer only grows, so later arrays of the same size or smaller need no allocation.
bool NiD3DShaderConstantMap::GrowScratch(uint32_t slots) {
  if (slots <= m_uiScratchSlots) return true;
  float* grown = static_cast<float*>(NiMemAlloc(size_t(slots) * 4 * sizeof(float)));
  // The old buffer is released only after the new one exists, so a failed allocation leaves the
  // map with a working scratch and a matching slot count.
  if (!grown) return false;
  std::memset(grown, 0, size_t(slots) * 4 * sizeof(float));
  if (m_pfScratch) std::memcpy(grown, m_pfScratch, size_t(m_uiScratchSlots) * 4 * sizeof(float));
  NiMemFree(m_pfScratch);
  m_pfScratch = grown;
  m_uiScratchSlots = slots;
  return true;
}

uint32_t NiD3DShaderConstantMap::SetArrayConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                  const void* data, uint32_t dataSize) {
  const uint32_t stride = entry->GetDataStride();
  if (!data || stride == 0) return RESULT_FAILED;
  uint32_t floatsPerElement = 1;
  uint32_t registersPerElement = 1;
  // The stride is the byte size of one array element and decides how it is spread over registers.
  // An element of 36 bytes is a 3 x 3 matrix: three registers of three floats each.
  switch (stride) {
    case 4: floatsPerElement = 1; break;
    case 8: floatsPerElement = 2; break;
    case 12: floatsPerElement = 3; break;
    case 16: floatsPerElement = 4; break;
    case 32: floatsPerElement = 4; registersPerElement = 2; break;
    case 36: floatsPerElement = 3; registersPerElement = 3; break;
    case 48: floatsPerElement = 4; registersPerElement = 3; break;
    case 64: floatsPerElement = 4; registersPerElement = 4; break;
    default: break;
  }
  // An incomplete element at the end is dropped: 40 bytes at stride 12 give three elements.
  const uint32_t elements = dataSize / stride;
  // The product is taken in 64 bits so that it cannot wrap before the size check below. Ten 3 x 3
  // matrices give 30 slots, and 30 * 3 * 4 is exactly their 360 bytes.
  const uint64_t slots = uint64_t(elements) * registersPerElement;
  // Never more floats than the data holds.
  if (elements == 0 || slots * floatsPerElement * 4 > dataSize) return RESULT_FAILED;
  const void* upload = data;
  // Registers are four floats wide, so narrower rows are spread out in the map's scratch, while
  // rows of four go up directly from the source.
  if (floatsPerElement != 4) {
    if (!GrowScratch(static_cast<uint32_t>(slots))) return RESULT_FAILED;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint64_t s = 0; s < slots; ++s) {
      // Reads tightly packed and writes at every fourth float: with three floats per register,
      // slot 1 comes from byte 12 and goes to float 4.
      std::memcpy(m_pfScratch + s * 4, source + s * floatsPerElement * 4, floatsPerElement * 4);
    }
    upload = m_pfScratch;
  }
  const bool set = program && program->SetShaderConstantArray(entry, upload, elements, registersPerElement, nullptr);
  return set ? RESULT_OK : RESULT_SET_FAILED;
}

// ---- operator entries

uint32_t NiD3DShaderConstantMap::OperatorConstant(NiD3DShaderProgram* program, NiShaderConstantMapEntry* entry,
                                                  NiGeometry* geometry, const NiSkinInstance* skin,
                                                  NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                  const NiPropertyState* properties,
                                                  const NiDynamicEffectState* effects, const GeTransform& world,
                                                  const GePoint3& worldBoundCentre, uint32_t pass) {
  const uint32_t extra = entry->GetExtra();
  // Both operands are slot numbers in this same map, packed into extra. An index past the end or
  // an emptied slot gives null and is reported below.
  Entry* operands[2] = {GetEntryAtIndex(extra & OPERATOR_FIRST_MASK),
                        GetEntryAtIndex((extra >> OPERATOR_SECOND_SHIFT) & OPERATOR_FIRST_MASK)};
  if (!operands[0] || !operands[1]) {
    NiShaderFactory::ReportError(1, 0, "Invalid entries in OperatorConstant\n");
    return RESULT_FAILED;
  }
  uint32_t types[2];
  for (uint32_t k = 0; k < 2; ++k) {
    Entry* operand = operands[k];
    float* vector = g_scmOperandVector[k];
    float* matrix = &g_scmOperandMatrix[k]._11;
    switch (operand->GetMappingKind()) {
      case Entry::SCM_DEFINED: {
        // A predefined operand takes its type from its name and not from its flags, and its value
        // is evaluated for the current object.
        types[k] = uint32_t(NiShaderConstantNames::GetPredefinedTypeByName(operand->GetKey().c_str()));
        const uint32_t code = EvaluateDefinedOperand(operand, geometry, skin, partition, buffer, properties, effects,
                                                     world, worldBoundCentre, pass, vector, matrix);
        // A predefined operand that cannot be evaluated ends the operator here with its own code,
        // and nothing is uploaded.
        if (code != RESULT_OK) return code;
        break;
      }
      case Entry::SCM_CONSTANT:
      case Entry::SCM_GLOBAL:
        types[k] = operand->GetAttributeType();
        ScmOperandFromOwnData(operand, types[k], vector, matrix);
        break;
      case Entry::SCM_ATTRIBUTE:
        types[k] = operand->GetAttributeType();
        ScmOperandFromExtra(operand, geometry, types[k], vector, matrix);
        break;
      default:
        types[k] = operand->GetAttributeType();
        break;
    }
  }
  if (types[0] == Entry::SCAT_UNDEFINED || types[1] == Entry::SCAT_UNDEFINED) {
    NiShaderFactory::ReportError(1, 0, "Invalid operands in OperatorConstant\n");
    return RESULT_FAILED;
  }
  const ScmOperandClass a = ScmClassOf(types[0]);
  const ScmOperandClass b = ScmClassOf(types[1]);
  if (a == kScmUnsupported || b == kScmUnsupported) return RESULT_FAILED;
  const float* va = g_scmOperandVector[0];
  const float* vb = g_scmOperandVector[1];
  const D3DXMATRIX& ma = g_scmOperandMatrix[0];
  const D3DXMATRIX& mb = g_scmOperandMatrix[1];
  // Views the first four floats of the result block as a D3DX vector, so the transforms below and
  // the component loops write to the same place.
  D3DXVECTOR4& rv = *reinterpret_cast<D3DXVECTOR4*>(g_scmResultVector);
  D3DXMATRIX& rm = g_scmResultMatrix;
  float* r = g_scmResultVector;
  bool matrixResult = false;
  // The operation is everything from this shift upwards, with no mask, so the operand indices and
  // the inverse and transpose bits must all lie below it.
  switch (extra >> OPERATOR_OPERATION_SHIFT) {
    case OP_MULTIPLY:
      if (a == kScmVector && b == kScmScalar) {
        for (int i = 0; i < 4; ++i) r[i] = va[i] * vb[0];
      } else if (a == kScmVector && b == kScmVector) {
        for (int i = 0; i < 4; ++i) r[i] = va[i] * vb[i];
      } else if (a == kScmVector && b == kScmMatrix) {
        const D3DXVECTOR4 v(va);
        D3DXVec4Transform(&rv, &v, &mb);
      } else if (a == kScmMatrix && b == kScmScalar) {
        for (int i = 0; i < 16; ++i) (&rm._11)[i] = (&ma._11)[i] * vb[0];
        matrixResult = true;
      } else if (a == kScmMatrix && b == kScmVector) {
        // D3DXVec4Transform takes the vector as a row on the left of the matrix. Matrix times
        // vector therefore gives the same result as vector times matrix with the same two
        // operands.
        const D3DXVECTOR4 v(vb);
        D3DXVec4Transform(&rv, &v, &ma);
      } else if (a == kScmMatrix && b == kScmMatrix) {
        // In the row-vector convention of D3DX the product applies the first operand first and the
        // second after it.
        D3DXMatrixMultiply(&rm, &ma, &mb);
        matrixResult = true;
      } else {
        return RESULT_FAILED;  // a scalar first operand
      }
      break;
    case OP_DIVIDE:
      // Division by zero sets nothing.
      if (a == kScmVector && b == kScmScalar) {
        if (vb[0] == 0.0f) return RESULT_FAILED;
        for (int i = 0; i < 4; ++i) r[i] = va[i] / vb[0];
      } else if (a == kScmVector && b == kScmVector) {
        // All four components are tested before any is divided, including ones the shader may not
        // read: a divisor of (2, 4, 1, 0) fails because of its w.
        for (int i = 0; i < 4; ++i) {
          if (vb[i] == 0.0f) return RESULT_FAILED;
        }
        for (int i = 0; i < 4; ++i) r[i] = va[i] / vb[i];
      } else if (a == kScmMatrix && b == kScmScalar) {
        if (vb[0] == 0.0f) return RESULT_FAILED;
        const float reciprocal = 1.0f / vb[0];
        for (int i = 0; i < 16; ++i) (&rm._11)[i] = (&ma._11)[i] * reciprocal;
        matrixResult = true;
      } else {
        return RESULT_FAILED;
      }
      break;
    case OP_ADD:
    case OP_SUBTRACT: {
      // Sums and differences exist only for scalars and vectors; one matrix operand is enough to
      // fail.
      if (a == kScmMatrix || b == kScmMatrix) return RESULT_FAILED;
      const bool add = (extra >> OPERATOR_OPERATION_SHIFT) == OP_ADD;
      for (int i = 0; i < 4; ++i) {
        // A scalar beside a vector applies to each component; two scalars combine all four.
        const float x = (a == kScmScalar && b == kScmVector) ? va[0] : va[i];
        // The order of the operands counts for a difference: (1, 2, 3, 4) minus the scalar 1 is
        // (0, 1, 2, 3), while the scalar 1 minus that vector is (0, -1, -2, -3).
        const float y = (a == kScmVector && b == kScmScalar) ? vb[0] : vb[i];
        r[i] = add ? x + y : x - y;
      }
      break;
    }
    default:
      return RESULT_FAILED;
  }
  const void* value = r;
  // Inverse and transpose apply to matrix results only; the bits have no effect on a vector. D3DX
  // allows the same matrix as source and target, so both work in place.
  if (matrixResult) {
    // A singular matrix stays as it is.
    if (extra & OPERATOR_INVERSE) D3DXMatrixInverse(&rm, nullptr, &rm);
    if (extra & OPERATOR_TRANSPOSE) D3DXMatrixTranspose(&rm, &rm);
    // ScmUpload recognises this address as a matrix and sends four registers for a type the
    // program cannot size.
    value = &rm._11;
  }
  return ScmUpload(program, entry, value, 0) ? RESULT_OK : RESULT_SET_FAILED;
}
