// The team window's sample layout "winTeam.fcf" and the team request's "winTeamMsg.fcf".
// "bgTeamForm" (hidden) holds the three tabs, the close button and three pages: the member list
// (five member cards side by side, each with its avatar window, and the leader's buttons below),
// the platform page (the two pairs of boxes, the recommendation list, the sign-up buttons and the
// description) and the join requests (five applicant cards and the paging buttons). The platform's
// confirmation "bgConfirmForm" is a form of its own, hidden. "TeamMsgForm" is the question with its
// text and its buttons, hidden.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace teamlayout {

// Builds two window lists for the layout writer: the team window with its confirmation form, and
// the separate request form. Each function fills a fresh manifest from top to bottom, pushing a
// form or page before the controls that name it as parent, and returns it by value, so the two
// share no state. Parents are linked by name alone, so renaming a window means renaming it in its
// children too. Repeated windows are written once as a %d pattern with a count, and the five
// member cards and five applicant cards use the same card geometry and row table.
inline constexpr const char* kFile = "winTeam.fcf";
inline constexpr const char* kMsgFile = "winTeamMsg.fcf";
// Centred across a 1024-pixel screen: (1024 - 560) / 2 = 232.
inline constexpr int kFormX = 232, kFormY = 120, kFormW = 560, kFormH = 460;
// The member cards in the list page (which lies at 0, 36): card i at kCardX + i * kCardStep.
inline constexpr int kPageY = 36;
// The step is the card width plus an 8-pixel gap. The fifth card starts at 10 + 4 * 108 = 442 and
// ends at 542, inside the 560-pixel form; a sixth would not fit.
inline constexpr int kCardX = 10, kCardY = 8, kCardStep = 108, kCardW = 100, kCardH = 300;
// The avatar window in a card.
inline constexpr int kAvatarX = 4, kAvatarY = 4, kAvatarW = 92, kAvatarH = 180;

