// The folder compile run: every .NSF file of a folder compiled, each shader written as an .NSB
// file beside its source.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/nsfparser/NSFParser.h"

namespace {
constexpr size_t kPathLimit = NiPath::MAX_PATH_LENGTH;

// The folder of a path (through its last separator), GBK-aware.
std::string FolderOf(const std::string& path) {
  size_t slash = GbkFindLastChar(path, '\\');
  size_t other = GbkFindLastChar(path, '/');
  if (slash == std::string::npos || (other != std::string::npos && other > slash)) slash = other;
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
// Whether the file already holds exactly the shader's bytes.
bool SameAsOnDisk(const NSBShader& shader, const std::string& path) {
  NiMemoryStream bytes;
  if (!shader.SaveBinary(bytes)) return false;
  std::unique_ptr<NiFile> file(NiFile::Create(path.c_str(), NiFile::READ_ONLY, 0x8000));
  if (!file || !file->IsGood() || file->GetFileSize() != bytes.GetSize()) return false;
  std::vector<char> held(bytes.GetSize());
  const uint32_t one = 1;
  if (!held.empty() && file->BinaryRead(held.data(), uint32_t(held.size()), &one, 1) != held.size()) return false;
  return held.empty() || std::memcmp(held.data(), bytes.GetBuffer(), held.size()) == 0;
}

// Writes the bytes to a fresh file beside the target (made new, so that nothing planted under its
// name is followed or overwritten); the file's name, empty when none could be made.
std::string WriteFreshFile(const std::string& target, const NiMemoryStream& bytes) {
  static uint32_t serial = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name =
        target + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(++serial) + ".tmp";
    if (name.size() >= kPathLimit) return {};
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return {};
    }
    DWORD written = 0;
    const DWORD size = DWORD(bytes.GetSize());
    const bool ok = (size == 0 || WriteFile(file, bytes.GetBuffer(), size, &written, nullptr)) && written == size;
    if (!CloseHandle(file) || !ok) {
      DeleteFileA(name.c_str());
      return {};
    }
    return name;
  }
  return {};
}

// Written to a fresh temporary name beside the target, then renamed over it; a folder that cannot
// be written keeps what it had.
bool SaveShaderFile(const NSBShader& shader, const std::string& output) {
  if (SameAsOnDisk(shader, output)) return true;  // an unchanged shader is not written again
  NiMemoryStream bytes;
  if (!shader.SaveBinary(bytes)) return false;
  const std::string temporary = WriteFreshFile(output, bytes);
  if (temporary.empty()) return false;
  if (!MoveFileExA(temporary.c_str(), output.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}
}  // namespace

bool IsFileOfExtension(const char* path, const char* extension, std::vector<std::string>& list) {
  if (!path || !*path || !extension) return false;
  std::string text = path;
  std::string folder = FolderOf(text);
  std::string name = text.substr(folder.size());
  size_t dot = GbkFindLastChar(name, '.');
  if (dot == std::string::npos) return false;
  if (!GbkEqualNoCase(std::string_view(name).substr(dot), extension)) return false;
  list.push_back(text);
  return true;
}

uint32_t CollectFiles(const char* directory, const char* extension, bool recurse, std::vector<std::string>& list) {
  if (!directory || !*directory || !extension || !*extension) return 0;
  char folder[kPathLimit];
  CopyStringTruncated(folder, kPathLimit, directory);
  size_t length = std::strlen(folder);
  if (length + 2 >= kPathLimit && folder[length - 1] != '\\' && folder[length - 1] != '/') {
    std::printf("NSF: folder path too long, skipped: %s\n", folder);
    return 0;
  }
  if (folder[length - 1] != '\\' && folder[length - 1] != '/') {
    folder[length] = '\\';
    folder[length + 1] = 0;
  }
  NiPath::StandardizeSeparators(folder);
  std::string base = folder;
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA((base + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  uint32_t count = 0;
  do {
    std::string full = base + data.cFileName;
    if (full.size() >= kPathLimit) {
      // Never cut into another name.
      std::printf("NSF: path of %u characters skipped: %s\n", unsigned(full.size()), full.c_str());
      continue;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
      if (recurse) count += CollectFiles((full + "\\").c_str(), extension, recurse, list);
      continue;
    }
    if (IsFileOfExtension(full.c_str(), extension, list)) ++count;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return count;
}

bool NSFOutputPath(const std::string& source, const char* shaderName, std::string& output) {
  const char* name = shaderName ? shaderName : "";
  // A shader's name becomes a file name: nothing outside the source folder.
  if (!GbkIsPlainFileName(name)) {
    std::printf("NSF: shader name not usable as a file name, not written: %s\n", name);
    return false;
  }
  output = FolderOf(source) + name + ".NSB";
  if (output.size() >= kPathLimit) {
    std::printf("NSF: path of %u characters skipped: %s\n", unsigned(output.size()), output.c_str());
    return false;
  }
  return true;
}

uint32_t RunShaderParser(const char* directory, bool recurse) {
  std::vector<std::string> pending;
  CollectFiles(directory, ".NSF", recurse, pending);
  NSFParser::ResetScanner();
  uint32_t written = 0;
  NSFCompiledShaderList& shaders = NSFParser::GetCompiledShaders();
  for (const std::string& path : pending) {
    if (NSFParser::CompileFile(path.c_str()) == 0) {
      for (uint32_t i = 0; i < shaders.GetCount(); ++i) {
        NSBShader* shader = shaders.GetAt(i)->GetOrCreateShader();
        std::string output;
        if (!NSFOutputPath(path, shader->GetName(), output)) continue;
        if (SaveShaderFile(*shader, output)) ++written;
      }
    }
    shaders.Empty();
  }
  NSFParser::ReleaseScanner();
  return written;
}
