// Reader of .rbin table files: records of one fixed size back to back, then the pool of the
// texts they refer to. Every count, size and offset is checked against the bytes present; a
// resolved text field holds the distance from itself to its text (GeRbinText), so records read
// their texts with no table, in whatever block they lie.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/util/TSingleton.h"

// A checked table image whose text fields are still offsets from the body's first byte.
struct GeRbinImage {
  uint8_t* body = nullptr;    // first record; null when the body is empty
  uint32_t bodyLength = 0;    // records, then the text pool
  uint32_t byteCount = 0;     // record count × record size
  int32_t recordSize = 0;
  uint32_t recordCount = 0;
  std::vector<uint32_t> textFields;  // positions inside a record: ascending, whole slots, none overlapping
  std::unique_ptr<uint8_t[]> owned;  // the body, when it was read for the caller's use only
};

// Where ReadFileImage puts a file's body: memory that lasts until the process ends (the
// engine's static allocator), or memory the image owns.
enum class GeRbinBodyPlace { Lasting, Owned };

class GeDataReader : public Singleton<GeDataReader> {
public:
  static GeDataReader& Instance() { return Get(); }

  // The one empty text shared by every empty text field.
  static const char* EmptyText();

  // Reads a whole table file through the file system into lasting memory, texts resolved.
  // The byte count and record size are written once the header is read; the records only on success.
  bool ReadFile(void** records, uint32_t* byteCount, int32_t* recordSize, const char* path);
  // Reads a table image in memory in place (unscrambled, texts resolved); the body stays in the image.
  bool ReadBuffer(void** records, uint32_t* byteCount, int32_t* recordSize, void* image, int32_t length);

  // The same reads, leaving the text fields as offsets. A refused read writes one log line.
  bool ReadFileImage(GeRbinImage* out, const char* path, GeRbinBodyPlace place);
  bool ReadBufferImage(GeRbinImage* out, void* image, int32_t length);
  // Turns every listed text field of every record into the distance to its text (0 stays 0).
  static void ResolveTexts(const GeRbinImage& image);

  // Undoes the scrambling of one block in place; nothing when either argument is 0.
  static void UnscrambleBody(void* block, uint32_t length);
};
