// Candidate file names for a texture named by a NIF file: the name as given, its bare file
// name, and both below the folder of the NIF file. The game's texture map derives its own
// walk from it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"

// A path in five fixed fields; the extra directory goes between directory and file name
// when the parts are joined again.
struct NiPathParts {
  char m_acDir[256] = {};
  char m_acDrive[3] = {};
  char m_acExt[256] = {};  // with its leading dot
  char m_acFname[256] = {};
  char m_acExtraDir[256] = {};

  // False, every field empty, when the path is null or a part does not fit its field.
  static bool Split(NiPathParts& parts, const char* path);
  // False, output untouched, when out is null or the result does not fit capacity.
  static bool Join(const NiPathParts& parts, char* out, size_t capacity);
};

class NiSearchPath : public NiMemObject {
public:
  static constexpr size_t PATH_CAPACITY = 260;

  NiSearchPath() = default;
  virtual ~NiSearchPath() = default;
  NiSearchPath(const NiSearchPath&) = delete;
  NiSearchPath& operator=(const NiSearchPath&) = delete;

  virtual void Restart() { m_uiNextPath = 0; }
  // The next candidate into out (standardised separators); false when there is none.
  virtual bool NextCandidate(char* out, size_t capacity);

  // The texture name as the file gives it, separators standardised. A name longer than 259
  // bytes is refused (the target becomes empty, and empty targets give no candidate).
  void SetTargetFile(const char* path);
  // The file being read: its drive and folder become the reference path.
  void SetReferenceFile(const char* path);
  const char* GetTargetFile() const { return m_acFilePath; }
  const char* GetReferencePath() const { return m_acReferencePath; }

protected:
  uint32_t m_uiNextPath = 0;
  char m_acFilePath[PATH_CAPACITY] = {};
  char m_acReferencePath[PATH_CAPACITY] = {};
};
