/*
 * Loads effect files on demand into the shader factory's effect library. No list is kept here:
 * each query looks the library up in the factory by name, so the answers follow what the factory
 * holds. Load turns the path into a key, stops if that is listed, and otherwise has the library
 * made if needed, the file compiled and then added.
 */
#include "engine/graphics/GeEffectFileList.h"

#include <windows.h>

#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

void EffectDebug(const std::string& text) { OutputDebugStringA(text.c_str()); }

}  // namespace

GeEffectFileList& GeEffectFileList::Get() {
  static GeEffectFileList list;
  return list;
}

std::string GeEffectFileList::KeyOf(const std::string& path) {
  size_t start = 0;
  // The later of the two separators wins: in "fx\a/Sky.v2.fx" the start moves from 3 to 5, and the
  // key is "Sky.v2", as only the last dot cuts. The search is GBK-aware because a two-byte
  // character may end in the backslash byte.
  for (char separator : {'\\', '/'}) {
    const size_t at = GbkFindLastChar(path, separator);
    if (at != std::string::npos && at + 1 > start) start = at + 1;
  }
  std::string name = path.substr(start);
  const size_t dot = GbkFindLastChar(name, '.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

NiD3DXEffectShaderLibrary* GeEffectFileList::GetLibrary(bool create) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (!factory) return nullptr;
  // A library of this name but another type gives null, not a new library.
  if (NiShaderLibrary* found = factory->FindLibrary(NiD3DXEffectShaderLibrary::LIBRARY_NAME))
    return dynamic_cast<NiD3DXEffectShaderLibrary*>(found);
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!create || !NiDynamicCast<NiDX9Renderer>(renderer)) return nullptr;
  NiPointer<NiD3DXEffectShaderLibrary> library = new GeD3DXEffectShaderLibrary;
  // The renderer first, so that files are compiled on its device.
  library->SetRenderer(renderer);
  factory->InsertLibrary(library);
  return library;  // the factory holds it
}

bool GeEffectFileList::IsListed(const std::string& key) const {
  NiD3DXEffectShaderLibrary* library = GetLibrary(false);
  return library && library->FindEffectFile(key.c_str());
}

size_t GeEffectFileList::GetCount() const {
  NiD3DXEffectShaderLibrary* library = GetLibrary(false);
  return library ? library->GetFileCount() : 0;
}

bool GeEffectFileList::Load(const std::string& path) {
  const std::string key = KeyOf(path);
  if (IsListed(key)) {
    EffectDebug(key + " (" + path + ") already loaded?\n");
    return true;
  }
  EffectDebug("Attempting to load " + path + "\n");
  NiD3DXEffectShaderLibrary* library = GetLibrary(true);
  NiD3DXEffectFile* file = library ? NiD3DXEffectLoader::LoadEffectFile(path.c_str()) : nullptr;
  // Without a library the file is null too, so the test stops before the library is used.
  if (!file || !library->AddEffectFile(file)) {
    EffectDebug("Failed to load " + path + "\n");
    return false;
  }
  EffectDebug("Loaded " + path + "\n");
  return true;
}

void GeEffectFileList::Clear() {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  if (!factory || !GetLibrary(false)) return;
  // Empties the factory of all its shaders, while the files they point into still exist.
  factory->RemoveAllShaders();
  factory->RemoveLibrary(NiD3DXEffectShaderLibrary::LIBRARY_NAME);
}
