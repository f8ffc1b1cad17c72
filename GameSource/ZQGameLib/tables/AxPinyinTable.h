// The pinyin table of the name search, in least form: it exists, and its load of
// "PinyinTable.bin" reads nothing yet, so every character stays without pinyin.
#pragma once

class AxPinyinTable {
public:
  static AxPinyinTable& Instance();
  // Loads the table's file from the "Config" folder; false while nothing is read.
  bool Load();
  bool IsLoaded() const { return m_loaded; }

private:
  AxPinyinTable() = default;
  bool m_loaded = false;
};
