/*
 * Keeps text in counted heap blocks, with m_text pointing past the header at the characters, so
 * the header is found by stepping back from it. Copies only raise the count. A change either works
 * in place, when the string is the sole owner and the text fits, or fills a new block and then
 * releases the old one. The stored length is what the other methods trust, so every write to the
 * characters has to be followed by an update of it.
 */
#include "scenegraph/core/system/NiRefCountedString.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

constexpr uint32_t kBlockHeader = 12;
// Longest text a block may hold; keeps every size computation inside 32 bits.
constexpr uint32_t kMaxLength = 0x7FFFFF00u;

unsigned char* Start(const char* text) { return reinterpret_cast<unsigned char*>(const_cast<char*>(text)) - kBlockHeader; }

uint32_t ReadField(const char* text, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, Start(text) + offset, 4);
  return v;
}

void WriteField(char* text, uint32_t offset, uint32_t v) { std::memcpy(Start(text) + offset, &v, 4); }

// Once a block is shared its count is touched only through this atomic view; the plain write in
// AllocateBlock happens before anyone else can see the block.
std::atomic_ref<uint32_t> BlockCount(const char* text) {
  return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(Start(text) + 4));
}

// 13 is the header plus the terminating zero. Empty text is sized as if it had one character.
uint32_t NeededFor(uint32_t length) { return length == 0 ? 14 : length + 13; }

}  // namespace

uint32_t NiRefCountedString::BlockSizeFor(uint32_t needed) {
  static constexpr uint32_t kSizes[] = {32, 64, 128, 255, 512, 1024};
  for (uint32_t s : kSizes) {
    // The size must exceed the need, not just equal it: 18 characters need 31 bytes and get 32,
    // while 19 need 32 and get 64.
    if (s > needed) return s;
  }
  return needed + 1;
}

// The new block holds empty text and a count of 1, and that one reference belongs to the caller.
char* NiRefCountedString::AllocateBlock(uint32_t blockSize) {
  auto* block = static_cast<unsigned char*>(NiMemAlloc(blockSize));
  if (!block) return nullptr;
  char* text = reinterpret_cast<char*>(block + kBlockHeader);
  WriteField(text, 0, blockSize);
  WriteField(text, 4, 1);
  WriteField(text, 8, 0);
  text[0] = '\0';
  return text;
}

char* NiRefCountedString::NewBlockFrom(const char* text, uint32_t length) {
  if (length > kMaxLength) return nullptr;
  char* fresh = AllocateBlock(BlockSizeFor(NeededFor(length)));
  if (!fresh) return nullptr;
  std::memcpy(fresh, text, length);
  fresh[length] = '\0';
  WriteField(fresh, 8, length);
  return fresh;
}

// Keeps the block size of the source rather than fitting it to the text, so reserved room survives
// the copy.
char* NiRefCountedString::CopyBlock(const char* text) {
  const uint32_t blockSize = ReadField(text, 0);
  char* fresh = AllocateBlock(blockSize);
  if (!fresh) return nullptr;
  const uint32_t length = ReadField(text, 8);
  std::memcpy(fresh, text, static_cast<size_t>(length) + 1);
  WriteField(fresh, 8, length);
  return fresh;
}

void NiRefCountedString::AddRef(char* text) {
  if (text) BlockCount(text).fetch_add(1, std::memory_order_relaxed);
}

void NiRefCountedString::ReleaseBlock(char*& text) {
  if (!text) return;
  // fetch_sub returns the count before the drop, so 1 means this was the last reference. The
  // acquire-release order makes the other owners' earlier writes visible before the block is
  // freed.
  if (BlockCount(text).fetch_sub(1, std::memory_order_acq_rel) == 1) NiMemFree(Start(text));
  text = nullptr;
}

NiRefCountedString::NiRefCountedString(const char* text) {
  // The scan stops one past the limit, which is enough for NewBlockFrom to refuse the text and
  // leave the string null.
  if (text) m_text = NewBlockFrom(text, static_cast<uint32_t>(strnlen(text, kMaxLength + 1)));
}

NiRefCountedString::NiRefCountedString(const NiInternedString& text) {
  if (text.Exists()) m_text = NewBlockFrom(text.c_str(), static_cast<uint32_t>(text.GetLength()));
}

NiRefCountedString::NiRefCountedString(const NiRefCountedString& other) : m_text(other.m_text) { AddRef(m_text); }

NiRefCountedString::~NiRefCountedString() { ReleaseBlock(m_text); }

NiRefCountedString NiRefCountedString::CreateWithCapacity(unsigned int capacity) {
  if (capacity == 0) capacity = 1;
  if (capacity > kMaxLength) return NiRefCountedString();
  return NiRefCountedString(AllocateBlock(BlockSizeFor(capacity + 13)));
}

NiRefCountedString NiRefCountedString::CreateWithCapacity(int capacity) {
  return CreateWithCapacity(capacity <= 0 ? 1u : static_cast<unsigned int>(capacity));
}

