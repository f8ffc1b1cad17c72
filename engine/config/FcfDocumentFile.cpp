// The file side of configuration documents: thin calls into the game file system.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfBinaryFormat.h"
#include "engine/config/FcfDocument.h"
#include "engine/fs/GeFileSystem.h"

namespace {

// Succeeds only when the read returns exactly the reported size; a file of size 0 succeeds with an
// empty buffer, a null one fails.
bool ReadWhole(GeFile* file, std::vector<uint8_t>& out) {
  if (!file) return false;
  uint32_t size = file->GetSize();
  out.resize(size);
  if (size == 0) return true;
  return file->Read(out.data(), size) == size;
}

}  // namespace

bool FcfDocument::LoadText(GeFile* file) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return false;
  return ParseText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool FcfDocument::LoadBinary(GeFile* file) {
  if (!file) return false;
  const uint32_t size = file->GetSize();
  if (size < 4) return false;
  // The magic decides before the rest is read.
  uint8_t magic[4];
  if (file->Read(magic, 4) != 4) return false;
  // The lowest byte comes first whatever the host's byte order: 01 02 03 04 gives 0x04030201.
  const uint32_t value = static_cast<uint32_t>(magic[0]) | (static_cast<uint32_t>(magic[1]) << 8) |
                         (static_cast<uint32_t>(magic[2]) << 16) | (static_cast<uint32_t>(magic[3]) << 24);
  if (value != kFcbMagic) return false;
  std::vector<uint8_t> bytes(size);
  std::copy(magic, magic + 4, bytes.begin());
  // The magic has already been consumed, so this read fills in from offset 4; ParseBinary gets the
  // whole file, magic included.
  if (size > 4 && file->Read(bytes.data() + 4, size - 4) != size - 4) return false;
  return ParseBinary(bytes.data(), bytes.size());
}

std::unique_ptr<FcfDocument> FcfDocument::Load(const char* name) {
  auto doc = std::make_unique<FcfDocument>();
  // A null or empty name gives a fresh document, not null, so a non-null result does not prove
  // that a file was read.
  if (!name || !*name) return doc;
  GeFileSystem* fs = GeFileSystem::Instance();
  if (!fs) return nullptr;
  std::string binaryName = ReplaceExtension(name, "fcb");
  if (std::unique_ptr<GeFile> f{fs->Open(binaryName.c_str(), 0)}) {
    // A binary file that is missing or fails to load falls through to the text form, which loads
    // into the same object.
    if (doc->LoadBinary(f.get())) return doc;
  }
  std::string textName = ReplaceExtension(name, "fcf");
  if (std::unique_ptr<GeFile> f{fs->Open(textName.c_str(), 0)}) {
    if (doc->LoadText(f.get())) return doc;
  }
  return nullptr;
}
