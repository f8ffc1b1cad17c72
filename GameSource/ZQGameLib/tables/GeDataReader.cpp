/*
 * Turns an .rbin image, from a file or a buffer, into records whose text fields lead to their
 * texts. Both image readers go through the same stages in the same order: header, text field list,
 * body, each unscrambled by its own call when the image is scrambled. The checks fill a
 * GeRbinImage whose text fields are still offsets. ReadFile and ReadBuffer then let ResolveTexts
 * turn those offsets into distances; it checks nothing itself, so it may only follow a successful
 * image read, and only once.
 */
#include "GameSource/ZQGameLib/tables/GeDataReader.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"
#include "GameSource/ZQGameLib/tables/GeRecordFields.h"
#include "engine/app/GeApplication.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/GeZipMgr.h"
#include "engine/util/GeLog.h"
#include "platform/win32/windows.h"

namespace {

// True until the first plain file is noted; the atomic exchange lets a single thread win even when
// several read tables at once.
std::atomic<bool> g_firstPlainFile{true};

struct RbinHeader {
  uint32_t recordCount = 0;
  int32_t recordSize = 0;
  uint32_t textFieldCount = 0;
};

RbinHeader ParseRbinHeader(const uint8_t* h) {
  RbinHeader r;
  r.recordCount = rbin::LoadU32(h + rbin::kOffRecordCount);
  r.recordSize = static_cast<int32_t>(rbin::LoadU32(h + rbin::kOffRecordSize));
  r.textFieldCount = rbin::LoadU32(h + rbin::kOffTextFieldCount);
  return r;
}

// Writes the header's values to the image as soon as the header is read.
void TakeHeader(const RbinHeader& h, GeRbinImage* out) {
  out->recordSize = h.recordSize;
  out->recordCount = h.recordCount;
  // This product is cut to 32 bits and provisional; RecordBytesFit writes the checked value later.
  // After an earlier refusal the provisional one remains.
  out->byteCount = uint32_t(uint64_t(h.recordCount) * uint32_t(h.recordSize));
}

// A record of N text fields holds N whole 32-bit slots: more than record size / 4 is refused
// before the list is read, so checking the texts stays linear in the file.
const char* CheckTextFieldCount(const RbinHeader& h) {
  // A negative size counts as 0 and so admits no text field. A record of 10 bytes admits 10 / 4 =
  // 2. The limit also keeps the callers' 4 * textFieldCount from overflowing.
  const uint32_t size = h.recordSize > 0 ? uint32_t(h.recordSize) : 0;
  return h.textFieldCount > size / 4 ? "more text fields than a record holds" : nullptr;
}

// The text field list, sorted; every slot strictly inside the record and none overlapping
// another (a slot resolved twice would read its own distance as an offset).
const char* TakeTextFields(const RbinHeader& h, const uint8_t* list, std::vector<uint32_t>* out) {
  out->resize(h.textFieldCount);
  for (uint32_t f = 0; f < h.textFieldCount; ++f) {
    const uint32_t o = rbin::LoadU32(list + 4ull * f);
    // The sum is taken in 64 bits so that an offset near the 32-bit maximum cannot wrap to a small
    // one. With 12-byte records a slot at 8 passes (8 + 4 = 12) and one at 9 is refused.
    if (uint64_t(o) + 4 > uint64_t(uint32_t(h.recordSize))) return "text field slot outside the record";
    (*out)[f] = o;
  }
  // Once sorted, comparing neighbours is enough to find every overlap: slots 4 and 6 are 2 apart
  // and refused, and a duplicate is 0 apart. GeDataTableBase::Accept also needs this order for its
  // binary search.
  std::sort(out->begin(), out->end());
  for (size_t f = 1; f < out->size(); ++f)
    if ((*out)[f] - (*out)[f - 1] < 4) return "text field slots overlap";
  return nullptr;
}

// record count × record size in 64 bits; false when the records cannot fit the body.
bool RecordBytesFit(const RbinHeader& h, uint64_t bodyLength, uint32_t* byteCount) {
  // Without records the record size is not looked at, so even a zero or negative one passes here.
  if (h.recordCount == 0) {
    *byteCount = 0;
    return true;
  }
  if (h.recordSize <= 0) return false;
  const uint64_t bytes = uint64_t(h.recordCount) * uint64_t(uint32_t(h.recordSize));
  // Past this line the product is no larger than the body length, which callers hold in 32 bits,
  // so narrowing it loses nothing.
  if (bytes > bodyLength) return false;
  *byteCount = uint32_t(bytes);
  return true;
}

// Every text slot of every record holds 0 or the offset of a text in the pool that ends
// with a NUL inside the body.
bool TextsInPool(const GeRbinImage& img) {
  if (img.textFields.empty() || img.recordCount == 0) return true;
  // Moves end back to just past the last NUL of the pool, so any offset below it meets a NUL
  // before the body ends. With 100 record bytes and the pool a, b, NUL, c, end goes from 104 to
  // 103: offsets 100 to 102 pass, 103 is refused. A pool without a NUL leaves end at byteCount,
  // and every offset but 0 is refused.
  uint32_t end = img.bodyLength;
  while (end > img.byteCount && img.body[end - 1] != 0) --end;
  const uint32_t size = uint32_t(img.recordSize);
  const uint8_t* rec = img.body;
  for (uint32_t i = 0; i < img.recordCount; ++i, rec += size) {
    for (uint32_t o : img.textFields) {
      const uint32_t v = rbin::LoadU32(rec + o);
      if (v != 0 && (v < img.byteCount || v >= end)) return false;
    }
  }
  return true;
}

// One log line for a refused read; the read then fails.
bool RefuseRead(const char* where, const char* source, const char* why) {
  std::string line(where);
  if (source) line.append(", ").append(source);
  line.append(": ").append(why);
  g_logZq.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

// Appends the plain-file notice to the main window's caption (at most 256 characters are read).
void NoteFirstPlainFile() {
  bool expected = true;
  // The flag is spent before the window is looked up, so a first plain file read without a window
  // uses up the notice.
  if (!g_firstPlainFile.compare_exchange_strong(expected, false)) return;
  GeApplicationImpl* app = GetApplication();
  HWND hwnd = app ? app->GetWindowHandle() : nullptr;
  if (!hwnd) return;
  WCHAR caption[257] = {};
  const int n = GetWindowTextW(hwnd, caption, 257);
  // A count of 0, which GetWindowTextW gives for an empty caption or a failure, leaves the notice
  // standing alone.
  std::u16string text(caption, caption + (n > 0 ? (n < 256 ? n : 256) : 0));
  text += u"  -(使用非加密紧缩bin)";
  SetWindowTextW(hwnd, text.c_str());
}

}  // namespace

const char* GeDataReader::EmptyText() { return kGeRbinEmptyText; }

void GeDataReader::UnscrambleBody(void* block, uint32_t length) {
  if (!block || length == 0) return;
  rbin::Unscramble(static_cast<uint8_t*>(block), length);
}

// Reads the file in one forward pass. A false return can leave out partly filled, with header
// values or even a body whose texts were refused, so callers must test the result before using it.
bool GeDataReader::ReadFileImage(GeRbinImage* out, const char* path, GeRbinBodyPlace place) {
  if (!out) return false;
  *out = GeRbinImage();
  auto fail = [path](const char* why) { return RefuseRead("GeDataReader::ReadFile", path, why); };
  if (!path || !*path) return fail("no path");
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path, 0));
  if (!file) return fail("cannot open");
  const uint32_t length = file->GetSize();
  if (length == 0) return fail("empty file");

  uint8_t head[rbin::kHeaderSize];
  if (length < rbin::kHeaderSize || file->Read(head, rbin::kHeaderSize) != rbin::kHeaderSize)
    return fail("shorter than the header");
  const uint32_t format = rbin::LoadU32(head + rbin::kOffFormat);
  if (format != rbin::kFormatPlain && format != rbin::kFormatScrambled) return fail("unknown format");
  // The flag is taken from the byte as read, before any unscrambling; it then governs the header's
  // tail, the list and the body alike.
  const bool scrambled = (head[0] & 1) != 0;
  if (scrambled)
    rbin::Unscramble(head + rbin::kScrambledHeaderBegin, rbin::kHeaderSize - rbin::kScrambledHeaderBegin);
  else
    NoteFirstPlainFile();
  const RbinHeader h = ParseRbinHeader(head);
  TakeHeader(h, out);
  if (const char* why = CheckTextFieldCount(h)) return fail(why);

  const uint32_t listBytes = 4 * h.textFieldCount;  // at most the record size
  if (uint64_t(rbin::kHeaderSize) + listBytes > length) return fail("text field list past the end");
  if (h.textFieldCount != 0) {
    std::vector<uint8_t> list(listBytes);
    if (file->Read(list.data(), listBytes) != listBytes) return fail("short text field list");
    if (scrambled) rbin::Unscramble(list.data(), list.size());
    if (const char* why = TakeTextFields(h, list.data(), &out->textFields)) return fail(why);
  }

  // Cannot wrap below 0: the list check above made sure that header and list lie within length.
  const uint32_t bodyLength = length - rbin::kHeaderSize - listBytes;
  if (!RecordBytesFit(h, bodyLength, &out->byteCount)) return fail("records past the body");
  // Only a table without records gets here with an empty body, since RecordBytesFit refuses any
  // record that has no bytes; body stays null.
  if (bodyLength == 0) return true;

  uint8_t* body = nullptr;
  if (place == GeRbinBodyPlace::Lasting) {
    // The checks that need only the header and list come before this, so a file they refuse takes
    // no lasting memory.
    body = static_cast<uint8_t*>(GeStaticAllocator::Instance()->Allocate(bodyLength));
  } else {
    // With nothrow a failed allocation gives null, and both places share the test below.
    out->owned.reset(new (std::nothrow) uint8_t[bodyLength]);
    body = out->owned.get();
  }
  if (!body) return fail("no memory for the body");
  if (file->Read(body, bodyLength) != bodyLength) return fail("short body");
  file.reset();
  if (scrambled) rbin::Unscramble(body, bodyLength);
  out->body = body;
  out->bodyLength = bodyLength;
  if (!TextsInPool(*out)) return fail("text field out of range");
  return true;
}

