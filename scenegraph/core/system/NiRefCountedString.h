// Mutable 8-bit string whose copies share one counted block until one of them changes
// (copy-on-write). Block: [uint32 block size][uint32 count][uint32 length][text, zero].
#pragma once
#include <cstddef>
#include <cstdint>

class NiInternedString;

class NiRefCountedString {
public:
  NiRefCountedString() = default;
  NiRefCountedString(const char* text);
  explicit NiRefCountedString(const NiInternedString& text);
  NiRefCountedString(const NiRefCountedString& other);
  NiRefCountedString(NiRefCountedString&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
  ~NiRefCountedString();

  // An empty string with room for that many characters (0 or less counts as 1).
  static NiRefCountedString CreateWithCapacity(unsigned int capacity);
  static NiRefCountedString CreateWithCapacity(int capacity);
  static NiRefCountedString FromInt(int value);
  // Block size for a needed size (length + 13): 32, 64, 128, 255, 512, 1024, then + 1.
  static uint32_t BlockSizeFor(uint32_t needed);

  uint32_t Length() const;
  bool IsEmpty() const { return Length() == 0; }
  bool IsNull() const { return m_text == nullptr; }
  const char* c_str() const { return m_text; }
  operator const char*() const { return m_text; }
  // Characters the block can hold before its terminating zero is counted (size - 12).
  uint32_t GetCapacity() const;
  uint32_t GetBlockSize() const;
  uint32_t GetRefCount() const;

  int Compare(const char* text) const;
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator==(const NiRefCountedString& other) const { return *this == other.m_text; }
  bool operator!=(const NiRefCountedString& other) const { return !(*this == other.m_text); }
  int Find(char c, uint32_t start = 0) const;
  int FindReverse(char c) const;
  NiRefCountedString GetSubstring(uint32_t start, uint32_t end) const;
  // A zero-terminated copy from NiMemAlloc that the caller frees with NiMemFree.
  char* DuplicateText() const;

  void Assign(const NiRefCountedString& other);
  NiRefCountedString& operator=(const NiRefCountedString& other) {
    Assign(other);
    return *this;
  }
  NiRefCountedString& operator=(NiRefCountedString&& other) noexcept;
  NiRefCountedString& operator=(const char* text);
  NiRefCountedString& operator+=(const char* text);
  NiRefCountedString& operator+=(const NiRefCountedString& other) { return *this += other.m_text; }
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ToUpper();

  // The characters, made private first, for writing in place (GetCapacity() bytes plus
  // the zero); call UpdateLength afterwards. Null for the null string.
  char* GetWritableText();
  void UpdateLength();
  // Gives a shared block a private copy; with force false a null or sole-owned string
  // stays as it is.
  void MakeUnique(bool force);

private:
  explicit NiRefCountedString(char* text) : m_text(text) {}
  static char* AllocateBlock(uint32_t blockSize);
  static char* NewBlockFrom(const char* text, uint32_t length);
  static char* CopyBlock(const char* text);
  static void ReleaseBlock(char*& text);
  static void AddRef(char* text);
  bool Reserve(uint32_t n);
  void SetText(const char* text);

  char* m_text = nullptr;
};
