// The NSF compiler's state in one object: the scanner and its input, the line and error
// counters, the compiled shaders, and what the grammar's actions share while a file is parsed.
// Used by the scanner, the grammar and the driver only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/nsfparser/NSFParser.h"
#include "scenegraph/nsfparser/NSFScanner.h"
#include "scenegraph/shaderlib/NSBConstantMap.h"
#include "scenegraph/shaderlib/NSBPass.h"

class NSBStateGroup;

// A source file loaded whole, with one NUL after it.
struct NSFSourceFile {
  std::string m_kName;
  std::vector<char> m_kContent;
  size_t m_uiLength = 0;
  size_t m_uiPosition = 0;

  // False when the file cannot be opened or read.
  bool Load(const char* path);
  void Release();
};

// Longest joined quote and platform name.
constexpr size_t NSF_MAX_QUOTE = 6143;
constexpr size_t NSF_QUOTE_BUFFER = NSF_MAX_QUOTE + 2;
constexpr size_t NSF_MAX_PLATFORM_NAME = 63;
// Scanner text buffer.
constexpr size_t NSF_SCANNER_BUFFER = 16384;

// The shared empty string of the optional strings; never freed.
char* NSFEmptyString();
// Frees a token's string unless it is the shared empty one, and clears the pointer.
void NSFFreeString(char*& text);
// A heap copy (malloc) of at least capacity bytes.
char* NSFCopyString(const char* text, size_t length, size_t capacity = 0);
// Whether a token's value is a heap string (N_STRING, PATH, N_QUOTE).
bool NSFTokenHasString(int token);

struct NSFParseContext {
  static NSFParseContext& Get();

  // ---- scanner ----
  void* m_pvScanner = nullptr;
  NSFSourceFile* m_pkSource = nullptr;
  int32_t m_iLine = 1;
  std::string m_kLastToken;
  NSFTokenValue m_kValue{};
  bool m_bScannerFailed = false;
  size_t ReadInput(char* buffer, size_t capacity);
  void NoteToken(const char* text, size_t length);

  // ---- driver ----
  int32_t m_iErrors = -1;
  NSFCompiledShaderList m_kShaders;
  const char* FileName() const;
  void SyntaxError(const char* message);
  // Reads every token left, up to the end of input.
  void DrainTokens();
  // Through the shader factory's error reporting, code 1 and the given second code.
  template <class... Args>
  void Report(uint32_t code2, const char* format, Args... args) {
    NiShaderFactory::ReportError(1, code2, format, args...);
  }

  // ---- shader, attribute, object, packing, implementation, pass ----
  NSFShaderEntry* m_pkEntry = nullptr;
  NSBShader* m_pkShader = nullptr;
  NSBAttributeTable* m_pkAttributes = nullptr;
  bool m_bGlobal = false;
  NSBObjectTable* m_pkObjects = nullptr;
  NSBPackingDef* m_pkPackingDef = nullptr;
  uint32_t m_uiStream = 0;
  bool m_bFixedFunction = false;
  NSBImplementation* m_pkImplementation = nullptr;
  uint32_t m_uiImplementationCounter = 0;
  NSBRequirements* m_pkRequirements = nullptr;
  NSBPass* m_pkPass = nullptr;
  uint32_t m_uiPassCounter = 0;
  uint32_t m_uiTextureSlot = 0;
  NSBUserDefinedDataSet* m_pkUserDataSet = nullptr;
  NSBUserDefinedDataBlock* m_pkUserDataBlock = nullptr;

  // The float list and the range accumulators.
  std::vector<float> m_kFloats;
  bool m_bRange = false;
  float m_afLow[4] = {}, m_afHigh[4] = {};
  uint32_t m_uiLowCount = 0, m_uiHighCount = 0;
  void ResetFloats();
  void PushFloat(float value) { m_kFloats.push_back(value); }
  void ClearRange() { m_bRange = false; }
  void AddRange(const float* low, const float* high, uint32_t count);

  // ---- state statements ----
  NSBStateGroup* m_pkStateGroup = nullptr;
  NSBTextureStage* m_pkStage = nullptr;
  NSBTexture* m_pkTexture = nullptr;
  bool m_bPending = false;
  uint32_t m_uiPendingState = 0, m_uiPendingValue = 0;
  bool m_bUseMap = false;

