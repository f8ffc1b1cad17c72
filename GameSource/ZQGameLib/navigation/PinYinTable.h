// The general pinyin table of the name searches: the bytes of "PinYin.Tab" in the "Config"
// folder, kept as they are (their readers interpret them). One instance at a time, reachable
// through GetInstance while it exists.
#pragma once
#include <cstdint>
#include <vector>

class PinYinTable {
public:
  // Becomes the current instance and loads the file.
  PinYinTable();
  PinYinTable(const PinYinTable&) = delete;
  PinYinTable& operator=(const PinYinTable&) = delete;
  // Frees the bytes and clears the current instance when it is this one.
  ~PinYinTable();

  // Reads the whole file; false when it cannot be opened or read (the table is then empty).
  bool Load();

  const uint8_t* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  int32_t GetSize() const { return int32_t(m_bytes.size()); }

  // The current instance, or null.
  static PinYinTable* GetInstance();
  // The current instance, created (and kept until ReleaseInstance or the process ends) when
  // there is none.
  static PinYinTable& CreateInstance();
  // Deletes the instance CreateInstance made.
  static void ReleaseInstance();

private:
  std::vector<uint8_t> m_bytes;
};
