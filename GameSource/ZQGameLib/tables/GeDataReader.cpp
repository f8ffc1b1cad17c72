#include "GameSource/ZQGameLib/tables/GeDataReader.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "engine/fs/GeZipMgr.h"
#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "engine/util/GeLog.h"

namespace {

const char kEmptyText[1] = {0};
std::atomic<bool> g_firstPlainFile{true};

struct Header {
  uint32_t format = 0;
  uint32_t recordCount = 0;
  int32_t recordSize = 0;
  uint32_t textFieldCount = 0;
};

Header ParseHeader(const uint8_t* h) {
  Header r;
  r.format = rbin::LoadU32(h + rbin::kOffFormat);
  r.recordCount = rbin::LoadU32(h + rbin::kOffRecordCount);
  r.recordSize = static_cast<int32_t>(rbin::LoadU32(h + rbin::kOffRecordSize));
  r.textFieldCount = rbin::LoadU32(h + rbin::kOffTextFieldCount);
  return r;
}

// record count × record size in 64 bits; false when the records cannot fit the body.
bool RecordBytes(const Header& h, uint64_t bodyLength, uint32_t* byteCount) {
  if (h.recordCount == 0) {
    *byteCount = 0;
    return true;
  }
  if (h.recordSize <= 0) return false;
  const uint64_t bytes = uint64_t(h.recordCount) * uint64_t(uint32_t(h.recordSize));
  if (bytes > bodyLength || bytes > UINT32_MAX) return false;
  *byteCount = uint32_t(bytes);
  return true;
}

// Checks every text slot of every record against the string pool. Slots stay offsets; a slot
// that leaves its record or a text outside the pool fails the read.
bool CheckTexts(GeRbinBlock& b, const uint8_t* offsets, uint32_t fieldCount) {
  uint32_t end = b.bodyLength;
  while (end > 0 && b.records[end - 1] != 0) --end;
  b.textEnd = end;
  if (fieldCount == 0 || b.recordCount == 0) return true;
  const uint32_t size = uint32_t(b.recordSize);
  for (uint32_t f = 0; f < fieldCount; ++f)
    if (uint64_t(rbin::LoadU32(offsets + 4ull * f)) + 4 > size) return false;
  for (uint32_t i = 0; i < b.recordCount; ++i) {
    const uint8_t* rec = b.records + uint64_t(i) * size;
    for (uint32_t f = 0; f < fieldCount; ++f) {
      const uint32_t v = rbin::LoadU32(rec + rbin::LoadU32(offsets + 4ull * f));
      if (v != 0 && (v < b.byteCount || v >= b.textEnd)) return false;
    }
  }
  return true;
}

// One log line for a refused read; the read then fails.
bool Refuse(const char* where, const char* source, const char* why) {
  std::string line(where);
  if (source) line.append(", ").append(source);
  line.append(": ").append(why);
  g_logZq.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

void NoteFirstPlainFile() {
  bool expected = true;
  if (g_firstPlainFile.compare_exchange_strong(expected, false))
    TableHooks().extendCaption(u"  -(使用非加密紧缩bin)");
}

}  // namespace

const char* GeRbinBlock::TextAt(uint32_t offset) const {
  if (offset == 0 || offset < byteCount || offset >= textEnd || !records) return kEmptyText;
  return reinterpret_cast<const char*>(records + offset);
}

const char* GeDataReader::EmptyText() { return kEmptyText; }

void GeDataReader::UnscrambleBody(void* block, uint32_t length) {
  if (!block || length == 0) return;
  rbin::Unscramble(static_cast<uint8_t*>(block), length);
}

void GeDataReader::RearmCaptionNotice() { g_firstPlainFile = true; }

bool GeDataReader::ReadFile(GeRbinBlock* out, const char* path) {
  if (!out) return false;
  auto fail = [path](const char* why) { return Refuse("GeDataReader::ReadFile", path, why); };
  if (!path || !*path) return fail("no path");
  std::unique_ptr<GeTableFile> file = TableHooks().openRead(path);
  if (!file) return fail("cannot open");
  const uint64_t length = file->Length();
  if (length == 0) return fail("empty file");

  uint8_t head[rbin::kHeaderSize];
  if (length < rbin::kHeaderSize || file->Read(head, rbin::kHeaderSize) != rbin::kHeaderSize)
    return fail("shorter than the header");
  const uint32_t format = rbin::LoadU32(head);
  if (format != rbin::kFormatPlain && format != rbin::kFormatScrambled) return fail("unknown format");
  const bool scrambled = (head[0] & 1) != 0;
  if (scrambled)
    rbin::Unscramble(head + rbin::kScrambledHeaderBegin, rbin::kHeaderSize - rbin::kScrambledHeaderBegin);
  else
    NoteFirstPlainFile();
  const Header h = ParseHeader(head);
  out->recordSize = h.recordSize;
  out->recordCount = h.recordCount;
  out->byteCount = uint32_t(uint64_t(h.recordCount) * uint32_t(h.recordSize));

  const uint64_t listBytes = 4ull * h.textFieldCount;
  if (rbin::kHeaderSize + listBytes > length) return fail("text field list past the end");
  std::vector<uint8_t> offsets;
  if (h.textFieldCount != 0) {
    offsets.resize(listBytes);
    if (file->Read(offsets.data(), uint32_t(listBytes)) != listBytes) return fail("short text field list");
    if (scrambled) rbin::Unscramble(offsets.data(), offsets.size());
  }

  const uint64_t bodyLength = length - rbin::kHeaderSize - listBytes;
  if (bodyLength > UINT32_MAX) return fail("body too long");
  uint32_t byteCount = 0;
  if (!RecordBytes(h, bodyLength, &byteCount)) return fail("records past the body");
  out->byteCount = byteCount;
  if (bodyLength == 0) {
    out->records = nullptr;
    out->bodyLength = 0;
    out->textEnd = 0;
    return true;
  }

  uint8_t* body = static_cast<uint8_t*>(GeStaticAllocator::Instance()->Allocate(uint32_t(bodyLength)));
  if (!body) return fail("no memory for the body");
  if (file->Read(body, uint32_t(bodyLength)) != bodyLength) return fail("short body");
  file.reset();
  if (scrambled) rbin::Unscramble(body, size_t(bodyLength));

  GeRbinBlock b = *out;
  b.records = body;
  b.bodyLength = uint32_t(bodyLength);
  if (!CheckTexts(b, offsets.data(), h.textFieldCount)) return fail("text field out of range");
  *out = b;
  return true;
}

bool GeDataReader::ReadBuffer(GeRbinBlock* out, void* image, int32_t length) {
  if (!out) return false;
  auto fail = [](const char* why) { return Refuse("GeDataReader::ReadBuffer", nullptr, why); };
  if (!image || length < 1) return fail("no image");
  uint8_t* img = static_cast<uint8_t*>(image);
  if (uint32_t(length) < rbin::kHeaderSize) return fail("shorter than the header");
  // Bit 0 of the first byte alone tells a scrambled image; the format word is not tested.
  const bool scrambled = (img[0] & 1) != 0;
  if (scrambled)
    rbin::Unscramble(img + rbin::kScrambledHeaderBegin, rbin::kHeaderSize - rbin::kScrambledHeaderBegin);
  const Header h = ParseHeader(img);
  out->recordSize = h.recordSize;
  out->recordCount = h.recordCount;
  out->byteCount = uint32_t(uint64_t(h.recordCount) * uint32_t(h.recordSize));

  const uint64_t listBytes = 4ull * h.textFieldCount;
  if (rbin::kHeaderSize + listBytes > uint64_t(length)) return fail("text field list past the end");
  uint8_t* offsets = img + rbin::kHeaderSize;
  if (scrambled && listBytes != 0) rbin::Unscramble(offsets, size_t(listBytes));

  const uint64_t bodyLength = uint64_t(length) - rbin::kHeaderSize - listBytes;
  uint32_t byteCount = 0;
  if (!RecordBytes(h, bodyLength, &byteCount)) return fail("records past the body");
  out->byteCount = byteCount;
  if (bodyLength == 0) {
    out->records = nullptr;
    out->bodyLength = 0;
    out->textEnd = 0;
    return true;
  }
  uint8_t* body = offsets + listBytes;
  if (scrambled) rbin::Unscramble(body, size_t(bodyLength));

  GeRbinBlock b = *out;
  b.records = body;
  b.bodyLength = uint32_t(bodyLength);
  if (!CheckTexts(b, offsets, h.textFieldCount)) return fail("text field out of range");
  *out = b;
  return true;
}

bool GeDataReader::ReadFile(void** records, uint32_t* byteCount, int32_t* recordSize, const char* path) {
  GeRbinBlock b;
  const bool ok = ReadFile(&b, path);
  if (byteCount) *byteCount = b.byteCount;
  if (recordSize) *recordSize = b.recordSize;
  if (ok && records) *records = b.records;
  return ok;
}

bool GeDataReader::ReadBuffer(void** records, uint32_t* byteCount, int32_t* recordSize, void* image,
                              int32_t length) {
  GeRbinBlock b;
  const bool ok = ReadBuffer(&b, image, length);
  if (byteCount) *byteCount = b.byteCount;
  if (recordSize) *recordSize = b.recordSize;
  if (ok && records) *records = b.records;
  return ok;
}
