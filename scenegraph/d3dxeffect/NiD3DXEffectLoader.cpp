/*
 * Finds, compiles and keeps effect files by name, and carries them through changes of the
 * renderer's device. LoadEffectFile looks in the list first and otherwise has CreateEffectFile
 * locate the path, compile the text and pass the effect to a NiD3DXEffectFile. The static device
 * decides the kind of compile: with one the result can run, without one only a description is
 * gained. A new device releases all the effects, and later loads refill the same file objects. The
 * list holds bare pointers and doesn't own the files, which take themselves out when destroyed.
 */
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"

#include <cstring>
#include <memory>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

constexpr uint32_t kReadBuffer = 32768;

// The formats used here each contain one %s, so messages without a name pass an empty text.
void Report(const char* format, const char* text) { NiShaderFactory::ReportError(0, 0, format, text ? text : ""); }

// The position after the last folder separator (0 without one), GBK-aware.
size_t FilePartStart(std::string_view path) {
  // The second byte of a GBK character can equal a backslash, so a plain byte search could cut a
  // character in half. The later separator wins: for "C:/fx\water.fx" they are at 2 and 5, and the
  // result is 6.
  const size_t back = GbkFindLastChar(path, '\\');
  const size_t slash = GbkFindLastChar(path, '/');
  size_t last = std::string_view::npos;
  if (back != std::string_view::npos) last = back;
  if (slash != std::string_view::npos && (last == std::string_view::npos || slash > last)) last = slash;
  if (last == std::string_view::npos) {
    // A drive without a folder still isn't part of the file name: "C:water.fx" gives 2.
    const size_t colon = GbkFindChar(path, ':');
    return colon == std::string_view::npos ? 0 : colon + 1;
  }
  return last + 1;
}

bool HasEffectExtension(const char* name) {
  std::string_view text(name);
  const size_t start = FilePartStart(text);
  const size_t dot = GbkFindLastChar(text, '.');
  // A dot in a folder name is no extension: in "shaders.v2/water" the dot is at 7 but the file
  // name starts at 11.
  if (dot == std::string_view::npos || dot < start) return false;
  const std::string_view ext = text.substr(dot);
  return GbkEqualNoCase(ext, ".fx") || GbkEqualNoCase(ext, ".fxo") || GbkEqualNoCase(ext, ".fxl");
}

