// The character creation panel ("CreateCharacter.fcf"): the career choice over the scene's career
// models, then the customisation (sex, face, portrait, turning, name) in two frames that slide in
// from the top, and the create request (60). The scene calls it through CharacterSceneListener
// while it is registered there (from OnInit to its destruction).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

class ZQUILayer_CreateCharacter;

class ZQUIPanelCreateCharacter : public GeUIPanel, public CharacterSceneListener {
public:
  // The control list, by index.
  enum Control : int32_t {
    kBackToSel = 0,
    kCreateFinish = 1,
    kCareerButton0 = 2,   // .. 6
    kCareerHover0 = 7,    // .. 11
    kJobInfo = 12,
    kLookFrame = 13,
    kPortrait = 14,
    kPortraitPrev = 15,
    kPortraitNext = 16,
    kPortraitLabel = 17,
    kNameEdit = 18,
    kHairPrev = 19,
    kHairNext = 20,
    kFacePrev = 21,
    kFaceNext = 22,
    kHairLabel = 23,
    kFaceLabel = 24,
    kHelmet = 25,
    kSceneWindow = 26,
    kControlCount = 27
  };
  static constexpr const char* kControlNames[kControlCount] = {
      "btnBackToSel", "btnCreateFinish", "btnZhanShi", "btnCiKe", "btnHuanGong", "btnFaShi", "btnYaoShi",
      "ZhanShiHover", "CiKeHover", "HuanGongHover", "FaShiHover", "YaoShiHover", "JobInfo",
      "ChuangJiaoXuanXiangKuang", "XiangXiSheZhi_TouXiang", "btnTouXiangPrev", "btnTouXiangNext", "stTouXiangMing",
      "edtNickname", "btnFaXingPrev", "btnFaXingNext", "btnLianXingPrev", "btnLianXingNext", "stFaXingMing",
      "stLianXingMing", "cbXianShiTouKui", "CreateChaWindow_Main"};
  static constexpr const char* kFaceNames[] = {"脸型1", "脸型2", "脸型3", "脸型4"};
  static constexpr const char* kHairNames[] = {"发型1", "发型2", "发型3"};
  static constexpr const char* kPortraitNames[] = {"头像1", "头像2", "头像3", "头像4", "头像5",
                                                   "头像6", "头像7", "头像8", "头像9", "头像10"};
  static constexpr const char* kNamePlaceholder = "请输入昵称";
  static constexpr int32_t kFaceCount = 4;
  static constexpr int32_t kPortraitCount = 5;
  static constexpr float kSlideSpeed = 600.0f;
  // The scene model animations that hold the model: the show (no turn, no going back) and the
  // second one (no turn).
  static constexpr int32_t kShowAnimation = 2100;
  static constexpr int32_t kBusyAnimation = 2200;
  // The name field of the request holds 32 bytes with its terminating NUL.
  static constexpr size_t kNameField = 32;

  ZQUIPanelCreateCharacter();
  ~ZQUIPanelCreateCharacter() override;

  void Update(float elapsed) override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // ---- the scene's calls
  void ShowTurnButtons(bool on) override;
  void ShowCareerAttrib() override;

  void SelectCareer(int32_t career);
  void ShowCareerInfo(int32_t career, int32_t sex);
  void SelectSex(int32_t sex);
  void ReplayCareer(int32_t career, int32_t sex);
  // The scene model plays 2100 or 2200, unless that clip loops (it would never end).
  bool IsModelBusy() const;
  // A career is chosen and its model is not in a 2100 that plays once.
  bool CanGoBack() const;
  void UpdatePortrait(int32_t portrait, int32_t sex);
  void NextFace(bool forward);
  void NextPortrait(bool forward);
  // The control of the index acted on (always handled); wParam, lParam: the message position.
  int32_t OnControl(int32_t index, uint32_t wParam, uint32_t lParam);
  void Create();
  void Back();
  void HighlightCareer(int32_t career);

  // The career of a scene slot key (1 -> 0, 2 -> 2, 3 -> 1, 4 -> 3, 5 -> 4), -1 for others.
  static int32_t CareerOfSlotKey(int32_t key);

  int32_t GetCareer() const { return m_career; }
  int32_t GetSex() const { return m_sex; }
  int32_t GetHair() const { return m_hair; }
  int32_t GetHairColor() const { return m_hairColor; }
  int32_t GetFace() const { return m_face; }
  int32_t GetPortrait() const { return m_portrait; }
  bool IsChoosing() const { return m_choosing; }
  bool IsSliding() const { return m_sliding; }
  bool IsSlidingIn() const { return m_slideIn; }
  int32_t GetSceneCareer() const { return m_sceneCareer; }
  int32_t GetSceneSex() const { return m_sceneSex; }
  uint32_t GetAttribWindow() const { return m_attribWindow; }
  // The control of the index, null when missing or gone.
  GeWindow* GetControl(int32_t index) const;
  // The control index of the window, -1 when it is none of them.
  int32_t ControlIndexOf(const GeWindow* window) const;

private:
  GeWindow* Live(const GeWindowRef& ref) const { return GeWindow::Resolve(ref); }
  void SetLabel(int32_t index, const char* text);
  void FocusOn(int32_t index);
  void HideAttribWindow();
  void ResetSceneModel();
  GeWindow* CareerWindow(int32_t career) const;

  GeWindowRef m_controls[kControlCount];
  GeWindowRef m_turnLeft, m_turnRight, m_sexMale, m_sexFemale;
  int32_t m_career = 0, m_sex = 0, m_hair = 0, m_hairColor = 0, m_face = 0, m_portrait = 0;
  ZQUILayer_CreateCharacter* m_layer = nullptr;
  bool m_choosing = true;
  bool m_sliding = false;
  bool m_arrived1 = false, m_arrived2 = false;
  bool m_slideIn = true;
  GePoint m_shown1{}, m_shown2{}, m_hidden1{}, m_hidden2{};
  int32_t m_sceneCareer = -1;
  int32_t m_sceneSex = 0;
  uint32_t m_attribWindow = 0;
  uint32_t m_careerButtons[5] = {};
  bool m_registered = false;
};
