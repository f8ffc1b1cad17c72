/*
 * Fills a sibling temporary through the file system, then moves it over the target with a disk
 * call. If a later step fails, the temporary is deleted, provided its disk path was resolved.
 */
#include "engine/fs/GeFileReplace.h"

#include <windows.h>

#include <memory>

#include "base/GeFileName.h"
#include "engine/fs/GeFileSystem.h"

bool WriteFileReplacing(const std::string& path, const void* bytes, uint32_t size, bool* created) {
  const std::string temporary = path + ".tmp";
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(temporary.c_str(), 1));
  if (created) *created = file != nullptr;
  if (!file) return false;
  const bool written = size == 0 || (bytes && file->Write(bytes, size) == size);
  GeFileSource* source = file->GetSource();
  // The source is fetched first because it is reached through the file object; the stream must be
  // closed before the move, since Windows refuses to move a file that stdio holds open.
  file.reset();
  std::string from = temporary, to = path, fullFrom, fullTo;
  const bool located = NormalizeSafeFileName(from) && NormalizeSafeFileName(to) && source &&
                       source->GetFullPath(from, fullFrom) && source->GetFullPath(to, fullTo);
  if (written && located && MoveFileExA(fullFrom.c_str(), fullTo.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  if (located) DeleteFileA(fullFrom.c_str());
  return false;
}
