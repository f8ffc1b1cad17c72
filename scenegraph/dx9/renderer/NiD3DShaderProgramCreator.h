// Program creators: each makes vertex and pixel programs from one kind of source, registered
// in the shader program factory by file extension. The assembly creator ("vsh", "psh")
// assembles text, the byte-code creator ("vso", "pso") takes compiled bytes as they are.
#pragma once
#include <cstdint>
#include <string>

#include <d3d9.h>

struct ID3DXBuffer;
class NiD3DPixelShader;
class NiD3DVertexShader;
class NiDX9RenderStateCache;
class NiDX9Renderer;

class NiD3DShaderProgramCreator {
public:
  NiD3DShaderProgramCreator() = default;
  virtual ~NiD3DShaderProgramCreator() = default;
  NiD3DShaderProgramCreator(const NiD3DShaderProgramCreator&) = delete;
  NiD3DShaderProgramCreator& operator=(const NiD3DShaderProgramCreator&) = delete;

  virtual uint32_t GetShaderCreationFlags() const { return m_uiShaderCreationFlags; }
  virtual void SetShaderCreationFlags(uint32_t flags) { m_uiShaderCreationFlags = flags; }

  // Null on failure, after the reports of the failing step (second code: reportFlag).
  virtual NiD3DVertexShader* CreateVertexShaderFromFile(const char* fileName, const char* programName,
                                                        const char* entryPoint, const char* shaderTarget,
                                                        IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                        bool softwareVertexProcessing, bool reportFlag) = 0;
  virtual NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                          const char* programName, const char* entryPoint,
                                                          const char* shaderTarget,
                                                          IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                          bool softwareVertexProcessing, bool reportFlag) = 0;
  virtual NiD3DPixelShader* CreatePixelShaderFromFile(const char* fileName, const char* programName,
                                                      const char* entryPoint, const char* shaderTarget,
                                                      bool reportFlag) = 0;
  virtual NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize,
                                                        const char* programName, const char* entryPoint,
                                                        const char* shaderTarget, bool reportFlag) = 0;
  // A new Direct3D shader from the program's kept code (after a device reset).
  virtual bool RecreateVertexShader(NiD3DVertexShader* program) = 0;
  virtual bool RecreatePixelShader(NiD3DPixelShader* program) = 0;

  // The renderer every creator makes programs for (null: none); the device is held.
  static void SetRenderer(NiDX9Renderer* renderer);
  static NiDX9Renderer* GetRenderer() { return ms_pkRenderer; }
  static IDirect3DDevice9* GetD3DDevice() { return ms_pkD3DDevice; }

  // Direct3D shaders from code of codeSize bytes; code that does not hold a whole program is
  // refused as the device would. Failure reports "Failed to create ... shader" with the result.
  static IDirect3DVertexShader9* CreateD3DVertexShader(const void* code, uint32_t codeSize);
  static IDirect3DPixelShader9* CreateD3DPixelShader(const void* code, uint32_t codeSize);

protected:
  // The text of a D3DX error buffer, terminated whatever it holds; empty without one.
  static std::string ErrorText(ID3DXBuffer* errors);
  // A copy (NiMemAlloc'd) of the bytes of a D3DX code buffer; false without any.
  static bool CopyCode(ID3DXBuffer* buffer, void*& code, uint32_t& codeSize);
  // A program of this creator over code (taken over, freed on failure) with its Direct3D
  // shader, name and file name; null after the reports when the device refuses the code.
  template <class Program>
  Program* MakeProgram(void* code, uint32_t codeSize, const char* programName, const char* fileName,
                       bool reportFlag);
  // A new Direct3D shader from the program's kept code.
  static bool RecreateShader(NiD3DVertexShader* program);
  static bool RecreateShader(NiD3DPixelShader* program);

  uint32_t m_uiShaderCreationFlags = 0;

  static inline NiDX9Renderer* ms_pkRenderer = nullptr;
  static inline IDirect3DDevice9* ms_pkD3DDevice = nullptr;
};

class NiD3DShaderProgramCreatorAsm : public NiD3DShaderProgramCreator {
public:
  NiD3DVertexShader* CreateVertexShaderFromFile(const char* fileName, const char* programName,
                                                const char* entryPoint, const char* shaderTarget,
                                                IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                bool softwareVertexProcessing, bool reportFlag) override;
  NiD3DVertexShader* CreateVertexShaderFromBuffer(const void* buffer, uint32_t bufferSize, const char* programName,
                                                  const char* entryPoint, const char* shaderTarget,
                                                  IDirect3DVertexDeclaration9* declaration, uint32_t usage,
                                                  bool softwareVertexProcessing, bool reportFlag) override;
  NiD3DPixelShader* CreatePixelShaderFromFile(const char* fileName, const char* programName, const char* entryPoint,
                                              const char* shaderTarget, bool reportFlag) override;
  NiD3DPixelShader* CreatePixelShaderFromBuffer(const void* buffer, uint32_t bufferSize, const char* programName,
                                                const char* entryPoint, const char* shaderTarget,
                                                bool reportFlag) override;
  bool RecreateVertexShader(NiD3DVertexShader* program) override;
  bool RecreatePixelShader(NiD3DPixelShader* program) override;

  // The code (NiMemAlloc'd, the caller's) of a program file or of a buffer; extra1 and extra2
  // are always 0.
  virtual bool LoadShaderCodeFromFile(const char* fileName, void*& code, uint32_t& codeSize, uint32_t& extra1,
                                      uint32_t& extra2, bool reportFlag);
  virtual bool LoadShaderCodeFromBuffer(const void* buffer, uint32_t bufferSize, void*& code, uint32_t& codeSize,
                                        uint32_t& extra1, uint32_t& extra2, bool reportFlag);

private:
  template <class Program>
  Program* Create(const char* fileName, const void* buffer, uint32_t bufferSize, const char* programName,
                  bool reportFlag);
};

class NiD3DShaderProgramCreatorObj : public NiD3DShaderProgramCreatorAsm {
public:
  bool LoadShaderCodeFromFile(const char* fileName, void*& code, uint32_t& codeSize, uint32_t& extra1,
                              uint32_t& extra2, bool reportFlag) override;
  bool LoadShaderCodeFromBuffer(const void* buffer, uint32_t bufferSize, void*& code, uint32_t& codeSize,
                                uint32_t& extra1, uint32_t& extra2, bool reportFlag) override;
};
