// The character creation's sample layout ("CreateCharacter.fcf"): a window over the whole screen
// for picking the career models in the scene, the five career buttons with their hover frames
// centred along the bottom, the career description frame "JobInfo" on the left (one description window a
// career: its name, who it is, its traits in "Attrib" and "Video"), the appearance frame "ChuangJiaoXuanXiangKuang" on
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

// What each career's description says under its name: two lines of who it is, then its traits,
// each a label and its value.
struct CareerText {
  const char* lines[2];
  const char* role;     // 定位
  const char* weapon;   // 武器
  const char* guard;    // 生存
  const char* damage;   // 输出
  const char* skill;    // 上手
};
inline constexpr CareerText kCareerTexts[] = {
    {{"重剑在手，冲锋在前，", "以血肉之躯护住同伴。"}, "近战·守护", "重剑", "★★★★★", "★★★☆☆", "★★☆☆☆"},
    {{"身形如烟，来去无踪，", "于暗处一击取敌性命。"}, "近战·爆发", "双刃", "★★☆☆☆", "★★★★★", "★★★★☆"},
    {{"百步穿杨，箭出如幻，", "远远牵住敌人的脚步。"}, "远程·牵制", "长弓", "★★★☆☆", "★★★★☆", "★★★☆☆"},
    {{"通晓五行，召雷唤火，", "以术法横扫成群之敌。"}, "远程·范围", "法剑", "★★☆☆☆", "★★★★★", "★★★☆☆"},
    {{"悬壶济世，妙手回春，", "为同伴疗伤解厄。"}, "治疗·辅助", "药囊", "★★★★☆", "★★☆☆☆", "★★☆☆☆"},
};
inline constexpr const char* kTraitLabels[] = {"定位：", "武器：", "生存：", "输出：", "上手："};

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
    // Its name in the caption style and two lines of who it is; its traits in "Attrib" (shown once
    // the camera has reached the career), each label beside its value; "Video" below.
    const CareerText& text = kCareerTexts[c];
    std::string inner = Prop(t3, "Visible", "false");
    inner += Window(t3, "GeStaticText", "CareerName", Rect(12, 12, 256, 28),
                    Prop(t4, "Style", "FormCaption") + Prop(t4, "Text", kCareerNames[c]));
    for (int i = 0; i < 2; ++i)
      inner += Window(t3, "GeStaticText", "CareerLine" + std::to_string(i + 1), Rect(20, 48 + 24 * i, 248, 22),
                      Prop(t4, "Style", "Default") + Prop(t4, "Text", text.lines[i]));
    const std::string t5 = "\t\t\t\t\t";
    std::string attrib = Prop(t4, "Visible", "false");
    const char* values[] = {text.role, text.weapon, text.guard, text.damage, text.skill};
    for (int i = 0; i < 5; ++i) {
      const int y = 22 * i;
      attrib += Window(t4, "GeStaticText", "Trait" + std::to_string(i + 1) + "Label", Rect(8, y, 56, 22),
                       Prop(t5, "Style", "V5_Glob_TextLabel_Left") + Prop(t5, "Text", kTraitLabels[i]));
      attrib += Window(t4, "GeStaticText", "Trait" + std::to_string(i + 1), Rect(64, y, 192, 22),
                       Prop(t5, "Style", "Default") + Prop(t5, "Text", values[i]));
    }
    inner += Window(t3, "GeStaticImage", "Attrib", Rect(12, 106, 256, 110), attrib);
    inner += Window(t3, "GeStaticImage", "Video", Rect(12, 226, 256, 160));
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
  // A new role has the one hair ("发型1"): its buttons are greyed, taking no click.
  look += Window(t2, "CommonButton", "btnFaXingPrev", Rect(40, 172, 48, 32), Prop(t3, "Text", "<") + Prop(t3, "Enable", "false"));
  look += Window(t2, "GeStaticText", "stFaXingMing", Rect(96, 176, 88, 24), Prop(t3, "Text", "发型1"));
  look += Window(t2, "CommonButton", "btnFaXingNext", Rect(192, 172, 48, 32), Prop(t3, "Text", ">") + Prop(t3, "Enable", "false"));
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
