/*
 * Manages the lifetime of vertex and pixel programs and turns shader constant entries into
 * register writes. A single constant goes through SetConstantAsStored, which picks the register
 * file, and ValueBytes, which bounds the read, to WriteRegisters. An array is bounded by
 * ValueElements and written element by element to the float registers. Both paths reach the store
 * through the render state taken from the renderer at construction, so a program without one
 * refuses constants. Direct3D shaders are normally dropped through the renderer, which clears its
 * render state's shader before the program gives up its reference.
 */
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

// The records chain by parent pointer: both shader classes lead to NiD3DShaderProgram, which leads
// to NiGPUProgram.
const NiClassTypeInfo NiD3DShaderProgram::ms_RTTI("NiD3DShaderProgram", &NiGPUProgram::ms_RTTI);
const NiClassTypeInfo NiD3DVertexShader::ms_RTTI("NiD3DVertexShader", &NiD3DShaderProgram::ms_RTTI);
const NiClassTypeInfo NiD3DPixelShader::ms_RTTI("NiD3DPixelShader", &NiD3DShaderProgram::ms_RTTI);

namespace {

// One float register is four 32-bit floats.
constexpr uint32_t kProgramFloatRegisterBytes = 16;

// Copies text into *field, reusing the buffer when the old text is longer.
void SetProgramOwnedText(char*& field, const char* text) {
  if (!text || !text[0]) {
    NiMemFree(field);
    field = nullptr;
    return;
  }
  const size_t bytes = std::strlen(text) + 1;
  // The test uses the length of the present text, not the size once allocated. With "abcdef" held
  // (7 bytes), "abc" (4 bytes) is copied in place; a following "abcde" (6 bytes) then allocates
  // again. Equal lengths also allocate.
  if (field && std::strlen(field) + 1 > bytes) {
    std::memcpy(field, text, bytes);
    return;
  }
  // The copy is made before the old buffer is freed, so passing the field its own pointer still
  // works. If the allocation fails, the old text is freed all the same and the field becomes null.
  char* copy = static_cast<char*>(NiMemAlloc(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  NiMemFree(field);
  field = copy;
}

}  // namespace

// ---- NiD3DShaderProgram

NiD3DShaderProgram::NiD3DShaderProgram(NiDX9Renderer* renderer, ProgramType type) : NiGPUProgram(type) {
  // Without a renderer the device, renderer and render state keep their null defaults, and every
  // later use of them tests for that.
  if (!renderer) return;
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  if (device) device->AddRef();
  m_pkD3DDevice = device;
  m_pkD3DRenderer = renderer;
  m_pkRenderState = renderer->GetRenderState();
}

// Runs after the vertex or pixel destructor, so the device reference is still held while the
// Direct3D shader is being released.
NiD3DShaderProgram::~NiD3DShaderProgram() {
  NiMemFree(m_pcName);
  NiMemFree(m_pcProgramFileName);
  NiMemFree(m_pvCode);
  if (m_pkD3DDevice) m_pkD3DDevice->Release();
}

void NiD3DShaderProgram::SetName(const char* name) { SetProgramOwnedText(m_pcName, name); }

void NiD3DShaderProgram::SetProgramFileName(const char* name) { SetProgramOwnedText(m_pcProgramFileName, name); }

// Passing the pointer already held changes only the size, since freeing it would leave the program
// with a dead buffer. Null code forces the size to 0.
void NiD3DShaderProgram::SetCode(uint32_t size, void* code) {
  if (code != m_pvCode) NiMemFree(m_pvCode);
  m_pvCode = code;
  m_uiCodeSize = code ? size : 0;
}

NiDX9ShaderConstantStore* NiD3DShaderProgram::GetConstantStore() const {
  return m_pkRenderState ? m_pkRenderState->GetShaderConstantStore() : nullptr;
}

// A caller's buffer carries no size, so the attribute type stands in for it: SCAT_POINT3 in the
// float file counts as a full 16 bytes, SCAT_MATRIX4 as 64. UINT64_MAX leaves the register count
// as the only limit.
uint64_t NiD3DShaderProgram::ValueBytes(const NiShaderConstantMapEntry* entry, const void* data,
                                        uint32_t registerBytes) {
  if (data == entry->GetDataSource()) return entry->GetDataSize();
  switch (entry->GetAttributeType()) {
    case NiShaderConstantMapEntry::SCAT_BOOL:
    case NiShaderConstantMapEntry::SCAT_UNSIGNEDINT:
    case NiShaderConstantMapEntry::SCAT_FLOAT:
    case NiShaderConstantMapEntry::SCAT_POINT2:
    case NiShaderConstantMapEntry::SCAT_POINT3:
    case NiShaderConstantMapEntry::SCAT_POINT4:
    case NiShaderConstantMapEntry::SCAT_COLOR:
      return registerBytes;
    case NiShaderConstantMapEntry::SCAT_MATRIX3:
    case NiShaderConstantMapEntry::SCAT_MATRIX4:
    case NiShaderConstantMapEntry::SCAT_MATRIX3X4:
      return 4 * uint64_t(registerBytes);
    default:
      return UINT64_MAX;
  }
}

// An index list takes precedence over the entry's data size. For the entry's own data, 160 bytes
// at 3 registers per element give 160 / 48 = 3 elements; the remainder is dropped.
uint64_t NiD3DShaderProgram::ValueElements(const NiShaderConstantMapEntry* entry, const void* data,
                                           uint32_t elementCount, uint32_t registersPerElement,
                                           const NiShaderIndexList* indexList) {
  if (indexList && indexList->indices) return indexList->dataElements;
  if (data == entry->GetDataSource() && registersPerElement) {
    return entry->GetDataSize() / (uint64_t(registersPerElement) * kProgramFloatRegisterBytes);
  }
  return elementCount;
}

// Example for the float file: 40 bytes and a count of 3 give two whole registers and 8 bytes over,
// so two registers are written directly and a third from 8 data bytes and 8 zeros. With a count of
// 2 the leftover bytes are ignored.
bool NiD3DShaderProgram::WriteRegisters(NiDX9ShaderConstantStore* store, uint32_t kind, uint32_t file,
                                        int32_t first, const void* data, uint32_t count, uint64_t valueBytes) {
  if (!store || !data || count == 0) return false;
  const uint32_t registerBytes = file == NiDX9ShaderConstantStore::BOOL_REGISTERS ? 4 : 16;
  const uint64_t whole = valueBytes / registerBytes;
  const uint32_t partial = static_cast<uint32_t>(valueBytes % registerBytes);
  // The minimum is taken in 64 bits because an unbounded value divided by 16 does not fit in 32.
  const uint32_t full = static_cast<uint32_t>(std::min<uint64_t>(count, whole));
  const bool padded = full < count && partial != 0;
  if (full == 0 && !padded) return false;
  const uint32_t reg = static_cast<uint32_t>(first);
  auto write = [&](uint32_t at, const void* bytes, uint32_t n) {
    switch (file) {
      case NiDX9ShaderConstantStore::BOOL_REGISTERS:
        return store->SetBoolRegisters(kind, at, static_cast<const BOOL*>(bytes), n);
      case NiDX9ShaderConstantStore::INT_REGISTERS:
        return store->SetIntRegisters(kind, at, static_cast<const int32_t*>(bytes), n);
      default:
        return store->SetFloatRegisters(kind, at, static_cast<const float*>(bytes), n);
    }
  };
  if (full && !write(reg, data, full)) return false;
  if (!padded) return true;
  // Keeps the register number of the padded write from wrapping round to 0.
  if (reg + uint64_t(full) > UINT32_MAX) return false;
  // The tail goes through a zeroed local register because the store reads whole registers, which
  // would run past the end of the value.
  alignas(16) uint8_t last[16] = {};
  std::memcpy(last, static_cast<const uint8_t*>(data) + size_t(full) * registerBytes, partial);
  return write(reg + full, last, 1);
}

// A null source is left for WriteRegisters to refuse. Types other than SCAT_BOOL and
// SCAT_UNSIGNEDINT go to the float file.
bool NiD3DShaderProgram::SetConstantAsStored(NiShaderConstantMapEntry* entry, const void* data,
                                             uint32_t registerCount) {
  if (!entry) return false;
  if (!data) data = entry->GetDataSource();
  if (registerCount == 0) registerCount = entry->GetRegisterCount();
  if (registerCount == 0) registerCount = 1;
  uint32_t file = NiDX9ShaderConstantStore::FLOAT_REGISTERS;
  if (entry->GetAttributeType() == NiShaderConstantMapEntry::SCAT_BOOL) {
    file = NiDX9ShaderConstantStore::BOOL_REGISTERS;
  } else if (entry->GetAttributeType() == NiShaderConstantMapEntry::SCAT_UNSIGNEDINT) {
    file = NiDX9ShaderConstantStore::INT_REGISTERS;
  }
  const uint32_t registerBytes = file == NiDX9ShaderConstantStore::BOOL_REGISTERS ? 4 : 16;
  return WriteRegisters(GetConstantStore(), m_eProgramType, file, entry->GetShaderRegister(), data, registerCount,
                        ValueBytes(entry, data, registerBytes));
}

bool NiD3DShaderProgram::SetConstantArrayAsStored(NiShaderConstantMapEntry* entry, const void* data,
                                                  uint32_t elementCount, uint32_t registersPerElement,
                                                  const NiShaderIndexList* indexList) {
  NiDX9ShaderConstantStore* store = GetConstantStore();
  if (!entry || !store || registersPerElement == 0) return false;
  if (!data) data = entry->GetDataSource();
  if (!data) return false;
  const uint64_t available = ValueElements(entry, data, elementCount, registersPerElement, indexList);
  const bool listed = indexList && indexList->indices;
  // Only unlisted uploads are trimmed. A list may repeat elements: indices 0, 0, 1, 1 over 2 data
  // elements are a valid upload of 4.
  if (!listed && elementCount > available) elementCount = static_cast<uint32_t>(available);
  const uint32_t capacity = store->GetCapacity(m_eProgramType, NiDX9ShaderConstantStore::FLOAT_REGISTERS);
  const size_t elementBytes = size_t(registersPerElement) * kProgramFloatRegisterBytes;
  const int64_t base = entry->GetShaderRegister();
  for (uint32_t i = 0; i < elementCount; ++i) {
    const uint32_t element = listed ? indexList->indices[i] : i;
    // A bad index ends the upload here; elements written before it stay in the store.
    if (element >= available) return false;
    // The destination follows the upload position i, the source follows the index. With base 10
    // and 3 registers per element, i = 2 with index 5 fills registers 16 to 18 from byte 240. The
    // 64-bit arithmetic keeps the product from wrapping.
    const int64_t first = base + int64_t(i) * registersPerElement;
    // Elements whose registers do not all lie in the file are skipped.
    if (first < 0 || first >= capacity || registersPerElement > capacity - first) continue;
    store->SetFloatRegisters(m_eProgramType, static_cast<uint32_t>(first),
                             reinterpret_cast<const float*>(static_cast<const uint8_t*>(data) + element * elementBytes),
                             registersPerElement);
  }
  // Skipped elements do not change the result, and an upload of zero elements also succeeds.
  return true;
}

// ---- NiD3DVertexShader

NiD3DVertexShader::NiD3DVertexShader(NiDX9Renderer* renderer) : NiD3DShaderProgram(renderer, PROGRAM_VERTEX) {}

// The release has to happen at this level: m_pkShader belongs to this class, and the renderer
// calls back into the virtual SetShaderHandle, which still resolves here during this destructor.
NiD3DVertexShader::~NiD3DVertexShader() {
  NiD3DShaderProgramFactory::RemoveVertexShader(this);
  if (m_pkShader) {
    if (m_pkD3DRenderer) {
      m_pkD3DRenderer->ReleaseVertexShader(this);
    } else {
      SetShaderHandle(nullptr);
    }
  }
}

bool NiD3DVertexShader::SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t registerCount) {
  return SetConstantAsStored(entry, data, registerCount);
}

bool NiD3DVertexShader::SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data,
                                               uint32_t elementCount, uint32_t registersPerElement,
                                               const NiShaderIndexList* indexList) {
  return SetConstantArrayAsStored(entry, data, elementCount, registersPerElement, indexList);
}

