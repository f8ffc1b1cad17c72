/*
 * Compiles one source file at a time through a single shared NSFParseContext, which the scanner,
 * the parser actions and the driver all work on. The driver loads the whole file into memory,
 * points the context at it and restarts the scanner. It then runs the parser, which pulls its
 * characters through ReadInput and leaves the built shaders in the context's list. The source
 * object lives on the driver's stack, so the context may point at it only during the call. The
 * static context means that two compiles cannot run at once.
 */
#include "scenegraph/nsfparser/NSFParser.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/nsfparser/NSFScanner.h"

void NSFRunParser(NSFParseContext& context);

namespace {
char g_acEmpty[1] = {0};
}

char* NSFEmptyString() { return g_acEmpty; }

// Skips the shared static from NSFEmptyString, which never came from malloc, and nulls the
// caller's pointer so that a second call does nothing.
void NSFFreeString(char*& text) {
  if (text && text != g_acEmpty) std::free(text);
  text = nullptr;
}

// The block holds at least capacity bytes and always has room for the terminator: length 3 with
// capacity 16 allocates 16, length 20 allocates 21. The caller frees it with NSFFreeString; null
// means that malloc failed.
char* NSFCopyString(const char* text, size_t length, size_t capacity) {
  size_t size = length + 1 > capacity ? length + 1 : capacity;
  char* copy = static_cast<char*>(std::malloc(size));
  if (!copy) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// ---- source file ----

bool NSFSourceFile::Load(const char* path) {
  Release();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // The upper bound keeps the size within a DWORD for ReadFile and leaves room for the extra byte
  // added below.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    // One zero byte follows the text. An empty file therefore loads successfully, with a length of
    // 0.
    m_kContent.assign(size_t(size.QuadPart) + 1, 0);
    size_t done = 0;
    while (ok && done < size_t(size.QuadPart)) {
      DWORD read = 0;
      DWORD want = DWORD(size_t(size.QuadPart) - done);
      // ReadFile may deliver less than asked, so the loop goes on from done. A read of 0 bytes
      // before the expected size counts as failure, which also keeps the loop from spinning
      // forever.
      ok = ReadFile(file, m_kContent.data() + done, want, &read, nullptr) && read > 0;
      done += read;
    }
    m_uiLength = done;
  }
  CloseHandle(file);
  if (!ok) {
    Release();
    return false;
  }
  m_kName = path;
  m_uiPosition = 0;
  return true;
}

void NSFSourceFile::Release() {
  m_kName.clear();
  m_kContent.clear();
  m_kContent.shrink_to_fit();
  m_uiLength = 0;
  m_uiPosition = 0;
}

// ---- shader list ----

NSBShader* NSFShaderEntry::GetOrCreateShader() {
  if (!m_spShader) m_spShader = new NSBShader;
  return m_spShader;
}

NSFShaderEntry* NSFCompiledShaderList::Append() {
  m_kEntries.push_back(std::make_unique<NSFShaderEntry>());
  return m_kEntries.back().get();
}

void NSFCompiledShaderList::Empty() {
  for (auto& entry : m_kEntries) entry->ReleaseShader();
  m_kEntries.clear();
}

// ---- context ----

NSFParseContext& NSFParseContext::Get() {
  static NSFParseContext context;
  return context;
}

size_t NSFParseContext::ReadInput(char* buffer, size_t capacity) {
  NSFSourceFile* source = m_pkSource;
  if (!source) return 0;
  size_t n = 0;
  while (n < capacity && source->m_uiPosition < source->m_uiLength) {
    char c = source->m_kContent[source->m_uiPosition];
    // The cast matters: where char is signed, this byte would compare as -1 and never equal 0xFF.
    if (uint8_t(c) == 0xFF) {
      // The rest of the file is never read.
      source->m_uiPosition = source->m_uiLength;
      break;
    }
    buffer[n++] = c;
    ++source->m_uiPosition;
  }
  return n;
}

// Keeps at most 1024 characters, enough for the error messages that quote the token.
void NSFParseContext::NoteToken(const char* text, size_t length) {
  m_kLastToken.assign(text, length < 1024 ? length : 1024);
}

const char* NSFParseContext::FileName() const {
  return m_pkSource && !m_pkSource->m_kName.empty() ? m_pkSource->m_kName.c_str() : "*** Unknown File ***";
}

void NSFParseContext::SyntaxError(const char* message) {
  ++m_iErrors;
  char text[1024];
  std::snprintf(text, sizeof text, "* ERROR: Invalid identifier '%s' at line %d (%s)\n", m_kLastToken.c_str(), m_iLine,
                message);
  std::fputs(text, stdout);
  Report(0, "* ERROR: %s\nInvalid identifier '%s' at line %d (%s)\n", FileName(), m_kLastToken.c_str(), m_iLine,
         message);
}

