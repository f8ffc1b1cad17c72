/*
 * Copies the scripts' interface texts into a native vector and hands them out by index.
 * CreateUIStringTable makes the vector, registers its getter and then fills it through Lua.
 * Lookups read whatever is there at that moment, so they also answer before creation and after
 * destruction.
 */
#include "GameSource/ZQGameLib/session/UIStringTable.h"

#include <memory>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "engine/modules/GeLuaCall.h"
#include "platform/win32/winuser.h"

namespace {

std::unique_ptr<std::vector<std::string>> g_table;

void LoadUIStringTable(std::vector<std::string>& table) {
  double size = 0;
  // A failed call or a size of 0 leaves the table empty without the message box or the quit
  // message.
  if (!GeLuaCall("GetStringTableSize").Invoke(&GeLuaReadNumber, &size) || size == 0) return;
  if (size != kUIStringTableSize) {
    MessageBoxA(nullptr, "游戏配置文件[UIRes.lua]不正确!", "错误", MB_OK);
    PostQuitMessage(0);
    return;
  }
  table.reserve(kUIStringTableSize);
  GeLuaCall load("LoadStringTables");
  for (int i = 0; i < kUIStringTableSize; ++i) {
    // Kept when the call fails or yields no text.
    std::string text = "(null)";
    load.Invoke(&GeLuaReadText, &text, i);
    // Pushed after a failed call as well, so that a text's place in the vector stays equal to its
    // script index.
    table.push_back(text);
  }
}

}  // namespace

std::string UIStringOf(int32_t index) {
  const bool inside = g_table && index >= 0 && static_cast<size_t>(index) < g_table->size();
  return inside ? (*g_table)[static_cast<size_t>(index)] : std::string("(null)");
}

void CreateUIStringTable() {
  g_table = std::make_unique<std::vector<std::string>>();
  // The client string list the item texts read.
  SetClientStringSource(&GetUIStringTable);
  LoadUIStringTable(*g_table);
}

void DestroyUIStringTable() { g_table.reset(); }

const std::vector<std::string>* GetUIStringTable() { return g_table.get(); }