// Child rectangles are relative to the parent, so a page's controls count from the page's corner
// and a card's from the card's. The three pages share one rectangle, and only the member list is
// left without the hidden property, so it is the page that shows at first.
inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const Property hidden{"Visible", "false"};
  const auto text = [](const char* t) { return Property{"Text", t}; };
  // Takes the image name without its prefix: "Panel" becomes "Frame.Panel".
  const auto frame = [](const char* image) { return Property{"Image", std::string("Frame.") + image}; };
  const char* form = "bgTeamForm";
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", form, "", {kFormX, kFormY, kFormW, kFormH}, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "TeamFrame", form, {0, 0, kFormW, kFormH}, {frame("Panel")}});
  m.push_back(Control{"GeRadioButton", "btnTeamList", form, {10, 6, 80, 24}, {text("队伍")}});
  m.push_back(Control{"GeRadioButton", "btnTeamTable", form, {94, 6, 80, 24}, {text("组队平台")}});
  m.push_back(Control{"GeRadioButton", "btnTeamJoin", form, {178, 6, 80, 24}, {text("申请列表")}});
  m.push_back(Control{"CommonButton", "btnTeamFormClose", form, {kFormW - 30, 6, 24, 24}, {text("X")}});

  // The member list.
  const int pageH = kFormH - kPageY;
  m.push_back(Control{"GeStaticImage", "TeamListBG", form, {0, kPageY, kFormW, pageH}});
  Control card{"GeStaticImage", "Teammate%dBG", "TeamListBG", {kCardX, kCardY, kCardW, kCardH}, {frame("Panel")}};
  // One entry stands for Teammate1BG to Teammate5BG, each 108 pixels right of the one before.
  card.count = 5, card.first = 1, card.dx = kCardStep;
  m.push_back(card);
  // Adds one control to each of the five cards. The parent is a pattern as well, so count and
  // first must match the card's for number n to land in card n. No dx is set, because the card
  // already carries the sideways offset; adding one would shift the control within its card.
  const auto inCard = [&](const char* type, const char* name, layoutmanifest::Rect r, std::vector<Property> p = {}) {
    Control c{type, name, "Teammate%dBG", r, std::move(p)};
    c.count = 5, c.first = 1;
    m.push_back(c);
  };
  inCard("GeStaticImage", "TeammateAvatar%d", {kAvatarX, kAvatarY, kAvatarW, kAvatarH},
         {{"@AvatarDistance", "260"}, {"@AvatarHeight", "90"}});
  inCard("GeStaticImage", "TeammateSel%d", {0, 0, kCardW, kCardH});
  // Lies across the avatar window, which spans y 4 to 184 in the card, and starts hidden.
  inCard("GeStaticText", "TeammateLoad%d", {4, 90, 92, 18}, {label, text("离线"), hidden});
  inCard("GeStaticText", "TeammateName%d", {4, 190, 92, 18}, {label});
  // Each value after its label.
  const struct {
    const char* value;
    // The label's name pattern, not the style property of the same name declared above; the loops
    // below use both in one call.
    const char* label;
    const char* text;
    // The row's top within the card. The applicant loop further down tests for 250 and 270 by
    // value, so moving the last two rows here means changing those tests too.
    int y;
  } cardRows[] = {{"TeammateJob%d", "TeammateJobLabel%d", "职业", 210},
                  {"TeammateLv%d", "TeammateLvLabel%d", "等级", 230},
                  {"TeammatePos%d", "TeammatePosLabel%d", "位置", 250},
                  {"TeammateGS%d", "TeammateGSLabel%d", "战力", 270}};
  for (const auto& row : cardRows) {
    // The label ends at x 38 and the value runs from 40 to 96, inside the 100-pixel card.
    inCard("GeStaticText", row.label, {4, row.y, 34, 18}, {label, text(row.text)});
    inCard("GeStaticText", row.value, {40, row.y, 56, 18}, {label});
  }
  // Just under the cards: 8 + 300 + 10 = 318. The applicant page reuses it, since its cards have
  // the same place and height.
  const int buttonsY = kCardY + kCardH + 10;
  m.push_back(Control{"GeStaticImage", "TeamLeaderIcon01", "TeamListBG", {10, buttonsY, 20, 20}, {frame("CastBar")}});
  // Shares its rectangle with the icon before it and starts hidden, so one of the two shows at
  // first. The two follow buttons below are paired the same way.
  m.push_back(Control{"GeStaticImage", "TeamLeaderIcon02", "TeamListBG", {10, buttonsY, 20, 20}, {hidden}});
  m.push_back(Control{"GeCheckbox", "chkTeamListFollow", "TeamListBG", {36, buttonsY, 20, 20}});
  m.push_back(Control{"CommonButton", "btnTeamListFollow1", "TeamListBG", {60, buttonsY, 80, 24}, {text("队伍跟随")}});
  m.push_back(Control{"CommonButton", "btnTeamListFollow2", "TeamListBG", {60, buttonsY, 80, 24}, {text("取消跟随"), hidden}});
  const char* buttons[][2] = {{"btnTeamListNearTeam", "附近队伍"}, {"btnTeamListDismiss", "解散队伍"},
                              {"btnTeamListLeave", "离开队伍"},    {"btnTeamListKick", "请离队伍"},
                              {"btnTeamListPromote", "提升队长"},  {"btnTeamListFriend", "加为好友"},
                              {"btnAdd2TeamChat", "队伍语音"}};
  // The bound repeats the number of rows in the table above and must change with it. The seventh
  // button starts at 10 + 78 * 6 = 478 and ends at 552, so the row is full at this form width.
  for (int i = 0; i < 7; ++i)
    m.push_back(Control{"CommonButton", buttons[i][0], "TeamListBG",
                        {10 + 78 * i, buttonsY + 34, 74, 24}, {text(buttons[i][1])}});
  m.push_back(Control{"CommonButton", "btnTeamJoinNew", "TeamListBG", {kFormW - 100, buttonsY, 90, 24}, {text("申请入队"), hidden}});

  // The platform page.
  m.push_back(Control{"GeStaticImage", "TeamTableBG", form, {0, kPageY, kFormW, pageH}, {hidden}});
  // Builds two identical rows at y 10 and 44, their names ending in 01 and 02.
  for (int pair = 0; pair < 2; ++pair) {
    const int y = 10 + 34 * pair;
    const std::string n = pair == 0 ? "01" : "02";
    m.push_back(Control{"GeUICombox", "TeamPlatformGroupCategory" + n, "TeamTableBG", {10, y, 160, 24}});
    m.push_back(Control{"GeUICombox", "TeamPlatformGroupContent" + n, "TeamTableBG", {180, y, 220, 24}});
    m.push_back(Control{"GeStaticText", "TeamPlatformGroupOverTime" + n, "TeamTableBG", {410, y, 120, 24},
                        {label, text("未开放"), hidden}});
  }
  // The three column widths add up to the list's own width: 240 + 200 + 100 = 540.
  m.push_back(Control{"GeListview", "TeamPlatformRecommendList", "TeamTableBG", {10, 80, 540, 200},
                      {{"@Column", "240|Left|200|Left|100|Left"}, {"@LineHeight", "20"}}});
  m.push_back(Control{"GeCheckbox", "TeamPlatformLeaderChk", "TeamTableBG", {10, 290, 20, 20}});
  m.push_back(Control{"CommonButton", "TeamPlatformRecommendBtn", "TeamTableBG", {40, 290, 90, 24}, {text("选择推荐")}});
  m.push_back(Control{"CommonButton", "btnAutoTeamUpOK", "TeamTableBG", {340, 290, 100, 24}, {text("报名")}});
  m.push_back(Control{"CommonButton", "btnAutoTeamUpCancel", "TeamTableBG", {450, 290, 100, 24}, {text("取消")}});
  m.push_back(Control{"GuiRichText", "TeamPlatformDescription", "TeamTableBG", {10, 324, 540, 90}});
  // Covers the whole page and is pushed after the page's other controls.
  m.push_back(Control{"GeStaticImage", "TeamPlatformMask", "TeamTableBG", {0, 0, kFormW, pageH}, {hidden}});

  // The join requests.
  m.push_back(Control{"GeStaticImage", "TeamJoinBG", form, {0, kPageY, kFormW, pageH}, {hidden}});
  Control joiner{"GeStaticImage", "TeamJoiner%dBG", "TeamJoinBG", {kCardX, kCardY, kCardW, kCardH}, {frame("Panel")}};
  joiner.count = 5, joiner.first = 1, joiner.dx = kCardStep;
  m.push_back(joiner);
  // The counterpart of inCard for the applicant cards, with the same rule on count, first and the
  // missing dx.
  const auto inJoiner = [&](const char* type, const char* name, layoutmanifest::Rect r, std::vector<Property> p = {}) {
    Control c{type, name, "TeamJoiner%dBG", r, std::move(p)};
    c.count = 5, c.first = 1;
    m.push_back(c);
  };
  inJoiner("GeStaticImage", "TeamJoinerAvatar%d", {kAvatarX, kAvatarY, kAvatarW, kAvatarH},
           {{"@AvatarDistance", "260"}, {"@AvatarHeight", "90"}});
  inJoiner("GeStaticImage", "TeamJoinerSel%d", {0, 0, kCardW, kCardH});
  inJoiner("GeStaticText", "TeamJoinerLoad%d", {4, 90, 92, 18}, {label, hidden});
  inJoiner("GeStaticText", "TeamJoinerName%d", {4, 190, 92, 18}, {label});
  for (const auto& row : cardRows) {
    if (row.y == 250) continue;  // a joiner has no position
    // Skips the 8 letters of "Teammate" and puts the applicant prefix in their place:
    // "TeammateJob%d" becomes "TeamJoinerJob%d". Each name in the row table must therefore begin
    // with "Teammate".
    const std::string value = std::string("TeamJoiner") + (row.value + 8), name = std::string("TeamJoiner") + (row.label + 8);
    // Moves the last row up into the place of the skipped one, so the applicant rows sit at 210,
    // 230 and 250 without a gap.
    const int y = row.y == 270 ? 250 : row.y;
    inJoiner("GeStaticText", name.c_str(), {4, y, 34, 18}, {label, text(row.text)});
    inJoiner("GeStaticText", value.c_str(), {40, y, 56, 18}, {label});
  }
  m.push_back(Control{"CommonButton", "btnTeamJoinPageUp", "TeamJoinBG", {10, buttonsY, 60, 24}, {text("上页")}});
  m.push_back(Control{"GeStaticText", "TeamJoinPageNum", "TeamJoinBG", {80, buttonsY, 60, 24}, {label}});
  m.push_back(Control{"CommonButton", "btnTeamJoinPageDown", "TeamJoinBG", {150, buttonsY, 60, 24}, {text("下页")}});
  m.push_back(Control{"CommonButton", "btnTeamJoinLeave", "TeamJoinBG", {250, buttonsY, 90, 24}, {text("离开")}});
  m.push_back(Control{"CommonButton", "btnTeamJoinAccept", "TeamJoinBG", {350, buttonsY, 90, 24}, {text("同意")}});
  m.push_back(Control{"CommonButton", "btnTeamJoinRefuse", "TeamJoinBG", {450, buttonsY, 90, 24}, {text("拒绝")}});

  // The platform's confirmation.
  const char* confirm = "bgConfirmForm";
  // Has an empty parent, so its position is on the screen, and hiding the team window's pages does
  // not touch it through the parent link.
  m.push_back(Control{"GeForm", confirm, "", {362, 260, 300, 180}, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "ConfirmFrame", confirm, {0, 0, 300, 180}, {frame("Panel")}});
  m.push_back(Control{"GeStaticText", "txtTeamPlatformTarget", confirm, {10, 10, 280, 20}, {label}});
  m.push_back(Control{"GeStaticText", "txtTeamPlatformReward", confirm, {10, 34, 280, 20}, {label}});
  // This %d belongs to the displayed text, the seconds left, and is not a name pattern; the
  // control sets no count.
  m.push_back(Control{"GuiRichText", "rtxtTeamPlatformConfirmCount", confirm, {10, 60, 280, 40}, {text("%d秒后自动放弃")}});
  m.push_back(Control{"CommonButton", "btnNowEnter", confirm, {20, 130, 100, 28}, {text("进入")}});
  m.push_back(Control{"CommonButton", "btnNowLeave", confirm, {180, 130, 100, 28}, {text("离开")}});
  m.push_back(Control{"CommonButton", "btnTeamConfirmClose", confirm, {270, 4, 24, 24}, {text("X")}});
  return m;
}