// Works inside the caller's bytes: body points into them and owned stays empty, so the buffer must
// outlive the image. Unscrambling changes the buffer even when a later check refuses it, so a
// buffer is good for one read.
bool GeDataReader::ReadBufferImage(GeRbinImage* out, void* image, int32_t length) {
  if (!out) return false;
  *out = GeRbinImage();
  auto fail = [](const char* why) { return RefuseRead("GeDataReader::ReadBuffer", nullptr, why); };
  // Refusing lengths below 1 here keeps a negative one from turning into a huge unsigned size.
  if (!image || length < 1) return fail("no image");
  uint8_t* img = static_cast<uint8_t*>(image);
  const uint32_t size = uint32_t(length);
  if (size < rbin::kHeaderSize) return fail("shorter than the header");
  // Bit 0 of the first byte alone tells a scrambled image; the format word is not tested.
  const bool scrambled = (img[0] & 1) != 0;
  if (scrambled)
    rbin::Unscramble(img + rbin::kScrambledHeaderBegin, rbin::kHeaderSize - rbin::kScrambledHeaderBegin);
  const RbinHeader h = ParseRbinHeader(img);
  TakeHeader(h, out);
  if (const char* why = CheckTextFieldCount(h)) return fail(why);

  const uint32_t listBytes = 4 * h.textFieldCount;
  if (uint64_t(rbin::kHeaderSize) + listBytes > size) return fail("text field list past the end");
  uint8_t* list = img + rbin::kHeaderSize;
  if (scrambled && listBytes != 0) rbin::Unscramble(list, listBytes);
  if (const char* why = TakeTextFields(h, list, &out->textFields)) return fail(why);

  const uint32_t bodyLength = size - rbin::kHeaderSize - listBytes;
  if (!RecordBytesFit(h, bodyLength, &out->byteCount)) return fail("records past the body");
  if (bodyLength == 0) return true;
  // The body starts wherever header and list end, so its alignment depends on the caller's buffer;
  // GeDataTableBase::Accept tests the address before using rows in place.
  uint8_t* body = list + listBytes;
  if (scrambled) rbin::Unscramble(body, bodyLength);
  out->body = body;
  out->bodyLength = bodyLength;
  if (!TextsInPool(*out)) return fail("text field out of range");
  return true;
}

