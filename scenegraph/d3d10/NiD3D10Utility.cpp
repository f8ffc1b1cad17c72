/*
 * Forwards calls to a dynamically loaded Direct3D 10 utility library through a table of untyped
 * function pointers. Each wrapper fetches its slot with EntryOf, casts it to the matching function
 * type and calls it, or returns a failure value when the slot is null. The module handle and the
 * table are read and cleared under one lock, and without a module no entry is handed out.
 */
#include "scenegraph/d3d10/NiD3D10Utility.h"

#include "scenegraph/core/memory/NiRecursiveLock.h"

namespace {

using CompileFromFileFn = HRESULT (*)(const char*, const D3D10_SHADER_MACRO*, ID3D10Include*, const char*,
                                      const char*, UINT, UINT, void*, ID3D10Blob**, ID3D10Blob**, HRESULT*);
using ReflectShaderFn = HRESULT (*)(const void*, SIZE_T, ID3D10ShaderReflection**);
using ProfileFn = const char* (*)(ID3D10Device*);

struct UtilityLibrary {
  NiRecursiveLock lock;
  HMODULE module = nullptr;
  void* entries[NiD3D10Utility::ENTRY_COUNT] = {};
};

UtilityLibrary& Library() {
  // Built on first use, so the lock exists before any caller needs it, whatever the order of
  // static initialisation.
  static UtilityLibrary library;
  return library;
}

// The entry of a slot while the module is loaded; null otherwise.
void* EntryOf(NiD3D10Utility::Entry entry) {
  UtilityLibrary& library = Library();
  NiRecursiveLockGuard guard(library.lock);
  // The slot is not checked against ENTRY_COUNT, so callers must pass one of the Entry values.
  return library.module ? library.entries[entry] : nullptr;
}

}  // namespace

bool NiD3D10Utility::IsLoaded() {
  UtilityLibrary& library = Library();
  NiRecursiveLockGuard guard(library.lock);
  return library.module != nullptr;
}

void NiD3D10Utility::Unload() {
  UtilityLibrary& library = Library();
  NiRecursiveLockGuard guard(library.lock);
  if (library.module) FreeLibrary(library.module);
  library.module = nullptr;
  // The pointers lead into the freed module, so they are cleared along with the handle. A second
  // call finds no module and changes nothing.
  for (void*& entry : library.entries) entry = nullptr;
}

HRESULT NiD3D10Utility::CompileFromFile(const char* fileName, const D3D10_SHADER_MACRO* macros,
                                        ID3D10Include* include, const char* entryPoint, const char* target,
                                        uint32_t flags, ID3D10Blob** code, ID3D10Blob** errors) {
  // The outputs are cleared before the lookup, so a caller sees null, not a stale pointer, when no
  // entry is present.
  if (code) *code = nullptr;
  if (errors) *errors = nullptr;
  auto compile = reinterpret_cast<CompileFromFileFn>(EntryOf(ENTRY_COMPILE_FROM_FILE));
  if (!compile) return E_INVALIDARG;
  return compile(fileName, macros, include, entryPoint, target, flags, 0, nullptr, code, errors, nullptr);
}

HRESULT NiD3D10Utility::ReflectShader(const void* code, SIZE_T length, ID3D10ShaderReflection** reflection) {
  if (reflection) *reflection = nullptr;
  auto reflect = reinterpret_cast<ReflectShaderFn>(EntryOf(ENTRY_REFLECT_SHADER));
  if (!reflect) return E_INVALIDARG;
  return reflect(code, length, reflection);
}

const char* NiD3D10Utility::GetProfile(Entry entry, ID3D10Device* device) {
  // The cast is unchecked: entry must be one of the three profile slots, whose functions take just
  // the device.
  auto profile = reinterpret_cast<ProfileFn>(EntryOf(entry));
  return profile ? profile(device) : nullptr;
}

const char* NiD3D10Utility::GetVertexShaderProfile(ID3D10Device* device) {
  return GetProfile(ENTRY_VERTEX_SHADER_PROFILE, device);
}

const char* NiD3D10Utility::GetGeometryShaderProfile(ID3D10Device* device) {
  return GetProfile(ENTRY_GEOMETRY_SHADER_PROFILE, device);
}

const char* NiD3D10Utility::GetPixelShaderProfile(ID3D10Device* device) {
  return GetProfile(ENTRY_PIXEL_SHADER_PROFILE, device);
}
