/*
 * Resolves shader constants by variable name through a D3DX constant table and writes their values
 * into the constant store of the program. The vertex and pixel classes forward their writes to the
 * NiD3DHLSLProgramData each one holds, passing themselves and a class name for the debug line, so
 * both kinds share one write path. A write resolves the entry to a register and a count, then
 * hands the data to the store or, for matrices and gathered elements, fills the store's float
 * memory in place. Writes fail until a constant table is set, and replacing the table drops the
 * remembered lookup.
 */
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <windows.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

const NiClassTypeInfo NiD3DHLSLVertexShader::ms_RTTI("NiD3DHLSLVertexShader", &NiD3DVertexShader::ms_RTTI);
const NiClassTypeInfo NiD3DHLSLPixelShader::ms_RTTI("NiD3DHLSLPixelShader", &NiD3DPixelShader::ms_RTTI);

namespace {

// A Direct3D 9 float or integer register holds four 32-bit components, so 16 bytes.
constexpr uint32_t kHlslRegisterBytes = 16;
// The bone-matrix ids of defined constants: their arrays are uploaded as computed.
constexpr uint32_t kFirstBoneMatrixId = 33;
// Inclusive: ids 33 to 36 are exempt from transposing, and only in array writes of vertex
// programs.
constexpr uint32_t kLastBoneMatrixId = 36;

// Gives field its own copy of text. Null or empty text leaves field null, and so does a failed
// allocation, so readers have to expect null.
void ReplaceHlslProgramText(char*& field, const char* text) {
  NiMemFree(field);
  field = nullptr;
  if (!text || !text[0]) return;
  const size_t bytes = std::strlen(text) + 1;
  field = static_cast<char*>(NiMemAlloc(bytes));
  if (field) std::memcpy(field, text, bytes);
}

// The first rows (at most four) of the transpose of the 4 x 4 matrix at source, of which
// sourceBytes exist (the rest reads as zeros), written to out.
[[gnu::always_inline]] inline void HlslTransposeRows(const void* source, uint64_t sourceBytes, float* out,
                                                     uint32_t rows = 4) {
#if defined(__SSE__)
  // The four loads below read 16 floats whatever rows is, so a shorter source has to take the
  // padded copy further down.
  if (sourceBytes >= 16 * sizeof(float)) {
    const float* in = static_cast<const float*>(source);
    __m128 r0 = _mm_loadu_ps(in);
    __m128 r1 = _mm_loadu_ps(in + 4);
    __m128 r2 = _mm_loadu_ps(in + 8);
    __m128 r3 = _mm_loadu_ps(in + 12);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    if (rows >= 4) {
      _mm_storeu_ps(out, r0);
      _mm_storeu_ps(out + 4, r1);
      _mm_storeu_ps(out + 8, r2);
      _mm_storeu_ps(out + 12, r3);
      return;
    }
    // Fewer than four rows are stored one at a time, because the caller may have obtained only
    // that many registers and a full store would overwrite the ones after them.
    if (rows > 0) _mm_storeu_ps(out, r0);
    if (rows > 1) _mm_storeu_ps(out + 4, r1);
    if (rows > 2) _mm_storeu_ps(out + 8, r2);
    return;
  }
#endif
  float m[16];
  if (sourceBytes >= sizeof m) {
    std::memcpy(m, source, sizeof m);
  } else {
    // Zeroing first defines the part the source does not supply. A 48-byte element fills m[0] to
    // m[11], so each output row ends in 0: row 0 becomes m[0], m[4], m[8], 0.
    std::memset(m, 0, sizeof m);
    std::memcpy(m, source, static_cast<size_t>(sourceBytes));
  }
  // Output row r is column r of the source. The second bound keeps r inside the 4 x 4 matrix even
  // when a variable has more than four registers.
  for (uint32_t r = 0; r < rows && r < 4; ++r) {
    out[r * 4 + 0] = m[r];
    out[r * 4 + 1] = m[4 + r];
    out[r * 4 + 2] = m[8 + r];
    out[r * 4 + 3] = m[12 + r];
  }
}

// Copies the listed elements of registers registers each, in list order; the usual sizes
// with fixed-size copies.
template <uint32_t kRegisters>
void HlslGatherFixed(float* target, const uint8_t* bytes, const uint16_t* indices, uint64_t count) {
  // A size known at compile time lets the compiler expand the memcpy inline instead of calling it
  // for each element.
  constexpr size_t kBytes = size_t(kRegisters) * kHlslRegisterBytes;
  for (uint64_t i = 0; i < count; ++i, target += kRegisters * 4) {
    std::memcpy(target, bytes + size_t(indices[i]) * kBytes, kBytes);
  }
}

// Indices count whole elements, not registers: with 3 registers per element, index 2 starts at
// byte 2 * 48 = 96. Nothing is bounds-checked here, so the caller has to check the highest index
// first.
void HlslGather(float* target, const uint8_t* bytes, const uint16_t* indices, uint64_t count, uint32_t registers) {
  switch (registers) {
    case 1: return HlslGatherFixed<1>(target, bytes, indices, count);
    case 2: return HlslGatherFixed<2>(target, bytes, indices, count);
    case 3: return HlslGatherFixed<3>(target, bytes, indices, count);
    case 4: return HlslGatherFixed<4>(target, bytes, indices, count);
    default: break;
  }
  // Elements of five or more registers take this loop, with the size computed at run time.
  const size_t elementBytes = size_t(registers) * kHlslRegisterBytes;
  for (uint64_t i = 0; i < count; ++i, target += registers * 4) {
    std::memcpy(target, bytes + size_t(indices[i]) * elementBytes, elementBytes);
  }
}

// The largest of the indices, in four independent runs so that no compare waits on the last.
uint32_t HlslHighestIndex(const uint16_t* indices, uint64_t count) {
  uint32_t a = 0, b = 0, c = 0, d = 0;
  uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    a = std::max<uint32_t>(a, indices[i]);
    b = std::max<uint32_t>(b, indices[i + 1]);
    c = std::max<uint32_t>(c, indices[i + 2]);
    d = std::max<uint32_t>(d, indices[i + 3]);
  }
  // The up to three indices left over join run a. For 3, 9, 1, 4, 7 the runs end as 7, 9, 1, 4 and
  // the result is 9. An empty list gives 0, the same as a list of zeros, so callers test the count
  // separately.
  for (; i < count; ++i) a = std::max<uint32_t>(a, indices[i]);
  return std::max(std::max(a, b), std::max(c, d));
}