// Overwrites each offset with the distance from its own slot. With 16-byte records, the field at 4
// of the second record sits at 16 + 4 = 20; a text at offset 40 is stored as 20. A second pass
// would take that 20 for an offset.
void GeDataReader::ResolveTexts(const GeRbinImage& img) {
  if (img.textFields.empty() || !img.body) return;
  const uint32_t size = uint32_t(img.recordSize);
  uint32_t start = 0;
  for (uint32_t i = 0; i < img.recordCount; ++i, start += size) {
    uint8_t* rec = img.body + start;
    for (uint32_t o : img.textFields) {
      const uint32_t v = rbin::LoadU32(rec + o);
      // Checked: a text lies after every record, so the distance is positive.
      if (v != 0) rbin::StoreU32(rec + o, v - (start + o));
    }
  }
}

bool GeDataReader::ReadFile(void** records, uint32_t* byteCount, int32_t* recordSize, const char* path) {
  GeRbinImage img;
  const bool ok = ReadFileImage(&img, path, GeRbinBodyPlace::Lasting);
  // Handed out before ok is tested: after a refusal these values are at best what the header
  // claims and bound no memory.
  if (byteCount) *byteCount = img.byteCount;
  if (recordSize) *recordSize = img.recordSize;
  if (!ok) return false;
  ResolveTexts(img);
  // The block belongs to the static allocator, not to img, so it stays valid when img goes out of
  // scope. A file without a body gives null and still succeeds.
  if (records) *records = img.body;
  return true;
}

bool GeDataReader::ReadBuffer(void** records, uint32_t* byteCount, int32_t* recordSize, void* image,
                              int32_t length) {
  GeRbinImage img;
  const bool ok = ReadBufferImage(&img, image, length);
  if (byteCount) *byteCount = img.byteCount;
  if (recordSize) *recordSize = img.recordSize;
  if (!ok) return false;
  ResolveTexts(img);
  // Points into the caller's image, which must stay alive as long as the records are used.
  if (records) *records = img.body;
  return true;
}
