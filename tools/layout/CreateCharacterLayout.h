// The character creation's sample layout ("CreateCharacter.fcf"): a window over the whole screen
// for picking the career models in the scene, the five career buttons with their hover frames
// centred along the bottom, the career description frame "JobInfo" on the left (one description window a
// career, each with its "Attrib" and "Video"), the appearance frame "ChuangJiaoXuanXiangKuang" on
// the right (portrait, name, hair, face, helmet and sex), the back, finish and turn buttons. The
// anchors keep the frames at the screen's sides and the buttons at its bottom at any size.
#pragma once
#include <cstdio>
#include <string>

namespace createlayout {

inline constexpr const char* kFile = "CreateCharacter.fcf";
inline constexpr const char* kForm = "CreateCharacterForm";

// The careers' buttons and hover frames, careers 0..4.
inline constexpr const char* kCareerButtons[] = {"btnZhanShi", "btnCiKe", "btnHuanGong", "btnFaShi", "btnYaoShi"};
inline constexpr const char* kCareerHovers[] = {"ZhanShiHover", "CiKeHover", "HuanGongHover", "FaShiHover",
                                                "YaoShiHover"};
inline constexpr const char* kCareerNames[] = {"战士", "刺客", "幻弓", "法师", "药师"};

// Every named control the creation panel looks up.
inline constexpr const char* kControls[] = {
    "btnBackToSel", "btnCreateFinish", "btnZhanShi", "btnCiKe", "btnHuanGong", "btnFaShi", "btnYaoShi",
    "ZhanShiHover", "CiKeHover", "HuanGongHover", "FaShiHover", "YaoShiHover", "JobInfo",
    "ChuangJiaoXuanXiangKuang", "XiangXiSheZhi_TouXiang", "btnTouXiangPrev", "btnTouXiangNext", "stTouXiangMing",
    "edtNickname", "btnFaXingPrev", "btnFaXingNext", "btnLianXingPrev", "btnLianXingNext", "stFaXingMing",
    "stLianXingMing", "cbXianShiTouKui", "CreateChaWindow_Main", "btnCreateChaTurnLeft", "btnCreateChaTurnRight",
    "btnSelectSexNan", "btnSelectSexNv"};

namespace detail {

inline std::string Rect(int x, int y, int w, int h) {
  return "x:" + std::to_string(x) + " y:" + std::to_string(y) + " w:" + std::to_string(w) + " h:" + std::to_string(h);
}

// One window at the indent: its type, name, rectangle, then the extra property lines and children.
inline std::string Window(const std::string& indent, const char* type, const std::string& name, const std::string& rect,
                          const std::string& inner = "") {
  std::string s = indent + type + " " + name + "\n" + indent + "{\n";
  s += indent + "\tProperty Rect = " + rect + "\n" + inner + indent + "}\n";
  return s;
}

inline std::string Prop(const std::string& indent, const char* name, const std::string& value) {
  return indent + "Property " + name + " = " + value + "\n";
}

}  // namespace detail

inline std::string FormText() {
  using namespace detail;
  const std::string t1 = "\t", t2 = "\t\t", t3 = "\t\t\t", t4 = "\t\t\t\t";
  std::string s = "GeForm " + std::string(kForm) + "\n{\n";
  const std::string fill = "HorzLeft|HorzRight|VertTop|VertBottom";
  s += Prop(t1, "Rect", Rect(0, 0, 1024, 768));
  s += Prop(t1, "Anchor", fill);
  s += "\tUserProperty GamePanelType = StaticPanel\n";
  // The scene's picking window, under every other control.
  s += Window(t1, "GeStaticImage", "CreateChaWindow_Main", Rect(0, 0, 1024, 768), Prop(t2, "Anchor", fill));
  // The careers along the bottom, centred: a hover frame behind each button.
  std::string bar = Prop(t2, "Anchor", "HorzCenter|VertBottomOffset");
  for (int c = 0; c < 5; ++c) {
    const int x = 6 + c * 140;
    bar += Window(t2, "GeStaticImage", kCareerHovers[c], Rect(x - 6, 0, 132, 52),
                  Prop(t3, "Image", "Frame.ButtonHover") + Prop(t3, "Visible", "false"));
    bar += Window(t2, "CommonButton", kCareerButtons[c], Rect(x, 6, 120, 40), Prop(t3, "Text", kCareerNames[c]));
  }
  s += Window(t1, "GeStaticImage", "CareerBar", Rect(166, 690, 692, 52), bar);
  // The career descriptions (slid in from the top).
  std::string careers;
  for (int c = 0; c < 5; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "CChar_Career_%02d", c);
    const std::string inner = Prop(t3, "Visible", "false") +
                              Window(t3, "GeStaticText", "Attrib", Rect(12, 12, 256, 200),
                                     Prop(t4, "Text", std::string(kCareerNames[c])) + Prop(t4, "Visible", "false")) +
                              Window(t3, "GeStaticImage", "Video", Rect(12, 220, 256, 160));
    careers += Window(t2, "GeStaticImage", name, Rect(0, 0, 280, 400), inner);
  }
  s += Window(t1, "GeStaticImage", "JobInfo", Rect(16, 96, 280, 400), Prop(t2, "Image", "Frame.Panel") + careers);
  // The appearance: portrait, name, hair, face, helmet, sex.
  std::string look = Prop(t2, "Image", "Frame.Panel");
  look += Window(t2, "GeStaticImage", "XiangXiSheZhi_TouXiang", Rect(108, 16, 64, 64));
  look += Window(t2, "CommonButton", "btnTouXiangPrev", Rect(40, 32, 48, 32), Prop(t3, "Text", "<"));
  look += Window(t2, "CommonButton", "btnTouXiangNext", Rect(192, 32, 48, 32), Prop(t3, "Text", ">"));
  look += Window(t2, "GeStaticText", "stTouXiangMing", Rect(40, 88, 200, 24), Prop(t3, "Text", "头像1"));
  look += Window(t2, "GeUIRichEditbox", "edtNickname", Rect(40, 124, 200, 32),
                 Prop(t3, "ShowBG", "true") + Prop(t3, "MaxLength", "15"));
  look += Window(t2, "CommonButton", "btnFaXingPrev", Rect(40, 172, 48, 32), Prop(t3, "Text", "<"));
  look += Window(t2, "GeStaticText", "stFaXingMing", Rect(96, 176, 88, 24), Prop(t3, "Text", "发型1"));
  look += Window(t2, "CommonButton", "btnFaXingNext", Rect(192, 172, 48, 32), Prop(t3, "Text", ">"));
  look += Window(t2, "CommonButton", "btnLianXingPrev", Rect(40, 216, 48, 32), Prop(t3, "Text", "<"));
  look += Window(t2, "GeStaticText", "stLianXingMing", Rect(96, 220, 88, 24), Prop(t3, "Text", "脸型1"));
  look += Window(t2, "CommonButton", "btnLianXingNext", Rect(192, 216, 48, 32), Prop(t3, "Text", ">"));
  // The helmet box: the skin's check box (the sample's "SampleCheck" look) and its caption.
  look += Window(t2, "SampleCheck", "cbXianShiTouKui", Rect(40, 266, 20, 20));
  look += Window(t2, "GeStaticText", "stXianShiTouKui", Rect(64, 264, 64, 24), Prop(t3, "Text", "显示头盔"));
  look += Window(t2, "CommonButton", "btnSelectSexNan", Rect(40, 304, 96, 36), Prop(t3, "Text", "男"));
  look += Window(t2, "CommonButton", "btnSelectSexNv", Rect(144, 304, 96, 36), Prop(t3, "Text", "女"));
  look += Prop(t2, "Anchor", "HorzRightOffset");
  s += Window(t1, "GeStaticImage", "ChuangJiaoXuanXiangKuang", Rect(728, 96, 280, 360), look);
  // Back, finish and the turn buttons (hidden until a career is chosen and the camera arrives).
  s += Window(t1, "CommonButton", "btnBackToSel", Rect(16, 16, 100, 36), Prop(t2, "Text", "返回"));
  s += Window(t1, "CommonButton", "btnCreateFinish", Rect(908, 640, 100, 40),
              Prop(t2, "Text", "创建") + Prop(t2, "Visible", "false") +
                  Prop(t2, "Anchor", "HorzRightOffset|VertBottomOffset"));
  // The turn buttons below the character, centred between the two frames at any width.
  const std::string turns = Prop(t2, "Anchor", "HorzCenter|VertBottomOffset") +
                            Window(t2, "CommonButton", "btnCreateChaTurnLeft", Rect(0, 0, 60, 32),
                                   Prop(t3, "Text", "左转") + Prop(t3, "Visible", "false")) +
                            Window(t2, "CommonButton", "btnCreateChaTurnRight", Rect(100, 0, 60, 32),
                                   Prop(t3, "Text", "右转") + Prop(t3, "Visible", "false"));
  s += Window(t1, "GeStaticImage", "TurnBar", Rect(432, 600, 160, 32), turns);
  s += "}\n";
  return s;
}

}  // namespace createlayout
