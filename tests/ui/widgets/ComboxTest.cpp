// The combo box: its parts, the pop-up it opens and closes through the shared menu, the choice it
// reports at once with 2201, and its item look-ups.
#include <gtest/gtest.h>

#include "lauxlib.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeUIMenu.h"

using namespace uitest;

namespace comboxtest {
namespace {

using Strings = std::vector<std::string>;

class ComboxTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    screen->SetScreenRect(GeRect{0, 0, 1024, 768});
    screen->RegisterFont(new RecordingFont("Menu"));
    s->module->SetDefaultFont("Menu");
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "function AxGetMenuAttrib(key) return ({LineSpace = 1, Margin = 2})[key] end\n"), 0);
    for (int i = 47; i <= 51; ++i) {
      const std::string name = "Res" + std::to_string(i);
      s->images->Add(name.c_str());
      SetUIGlobeResName(i, ("Btn." + name).c_str());
    }
    s->module->SetMessageHandler(&HandlerRecorder::Handle);
    box = Box("Box");
  }
  GeUICombox* Box(const char* name) {
    auto* b = static_cast<GeUICombox*>(s->Add(name, nullptr, GeRect{100, 100, 120, 20}, "GeUICombox"));
    b->SetItems({"alpha", "<disable>beta", "<style=X>gamma", "alpha"});
    b->OnLoaded();
    return b;
  }
  // A click on the box's button as its message arrives.
  void Click(GeUICombox* b) { EXPECT_TRUE(b->OnCommand(UIMsg(401, b->GetButtonPart()->GetHandle()))); }
  GeUIMenu* Menu() { return dynamic_cast<GeUIMenu*>(s->module->GetPopupMenuWindow()); }
  GeUICombox* box = nullptr;
};