void NiD3DVertexShader::SetShaderHandle(IDirect3DVertexShader9* shader) {
  // Setting the held handle again must not release it, or the program would store a pointer whose
  // reference it had just given up.
  if (shader == m_pkShader) return;
  if (m_pkShader) m_pkShader->Release();
  m_pkShader = shader;
}

// Repeated calls do nothing, as the first leaves the handle null.
void NiD3DVertexShader::DestroyRendererData() {
  if (!m_pkShader) return;
  if (m_pkD3DRenderer) {
    m_pkD3DRenderer->ReleaseVertexShader(this);
  } else {
    SetShaderHandle(nullptr);
  }
}

bool NiD3DVertexShader::RecreateRendererData() { return NiD3DShaderProgramFactory::RecreateVertexShader(this); }

// ---- NiD3DPixelShader

NiD3DPixelShader::NiD3DPixelShader(NiDX9Renderer* renderer) : NiD3DShaderProgram(renderer, PROGRAM_PIXEL) {}

// Follows the same order as the vertex destructor, with the pixel calls of factory and renderer.
NiD3DPixelShader::~NiD3DPixelShader() {
  NiD3DShaderProgramFactory::RemovePixelShader(this);
  if (m_pkShader) {
    if (m_pkD3DRenderer) {
      m_pkD3DRenderer->ReleasePixelShader(this);
    } else {
      SetShaderHandle(nullptr);
    }
  }
}