NiRefCountedString NiRefCountedString::FromInt(int value) {
  char buffer[32];
  NiFormatString(buffer, sizeof(buffer), "%d", value);
  // The cast selects the copying constructor; a plain char* would pick the private one, which
  // adopts its argument as a block, and this buffer has no header.
  return NiRefCountedString(static_cast<const char*>(buffer));
}

uint32_t NiRefCountedString::Length() const { return m_text ? ReadField(m_text, 8) : 0; }
uint32_t NiRefCountedString::GetBlockSize() const { return m_text ? ReadField(m_text, 0) : 0; }
uint32_t NiRefCountedString::GetCapacity() const { return m_text ? ReadField(m_text, 0) - kBlockHeader : 0; }
uint32_t NiRefCountedString::GetRefCount() const {
  return m_text ? BlockCount(m_text).load(std::memory_order_acquire) : 0;
}

// With one side null the result is built from the other text's first byte, not from -1 or 1: null
// against "A" gives -65 and "A" against null gives 65. Null and empty text compare as 0.
int NiRefCountedString::Compare(const char* text) const {
  if (!m_text || !text) {
    if (!m_text && !text) return 0;
    if (!m_text) return -static_cast<int>(static_cast<signed char>(text[0]));
    return static_cast<signed char>(m_text[0]);
  }
  const int r = std::strcmp(m_text, text);  // unsigned byte order
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool NiRefCountedString::operator==(const char* text) const {
  const char* a = m_text ? m_text : "";
  const char* b = text ? text : "";
  return std::strcmp(a, b) == 0;
}

int NiRefCountedString::Find(char c, uint32_t start) const {
  if (!m_text || start >= Length()) return -1;
  const char* hit = std::strchr(m_text + start, c);
  return hit ? static_cast<int>(hit - m_text) : -1;
}

int NiRefCountedString::FindReverse(char c) const {
  // strrchr would match the terminator for a zero character, so that search is refused here.
  if (!m_text || c == '\0') return -1;
  const char* hit = std::strrchr(m_text, c);
  return hit ? static_cast<int>(hit - m_text) : -1;
}

// The range is half open: 1 to 3 of "abcdef" gives "bc". An empty or out-of-range request gives
// the null string, not an empty one.
NiRefCountedString NiRefCountedString::GetSubstring(uint32_t start, uint32_t end) const {
  const uint32_t length = Length();
  if (!m_text || !(start < end && end <= length && start < length)) return NiRefCountedString();
  NiRefCountedString sub = CreateWithCapacity(end - start + 2);
  if (!sub.m_text) return sub;
  std::memcpy(sub.m_text, m_text + start, end - start);
  sub.m_text[end - start] = '\0';
  WriteField(sub.m_text, 8, end - start);
  return sub;
}

// A null string still yields an allocated empty copy, so a null result means that memory ran out.
char* NiRefCountedString::DuplicateText() const {
  const uint32_t length = Length();
  char* copy = static_cast<char*>(NiMemAlloc(static_cast<size_t>(length) + 1));
  if (!copy) return nullptr;
  if (m_text) std::memcpy(copy, m_text, length);
  copy[length] = '\0';
  return copy;
}

void NiRefCountedString::Assign(const NiRefCountedString& other) {
  if (m_text == other.m_text) return;
  ReleaseBlock(m_text);
  m_text = other.m_text;
  AddRef(m_text);
}

NiRefCountedString& NiRefCountedString::operator=(NiRefCountedString&& other) noexcept {
  if (this != &other) {
    ReleaseBlock(m_text);
    m_text = other.m_text;
    other.m_text = nullptr;
  }
  return *this;
}

NiRefCountedString& NiRefCountedString::operator=(const char* text) {
  if (text != m_text) SetText(text);
  return *this;
}

void NiRefCountedString::SetText(const char* text) {
  if (!text) {
    ReleaseBlock(m_text);
    return;
  }
  const size_t measured = strnlen(text, kMaxLength + 1);
  if (measured > kMaxLength) {
    ReleaseBlock(m_text);
    return;
  }
  const uint32_t length = static_cast<uint32_t>(measured);
  if (m_text && BlockCount(m_text).load(std::memory_order_acquire) == 1) {
    // Sole owner: reuse the block when the text fits. The text may lie inside the
    // block, so move rather than copy.
    if (ReadField(m_text, 0) < length + 13) {
      // The copy is made before the release because the text may point into the old block. If the
      // allocation fails the string becomes null.
      char* fresh = NewBlockFrom(text, length);
      ReleaseBlock(m_text);
      m_text = fresh;
      return;
    }
    std::memmove(m_text, text, length);
    m_text[length] = '\0';
    WriteField(m_text, 8, length);
    return;
  }
  char* fresh = NewBlockFrom(text, length);
  ReleaseBlock(m_text);
  m_text = fresh;
}

void NiRefCountedString::MakeUnique(bool force) {
  if (!m_text) return;
  if (!force && BlockCount(m_text).load(std::memory_order_acquire) == 1) return;
  char* fresh = CopyBlock(m_text);
  if (!fresh) return;
  ReleaseBlock(m_text);
  m_text = fresh;
}

// True only when a new block was installed, which is then unshared. False means either that there
// was room already or that growth failed, so callers test the capacity again.
bool NiRefCountedString::Reserve(uint32_t n) {
  const uint32_t length = Length();
  // Subtracting from the limit avoids the 32-bit wrap that adding the two lengths could cause.
  if (n > kMaxLength - length) return false;
  const uint32_t needed = length + n;
  // Capacity counts the zero: a 32-byte block has 20, so it holds 19 characters and grows for the
  // 20th.
  if (m_text && GetCapacity() >= needed + 1) return false;
  char* fresh = AllocateBlock(BlockSizeFor(NeededFor(needed)));
  if (!fresh) return false;
  if (m_text) {
    std::memcpy(fresh, m_text, length);
    fresh[length] = '\0';
  }
  ReleaseBlock(m_text);
  m_text = fresh;
  WriteField(m_text, 8, static_cast<uint32_t>(std::strlen(m_text)));
  return true;
}

NiRefCountedString& NiRefCountedString::operator+=(const char* text) {
  if (!text || !*text) return *this;
  const size_t measured = strnlen(text, kMaxLength + 1);
  // This also refuses an overlong text, since its measured length is already one above the limit.
  if (measured > kMaxLength - Length()) return *this;
  const uint32_t n = static_cast<uint32_t>(measured);
  char* keep = nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  const uintptr_t own = reinterpret_cast<uintptr_t>(m_text);
  // The range includes the terminator. Addresses are compared as integers because the text may
  // belong to an unrelated object.
  if (m_text && at >= own && at - own <= Length()) {
    // Appending (part of) itself: hold the source block until the copy is made, so a
    // growth that frees the block never leaves the source dangling.
    keep = m_text;
    AddRef(keep);
    if (!Reserve(n)) MakeUnique(true);
  } else if (!Reserve(n) && m_text && BlockCount(m_text).load(std::memory_order_acquire) > 1) {
    MakeUnique(true);
  }
  const uint32_t length = Length();
  // When the string appends itself, m_text still equals keep if no new block could be had, and the
  // append is skipped. The capacity test does the same after a failed growth.
  if (m_text && m_text != keep && GetCapacity() >= length + n + 1) {
    std::memcpy(m_text + length, text, n);
    m_text[length + n] = '\0';
    WriteField(m_text, 8, length + n);
  }
  ReleaseBlock(keep);
  return *this;
}

void NiRefCountedString::Format(const char* format, ...) {
  if (!format) return;
  // The arguments may point into the current block: hold it until formatting is done.
  char* old = m_text;
  AddRef(old);
  // The first try has twice the present capacity; a null string starts at 1, which gives a 32-byte
  // block with room for 20.
  uint64_t capacity = old ? static_cast<uint64_t>(GetCapacity()) * 2 : 1;
  char* fresh = nullptr;
  for (;;) {
    if (capacity > kMaxLength) break;
    fresh = AllocateBlock(BlockSizeFor(static_cast<uint32_t>(capacity) + 13));
    if (!fresh) break;
    const uint32_t room = ReadField(fresh, 0) - kBlockHeader;
    va_list args;
    // Each try starts the argument list afresh, because vsnprintf uses it up.
    va_start(args, format);
    const int n = std::vsnprintf(fresh, room, format, args);
    va_end(args);
    if (n < 0) {
      fresh[0] = '\0';
      break;
    }
    // Accepts only output that leaves a spare byte besides the zero. With room 20, 18 characters
    // pass, while 19 cause a retry at capacity 40, which gives a 64-byte block with room 52.
    if (static_cast<uint32_t>(n) < room - 1) {
      WriteField(fresh, 8, static_cast<uint32_t>(n));
      break;
    }
    ReleaseBlock(fresh);
    capacity = static_cast<uint64_t>(room) * 2;
  }
  // Drops the string's own reference; the extra one taken above goes last. If no block could be
  // had, fresh is null and so is the string.
  ReleaseBlock(m_text);
  m_text = fresh;
  ReleaseBlock(old);
}

void NiRefCountedString::ToUpper() {
  if (!m_text) return;
  MakeUnique(false);
  const uint32_t length = Length();
  for (uint32_t i = 0; i < length; ++i) {
    if (m_text[i] >= 'a' && m_text[i] <= 'z') m_text[i] = static_cast<char>(m_text[i] - 'a' + 'A');
  }
}

char* NiRefCountedString::GetWritableText() {
  MakeUnique(false);
  return m_text;
}

void NiRefCountedString::UpdateLength() {
  if (!m_text) return;
  const uint32_t capacity = GetCapacity();
  // The zero forced into the last byte bounds the scan, so text that fills all 20 bytes of a
  // 32-byte block is cut to 19. As this writes to the block, call it before another string shares
  // it.
  m_text[capacity - 1] = '\0';
  WriteField(m_text, 8, static_cast<uint32_t>(strnlen(m_text, capacity)));
}