// The request: its question and the answer buttons (the request button looks at the inviting team),
// over the chat form in the bottom left corner, clear of the team window.
inline constexpr int kMsgX = 16, kMsgY = 560, kMsgW = 300, kMsgH = 140;
// Needs a manifest of its own because the request goes to a separate layout file.
inline layoutmanifest::Manifest MsgManifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const auto text = [](const char* t) { return Property{"Text", t}; };
  const char* form = "TeamMsgForm";
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", form, "", {kMsgX, kMsgY, kMsgW, kMsgH}, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "TeamMsgFrame", form, {0, 0, kMsgW, kMsgH}, {{"Image", "Frame.Panel"}}});
  m.push_back(Control{"GeStaticText", "TeamMsg_Text", form, {10, 10, 280, 60}, {{"Style", "V5_Glob_TextLabel_Left"}}});
  // The three answer buttons are 80 wide and 100 apart, so the last ends at 290, 10 short of the
  // form's edge.
  m.push_back(Control{"CommonButton", "TeamMsg_BN_OK", form, {10, 100, 80, 28}, {text("同意")}});
  m.push_back(Control{"CommonButton", "TeamMsg_BN_Cancel", form, {110, 100, 80, 28}, {text("拒绝")}});
  m.push_back(Control{"CommonButton", "TeamMsg_BN_Request", form, {210, 100, 80, 28}, {text("查看队伍")}});
  m.push_back(Control{"CommonButton", "TeamMsg_BN_Close", form, {270, 4, 24, 24}, {text("X")}});
  m.push_back(Control{"CommonButton", "TeamMsg_BN_Help", form, {244, 4, 24, 24}, {text("?")}});
  return m;
}

}  // namespace teamlayout
