// Turns effect file names into effect files, compiled once and kept by the name they were
// loaded under, and follows the renderer's device: a device change releases every effect, a
// loss or reset reaches each effect once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <d3dx9.h>

class NiD3DXEffectFile;
class NiRenderer;

// Includes of one compilation, read through the engine file system from the effect's folder.
class NiD3DXEffectIncludeHandler : public ID3DXInclude {
public:
  explicit NiD3DXEffectIncludeHandler(const char* path);
  HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
  HRESULT Close(LPCVOID data) override;
  const std::string& GetBaseFolder() const { return m_kBase; }

private:
  std::string m_kBase;  // drive and folder of the effect, with its separator
};

class NiD3DXEffectLoader {
public:
  static NiD3DXEffectLoader* GetInstance(bool create);
  // Destroys the loader (every file releases its effect) and forgets renderer and device.
  static void Shutdown();

  // The file of the name, compiled (or made on the device again) as needed; null on failure.
  static NiD3DXEffectFile* LoadEffectFile(const char* name);
  // Creates the effect into file (a new file when null); false with the message reported.
  static bool CreateEffectFile(const char* name, NiD3DXEffectFile*& file);
  static bool FindEffectPath(const char* name, char* buffer, size_t size);
  // The effect on the device, or compiled without one; the error text (terminated, the
  // caller's to delete[]) on failure.
  static ID3DXBaseEffect* CreateEffect(IDirect3DDevice9* device, const char* path, DWORD flags,
                                       const D3DXMACRO* macros, char*& errors);
  // The whole file through the engine file system; null (and 0) when it cannot be read.
  static char* ReadWholeFile(const char* path, uint32_t& bytes);

  static void SetRenderer(NiRenderer* renderer);
  static void SetDevice(IDirect3DDevice9* device);
  static NiRenderer* GetRenderer() { return ms_pkRenderer; }
  static IDirect3DDevice9* GetDevice() { return ms_pkDevice; }
  static void OnLostDevice(uint32_t counter);
  static void OnResetDevice(uint32_t counter);

  virtual NiD3DXEffectFile* FindFile(const char* name);
  // Keyed by the file's own name; an empty name is not added.
  virtual void AddFile(NiD3DXEffectFile* file);
  virtual void RemoveFile(const char* name);
  virtual ~NiD3DXEffectLoader();
  // Drops the entry of this very file (another file of the same name stays).
  void RemoveFile(NiD3DXEffectFile* file);
  uint32_t GetFileCount() const { return uint32_t(m_kFiles.size()); }
  const D3DXMACRO* GetMacros() const { return m_akMacros; }

private:
  NiD3DXEffectLoader();
  void ReleaseAllEffects();

  std::vector<NiD3DXEffectFile*> m_kFiles;  // not owned
  D3DXMACRO m_akMacros[3];
  int64_t m_iLastLost = -1;
  int64_t m_iLastReset = -1;

  static inline NiD3DXEffectLoader* ms_pkLoader = nullptr;
  static inline NiRenderer* ms_pkRenderer = nullptr;
  static inline IDirect3DDevice9* ms_pkDevice = nullptr;
};
