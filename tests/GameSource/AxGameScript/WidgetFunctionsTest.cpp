// The widget and model window functions: list views, edit box ranges, tooltips, boxes, bars,
// menus, images and frame animations, model windows, tweens, screen animations and the art font
// pool's queue, each answering only for its own class.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxModelWindowFunctions.h"
#include "GameSource/AxGameScript/export/AxWidgetFunctions.h"
#include "tests/support/UITestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/framework/ScreenAnimationCtrl.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeUICombox.h"
#include "ui/widgets/GeUINif.h"
#include "ui/widgets/GeUINifArtFont.h"

namespace {

// Calls the exported script functions with window handles and reads the outcome back from the
// widget objects, the recorded messages or the returned value. The tests create their widgets
// under one shared form, and pass the handle of the ordinary window in plain where a function has
// to meet a window of another class. Such a call changes nothing that is checked and answers 0,
// -1, false, an empty id or no value. Some functions take no handle and gather their input in
// state shared between calls, so the order of the calls matters there.
class WidgetFunctionsTest : public ::testing::Test, public uitest::WidgetFixture {
protected:
  void SetUp() override {
    // Tests ask for rich edit boxes and rich texts by type name, so their factories have to be in
    // the module's registry before the first Add.
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    form = s->AddForm("Panel", GeRect{0, 0, 600, 400});
    plain = s->Add("Plain", form, GeRect{0, 0, 10, 10});
    // Discards what the set-up recorded, so that a test's first Take() holds its own messages and
    // can be compared whole.
    s->Take();
  }
  // Callers cast the result with an unchecked static_cast, so the type name given here and the
  // cast must name the same class.
  GeWindow* Add(const char* type, const char* name = "W", GeRect rect = GeRect{10, 10, 100, 60}) {
    return s->Add(name, form, rect, type);
  }
  uint32_t P() const { return plain->GetHandle(); }