TEST_F(ComboxTest, PartsAndKind) {
  GeStaticText* text = box->GetTextPart();
  GeImageButton* button = box->GetButtonPart();
  ASSERT_NE(text, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(box->GetChild(0), text);
  EXPECT_EQ(box->GetChild(1), button);
  EXPECT_EQ(text->GetRect(), (GeRect{8, 1, 110, 18}));
  EXPECT_EQ(button->GetRect(), (GeRect{100, 0, 20, 20}));
  EXPECT_EQ(button->GetFocusMode(), 2);
  EXPECT_TRUE(button->HasFlag(GeWindowFlag::Loaded));
  EXPECT_EQ(text->GetMessageTarget(), box->GetHandle());
  EXPECT_EQ(button->GetMessageTarget(), box->GetHandle());
  EXPECT_EQ(std::string(button->GetNormalImage()->GetName()), "Res48");
  EXPECT_EQ(std::string(button->GetDisableImage()->GetName()), "Res51");
  // The pop-up opens under the box's drawing rectangle.
  EXPECT_EQ(box->GetPopupPosition().x, 100.0f);
  EXPECT_EQ(box->GetPopupPosition().y, 120.0f);
  box->SetPosition(GePoint{30, 40});
  EXPECT_EQ(box->GetPopupPosition().y, 60.0f);
  // Text and enable reach the parts.
  box->SetText("shown");
  EXPECT_EQ(text->GetText(), "shown");
  box->SetEnable(false);
  EXPECT_FALSE(button->IsEnabled(false));
  box->SetEnable(true);
  // Kind queries take it for a button; it is not one in C++ and has none of its properties.
  EXPECT_TRUE(GeWindowIsOfType(&GeButton::ms_kClass, box));
  EXPECT_EQ(dynamic_cast<GeButton*>(static_cast<GeWindow*>(box)), nullptr);
  std::string v;
  EXPECT_FALSE(box->GetProperty("RedirectorId", v));
  box->SetProperty("RedirectorId", "5");
  // Properties.
  const struct {
    const char* name;
    const char* set;
    const char* read;
  } props[] = {{"ReadOnly", "false", "false"}, {"ShowBg", "true", "true"}, {"ShowBg", "True", "true"},
               {"ShowBg", "yes", "false"},    {"MaxLine", "12", "12"},    {"MaxLine", "x", "0"},
               {"Items", "a|b", ""}};
  for (const auto& p : props) {
    box->SetProperty(p.name, p.set);
    ASSERT_TRUE(box->GetProperty(p.name, v)) << p.name;
    EXPECT_EQ(v, p.read) << p.name << "=" << p.set;
  }
  EXPECT_EQ(box->GetItems(), (Strings{"a", "b"}));
  box->SetProperty("ShowBg", "true");
  ImageDraws().clear();
  box->Draw();
  ASSERT_FALSE(ImageDraws().empty());
  EXPECT_EQ(ImageDraws()[0].image, "Res47");
  EXPECT_EQ(ImageDraws()[0].rect, box->GetDisplayRect());
}

TEST_F(ComboxTest, ItemLookUps) {
  EXPECT_EQ(GeUICombox::ItemDisplayText("<disable>beta"), "beta");
  EXPECT_EQ(GeUICombox::ItemDisplayText("<open"), "<open");
  EXPECT_EQ(GeUICombox::ItemDisplayText("a<b>c"), "a<b>c");
  EXPECT_EQ(GeUICombox::ItemDisplayText(""), "");
  const struct {
    const char* text;
    int32_t index;
  } texts[] = {{"alpha", 0}, {"beta", 1}, {"gamma", 2}, {"<style=X>gamma", 0}, {"none", 0}, {"", 0}};
  for (const auto& t : texts) {
    box->SetText(t.text);
    EXPECT_EQ(box->GetSelectedIndex(), t.index) << t.text;
  }
  box->SelectItem(2);
  EXPECT_EQ(box->GetText(), "gamma");
  for (int32_t bad : {-1, 4, INT32_MAX}) {
    box->SelectItem(bad);
    EXPECT_EQ(box->GetText(), "gamma");
  }
  EXPECT_TRUE(s->Take().empty());
  box->AddItem("delta");
  box->SelectItem(4);
  EXPECT_EQ(box->GetText(), "delta");
  // The items' text: '|' as a GBK second byte does not cut, only the first 4095 characters count.
  box->SetItemsText("x\x81\x7Cy||z");
  EXPECT_EQ(box->GetItems(), (Strings{"x\x81\x7Cy", "z"}));
  box->SetItemsText((std::string(4100, 'q') + "|r").c_str());
  EXPECT_EQ(box->GetItems(), (Strings{std::string(4095, 'q')}));
}

TEST_F(ComboxTest, OpensClosesAndReportsTheChoice) {
  const struct {
    int32_t maxLine;
    int32_t lines;
  } lines[] = {{0, 6}, {30, 6}, {-1, 6}, {29, 29}, {7, 7}};
  Strings forty;
  for (int i = 0; i < 40; ++i) forty.push_back("i" + std::to_string(i));
  GeUICombox* many = Box("Many");
  many->SetItems(forty);
  for (const auto& l : lines) {
    many->SetMaxLine(l.maxLine);
    Click(many);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetVisibleLines(), l.lines) << l.maxLine;
    Click(many);  // closes
    EXPECT_FALSE(s->module->IsPopupMenuVisible());
  }

  // Open, close: the button toggles.
  Click(box);
  const int32_t serial = box->GetOpenPopup();
  EXPECT_NE(serial, 0);
  EXPECT_TRUE(s->module->IsPopupMenuVisible());
  EXPECT_EQ(Menu()->GetMessageTarget(), box->GetHandle());
  EXPECT_EQ(Menu()->GetPosition().y, 120.0f);
  Click(box);
  EXPECT_EQ(box->GetOpenPopup(), 0);
  EXPECT_FALSE(s->module->IsPopupMenuVisible());
  // A double click on the text opens it too; clicks from elsewhere do nothing.
  EXPECT_TRUE(box->OnCommand(UIMsg(105, box->GetTextPart()->GetHandle())));
  EXPECT_NE(box->GetOpenPopup(), 0);
  const int32_t open = box->GetOpenPopup();
  EXPECT_TRUE(box->OnCommand(UIMsg(401, 9999)));
  EXPECT_TRUE(box->OnCommand(UIMsg(105, 9999)));
  EXPECT_EQ(box->GetOpenPopup(), open);

  // Another owner takes the menu: this box's next click opens it again for itself.
  GeUICombox* other = Box("Other");
  Click(other);
  EXPECT_EQ(Menu()->GetMessageTarget(), other->GetHandle());
  Click(box);
  EXPECT_EQ(Menu()->GetMessageTarget(), box->GetHandle());
  EXPECT_TRUE(s->module->IsPopupMenuVisible());
  EXPECT_EQ(box->GetOpenPopup(), s->module->GetPopupMenuSerial());

  // A choice of another pop-up is left alone; this one's sets the text and sends 2201 at once.
  HandlerRecorder::Reset();
  EXPECT_FALSE(box->OnCommand(UIMsg(1301, 0, 2, uint32_t(box->GetOpenPopup() + 100))));
  EXPECT_TRUE(HandlerRecorder::Records().empty());
  EXPECT_TRUE(box->OnCommand(UIMsg(1301, Menu()->GetHandle(), 2, uint32_t(box->GetOpenPopup()))));
  EXPECT_EQ(box->GetText(), "gamma");
  EXPECT_EQ(box->GetTextPart()->GetText(), "gamma");
  EXPECT_EQ(box->GetOpenPopup(), 0);
  ASSERT_EQ(HandlerRecorder::Records().size(), 1u);
  const GeUIMSG& sent = HandlerRecorder::Records()[0];
  EXPECT_EQ(sent.Msg, 2201u);
  EXPECT_EQ(sent.SrcWindowId, box->GetHandle());
  EXPECT_EQ(sent.MsgData, 2u);

  // The menu closing on focus loss tells the box (1303, left unhandled).
  Click(box);
  EXPECT_NE(box->GetOpenPopup(), 0);
  s->module->SetFocusWindow(box->GetHandle());
  EXPECT_EQ(box->GetOpenPopup(), 0);
  EXPECT_FALSE(box->OnCommand(UIMsg(1303, 0)));
  // Without items the button does nothing.
  GeUICombox* empty = Box("Empty");
  empty->SetItems({});
  const int32_t before = s->module->GetPopupMenuSerial();
  Click(empty);
  EXPECT_EQ(empty->GetOpenPopup(), 0);
  EXPECT_EQ(s->module->GetPopupMenuSerial(), before);
}

}  // namespace
}  // namespace comboxtest