void NSFParseContext::DrainTokens() {
  NSFTokenValue value{};
  for (;;) {
    int token = NSFScanner::NextToken(*this, value);
    if (token <= 0) break;
    // String tokens own their text.
    if (NSFTokenHasString(token)) NSFFreeString(value.s);
  }
}

void NSFParseContext::ResetFloats() {
  m_kFloats.clear();
  m_bRange = false;
  for (float& f : m_afLow) f = 0.0f;
  for (float& f : m_afHigh) f = 0.0f;
  m_uiLowCount = m_uiHighCount = 0;
}

// Appends to the values of earlier calls. Only the first four are stored but the counts keep
// rising, so six values leave four stored and counts of 6; readers of the arrays must not use the
// counts as a bound.
void NSFParseContext::AddRange(const float* low, const float* high, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (m_uiLowCount < 4) m_afLow[m_uiLowCount] = low[i];
    if (m_uiHighCount < 4) m_afHigh[m_uiHighCount] = high[i];
    ++m_uiLowCount;
    ++m_uiHighCount;
  }
  m_bRange = true;
}

// Leaves the shader list, line and error count alone, so CompileFile can also call it after the
// parse and still hand out its results.
void NSFParseContext::ResetForCompile() {
  m_pkEntry = nullptr;
  m_pkShader = nullptr;
  m_pkAttributes = nullptr;
  m_bGlobal = false;
  m_pkObjects = nullptr;
  m_pkPackingDef = nullptr;
  m_pkImplementation = nullptr;
  m_pkRequirements = nullptr;
  m_pkPass = nullptr;
  m_pkUserDataSet = nullptr;
  m_pkUserDataBlock = nullptr;
  m_pkStateGroup = nullptr;
  m_pkStage = nullptr;
  m_pkTexture = nullptr;
  m_pkConstantMap = nullptr;
  m_bPlatformBlock = false;
  m_bUseMap = false;
  m_bPending = false;
  m_bScannerFailed = false;
  ResetFloats();
}

// ---- driver ----

int NSFParser::CompileFile(const char* path) {
  NSFParseContext& ctx = NSFParseContext::Get();
  ctx.m_iLine = 1;
  NSFSourceFile source;
  ctx.m_pkSource = &source;
  ctx.m_kValue.i = 0;
  ctx.m_kLastToken.clear();
  if (!path) {
    // Each return path clears this pointer, since source is destroyed on return. A null path
    // leaves before Empty, so the previous shaders survive it.
    ctx.m_pkSource = nullptr;
    return -1;
  }
  ctx.m_kShaders.Empty();
  ctx.ResetForCompile();
  if (!source.Load(path)) {
    ctx.m_pkSource = nullptr;
    return -1;
  }
  ctx.m_kFloats.clear();
  ctx.m_kFloats.shrink_to_fit();
  // The counter starts at -1 and SyntaxError increments it, so the number of errors is the counter
  // plus one: two errors leave it at 1 and the result is 2.
  ctx.m_iErrors = -1;
  if (!NSFScanner::Create(ctx)) {
    ctx.m_pkSource = nullptr;
    return -1;
  }
  // Each compile reads its file from the first character, whatever the last one left.
  NSFScanner::Restart(ctx);
  NSFRunParser(ctx);
  int count = 0;
  if (ctx.m_iErrors != -1) {
    count = ctx.m_iErrors + 1;
    std::printf("*FAILURE! %d errors found.\n", count);
    ctx.Report(0, "* PARSE ERROR: %s\n    FAILED - %d errors found\n", ctx.FileName(), count);
  }
  // Runs after the failure report, which still needs the file name from the source.
  ctx.ResetForCompile();
  ctx.m_kFloats.clear();
  ctx.m_kFloats.shrink_to_fit();
  source.Release();
  ctx.m_pkSource = nullptr;
  return count;
}

void NSFParser::SyntaxError(const char* message) { NSFParseContext::Get().SyntaxError(message); }

void NSFParser::ResetScanner() {
  NSFParseContext& ctx = NSFParseContext::Get();
  if (NSFScanner::Create(ctx)) NSFScanner::Restart(ctx);
}

void NSFParser::ReleaseScanner() { NSFScanner::Destroy(NSFParseContext::Get()); }

NSFCompiledShaderList& NSFParser::GetCompiledShaders() { return NSFParseContext::Get().m_kShaders; }

int32_t NSFParser::GetLine() { return NSFParseContext::Get().m_iLine; }