  GeForm* form = nullptr;
  GeWindow* plain = nullptr;
};

TEST_F(WidgetFunctionsTest, ListViewSelectionsDifferOnlyInTheirCodeAndRowsNeedEveryColumn) {
  auto* list = static_cast<GeListview*>(Add("GeListview"));
  // Four fields give two columns, so each column takes a pair of them. The property is set before
  // OnLoaded, and the columns are counted after it.
  list->SetUserProperty("Column", "40|Left|40|Left");
  list->OnLoaded();
  ASSERT_EQ(list->GetColumns().size(), 2u);
  const uint32_t h = list->GetHandle();
  AxListViewSetCurSel(h, 3);
  AxListViewSetCurSelNoSendMsg(h, 4);
  AxListViewSetCurSel(P(), 5);
  const std::string self = std::to_string(h);
  // A message reads code, handle, handle, row and two zeros. Comparing the whole list also shows
  // that the call on the plain window, with row 5, recorded nothing.
  EXPECT_EQ(s->Take(), (std::vector<std::string>{"1101:" + self + ":" + self + ":3:0:0",
                                                 "1102:" + self + ":" + self + ":4:0:0"}));

  // The item and tip lists belong to no window: they are filled call by call and used by the next
  // AxListViewAddItem. Clearing them first keeps leftovers of earlier calls out of the row.
  AxListViewItemVectorClear();
  AxListViewTipClear();
  AxListViewItemVectorAdd("Sword");
  // A null text adds no entry, so one text stands against two columns and the row is refused.
  AxListViewItemVectorAdd(nullptr);
  AxListViewAddItem(h);
  EXPECT_EQ(list->GetRowCount(), 0) << "one text for two columns";
  // The refused row left "Sword" in the list. This second text completes it, and "Sword" is still
  // the text of column 0 below.
  AxListViewItemVectorAdd("12");
  AxListViewTipAdd(1, "Price");
  AxListViewTipAdd(0, nullptr);
  // The tip at index 1 goes to column 1, and false makes the row's cells disabled.
  AxListViewAddItem(h, false);
  AxListViewAddItem(P());
  ASSERT_EQ(list->GetRowCount(), 1);
  EXPECT_EQ(list->GetRow(0)[0].text, "Sword");
  EXPECT_EQ(list->GetRow(0)[1].tooltip, "Price");
  EXPECT_FALSE(list->GetRow(0)[0].enabled);
  AxListViewClearItem(h);
  EXPECT_EQ(list->GetRowCount(), 0);
  EXPECT_EQ(AxGetListViewCurSel(P()), 0);
}

TEST_F(WidgetFunctionsTest, EditBoxRangesTooltipsAndMenus) {
  auto* edit = static_cast<GeUIRichEditbox*>(Add("GeUIRichEditbox"));
  uitest::RecordingFont font;
  edit->SetFont(&font);
  edit->OnLoaded();
  // Seven letters make seven pieces, so the starts and counts in the table below count letters.
  edit->InsertMarkup("abcdefg");
  ASSERT_EQ(edit->GetPieceCount(), 7);
  const uint32_t e = edit->GetHandle();
  // A negative count reaches back from the start: 5 with -2 covers letters 3 and 4, "de". The
  // range is then cut to the text: -3 with 5 covers -3 to 1, of which 0 and 1 exist, "ab"; 6 with
  // 10 leaves letter 6, "g"; 9 with -1 covers letter 8, past the end, and gives the empty text.
  const struct {
    int32_t start, count;
    const char* text;
  } kRanges[] = {{5, -2, "de"}, {2, 0, ""}, {1, 2, "bc"}, {-3, 5, "ab"}, {6, 10, "g"}, {9, -1, ""}};
  for (const auto& k : kRanges) {
    const std::optional<std::string> got = AxRichEditboxGetRangeText(e, k.start, k.count);
    // An edit box answers with a text even when the range is empty. No value at all is the answer
    // for a window of another class.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, k.text) << k.start << "," << k.count;
  }
  EXPECT_FALSE(AxRichEditboxGetRangeText(P(), 0, 1).has_value());

  auto* slot = static_cast<GeContainer*>(Add("GeContainer", "Slot"));
  GeWindow* button = s->Add("Goods", slot, GeRect{0, 0, 20, 20}, "GeGoodsButton");
  // A container passes the tooltip on to the goods button inside it and keeps none itself. Asking
  // the container for its tooltip reads the button's.
  AxSetWindowTooltipText(slot->GetHandle(), "Herb");
  EXPECT_EQ(button->GetTooltipText(), "Herb");
  EXPECT_EQ(slot->GetTooltipText(), "");
  EXPECT_EQ(AxGetWindowTooltipText(slot->GetHandle()), std::optional<std::string>("Herb"));
  AxSetWindowTooltipText(P(), "Plain");
  // Null leaves the earlier tooltip in place; it does not clear it.
  AxSetWindowTooltipText(P(), nullptr);
  EXPECT_EQ(AxGetWindowTooltipText(P()), std::optional<std::string>("Plain"));
  EXPECT_FALSE(AxGetWindowTooltipText(0xBEEF).has_value());

  // The upper-case rich text: two lines at the font's 12 pixels x 1.15, its line height rounded.
  uitest::RecordingFont lines;
  GeWindow* rich = Add("GeRichText", "Rich");
  ASSERT_NE(rich, nullptr);
  rich->SetFont(&lines);
  rich->OnLoaded();
  AxModifyRichText(rich->GetHandle(), "one\ntwo");
  // The content height is cut to an integer after the sum, 27.6 to 27. Adding up rounded line
  // heights of 14 would give 28.
  EXPECT_EQ(AxGetRichTextContentHeight(rich->GetHandle()), int32_t(2.0f * 12.0f * 1.15f));
  EXPECT_EQ(AxGetRichTextContentWidth(rich->GetHandle()), 21);
  EXPECT_FLOAT_EQ(AxGetRichTextLineHeight(rich->GetHandle()), 14.0f);
  EXPECT_TRUE(AxGetRichTextIsPullBottom(rich->GetHandle()));
  EXPECT_FALSE(AxIsRichTextPageFull(rich->GetHandle()));
  EXPECT_FALSE(AxGetRichTextIsPullBottom(P()));
  GeWindow* fade = Add("GeFadeRichText", "Fade");
  ASSERT_NE(fade, nullptr);
  fade->SetFont(&lines);
  fade->OnLoaded();
  EXPECT_FLOAT_EQ(AxGetFadeProgress(P()), 0.0f);
  // Three lines come to 41.4, cut to 41. The progress goes straight to 1, where a window of
  // another class gives 0.
  AxSetFadeRichStaticText(fade->GetHandle(), "a\nb\nc");
  EXPECT_FLOAT_EQ(AxGetFadeProgress(fade->GetHandle()), 1.0f) << "static text shows at once";
  EXPECT_EQ(AxGetRichTextContentHeight(fade->GetHandle()), int32_t(3.0f * 12.0f * 1.15f))
      << "a fading rich text is a rich text";
  EXPECT_EQ(AxGetRichTextContentHeight(P()), 0);

  // Text without a single item opens no menu and returns 0. These cases come before the valid one
  // because the visibility check after them needs a module with no menu open yet.
  EXPECT_EQ(AxPopUIMenu(P(), "", 10, 10, false), 0);
  EXPECT_EQ(AxPopUIMenu(P(), ",,", 10, 10, false), 0);
  EXPECT_EQ(AxPopUIMenu(P(), nullptr, 10, 10, false), 0);
  EXPECT_FALSE(s->module->IsPopupMenuVisible());
  // The empty item between the commas is dropped, so "Invite" has index 1 and not 2.
  EXPECT_NE(AxPopUIMenu(P(), "Trade,,Invite", 10, 10, false), 0);
  EXPECT_TRUE(s->module->IsPopupMenuVisible());
  EXPECT_EQ(s->module->GetPopupMenuItemText(1), "Invite");
}

TEST_F(WidgetFunctionsTest, BoxesBarsAndRegionsAnswerForTheirOwnClass) {
  auto* bar = static_cast<GeProgress*>(Add("GeProgress"));
  // The share is value / max held between 0 and 1: 9 / 4 would be 2.25 and becomes 1. A maximum of
  // 0 gives 0 instead of a division. The last pair lies beyond 32 bits, so cutting either number
  // to 32 bits would lose the 0.5.
  const struct {
    int64_t value, max;
    float progress;
  } kBars[] = {{3, 5, 0.6f}, {3, 0, 0.0f}, {-1, 4, 0.0f}, {9, 4, 1.0f}, {int64_t(1) << 40, int64_t(1) << 41, 0.5f}};
  for (const auto& k : kBars) {
    // The id type carries the 64 bits unchanged, so -1 travels as all ones. It has to be read back
    // as signed: taken as unsigned it would fill the bar instead of emptying it.
    AxSetProgressValue(bar->GetHandle(), AxIdType::FromValue(uint64_t(k.value)), AxIdType::FromValue(uint64_t(k.max)));
    EXPECT_FLOAT_EQ(bar->Progress, k.progress) << k.value << "/" << k.max;
  }
  AxSetProgressValue(P(), AxIdType(1, 0), AxIdType(2, 0));

  auto* combo = static_cast<GeUICombox*>(Add("GeUICombox"));
  const uint32_t c = combo->GetHandle();
  // The second item's trail byte is the separator's: it stays one item.
  AxComboxSetItems(c, "A|\x81\x7C|B");
  EXPECT_EQ(combo->GetItems(), (std::vector<std::string>{"A", "\x81\x7C", "B"}));
  EXPECT_EQ(AxComboxGetIndex(c), -1) << "nothing shown yet";
  AxComboxSetIndex(c, 2);
  EXPECT_EQ(AxComboxGetIndex(c), 2);
  // -1 can be read but not set: the shown item stays at 2.
  AxComboxSetIndex(c, -1);
  EXPECT_EQ(AxComboxGetIndex(c), 2);
  // Null adds no item, so the three items and "C" make four.
  AxComboxAddItem(c, nullptr);
  AxComboxAddItem(c, "C");
  EXPECT_EQ(combo->GetItems().size(), 4u);
  EXPECT_EQ(AxComboxGetIndex(P()), -1);

  auto* check = static_cast<GeCheckbox*>(Add("GeCheckbox", "Check"));
  auto* radio = static_cast<GeRadioButton*>(Add("GeRadioButton", "Radio"));
  AxSetCheckBoxChecked(check->GetHandle(), true);
  // The check box function is used on the radio button on purpose: it works through the base
  // class.
  AxSetCheckBoxChecked(radio->GetHandle(), true);
  EXPECT_TRUE(AxGetCheckBoxChecked(check->GetHandle()));
  EXPECT_TRUE(AxGetRadioButtonChecked(radio->GetHandle())) << "a radio button is a check box";
  AxSetCheckBoxChecked(P(), true);
  AxSetButtonPushState(check->GetHandle(), true);
  EXPECT_TRUE(check->IsPushed());
  // The check box is checked at this point, yet this function answers false, because it serves a
  // different check box class.
  EXPECT_FALSE(AxGetUICheckBoxChecked(check->GetHandle()));

  EXPECT_EQ(AxGetPanelPriority(form->GetHandle()), form->GetPanelPriority());
  EXPECT_EQ(AxGetPanelPriority(P()), -1);
  form->SetPanelExclusive(true);
  EXPECT_TRUE(AxIsPanelExclusive(form->GetHandle()));
  // The plain window was the form's first child, added in SetUp, so it is visible child 0. An
  // index below 0 or past the children gives handle 0.
  EXPECT_EQ(AxGetWindowVisibleChildAt(form->GetHandle(), 0), P());
  EXPECT_EQ(AxGetWindowVisibleChildAt(form->GetHandle(), -1), 0u);
  EXPECT_EQ(AxGetWindowVisibleChildAt(form->GetHandle(), 99), 0u);

  // Images are stored by their bare name and asked for with the "Btn." prefix. An image counts as
  // existing when it has a size, so one with a height of 0 does not.
  s->images->Add("Star", GeSize{16, 16});
  s->images->Add("Flat", GeSize{16, 0});
  EXPECT_TRUE(AxIsImageExist("Btn.Star"));
  EXPECT_FALSE(AxIsImageExist("Btn.Flat")) << "no height";
  EXPECT_FALSE(AxIsImageExist("Btn.None"));
  EXPECT_FALSE(AxIsImageExist(nullptr));
  EXPECT_EQ(AxGetBuffGegionInsId(P()), AxIdType());
}

TEST_F(WidgetFunctionsTest, AnimationsModelWindowsTweensAndTheArtFontQueue) {
  auto* ani = static_cast<GeAniImage*>(Add("GeAniImage"));
  // The refused mode comes first, while the animation is still stopped, so a PlayState of 0 shows
  // that the call did not start it.
  AxPlayAniImage(ani->GetHandle(), 5, 1);
  EXPECT_EQ(ani->PlayState, 0) << "mode 5 is no mode";
  AxPlayAniImage(ani->GetHandle(), 4, 2);
  EXPECT_EQ(ani->PlayState, 1);
  EXPECT_EQ(ani->AniPlayMode, 4);
  EXPECT_EQ(ani->CurrentFrame, 0);
  AxStopAniImage(ani->GetHandle());
  EXPECT_EQ(ani->PlayState, 0);
  EXPECT_EQ(AxGetArtFontEffectState(ani->GetHandle()), -1);
  EXPECT_EQ(AxGetImageSize(ani->GetHandle()).w, 0.0f);

  auto* nif = static_cast<GeUINif*>(Add("GeUINif"));
  const uint32_t n = nif->GetHandle();
  // The player's state is set by hand, as running and 1.25 into the animation, so pause and play
  // can be told apart from a restart.
  nif->player.stopped = 0;
  nif->player.time = 1.25f;
  AxPauseNifWnd(n);
  EXPECT_FALSE(nif->IsPlaying());
  AxPlayNifWnd(n);
  EXPECT_TRUE(nif->IsPlaying());
  EXPECT_FLOAT_EQ(AxGetNifPlayPosition(n), 1.25f) << "play resumes where it paused";
  // The reset works on a model window too, although the art font queries do not. With false it
  // goes back to 0 and stays paused.
  AxResetArtFontEffect(n, false);
  EXPECT_FLOAT_EQ(AxGetNifPlayPosition(n), 0.0f);
  EXPECT_FALSE(nif->IsPlaying()) << "paused at the start";
  // Not-a-number must not get into the player's time, since it would spread through every later
  // sum. The position still reads 0.
  AxSetNifPlayPosition(n, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(AxGetNifPlayPosition(n), 0.0f);
  EXPECT_FLOAT_EQ(AxGetNifPlayPosition(0), 0.0f);
  AxSetFreeUpdateNifWnd(n, true);
  EXPECT_TRUE(nif->player.freeUpdate);
  // A null content and a null node name have no result to check; the calls just have to return.
  AxSetNifCanvasContent(n, nullptr);
  AxSetNifNodeVisible(n, nullptr, true);

  auto* tween = static_cast<GeUITranslateTween*>(Add("GeUITranslateTween", "Tween", GeRect{0, 0, 0, 0}));
  // Duration and direction are set before the reset because the reset picks the starting position
  // from them: 2.0 when reversed. The true argument starts the tween.
  tween->SetDuration(2.0f);
  tween->SetReversed(true);
  AxResetTween(tween->GetHandle(), true);
  EXPECT_TRUE(AxIsPlayTween(tween->GetHandle()));
  EXPECT_FLOAT_EQ(tween->GetPlayPosition(), 2.0f) << "reversed: from the end";
  EXPECT_FALSE(AxIsPlayTween(P()));

  // A flight whose end is not after its start lands at once.
  auto* flights = static_cast<ScreenAnimationCtrl*>(Add("ScreenAnimationCtrl", "Flights", GeRect{0, 0, 600, 400}));
  GeWindow* icon = Add("TestWidget", "Icon", GeRect{0, 0, 8, 8});
  // One flight has no length and the other ends before it starts, so neither has a positive
  // duration to divide by.
  for (const auto& [start, end] : {std::pair{1.0f, 1.0f}, std::pair{2.0f, 0.5f}}) {
    AxCreateScreenAnimation(flights->GetHandle(), int32_t(icon->GetHandle()), GePoint{10, 300}, GePoint{200, 50},
                            start, end, -40.0f);
  }
  ASSERT_EQ(flights->GetFlights().size(), 2u);
  std::vector<uint32_t> copies;
  // The handles are copied out before Update because landed flights may leave the map during it.
  for (const auto& [handle, f] : flights->GetFlights()) copies.push_back(handle);
  flights->Update(0.01f);
  for (uint32_t copy : copies) {
    // A copy is either already removed or standing exactly at the end point; both count as landed.
    GeWindow* w = s->module->GetWindow(copy);
    if (!w) continue;  // landed and gone
    EXPECT_FLOAT_EQ(w->GetRect().x, 200.0f);
    EXPECT_FLOAT_EQ(w->GetRect().y, 50.0f);
  }

  auto* font = static_cast<GeUINifArtFont*>(Add("GeUINifArtFont", "Font"));
  font->player.stopped = 1;
  EXPECT_EQ(AxGetArtFontEffectState(font->GetHandle()), 1);
  // State 0 is a running effect and 1 a stopped one, which is why -1 is left for windows of
  // another class.
  font->player.stopped = 0;
  font->player.time = 0.5f;
  EXPECT_EQ(AxGetArtFontEffectState(font->GetHandle()), 0);
  EXPECT_FLOAT_EQ(AxGetArtFontEffectTime(font->GetHandle()), 0.5f);
  EXPECT_EQ(AxGetArtFontEffectState(n), -1) << "a model window is no art font";

  auto* pool = static_cast<GeUINifArtFontPool*>(Add("GeUINifArtFontPool", "Pool"));
  const uint32_t q = pool->GetHandle();
  // Each group call is queued as a command with its own kind. The null image and the call on the
  // plain window queue nothing, so five calls leave three commands, in the order they were made.
  AxModifyGroupArtFontEffect(q, 0, 12);
  AxPlayGroupArtFontEffectDirectly(q);
  AxModifyGroupArtFontTextureEffect(q, 0, "Btn.Star");
  AxModifyGroupArtFontTextureEffect(q, 0, nullptr);
  AxModifyGroupArtFontEffect(P(), 0, 1);
  std::vector<int32_t> kinds;
  for (const auto& c : pool->commands) kinds.push_back(c->kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(pool->commands.back()->image, "Btn.Star");
  AxClearGroupArtFontEffect(q);
  EXPECT_TRUE(pool->commands.empty());
  // An unknown style and a null style both measure as width 0.
  EXPECT_EQ(AxGetTextWidth("NoSuchStyle", "abc"), 0.0f);
  EXPECT_EQ(AxGetTextWidth(nullptr, "abc"), 0.0f);
}

}  // namespace
