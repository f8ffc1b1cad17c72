// The process-wide shader factory: the callbacks that create shader libraries and run
// parsers, the error callback, and the registry of global shader constants. The device
// factory derives from it and supplies shader and library look-up.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <unordered_map>

#include "scenegraph/core/render/NiShader.h"

// A global shader constant: a named block of bytes shared by every shader that maps it.
class NiGlobalConstantEntry : public NiRefObject {
public:
  NiGlobalConstantEntry(const NiInternedString& name, uint32_t type, uint32_t size, const void* data);
  ~NiGlobalConstantEntry() override;
  NiGlobalConstantEntry(const NiGlobalConstantEntry&) = delete;
  NiGlobalConstantEntry& operator=(const NiGlobalConstantEntry&) = delete;

  const NiInternedString& GetName() const { return m_kName; }
  uint32_t GetType() const { return m_uiType; }
  uint32_t GetDataSize() const { return m_uiDataSize; }
  void* GetData() const { return m_pvData; }
  // The recorded size never shrinks; a larger one replaces the buffer.
  void SetData(uint32_t size, const void* data);
  // Registrations under the name; the entry leaves the registry with the last one.
  uint32_t GetRegistrationCount() const { return m_uiRegistrations; }
  void AddRegistration() { ++m_uiRegistrations; }
  uint32_t DropRegistration() { return m_uiRegistrations ? --m_uiRegistrations : 0; }

private:
  NiInternedString m_kName;
  uint32_t m_uiType;
  uint32_t m_uiDataSize;
  void* m_pvData = nullptr;
  uint32_t m_uiRegistrations = 1;
};

using NiGlobalConstantEntryPtr = NiPointer<NiGlobalConstantEntry>;

class NiShaderFactory : public NiRefObject {
public:
  using ClassCreateCallback = bool (*)(uint32_t library, NiRenderer* renderer, uint32_t directoryCount,
                                       const char* const* directories, bool recurse, NiShaderLibrary*& created);
  using RunParserCallback = uint32_t (*)(const char* directory, NiRenderer* renderer, const char* outDirectory,
                                         bool recurse);
  using ErrorCallback = uint32_t (*)(const char* text, uint32_t code1, uint32_t code2);

  static constexpr uint32_t ERROR_BUFFER_SIZE = 2048;

  // The first factory made becomes the current one.
  NiShaderFactory();
  // Releases every global constant left; clears the current factory when it is this one.
  ~NiShaderFactory() override;
  NiShaderFactory(const NiShaderFactory&) = delete;
  NiShaderFactory& operator=(const NiShaderFactory&) = delete;

  // ---- shaders and libraries, supplied by the device factory ----
  virtual NiShader* RetrieveShader(const char* name, uint32_t implementation, bool reportError);
  virtual NiShader* FindShader(const char* name, uint32_t implementation);
  virtual bool ReleaseShader(NiShader* shader);
  virtual bool ReleaseShaderByName(const char* name, uint32_t implementation);
  virtual void InsertShader(NiShader* shader, uint32_t implementation);
  virtual void RemoveShader(const char* name, uint32_t implementation);
  virtual void RemoveAllShaders();
  // Whether the shader is the default implementation of its name.
  virtual bool GetImplementationFlag(NiShader* shader);
  virtual void InsertLibrary(NiShaderLibrary* library);
  virtual NiShaderLibrary* FindLibrary(const char* name);
  virtual void RemoveLibrary(const char* name);
  virtual void RemoveAllLibraries();
  virtual NiShaderLibrary* GetFirstLibrary();
  virtual NiShaderLibrary* GetNextLibrary();
  // Shader version words: major in bits 8-15, minor in bits 0-7.
  virtual uint32_t GetMajorVertexShaderVersion(uint32_t version) const { return (version >> 8) & 0xFF; }
  virtual uint32_t GetMinorVertexShaderVersion(uint32_t version) const { return version & 0xFF; }
  virtual uint32_t CreateVertexShaderVersion(uint32_t major, uint32_t minor) const;
  virtual uint32_t GetMajorGeometryShaderVersion(uint32_t version) const { return (version >> 8) & 0xFF; }
  virtual uint32_t GetMinorGeometryShaderVersion(uint32_t version) const { return version & 0xFF; }
  virtual uint32_t CreateGeometryShaderVersion(uint32_t major, uint32_t minor) const;
  virtual uint32_t GetMajorPixelShaderVersion(uint32_t version) const { return (version >> 8) & 0xFF; }
  virtual uint32_t GetMinorPixelShaderVersion(uint32_t version) const { return version & 0xFF; }
  virtual uint32_t CreatePixelShaderVersion(uint32_t major, uint32_t minor) const;
  virtual const char* GetRendererName() const { return nullptr; }
  // Program directories; the base keeps none.
  virtual const char* GetFirstProgramDirectory(void*& position) { position = nullptr; return nullptr; }
  virtual const char* GetNextProgramDirectory(void*& position) { position = nullptr; return nullptr; }
  virtual void AddProgramDirectory(const char*) {}
  virtual void RemoveProgramDirectory(const char*) {}
  virtual void RemoveAllProgramDirectories() {}
  // The renderer handed to libraries and shaders.
  virtual void SetRenderer(NiRenderer*) {}
  virtual void DetachShaders() {}
  virtual void ReattachShaders() {}

