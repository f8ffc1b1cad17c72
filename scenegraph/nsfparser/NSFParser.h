// The NSF shader source compiler: one source file (.NSF text) becomes the binary shaders
// (NSBShader) of its NSFSHADER blocks; a folder run writes each of them as an .NSB file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/shaderlib/NSBShader.h"

// One shader of the compiled file; holds at most one reference.
class NSFShaderEntry {
public:
  // The shader, made empty when the entry has none.
  NSBShader* GetOrCreateShader();
  NSBShader* GetShader() const { return m_spShader; }
  // Drops the reference; the entry is left empty.
  void ReleaseShader() { m_spShader = nullptr; }

private:
  NSBShaderPtr m_spShader;
};

// The shaders of the last compiled file, in file order.
class NSFCompiledShaderList {
public:
  NSFShaderEntry* Append();
  uint32_t GetCount() const { return uint32_t(m_kEntries.size()); }
  NSFShaderEntry* GetAt(uint32_t index) const { return index < m_kEntries.size() ? m_kEntries[index].get() : nullptr; }
  // Releases every shader and removes every entry.
  void Empty();

private:
  std::vector<std::unique_ptr<NSFShaderEntry>> m_kEntries;
};

class NSFParser {
public:
  // -1 for a null path or a file that cannot be opened; otherwise the number of counted errors
  // (0: success). The shaders built stay in GetCompiledShaders() until the next compile.
  static int CompileFile(const char* path);
  // Counts one error and reports it with the last token's text and the line.
  static void SyntaxError(const char* message);
  // The scanner starts its input anew (its text buffer made when it has none); or frees it.
  static void ResetScanner();
  static void ReleaseScanner();
  static NSFCompiledShaderList& GetCompiledShaders();
  // The line the scanner stands on.
  static int32_t GetLine();
  // The result type of an operator entry (multiply 0x10000000, divide 0x20000000, add
  // 0x30000000, subtract 0x40000000) over two attribute type codes; 0 for none.
  static uint32_t OperatorResultType(uint32_t op, uint32_t first, uint32_t second);
};

// Compiles every .NSF file of the folder (and its subfolders when recurse) and writes one .NSB
// file per shader beside its source, named after the shader; the number written.
uint32_t RunShaderParser(const char* directory, bool recurse);
// Appends the paths of the folder's files whose extension equals extension (ignoring case).
uint32_t CollectFiles(const char* directory, const char* extension, bool recurse, std::vector<std::string>& list);
// The .NSB path of a shader: the source's folder, the shader's name and ".NSB". False (with one
// line on the standard output) for a name with a separator, "..", ':' or a control byte, and for
// paths of 260 characters or more.
bool NSFOutputPath(const std::string& source, const char* shaderName, std::string& output);
bool IsFileOfExtension(const char* path, const char* extension, std::vector<std::string>& list);
