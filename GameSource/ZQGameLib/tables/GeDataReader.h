// Reader of .rbin table files: records of one fixed size back to back, then the pool of the
// texts they refer to. Text fields stay 32-bit offsets from the first record; they are
// checked at load and resolved through TextAt, so records read the same on 32 and 64 bits.
#pragma once
#include <cstdint>

#include "engine/util/TSingleton.h"

// One read table image.
struct GeRbinBlock {
  uint8_t* records = nullptr;  // first record (start of the body); null when the body is empty
  uint32_t byteCount = 0;      // record count × record size
  int32_t recordSize = 0;
  uint32_t recordCount = 0;
  uint32_t bodyLength = 0;     // records and string pool
  uint32_t textEnd = 0;        // one past the last NUL of the body: texts that start below it end inside it

  // The text at a body offset: the shared empty text for 0 and for any offset that does not
  // lie in the string pool before a NUL.
  const char* TextAt(uint32_t offset) const;
};

class GeDataReader : public Singleton<GeDataReader> {
public:
  static GeDataReader& Instance() { return Get(); }

  // The one empty text shared by every empty text field.
  static const char* EmptyText();

  // Reads a whole table file. On success the body lives in process-lifetime memory.
  bool ReadFile(GeRbinBlock* out, const char* path);
  bool ReadFile(void** records, uint32_t* byteCount, int32_t* recordSize, const char* path);

  // Reads a table image in memory, unscrambling it in place; the body stays in the image.
  bool ReadBuffer(GeRbinBlock* out, void* image, int32_t length);
  bool ReadBuffer(void** records, uint32_t* byteCount, int32_t* recordSize, void* image, int32_t length);

  // Undoes the scrambling of one block in place; nothing when either argument is 0.
  static void UnscrambleBody(void* block, uint32_t length);

  // Arms the one-time caption notice of the first plain file again (tests).
  static void RearmCaptionNotice();
};