  // ---- constant maps ----
  NSBConstantMap* m_pkConstantMap = nullptr;
  uint32_t m_uiProgramKind = 0;
  bool m_bPlatformBlock = false;
  uint32_t m_uiPlatformMask = 0;
  uint32_t m_auiImplementationMaps[3] = {};
  uint32_t m_auiPassMaps[3] = {};

  // Every per-compilation field back to its start.
  void ResetForCompile();

  // ---- actions (NSFParseActions.cpp) ----
  void BeginShader(const char* name);
  void EndShader();
  void SetShaderDescription(const char* text);
  char* JoinQuote(char*& first, char*& second);
  void BeginAttributes(bool global);
  void EndAttributes() { m_pkAttributes = nullptr; }
  void AddBool(const char* name, bool artist, bool value);
  void AddUnsignedInt(const char* name, bool artist, int32_t value);
  // components 1, 2, 3, 4, 9 or 16.
  void AddVector(uint32_t components, const char* name, int32_t multiplicity, bool artist);
  void AddColor(const char* name, bool artist);
  void AddTexture(const char* name, bool artist, bool explicitSlot, int32_t slot, const char* path);
  void AddObject(uint32_t type, int32_t index, const char* name);
  void BeginPackingDef(const char* name);
  void AddPackingEntry(uint32_t input, int32_t reg, uint32_t type, uint32_t tessellator, uint32_t usage,
                       int32_t usageIndex);
  void DeclarePackingDef(const char* name);
  void BeginImplementation(const char* name);
  void EndImplementation();
  void BeginRequirements();
  void EndRequirements();
  void SetRequirementFlag(const char* name, bool value);
  uint32_t PlatformFlag(char*& name);
  void BeginPass();
  void EndPass();
  void SetProgram(NSBPass::ProgramKind kind, NSBPass::ProgramText text, const char* value);
  void SetProgramFiles(NSBPass::ProgramKind kind, const char* file, bool masked);
  void BeginUserData(const char* name);
  void EndUserData() { m_pkUserDataSet = nullptr; m_pkUserDataBlock = nullptr; }
  void AddUserData(const char* name, uint32_t flags, uint32_t size, const void* data);
  void AddUserDataFloats(const char* name);

  void BeginRenderStates();
  void RenderStateEntry(const char* name, bool known, uint32_t value);
  void RenderStateNamedValue(const char* name, const char* valueName);
  void RenderStateAttribute(const char* name);
  void StorePending(int target, bool save);
  void SetPending(uint32_t state, uint32_t value) { m_bPending = true; m_uiPendingState = state; m_uiPendingValue = value; }
  void ClearPending() { m_bPending = false; }
  void BeginStage(int32_t index);
  void BeginSampler(bool indexed, int32_t index, const char* name);
  void BeginTexture(bool indexed, int32_t index, const char* name);
  void EndStageOrTexture() { m_pkStage = nullptr; m_pkTexture = nullptr; }
  void SetStageTextureFlagBits(uint32_t bits);
  void UseTextureTransform();
  void SourceMap(bool texture, uint32_t kind);
  void SourceDecal(bool texture, int32_t number);
  void SourceAttribute(bool texture, const char* name);
  void SourceObject(bool texture, const char* name);
  void SamplerFiltered(uint32_t state, uint32_t value, const char* stateName);
  void Deprecated(const char* format);
  void TextureTransformGlobal(uint32_t option, const char* name);
  void TextureTransformConstant(uint32_t option);

  void BeginConstantMap(uint32_t kind);
  void BeginPlatformBlock();
  void AddMapEntry(const char* key, uint32_t flags, uint32_t extra, uint32_t reg, uint32_t count,
                   const char* variable, uint32_t size, uint32_t stride, const void* data, bool copy);
  void AddBoneEntry(const char* key, uint32_t registersPerBone, uint32_t method, uint32_t reg, const char* variable,
                    int32_t b, int32_t c);
  void AddObjectEntry(const char* object, const char* mapping, uint32_t reg, const char* variable);
  void AddConstantEntry(const char* key, int32_t reg, int32_t count);
  bool AddAttributeToConstantMap(const char* name, uint32_t reg, uint32_t count, uint32_t extra, bool global);
  bool SetupOperatorEntry(const char* key, uint32_t reg, uint32_t count, const char* first, uint32_t op,
                          const char* second, bool inverse, bool transpose);
};
