// The interface string table: the 211 texts of the scripts' "UIRes.lua" copied into native memory
// at start-up ("GetStringTableSize", then "LoadStringTables"(index) for each entry).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kUIStringTableSize = 211;

// Frees an existing table, makes an empty one and loads it. A size other than 211 shows the box
// "游戏配置文件[UIRes.lua]不正确!" and posts the quit message; the table then stays empty.
void CreateUIStringTable();
void DestroyUIStringTable();
// The table, or null before creation and after destruction.
const std::vector<std::string>* GetUIStringTable();
// An entry's text; "(null)" outside the table or without one.
std::string UIStringOf(int32_t index);
