// A document that records the calls a parse makes, and short descriptions of parsed items.
#pragma once
#include <string>
#include <vector>

#include "engine/util/GeCodePage.h"
#include "ui/hypertext/GuiHypertextParser.h"

// Narrow literals of the tests are GBK (the execution character set).
inline std::string N(std::u16string_view text) { return ToNarrow(text, GE_CP_GBK); }
inline std::u16string W(std::string_view gbk) { return ToWide(gbk, GE_CP_GBK); }

class RecordingDocument : public GuiDummyHypertextDocument {
public:
  std::vector<std::string> calls;
  void BeginDocument() override {
    GuiDummyHypertextDocument::BeginDocument();
    calls.push_back("begin");
  }
  int32_t EndDocument() override {
    calls.push_back("end");
    return 0;
  }
  void Clear() override {
    GuiDummyHypertextDocument::Clear();
    calls.push_back("clear");
  }
  void AppendText(const char16_t* text, int32_t length) override {
    calls.push_back("text:" + N(std::u16string_view(text, static_cast<size_t>(length))));
  }
  void PushStyle(const std::u16string& name) override {
    GuiDummyHypertextDocument::PushStyle(name);
    calls.push_back("push:" + N(name));
  }
  void PopStyle() override {
    GuiDummyHypertextDocument::PopStyle();
    calls.push_back("pop");
  }
};

// "T:run" or "G:name{a=v,b=w}" per item of the server's last parse.
inline std::vector<std::string> DescribeItems(const GuiHypertextParserServer& server) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < server.GetItemCount(); ++i) {
    const GuiParserItem& item = server.GetItem(i);
    if (item.kind == GUI_ITEM_TEXT) {
      out.push_back("T:" + N(item.text));
      continue;
    }
    std::string d = "G:" + N(item.text);
    if (item.attributeCount) {
      d += "{";
      for (uint32_t a = 0; a < item.attributeCount; ++a)
        d += (a ? "," : "") + N(item.attributes[a].name) + "=" + N(item.attributes[a].value);
      d += "}";
    }
    out.push_back(d);
  }
  return out;
}
