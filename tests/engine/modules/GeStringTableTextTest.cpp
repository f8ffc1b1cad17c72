#include "engine/modules/GeStringTableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "tests/support/MemoryFileSource.h"

namespace {

std::vector<std::string> g_stringTableReports;
void CaptureStringTableReport(const char* function, const char* error) {
  g_stringTableReports.push_back(std::string(function) + "|" + error);
}

class StringTableTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_stringTableReports.clear();
    MemoryFileSource::Mounted()->Clear();
    SetLuaCallErrorReporter(CaptureStringTableReport);
  }
  void TearDown() override {
    GeScriptModuleLuaImpl::DestroyInstance();
    SetLuaCallErrorReporter(nullptr);
  }
  void Boot(const std::string& script) {
    MemoryFileSource::Mounted()->Put("GameBooter.lua", script);
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
  }
  int Top() { return lua_gettop(GeScriptModuleLuaImpl::Peek()->GetLuaState()); }
};

const char* const kTable = R"(
  local texts = { E_HELLO = "你好", E_FORMAT = "%s 有 %d 个", E_PERCENT = "100%%", E_BAD = "%s%s%n%d" }
  function GetStringTableString(key)
    if key == "E_NUMBER" then return 12 end
    if key == "E_TABLE" then return {} end
    if key == "E_FAIL" then error("broken table") end
    return texts[key]
  end
)";

TEST_F(StringTableTextTest, LookUps) {
  EXPECT_EQ(GetStringTableText("E_HELLO"), "");  // no script state yet
  Boot(kTable);
  const int top = Top();
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"E_HELLO", "你好"},
      {"E_MISSING", "(null string)"},  // nil: the key has no text
      {"E_NUMBER", ""},                // not a string
      {"E_TABLE", ""},
      {"E_FAIL", ""},
      {nullptr, "(null string)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetStringTableText(c.key), c.text) << (c.key ? c.key : "null");
  EXPECT_EQ(Top(), top);
  ASSERT_EQ(g_stringTableReports.size(), 1u);
  EXPECT_EQ(g_stringTableReports[0].rfind("GetStringTableString|", 0), 0u);
  EXPECT_NE(g_stringTableReports[0].find("broken table"), std::string::npos);
}

TEST_F(StringTableTextTest, MissingFunctionGivesEmptyTexts) {
  Boot("x = 1");
  EXPECT_EQ(GetStringTableText("E_HELLO"), "");
  EXPECT_EQ(FormatStringTableText("E_HELLO", 1), "");
  EXPECT_TRUE(g_stringTableReports.empty());
}

TEST_F(StringTableTextTest, FormattingTakesTheTextAsDataNotAsAFormat) {
  Boot(kTable);
  EXPECT_EQ(FormatStringTableText("E_FORMAT", "背包", 3), "背包 有 3 个");
  EXPECT_EQ(FormatStringTableText("E_PERCENT"), "100%");
  EXPECT_EQ(FormatStringTableText("E_MISSING", 5), "(null string)");
  // Conversions without a matching argument, and %n, stay as they are.
  EXPECT_EQ(FormatStringTableText("E_BAD", "a"), "a%s%n%d");
  EXPECT_EQ(FormatStringTableText("E_FORMAT", 3, "x"), "%s 有 3 个");
  // Each call returns its own text.
  const std::string first = FormatStringTableText("E_FORMAT", "a", 1);
  const std::string second = FormatStringTableText("E_FORMAT", "b", 2);
  EXPECT_EQ(first, "a 有 1 个");
  EXPECT_EQ(second, "b 有 2 个");
  // Results stop at 4095 bytes, never inside a double-byte character.
  const std::string longText(5000, 'y');
  const std::string cut = FormatStringTableText("E_FORMAT", "背" + longText, 1);
  EXPECT_EQ(cut.size(), 4095u);
  EXPECT_EQ(cut.substr(0, 2), "背");
}

}  // namespace