bool NiD3DPixelShader::SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t registerCount) {
  return SetConstantAsStored(entry, data, registerCount);
}

bool NiD3DPixelShader::SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data,
                                              uint32_t elementCount, uint32_t registersPerElement,
                                              const NiShaderIndexList* indexList) {
  return SetConstantArrayAsStored(entry, data, elementCount, registersPerElement, indexList);
}

void NiD3DPixelShader::SetShaderHandle(IDirect3DPixelShader9* shader) {
  if (shader == m_pkShader) return;
  if (m_pkShader) m_pkShader->Release();
  m_pkShader = shader;
}

// Without a renderer there is no render state to clear, so the reference is dropped directly.
void NiD3DPixelShader::DestroyRendererData() {
  if (!m_pkShader) return;
  if (m_pkD3DRenderer) {
    m_pkD3DRenderer->ReleasePixelShader(this);
  } else {
    SetShaderHandle(nullptr);
  }
}

bool NiD3DPixelShader::RecreateRendererData() { return NiD3DShaderProgramFactory::RecreatePixelShader(this); }

// ---- the renderer's release of a program's Direct3D shader

void NiDX9Renderer::ReleaseVertexShader(NiD3DVertexShader* program) {
  if (!program) return;
  // The state is cleared while the program still holds its reference. ClearVertexShader is not
  // told which program is going, so it runs whichever one is released.
  if (m_pkRenderState) m_pkRenderState->ClearVertexShader();
  program->SetShaderHandle(nullptr);
}

void NiDX9Renderer::ReleasePixelShader(NiD3DPixelShader* program) {
  if (!program) return;
  // Same order as for vertex programs: clear the state first, then drop the reference.
  if (m_pkRenderState) m_pkRenderState->ClearPixelShader();
  program->SetShaderHandle(nullptr);
}