// Adds in 64 bits so that the sum can't wrap, and refuses a result outside the unsigned 32-bit
// range. Base 5 with offset 3 gives 8; base -1 with offset 0 is refused instead of turning into
// 4294967295. On failure reg is left untouched.
bool HlslRegisterAt(int32_t base, uint64_t offset, uint32_t& reg) {
  const int64_t value = int64_t(base) + int64_t(offset);
  if (value < 0 || value > int64_t(UINT32_MAX)) return false;
  reg = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

// ---- the shared HLSL part

NiD3DHLSLProgramData::~NiD3DHLSLProgramData() {
  NiMemFree(m_pcEntryPoint);
  NiMemFree(m_pcShaderTarget);
  // Gives back the reference taken in SetConstantTable.
  if (m_pkConstantTable) m_pkConstantTable->Release();
}

void NiD3DHLSLProgramData::SetEntryPoint(const char* text) { ReplaceHlslProgramText(m_pcEntryPoint, text); }

void NiD3DHLSLProgramData::SetShaderTarget(const char* text) { ReplaceHlslProgramText(m_pcShaderTarget, text); }

void NiD3DHLSLProgramData::SetConstantTable(ID3DXConstantTable* table) {
  // Setting the same table again changes neither its reference count nor the remembered lookup.
  if (table == m_pkConstantTable) return;
  // The remembered description belongs to the old table: the same name may sit in another register
  // in the new one, and the description can point into memory the old table owns.
  m_kFoundName = NiInternedString();
  m_kFoundDesc = D3DXCONSTANT_DESC{};
  if (table) table->AddRef();
  if (m_pkConstantTable) m_pkConstantTable->Release();
  m_pkConstantTable = table;
}

// Returns 0 both without a table and when the table can't describe itself.
uint32_t NiD3DHLSLProgramData::GetVariableCount() const {
  D3DXCONSTANTTABLE_DESC desc{};
  if (!m_pkConstantTable || FAILED(m_pkConstantTable->GetDesc(&desc))) return 0;
  return desc.Constants;
}

// The name returned is the table's own memory, so it must not be used after the table is released.
// A null parent handle makes the index count top-level constants.
const char* NiD3DHLSLProgramData::GetVariableName(uint32_t index) const {
  if (!m_pkConstantTable) return nullptr;
  D3DXHANDLE handle = m_pkConstantTable->GetConstant(nullptr, index);
  if (!handle) return nullptr;
  D3DXCONSTANT_DESC desc{};
  // On input this is the room for descriptions, one here; the call writes back how many it filled.
  UINT count = 1;
  if (FAILED(m_pkConstantTable->GetConstantDesc(handle, &desc, &count))) return nullptr;
  return desc.Name;
}

// Fills desc on every success, but sets the entry's register and count only the first time. A
// failed lookup leaves the entry unresolved, so the next write searches again and repeats the
// debug line.
bool NiD3DHLSLProgramData::Resolve(NiD3DShaderProgram& program, const char* className,
                                   NiShaderConstantMapEntry* entry, D3DXCONSTANT_DESC& desc) {
  if (!entry->GetVariableName().Exists() || entry->GetVariableName().GetLength() == 0) {
    // The key is stored as the variable name for good, so later calls skip this step.
    entry->SetVariableName(entry->GetKey());
  }
  // The Exists test keeps the cleared state after a table change from counting as a hit.
  if (m_kFoundName.Exists() && entry->GetVariableName() == m_kFoundName) {
    desc = m_kFoundDesc;
  } else if (!Find(program, className, entry->GetVariableName().c_str(), desc)) {
    return false;
  } else {
    m_kFoundName = entry->GetVariableName();
    m_kFoundDesc = desc;
  }
  if (!entry->IsRegisterResolved()) {
    entry->SetShaderRegister(static_cast<int32_t>(desc.RegisterIndex));
    entry->SetRegisterCount(desc.RegisterCount);
    entry->SetRegisterResolved(true);
  }
  return true;
}

bool NiD3DHLSLProgramData::Find(NiD3DShaderProgram& program, const char* className, const char* name,
                                D3DXCONSTANT_DESC& desc) const {
  // A null name skips the search and ends in the same debug line as an unknown one. The table
  // itself must be non-null, which both public writers check before coming here.
  D3DXHANDLE handle = name ? m_pkConstantTable->GetConstantByName(nullptr, name) : nullptr;
  UINT count = 1;
  if (!handle || FAILED(m_pkConstantTable->GetConstantDesc(handle, &desc, &count))) {
    char line[1024];
    std::snprintf(line, sizeof line, "%s::SetShaderConstant - %s - variable %s not found\n", className,
                  program.GetName() ? program.GetName() : "", name ? name : "");
    OutputDebugStringA(line);
    return false;
  }
  return true;
}

// Writes one value, choosing the register file by the entry's attribute type. Once the entry is
// resolved the table is no longer searched, since register and count are kept in the entry.
bool NiD3DHLSLProgramData::SetShaderConstant(NiD3DShaderProgram& program, const char* className,
                                             NiShaderConstantMapEntry* entry, const void* data) {
  if (!entry || !m_pkConstantTable || !program.GetD3DDevice()) return false;
  if (!data) data = entry->GetDataSource();
  if (!entry->IsRegisterResolved()) {
    D3DXCONSTANT_DESC desc{};
    if (!Resolve(program, className, entry, desc)) return false;
  }
  NiDX9ShaderConstantStore* store = program.GetConstantStore();
  const uint32_t kind = program.GetProgramType();
  const int32_t reg = entry->GetShaderRegister();
  const uint32_t count = entry->GetRegisterCount();
  switch (entry->GetAttributeType()) {
    case NiShaderConstantMapEntry::SCAT_BOOL:
      // A bool register holds a single 4-byte value, hence 4 here and 16 for the integer and float
      // files.
      return NiD3DShaderProgram::WriteRegisters(store, kind, NiDX9ShaderConstantStore::BOOL_REGISTERS, reg, data,
                                                count, NiD3DShaderProgram::ValueBytes(entry, data, 4));
    case NiShaderConstantMapEntry::SCAT_UNSIGNEDINT:
      return NiD3DShaderProgram::WriteRegisters(store, kind, NiDX9ShaderConstantStore::INT_REGISTERS, reg, data,
                                                count, NiD3DShaderProgram::ValueBytes(entry, data, kHlslRegisterBytes));
    case NiShaderConstantMapEntry::SCAT_FLOAT:
    case NiShaderConstantMapEntry::SCAT_POINT2:
    case NiShaderConstantMapEntry::SCAT_POINT3:
    case NiShaderConstantMapEntry::SCAT_POINT4:
    case NiShaderConstantMapEntry::SCAT_COLOR:
      return NiD3DShaderProgram::WriteRegisters(store, kind, NiDX9ShaderConstantStore::FLOAT_REGISTERS, reg, data,
                                                count, NiD3DShaderProgram::ValueBytes(entry, data, kHlslRegisterBytes));
    case NiShaderConstantMapEntry::SCAT_MATRIX3:
    case NiShaderConstantMapEntry::SCAT_MATRIX4: {
      // The four transposed rows go straight into the shadow, as many as the variable has.
      if (!data || !store || count == 0) return false;
      // Asks for no more than four registers, matching the row limit of HlslTransposeRows. A
      // variable with count 3 gets three registers, 12 floats, and the fourth row is dropped.
      float* rows = store->WritableFloatRegisters(kind, static_cast<uint32_t>(reg), std::min(count, 4u));
      if (!rows) return false;
      // As ValueBytes: the entry's own data is as long as it says, other data a whole matrix.
      const uint64_t bytes = data == entry->GetDataSource() ? entry->GetDataSize() : 4 * kHlslRegisterBytes;
      HlslTransposeRows(data, bytes, rows, count);
      return true;
    }
    default:
      return false;
  }
}

// Writes elementCount elements, taken in order or picked by indexList, as consecutive float
// registers starting at the entry's register. Null data falls back to the entry's own source, and
// the call fails if that is null too.
bool NiD3DHLSLProgramData::SetShaderConstantArray(NiD3DShaderProgram& program, const char* className,
                                                  NiShaderConstantMapEntry* entry, const void* data,
                                                  uint32_t elementCount, uint32_t registersPerElement,
                                                  const NiShaderIndexList* indexList) {
  if (!entry || !m_pkConstantTable || !program.GetD3DDevice()) return false;
  if (!data) data = entry->GetDataSource();
  NiDX9ShaderConstantStore* store = program.GetConstantStore();
  if (!data || !store || registersPerElement == 0) return false;
  D3DXCONSTANT_DESC desc{};
  // Called even for a resolved entry, unlike in SetShaderConstant, because the matrix class is
  // read from desc and is not kept in the entry.
  if (!Resolve(program, className, entry, desc)) return false;
  // In a column-major variable each register holds a column, so matrices stored by rows have to be
  // turned.
  bool transpose = desc.Class == D3DXPC_MATRIX_COLUMNS;
  const uint32_t kind = program.GetProgramType();
  uint64_t count = elementCount;
  if (kind == NiGPUProgram::PROGRAM_VERTEX) {
    if (entry->GetInternal() >= kFirstBoneMatrixId && entry->GetInternal() <= kLastBoneMatrixId) transpose = false;
  } else {
    // Whole elements only: 10 registers at 3 per element allow 3 elements, and a variable smaller
    // than one element allows none.
    count = std::min<uint64_t>(elementCount, entry->GetRegisterCount() / registersPerElement);
  }
  // Elements of more than four registers are not matrices: they go as stored.
  if (registersPerElement > 4) transpose = false;
  const uint64_t available =
      NiD3DShaderProgram::ValueElements(entry, data, elementCount, registersPerElement, indexList);
  const bool listed = indexList && indexList->indices;
  // Without a list, missing source data shortens the write: 6 elements asked and 4 available
  // writes 4. With a list the count stays, and an index past the available elements fails the
  // whole call below.
  if (!listed) count = std::min(count, available);
  const size_t elementBytes = size_t(registersPerElement) * kHlslRegisterBytes;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  const int32_t base = entry->GetShaderRegister();

  // The source already has the register layout here, so the store can take it in one call. The
  // limit is in registers: 5 elements of 3 for a variable of 12 registers send 12, not 15.
  if (!listed && !transpose && kind == NiGPUProgram::PROGRAM_VERTEX) {
    uint32_t first = 0;
    if (!HlslRegisterAt(base, 0, first)) return false;
    const uint64_t registers = std::min<uint64_t>(entry->GetRegisterCount(), count * registersPerElement);
    return store->SetFloatRegisters(kind, first, reinterpret_cast<const float*>(bytes),
                                    static_cast<uint32_t>(registers));
  }
  // Every index is checked before the first register is written: nothing is written when an
  // index or the store refuses. The elements then go in upload order straight into the shadow.
  if (count * registersPerElement > UINT32_MAX / 4) return false;
  if (listed && count && HlslHighestIndex(indexList->indices, count) >= available) return false;
  uint32_t first = 0;
  if (!HlslRegisterAt(base, 0, first)) return false;
  // An empty write skips the shadow memory and returns the store's own answer for zero registers.
  if (count == 0) return store->SetFloatRegisters(kind, first, nullptr, 0);
  // The test against UINT32_MAX / 4 above ensures that the register count, and the four floats per
  // register, fit in 32 bits.
  float* target = store->WritableFloatRegisters(kind, first, static_cast<uint32_t>(count * registersPerElement));
  if (!target) return false;
  // Counted in floats, as target is a float pointer: 3 registers advance it by 12.
  const uint32_t step = registersPerElement * 4;
  if (transpose) {
    for (uint64_t i = 0; i < count; ++i, target += step) {
      const uint64_t element = listed ? indexList->indices[i] : i;
      // Passing elementBytes as the source length keeps a three-register element from reading into
      // the next one; its missing fourth row counts as zeros.
      HlslTransposeRows(bytes + element * elementBytes, elementBytes, target, registersPerElement);
    }
  } else if (listed) {
    HlslGather(target, bytes, indexList->indices, count, registersPerElement);
  } else {
    // Reached by pixel programs with unlisted, untransposed data; the vertex case has returned
    // earlier.
    std::memcpy(target, bytes, size_t(count) * elementBytes);
  }
  return true;
}

// ---- the two program kinds

bool NiD3DHLSLVertexShader::SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t) {
  return m_kHLSL.SetShaderConstant(*this, "NiD3DHLSLVertexShader", entry, data);
}