// An include name from the archives stays inside the effect tree: no drive, no root, no "..".
bool IsSafeIncludeName(const char* name) {
  if (!name || !*name) return false;
  if (name[0] == '\\' || name[0] == '/') return false;
  if (GbkFindChar(name, ':') != std::string_view::npos) return false;
  std::string text(name);
  for (char& c : text) {
    if (c == '/') c = '\\';  // never a GBK trail byte
  }
  // Whole parts are compared, so "a..b.fx" passes, while "sub\..\x.fx" is refused even though it
  // would end up in the same folder.
  for (std::string_view part : GbkSplit(text, '\\')) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

// ---- include handler ----------------------------------------------------------------------------

NiD3DXEffectIncludeHandler::NiD3DXEffectIncludeHandler(const char* path) {
  // The last separator is kept, so an include name can simply be appended: "fx\water.fx" leaves
  // "fx\", and a bare file name leaves an empty base.
  if (path) m_kBase.assign(path, FilePartStart(path));
}

// A refused or unreadable include still returns S_OK, with null data and zero length, so D3DX goes
// on with an empty include.
HRESULT NiD3DXEffectIncludeHandler::Open(D3DXINCLUDE_TYPE, LPCSTR fileName, LPCVOID, LPCVOID* data, UINT* bytes) {
  if (data) *data = nullptr;
  if (bytes) *bytes = 0;
  if (!data || !bytes || !IsSafeIncludeName(fileName)) return S_OK;
  std::string path = m_kBase + fileName;
  // The path helpers edit the text in place, so it is copied to a writable buffer with room to
  // spare.
  std::vector<char> buffer(path.size() + NiPath::MAX_PATH_LENGTH + 1);
  std::memcpy(buffer.data(), path.c_str(), path.size() + 1);
  NiPath::StandardizeSeparators(buffer.data());
  // The include name can't contain "..", but the base comes from the effect's own path and may.
  NiPath::RemoveDotDots(buffer.data());
  uint32_t size = 0;
  char* contents = NiD3DXEffectLoader::ReadWholeFile(buffer.data(), size);
  *data = contents;
  *bytes = contents ? size : 0;
  return S_OK;
}

HRESULT NiD3DXEffectIncludeHandler::Close(LPCVOID data) {
  // Matches the new char[] in ReadWholeFile, where the contents handed out by Open come from.
  delete[] static_cast<const char*>(data);
  return S_OK;
}

// ---- loader -------------------------------------------------------------------------------------

NiD3DXEffectLoader::NiD3DXEffectLoader() {
  m_akMacros[0] = {"_DX9", "1"};
  m_akMacros[1] = {"ENGINE_USE_D3DX_FALLBACKS", "1"};
  // D3DX finds the end of the macro list by this null pair.
  m_akMacros[2] = {nullptr, nullptr};
}

// Effects are released but the file objects are not deleted, because they belong to others.
NiD3DXEffectLoader::~NiD3DXEffectLoader() {
  ReleaseAllEffects();
  m_kFiles.clear();
}

NiD3DXEffectLoader* NiD3DXEffectLoader::GetInstance(bool create) {
  if (!ms_pkLoader && create) ms_pkLoader = new NiD3DXEffectLoader;
  return ms_pkLoader;
}

void NiD3DXEffectLoader::Shutdown() {
  // The loader goes first, so the effects are released while the static device reference is still
  // held.
  delete ms_pkLoader;
  ms_pkLoader = nullptr;
  if (ms_pkRenderer) {
    if (ms_pkDevice) ms_pkDevice->Release();
    ms_pkDevice = nullptr;
    ms_pkRenderer = nullptr;
  }
}

void NiD3DXEffectLoader::ReleaseAllEffects() {
  // A file may leave the map while it releases: walk a copy.
  std::vector<NiD3DXEffectFile*> files = m_kFiles;
  for (NiD3DXEffectFile* file : files) file->ReleaseEffect();
}

// Names are compared exactly, so two spellings of one path, or a difference in case, count as two
// files.
NiD3DXEffectFile* NiD3DXEffectLoader::FindFile(const char* name) {
  if (!name) return nullptr;
  for (NiD3DXEffectFile* file : m_kFiles) {
    if (file->GetName() == name) return file;
  }
  return nullptr;
}

// A file of the same name takes over the slot; the one replaced is not deleted. Files without a
// name are not kept, since they could not be found again.
void NiD3DXEffectLoader::AddFile(NiD3DXEffectFile* file) {
  if (!file || file->GetName().empty()) return;
  for (NiD3DXEffectFile*& existing : m_kFiles) {
    if (existing->GetName() == file->GetName()) {
      existing = file;
      return;
    }
  }
  m_kFiles.push_back(file);
}

void NiD3DXEffectLoader::RemoveFile(const char* name) {
  if (!name) return;
  for (auto it = m_kFiles.begin(); it != m_kFiles.end(); ++it) {
    if ((*it)->GetName() == name) {
      m_kFiles.erase(it);
      return;
    }
  }
}

// Compares the object and not the name: a file that was replaced in the list must not remove its
// successor when it is destroyed.
void NiD3DXEffectLoader::RemoveFile(NiD3DXEffectFile* file) {
  for (auto it = m_kFiles.begin(); it != m_kFiles.end(); ++it) {
    if (*it == file) {
      m_kFiles.erase(it);
      return;
    }
  }
}

NiD3DXEffectFile* NiD3DXEffectLoader::LoadEffectFile(const char* name) {
  NiD3DXEffectLoader* loader = GetInstance(true);
  if (!name || !*name) return nullptr;
  if (NiD3DXEffectFile* file = loader->FindFile(name)) {
    if (file->GetEffect() && file->IsReady()) return file;
    // Without a renderer the file can't be made ready, so its parsed description is all the caller
    // gets.
    if (!ms_pkRenderer) return file;
    // The known file is refilled in place, so pointers to it and to its techniques stay good. A
    // failed compile clears only this local pointer, and the list keeps the file.
    return CreateEffectFile(name, file) ? file : nullptr;
  }
  NiD3DXEffectFile* file = nullptr;
  if (!CreateEffectFile(name, file) || !file) return nullptr;
  // Without a device only the parsed description is kept.
  if (!file->IsReady()) file->ReleaseEffect();
  loader->AddFile(file);
  return file;
}

// A file passed in is filled again; a null one is created and named. The pointer is cleared on a
// wrong extension or a failed compile but left alone if the path isn't found, so callers must go
// by the return value. True means the effect compiled, and IsReady tells whether it can be used on
// a device.
bool NiD3DXEffectLoader::CreateEffectFile(const char* name, NiD3DXEffectFile*& file) {
  if (!name || !*name) {
    Report("Missing D3D Effect file name\n%s", "");
    return false;
  }
  if (!HasEffectExtension(name)) {
    file = nullptr;
    Report("Invalid D3D Effect file %s\n", name);
    return false;
  }
  char path[NiPath::MAX_PATH_LENGTH];
  if (!FindEffectPath(name, path, sizeof path)) {
    Report("Failed to find D3D Effect file %s\n", name);
    return false;
  }
  NiD3DXEffectLoader* loader = GetInstance(true);
  char* errors = nullptr;
  ID3DXBaseEffect* effect = CreateEffect(ms_pkDevice, path, 0, loader->GetMacros(), errors);
  if (!effect) {
    file = nullptr;
    Report("Failed to compile D3D Effect using Temp Device:\n %s\n", errors ? errors : "");
    delete[] errors;
    return false;
  }
  if (!file) {
    file = new NiD3DXEffectFile;
    file->SetName(name);
  }
  file->SetEffect(effect, ms_pkDevice);
  // SetEffect added the file's own reference, so the one from creation is given back.
  effect->Release();
  return true;
}

bool NiD3DXEffectLoader::FindEffectPath(const char* name, char* buffer, size_t size) {
  if (!name || !buffer || size == 0) return false;
  if (NiFile::Access(name, NiFile::READ_ONLY)) {
    CopyStringTruncated(buffer, size, name);
    // A name that was cut short must not be opened. With a size of 8, "water.fx" fails because its
    // 8 characters leave no room for the terminator.
    return std::strlen(name) < size;
  }
  if (!ms_pkLoader) {
    Report("No valid D3D Effect factory\n%s", "");
    return false;
  }
  // No effect directory is configured in this client.
  Report("Invalid or no D3D Effect directory\n%s", "");
  return false;
}

// The caller owns the result and frees it with delete[]. One byte more than the file is allocated
// for a terminator that isn't counted: 100 bytes of file take 101. An empty file gives a valid
// pointer with bytes at 0, so only null means failure.
char* NiD3DXEffectLoader::ReadWholeFile(const char* path, uint32_t& bytes) {
  bytes = 0;
  std::unique_ptr<NiFile> file(NiFile::Create(path, NiFile::READ_ONLY, kReadBuffer));
  if (!file || !file->IsGood()) return nullptr;
  const uint32_t size = file->GetFileSize();
  auto* data = new char[size + 1];
  // Through the stream's own read, which the engine's file hook supplies.
  const uint32_t unit = 1;
  const uint32_t got = size ? file->BinaryRead(data, size, &unit, 1) : 0;
  // A short read is treated as a failure, so a partial text never reaches the compiler.
  if (got != size) {
    delete[] data;
    return nullptr;
  }
  data[size] = '\0';
  bytes = size;
  return data;
}

// Returns an effect when there is a device and a compiler object when there is none, with one
// reference for the caller. The error text is set only on failure and is the caller's to free; it
// stays null if the file couldn't be read or D3DX gave no message.
ID3DXBaseEffect* NiD3DXEffectLoader::CreateEffect(IDirect3DDevice9* device, const char* path, DWORD flags,
                                                  const D3DXMACRO* macros, char*& errors) {
  errors = nullptr;
  uint32_t size = 0;
  char* data = ReadWholeFile(path, size);
  if (!data) return nullptr;
  NiD3DXEffectIncludeHandler include(path);
  ID3DXBuffer* messages = nullptr;
  ID3DXBaseEffect* result = nullptr;
  if (device) {
    ID3DXEffect* effect = nullptr;
    if (SUCCEEDED(D3DXCreateEffect(device, data, size, macros, &include, flags, nullptr, &effect, &messages))) {
      result = effect;
    }
  } else {
    ID3DXEffectCompiler* compiler = nullptr;
    if (SUCCEEDED(D3DXCreateEffectCompiler(data, size, macros, &include, flags, &compiler, &messages))) {
      result = compiler;
    }
  }
  delete[] data;
  if (messages) {
    // Messages that come with a successful compile are warnings and are dropped.
    if (!result) {
      // The buffer's text need not end in a terminator: one is added.
      const size_t length = messages->GetBufferSize();
      errors = new char[length + 1];
      if (length) std::memcpy(errors, messages->GetBufferPointer(), length);
      errors[length] = '\0';
    }
    messages->Release();
  }
  return result;
}

void NiD3DXEffectLoader::SetRenderer(NiRenderer* renderer) {
  if (renderer == ms_pkRenderer) return;
  if (renderer) {
    auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
    // A renderer that isn't DX9 gives a null device but is still recorded, so later loads use the
    // compiler path.
    SetDevice(dx9 ? dx9->GetD3DDevice() : nullptr);
    ms_pkRenderer = renderer;
    return;
  }
  if (ms_pkDevice) ms_pkDevice->Release();
  ms_pkDevice = nullptr;
  if (ms_pkLoader) ms_pkLoader->ReleaseAllEffects();
  ms_pkRenderer = nullptr;
}

void NiD3DXEffectLoader::SetDevice(IDirect3DDevice9* device) {
  if (device == ms_pkDevice) return;
  if (ms_pkDevice) ms_pkDevice->Release();
  ms_pkDevice = device;
  if (device) device->AddRef();
  // The effects were made on the previous device and can't be used on this one. Their files stay
  // listed and are filled again at the next load.
  if (ms_pkLoader) ms_pkLoader->ReleaseAllEffects();
}

void NiD3DXEffectLoader::OnLostDevice(uint32_t counter) {
  NiD3DXEffectLoader* loader = ms_pkLoader;
  // The counter identifies one loss, so further notices of the same one do nothing. Comparing in
  // 64 bits lets a negative stored value match no counter.
  if (!loader || loader->m_iLastLost == int64_t(counter)) return;
  for (NiD3DXEffectFile* file : loader->m_kFiles) {
    if (!file->GetEffect() || !file->IsReady()) continue;
    void* out = nullptr;
    if (SUCCEEDED(file->GetEffect()->QueryInterface(IID_ID3DXEffect, &out))) {
      // D3DX effects must let go of their video memory resources before the device can be reset.
      static_cast<ID3DXEffect*>(out)->OnLostDevice();
      static_cast<ID3DXEffect*>(out)->Release();
    }
  }
  loader->m_iLastLost = counter;
}

void NiD3DXEffectLoader::OnResetDevice(uint32_t counter) {
  NiD3DXEffectLoader* loader = ms_pkLoader;
  // Resets have their own record, so a loss and a reset with the same counter are both handled.
  if (!loader || loader->m_iLastReset == int64_t(counter)) return;
  for (NiD3DXEffectFile* file : loader->m_kFiles) {
    if (!file->GetEffect() || !file->IsReady()) continue;
    void* out = nullptr;
    if (SUCCEEDED(file->GetEffect()->QueryInterface(IID_ID3DXEffect, &out))) {
      // Counterpart of OnLostDevice, due once the device has been reset and before the effect is
      // used again.
      static_cast<ID3DXEffect*>(out)->OnResetDevice();
      static_cast<ID3DXEffect*>(out)->Release();
    }
  }
  loader->m_iLastReset = counter;
}