  static NiShaderFactory* GetInstance() { return ms_pkInstance; }
  // Creates the Direct3D 9 factory once; it becomes the current one when none is. False when
  // it cannot be made (defined by the Direct3D 9 renderer).
  static bool CreateDX9Factory();

  // ---- static services; each fails (false, 0) without a factory ----
  static bool SetClassCreateCallback(ClassCreateCallback callback);
  static bool SetRunParserCallback(RunParserCallback callback);
  static bool SetErrorCallback(ErrorCallback callback);
  static bool LoadAndRegisterShaderLibrary(uint32_t library, uint32_t directoryCount, const char* const* directories,
                                           bool recurse);
  static uint32_t RunParser(const char* directory, const char* outDirectory, bool recurse);
  // Formats into 2048 bytes (cut when longer) and returns what the error callback does.
  static uint32_t ReportError(uint32_t code1, uint32_t code2, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  // A name already registered with the same type gains a reference (true); with another
  // type the call fails and the entry stays. Null data registers an empty block.
  static bool RegisterGlobalConstant(const NiInternedString& name, uint32_t type, uint32_t size, const void* data);
  // Drops one reference; the last one removes the entry.
  static bool ReleaseGlobalConstant(const NiInternedString& name);
  static bool GetGlobalConstant(const NiInternedString& name, uint32_t& size, const void*& data);
  static NiGlobalConstantEntry* FindGlobalConstant(const NiInternedString& name);
  // Copies size bytes in; a size above the entry's grows it first.
  static bool UpdateGlobalConstant(const NiInternedString& name, uint32_t size, const void* data);

protected:
  // Another factory becomes the current one (null: none).
  static void SetInstance(NiShaderFactory* factory) { ms_pkInstance = factory; }
  ClassCreateCallback GetClassCreateCallback() const { return m_pfnClassCreate; }
  RunParserCallback GetRunParserCallback() const { return m_pfnRunParser; }
  ErrorCallback GetErrorCallback() const { return m_pfnError; }
  void CopyCallbacks(const NiShaderFactory& from) {
    if (from.m_pfnClassCreate) m_pfnClassCreate = from.m_pfnClassCreate;
    if (from.m_pfnRunParser) m_pfnRunParser = from.m_pfnRunParser;
    if (from.m_pfnError) m_pfnError = from.m_pfnError;
  }

private:
  static inline NiShaderFactory* ms_pkInstance = nullptr;

  std::unordered_map<const char*, NiGlobalConstantEntryPtr> m_kGlobalConstants;
  ClassCreateCallback m_pfnClassCreate = nullptr;
  RunParserCallback m_pfnRunParser = nullptr;
  ErrorCallback m_pfnError = nullptr;
};

using NiShaderFactoryPtr = NiPointer<NiShaderFactory>;