bool NiD3DHLSLVertexShader::SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data,
                                                   uint32_t elementCount, uint32_t registersPerElement,
                                                   const NiShaderIndexList* indexList) {
  return m_kHLSL.SetShaderConstantArray(*this, "NiD3DHLSLVertexShader", entry, data, elementCount,
                                        registersPerElement, indexList);
}

void NiD3DHLSLVertexShader::DestroyRendererData() {
  // Without the table both constant writers return false until a new one is set.
  m_kHLSL.SetConstantTable(nullptr);
  NiD3DVertexShader::DestroyRendererData();
}

bool NiD3DHLSLPixelShader::SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t) {
  return m_kHLSL.SetShaderConstant(*this, "NiD3DHLSLPixelShader", entry, data);
}

bool NiD3DHLSLPixelShader::SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data,
                                                  uint32_t elementCount, uint32_t registersPerElement,
                                                  const NiShaderIndexList* indexList) {
  return m_kHLSL.SetShaderConstantArray(*this, "NiD3DHLSLPixelShader", entry, data, elementCount,
                                        registersPerElement, indexList);
}

void NiD3DHLSLPixelShader::DestroyRendererData() {
  // The table is released before the base class destroys its part, as in the vertex class.
  m_kHLSL.SetConstantTable(nullptr);
  NiD3DPixelShader::DestroyRendererData();
}
