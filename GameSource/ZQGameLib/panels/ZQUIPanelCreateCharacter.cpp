/*
 * Runs the creation screen in two states told apart by m_choosing: picking a career among all
 * models, then adjusting the picked one. SelectCareer enters the second state and Back returns to
 * the first, each starting a slide of the two info windows that Update carries out; Back in the
 * first state leaves the screen. The request is built from m_career and m_sex, while m_sceneCareer
 * and m_sceneSex name the model on show. OnMessage turns input into these calls, and Create checks
 * the name before it sends anything.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelCreateCharacter.h"

#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeRandom.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GuiVideo.h"

namespace {

constexpr uint32_t kCreMouseDown = 101, kCreMouseUp = 103, kCreMouseMove = 106, kCreMouseEnter = 107,
                   kCreKeyDown = 201, kCreActivate = 302, kCreButtonClick = 401, kCreEditEnter = 1902;
constexpr uint32_t kCreEscape = 27;
constexpr int32_t kCreTurnSpeed = 120;

CharacterSceneGroups* SceneGroups() {
  CharacterSceneController* scene = GetCharacterSceneController();
  return scene ? scene->GetGroups() : nullptr;
}

bool ValidCareer(int32_t career) { return career >= 0 && career < 5; }

}  // namespace

ZQUIPanelCreateCharacter::ZQUIPanelCreateCharacter() : GeUIPanel(0.1f) {}

ZQUIPanelCreateCharacter::~ZQUIPanelCreateCharacter() {
  m_turnLeft = m_turnRight = m_sexMale = m_sexFemale = GeWindowRef{};
  m_layer = nullptr;
  CharacterSceneController* scene = GetCharacterSceneController();
  // The scene keeps a plain pointer to this panel, so it is withdrawn here, but only while this
  // panel is still the registered listener.
  if (m_registered && scene && scene->GetListener() == this) scene->SetListener(nullptr);
}

// Undoes CareerSlotKey: key 3 gives career 1 and key 2 gives career 2. Entry 0 is only padding, as
// keys start at 1.
int32_t ZQUIPanelCreateCharacter::CareerOfSlotKey(int32_t key) {
  static constexpr int32_t kCareers[] = {-1, 0, 2, 1, 3, 4};
  return key >= 1 && key <= 5 ? kCareers[key] : -1;
}

GeWindow* ZQUIPanelCreateCharacter::GetControl(int32_t index) const {
  return index >= 0 && index < kControlCount ? Live(m_controls[index]) : nullptr;
}

int32_t ZQUIPanelCreateCharacter::ControlIndexOf(const GeWindow* window) const {
  // Without this test a null window would equal the first control whose window is gone, and its
  // index would be returned.
  if (!window) return -1;
  for (int32_t i = 0; i < kControlCount; ++i)
    if (Live(m_controls[i]) == window) return i;
  return -1;
}

void ZQUIPanelCreateCharacter::SetLabel(int32_t index, const char* text) {
  if (GeWindow* w = GetControl(index)) w->SetText(text);
}

void ZQUIPanelCreateCharacter::FocusOn(int32_t index) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (GeWindow* w = GetControl(index); ui && w) ui->SetFocusWindow(w->GetHandle());
}

void ZQUIPanelCreateCharacter::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A missing window is reported and its reference stays empty; the panel carries on, which is why
  // the other methods test each window for null.
  auto find = [ui](const char* name, GeWindowRef& ref) {
    GeWindow* window = ui ? ui->FindWindow(name, "") : nullptr;
    if (window) ref = window->GetRef();
    else AxShowLayoutWindowMissing(name);
  };
  for (int32_t i = 0; i < kControlCount; ++i) find(kControlNames[i], m_controls[i]);
  find("btnCreateChaTurnLeft", m_turnLeft);
  find("btnCreateChaTurnRight", m_turnRight);
  find("btnSelectSexNan", m_sexMale);
  find("btnSelectSexNv", m_sexFemale);

  m_career = m_sex = m_hair = m_hairColor = m_face = m_portrait = 0;
  SetLabel(kFaceLabel, kFaceNames[0]);
  if (GeWindow* w = GetControl(kCreateFinish)) w->SetVisible(false);
  if (GeWindow* w = Live(m_turnLeft)) w->SetVisible(false);
  if (GeWindow* w = Live(m_turnRight)) w->SetVisible(false);

  if (GeWindow* w = GetControl(kJobInfo)) {
    // The layout's position must be read before the window is moved, or the hidden place would be
    // recorded as the shown one. Hidden means y at minus the height: a window 300 high goes to
    // -300, with its lower edge at 0.
    m_shown1 = w->GetPosition();
    m_hidden1 = GePoint{m_shown1.x, -w->GetSize().h};
    w->SetPosition(m_hidden1);
  }
  if (GeWindow* w = GetControl(kLookFrame)) {
    m_shown2 = w->GetPosition();
    m_hidden2 = GePoint{m_shown2.x, -w->GetSize().h};
    w->SetPosition(m_hidden2);
  }
  // The screen opens in the choosing state with both windows already out of sight, so no slide is
  // needed.
  m_choosing = true;
  m_sliding = false;
  m_slideIn = true;

  // Null when another kind of layer is current; the turn buttons then do nothing.
  m_layer = dynamic_cast<ZQUILayer_CreateCharacter*>(GetCurrentUILayer());
  for (int32_t c = 0; c < 5; ++c)
    if (GeWindow* w = GetControl(kCareerButton0 + c)) m_careerButtons[c] = w->GetHandle();
  if (CharacterSceneController* scene = GetCharacterSceneController()) {
    scene->SetListener(this);
    m_registered = true;
  }
  FocusOn(kBackToSel);
}

void ZQUIPanelCreateCharacter::Update(float elapsed) {
  if (!m_sliding) return;
  // Distance for this call, so the slide takes the same time at any update rate.
  const float step = kSlideSpeed * elapsed;
  auto slide = [&](int32_t index, const GePoint& shown, const GePoint& hidden, bool& arrived) {
    if (arrived) return;
    GeWindow* w = GetControl(index);
    if (!w) {
      // A missing window counts as arrived; otherwise the slide would never end.
      arrived = true;
      return;
    }
    const GePoint at = w->GetPosition();
    if (m_slideIn) {
      // A step may pass the end, and the next call puts that right: with the target at 10, a
      // window at 8 and a step of 5 goes to 13, then is set to exactly 10.
      if (at.y >= shown.y) {
        w->SetPosition(shown);
        arrived = true;
      } else {
        w->SetPosition(GePoint{at.x, at.y + step});
      }
    } else if (at.y <= hidden.y) {
      w->SetPosition(hidden);
      arrived = true;
    } else {
      w->SetPosition(GePoint{at.x, at.y - step});
    }
  };
  slide(kJobInfo, m_shown1, m_hidden1, m_arrived1);
  slide(kLookFrame, m_shown2, m_hidden2, m_arrived2);
  if (m_arrived1 && m_arrived2) m_sliding = false;
}

void ZQUIPanelCreateCharacter::ShowTurnButtons(bool on) {
  GeWindow* left = Live(m_turnLeft);
  GeWindow* right = Live(m_turnRight);
  // The buttons change together or not at all.
  if (!left || !right) return;
  // The camera's arrival at the overview after a step back shows none: they turn a chosen career.
  on = on && ValidCareer(m_sceneCareer);
  left->SetVisible(on);
  right->SetVisible(on);
}

GeWindow* ZQUIPanelCreateCharacter::CareerWindow(int32_t career) const {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !ValidCareer(career)) return nullptr;
  // Career 3 gives the window name CChar_Career_03.
  return ui->FindWindow(GeFormat("CChar_Career_%02d", career).c_str(), "");
}

void ZQUIPanelCreateCharacter::HideAttribWindow() {
  if (m_attribWindow) AxSetWindowVisible(m_attribWindow, false);
  m_attribWindow = 0;
}

void ZQUIPanelCreateCharacter::ShowCareerAttrib() {
  GeWindow* career = CareerWindow(m_sceneCareer);
  GeWindow* attrib = career ? career->FindChild("Attrib") : nullptr;
  // Tested before the old window is hidden, so a career without an attribute window leaves the
  // present one as it is.
  if (!attrib) return;
  HideAttribWindow();
  m_attribWindow = attrib->GetHandle();
  AxSetWindowVisible(m_attribWindow, true);
  AxResetNifWnd(m_attribWindow, true);
}

void ZQUIPanelCreateCharacter::ShowCareerInfo(int32_t career, int32_t sex) {
  if (!ValidCareer(career)) return;
  for (int32_t c = 0; c < 5; ++c) {
    GeWindow* w = CareerWindow(c);
    if (!w) continue;
    AxSetWindowVisible(w->GetHandle(), c == career);
    if (c != career) continue;
    if (GeWindow* attrib = w->FindChild("Attrib")) {
      // Starts hidden but is remembered; ReplayCareer brings it up through ShowCareerAttrib.
      AxSetWindowVisible(attrib->GetHandle(), false);
      m_attribWindow = attrib->GetHandle();
    }
    if (GeWindow* video = w->FindChild("Video")) AxPlayVideo(video->GetHandle(), true);
  }
}

void ZQUIPanelCreateCharacter::ResetSceneModel() {
  CharacterSceneGroups* groups = SceneGroups();
  // Acts on the career in m_sceneCareer, so callers must run it before they change that field.
  if (groups && ValidCareer(m_sceneCareer)) groups->PlayUnselect(CareerSlotKey(m_sceneCareer), m_sceneSex);
}

void ZQUIPanelCreateCharacter::SelectCareer(int32_t career) {
  // Choosing the shown career again does nothing, which keeps the face and portrait already picked
  // for it.
  if (career == m_sceneCareer) return;
  g_logUI.Write(100, GeFormat("creation: career %d chosen", career).c_str());
  HideAttribWindow();
  // Has to come while m_sceneCareer still names the old career; later it would unselect the new
  // one.
  ResetSceneModel();
  m_career = career;
  m_hair = m_hairColor = m_face = m_portrait = 0;
  m_sceneCareer = career;
  SetLabel(kFaceLabel, kFaceNames[0]);
  SetLabel(kHairLabel, kHairNames[0]);
  UpdatePortrait(m_portrait, m_sex);
  // Only the step out of the choosing state starts the slide. Changing from one career to another
  // leaves the windows where they are.
  if (m_choosing) {
    if (GeWindow* w = GetControl(kCreateFinish)) w->SetVisible(true);
    m_choosing = false;
    m_sliding = true;
    m_slideIn = true;
    // Flags left over from an earlier slide would make Update treat this one as finished.
    m_arrived1 = m_arrived2 = false;
  }
  FocusOn(kNameEdit);
  for (int32_t c = 0; c < 5; ++c) {
    // The buttons are set from code because a career can also be picked by clicking its model in
    // the scene.
    AxSetRadioButtonChecked(m_careerButtons[c], c == career);
    if (GeWindow* hover = GetControl(kCareerHover0 + c)) hover->SetVisible(false);
  }
  ShowCareerInfo(career, m_sex);
  // Comes before the scene call, since clearing afterwards would also drop any fade that call had
  // queued.
  ClearActorFadeTasks();
  if (CharacterSceneGroups* groups = SceneGroups()) groups->SelectCareer(CareerSlotKey(career), m_sex);
}

void ZQUIPanelCreateCharacter::SelectSex(int32_t sex) {
  CharacterSceneController* scene = GetCharacterSceneController();
  if (!scene) return;
  // A click on the sex already shown replays the model's selection instead of changing anything.
  if (sex == m_sceneSex) {
    ReplayCareer(m_sceneCareer, m_sceneSex);
    return;
  }
  // Kept for ScheduleShow, which needs both the model that leaves and the one that comes.
  const int32_t oldSex = m_sceneSex;
  m_sceneSex = sex;
  SetLabel(kFaceLabel, kFaceNames[0]);
  SetLabel(kHairLabel, kHairNames[0]);
  m_sex = sex;
  m_career = m_sceneCareer;
  m_hair = m_hairColor = m_face = m_portrait = 0;
  ShowCareerInfo(m_sceneCareer, sex);
  UpdatePortrait(m_portrait, m_sex);
  FocusOn(kNameEdit);
  CharacterSceneGroups* groups = scene->GetGroups();
  // The panel's own values are already updated here, so the request stays right even without
  // loaded groups.
  if (!groups) return;
  // While choosing, all careers switch to the other sex; afterwards only the chosen slot changes
  // its model.
  if (m_choosing) groups->ShowIndexInAllGroupsFaded(sex);
  else groups->ScheduleShow(CareerSlotKey(m_sceneCareer), oldSex, CareerSlotKey(m_sceneCareer), sex);
}

void ZQUIPanelCreateCharacter::ReplayCareer(int32_t career, int32_t sex) {
  // A replay is refused while a show clip runs, so repeated clicks do not restart it.
  if (!ValidCareer(career) || IsModelBusy()) return;
  ResetSceneModel();
  if (CharacterSceneGroups* groups = SceneGroups()) groups->PlayGroupSelect(CareerSlotKey(career));
  ShowCareerAttrib();
}

namespace {

// A clip that loops never ends, so it cannot hold the model the way a show that plays once does.
bool ShowClipHoldsModel(const GeActor& actor, int32_t sequence) {
  bool loops = false;
  float length = 0.0f;
  // A sequence without animation info counts as holding the model; only one known to loop does
  // not.
  return !(actor.GetAnimationInfo(sequence, loops, length) && loops);
}

}  // namespace

bool ZQUIPanelCreateCharacter::IsModelBusy() const {
  CharacterSceneGroups* groups = SceneGroups();
  if (!groups || !ValidCareer(m_sceneCareer)) return false;
  GeActor* actor = groups->GetActor(CareerSlotKey(m_sceneCareer), m_sceneSex);
  if (!actor) return false;
  const int32_t sequence = actor->GetCurrentSequence();
  // Either of two clips makes the model busy. This gates the replay and the start of a turn.
  return (sequence == kShowAnimation || sequence == kBusyAnimation) && ShowClipHoldsModel(*actor, sequence);
}

bool ZQUIPanelCreateCharacter::CanGoBack() const {
  if (!ValidCareer(m_sceneCareer)) return false;
  CharacterSceneGroups* groups = SceneGroups();
  // Differs from IsModelBusy: kBusyAnimation does not block the way back, but a missing actor
  // does. Without groups there is nothing to wait for, so going back is allowed.
  if (!groups) return true;
  GeActor* actor = groups->GetActor(CareerSlotKey(m_sceneCareer), m_sceneSex);
  return actor && (actor->GetCurrentSequence() != kShowAnimation || !ShowClipHoldsModel(*actor, kShowAnimation));
}

void ZQUIPanelCreateCharacter::UpdatePortrait(int32_t portrait, int32_t sex) {
  if (portrait >= 0 && portrait < int32_t(std::size(kPortraitNames))) SetLabel(kPortraitLabel, kPortraitNames[portrait]);
  std::string name;
  GeLuaCall("GetPlayerHeadIcon").Invoke(GeLuaReadText, &name, portrait, sex);
  // An empty name from the script clears the picture rather than leaving that of the previous
  // portrait.
  if (auto* image = dynamic_cast<GeStaticImage*>(GetControl(kPortrait)))
    image->SetImageObject(name.empty() ? nullptr : GeImageFromName(name).Get());
}

void ZQUIPanelCreateCharacter::NextFace(bool forward) {
  // Adding the count before subtracting avoids a negative remainder: with a count of 4, a step
  // back from 0 gives (0 + 4 - 1) % 4 = 3, whereas -1 % 4 is -1 in C++.
  m_face = forward ? (m_face + 1) % kFaceCount : (m_face + kFaceCount - 1) % kFaceCount;
  SetLabel(kFaceLabel, kFaceNames[m_face]);
  if (CharacterSceneGroups* groups = SceneGroups()) groups->SetFace(CareerSlotKey(m_career), m_sex, m_face);
}

void ZQUIPanelCreateCharacter::NextPortrait(bool forward) {
  // Wraps like the face, but changes only the label and picture, not the scene model.
  m_portrait = forward ? (m_portrait + 1) % kPortraitCount : (m_portrait + kPortraitCount - 1) % kPortraitCount;
  UpdatePortrait(m_portrait, m_sex);
}

int32_t ZQUIPanelCreateCharacter::OnControl(int32_t index, uint32_t wParam, uint32_t lParam) {
  if (index >= kCareerButton0 && index < kCareerButton0 + 5) {
    SelectCareer(index - kCareerButton0);
  } else if (index == kPortraitPrev || index == kPortraitNext) {
    NextPortrait(index == kPortraitNext);
  } else if (index == kFacePrev || index == kFaceNext) {
    NextFace(index == kFaceNext);
  } else if (index == kSceneWindow && m_choosing) {
    CharacterSceneController* scene = GetCharacterSceneController();
    // The two parameters are the pointer position for the pick. The key found is mapped back to a
    // career, so key 3 selects career 1 and a key of no career selects nothing.
    const int32_t career = scene ? CareerOfSlotKey(scene->PickGroup(int32_t(wParam), int32_t(lParam))) : -1;
    if (career >= 0) SelectCareer(career);
  }
  return UMR_HANDLE;
}

void ZQUIPanelCreateCharacter::Create() {
  GeWindow* edit = GetControl(kNameEdit);
  const std::string name = edit ? edit->GetText() : std::string();
  // The placeholder is real text in the edit, so it must be ruled out as a name. Sizes are bytes:
  // one byte gets the message about length, an empty edit or the placeholder gets the prompt to
  // enter a name.
  if (name.size() < 2 || name == kNamePlaceholder) {
    GetGameInterface().ShowMessageBox(name.size() == 1 ? "昵称的长度至少2个字符！" : "请输入昵称！", MBT_YES, 0);
    return;
  }
  // The request's field holds 31 bytes and its NUL: a longer name would be cut, so it is refused.
  if (name.size() >= kNameField || !AxCheckNameValidImpl(name.c_str())) {
    GetGameInterface().ShowMessageBox("昵称中含有非法字符,请重新输入！", MBT_YES, 0);
    return;
  }
  // Set before the request goes out, so the name is ready when the selection list is next built. A
  // later attempt overwrites it, and leaving through Back clears it.
  SetRememberedRoleName(name);
  const int32_t newEquipment = RandomInRange(1, 2);
  // Sex comes before career here, the reverse of the scene calls; both are plain integers, so the
  // compiler would not notice a swap.
  RequestCreateActor(name.c_str(), m_sex, m_career, m_hair, m_hairColor, m_face, 0, newEquipment, m_portrait);
}

void ZQUIPanelCreateCharacter::Back() {
  if (m_choosing) {
    // Nothing was created, so the selection list must not put a name from an earlier attempt
    // first.
    SetRememberedRoleName("");
    RequestProcedureChange(1);
    return;
  }
  // Refused while the show clip holds the model; the player has to ask again once it ends.
  if (!CanGoBack()) return;
  if (GeWindow* w = GetControl(kCreateFinish)) w->SetVisible(false);
  ShowTurnButtons(false);
  // The value -1 also lets SelectCareer accept the same career again, which it would otherwise
  // ignore as already shown.
  m_sceneCareer = -1;
  SetLabel(kFaceLabel, kFaceNames[0]);
  if (CharacterSceneGroups* groups = SceneGroups()) {
    groups->ShowIndexInAllGroupsFaded(m_sex);
    groups->ShowGroup(0, m_sex, false);
  }
  // The model's reset comes after the scene career was cleared: it does nothing.
  ResetSceneModel();
  m_career = m_hair = m_hairColor = m_face = m_portrait = 0;
  for (uint32_t button : m_careerButtons) AxSetRadioButtonChecked(button, false);
  m_choosing = true;
  // The windows slide out from wherever they stand, so going back during the slide in simply
  // reverses it.
  m_sliding = true;
  m_slideIn = false;
  m_arrived1 = m_arrived2 = false;
}

void ZQUIPanelCreateCharacter::HighlightCareer(int32_t career) {
  // A career of -1 matches no button and so switches all highlights off.
  for (int32_t c = 0; c < 5; ++c)
    if (GeWindow* hover = GetControl(kCareerHover0 + c)) hover->SetVisible(c == career);
}

int32_t ZQUIPanelCreateCharacter::OnMessage(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* source = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  // Needs a real source: otherwise a message from an unknown window would match a control that is
  // missing, as both would be null.
  auto is = [source](GeWindow* w) { return source && source == w; };
  const int32_t index = ControlIndexOf(source);
  CharacterSceneController* scene = GetCharacterSceneController();
  switch (msg.Msg) {
    case kCreMouseDown:
      if (is(Live(m_turnLeft)) || is(Live(m_turnRight))) {
        // A turn needs a chosen career, the creation layer and a model not held by a clip; the
        // press is consumed in any case.
        if (ValidCareer(m_sceneCareer) && m_layer && !IsModelBusy()) {
          // The sign carries the direction: in half a second the left button turns the model by
          // -60 degrees, the right one by 60.
          const int32_t speed = is(Live(m_turnLeft)) ? -kCreTurnSpeed : kCreTurnSpeed;
          m_layer->StartTurn(speed, m_sceneCareer, m_sceneSex);
          g_logUI.Write(100, GeFormat("creation: the model turns by %d degrees a second", speed).c_str());
        }
        return UMR_HANDLE;
      }
      if (is(Live(m_sexMale))) SelectSex(0);
      else if (is(Live(m_sexFemale))) SelectSex(1);
      if (index >= 0) OnControl(index, msg.wParam, msg.lParam);
      return UMR_HANDLE;
    case kCreMouseUp:
      if (m_layer && (is(Live(m_turnLeft)) || is(Live(m_turnRight)))) m_layer->StopTurn();
      return UMR_HANDLE;
    case kCreMouseMove: {
      // Over a career button the highlight belongs to the enter message; picking the scene behind
      // the button would replace it.
      if (index >= kCareerButton0 && index < kCareerButton0 + 5) return UMR_HANDLE;
      if (m_choosing && scene)
        HighlightCareer(CareerOfSlotKey(scene->PickAndHighlight(int32_t(msg.wParam), int32_t(msg.lParam))));
      return UMR_HANDLE;
    }
    case kCreMouseEnter:
      if (m_choosing && scene && index >= kCareerButton0 && index < kCareerButton0 + 5) {
        const int32_t career = index - kCareerButton0;
        // The button lights up its model in the scene as well, so hovering over either one marks
        // both.
        scene->HighlightGroup(CareerSlotKey(career));
        HighlightCareer(career);
      }
      return UMR_HANDLE;
    case kCreKeyDown:
      // Takes the same path as the back button, including the wait for the show clip.
      if (msg.MsgData == kCreEscape) Back();
      return UMR_HANDLE;
    case kCreActivate: {
      GeWindow* edit = GetControl(kNameEdit);
      if (!edit || !is(edit)) return UMR_HANDLE;
      const bool focused = ui && ui->GetFocusHandle() == edit->GetHandle();
      // On losing the focus an empty edit gets the placeholder back; on gaining it the placeholder
      // is removed, so that typing does not add to it. A name already typed is left alone both
      // ways.
      if (msg.MsgData == 0 && !focused) {
        if (edit->GetText().empty()) {
          edit->SetStyle("LoginInputText_Unactive");
          edit->SetText(kNamePlaceholder);
        }
        FocusOn(kSceneWindow);
      } else if (msg.MsgData != 0 && focused && edit->GetText() == kNamePlaceholder) {
        edit->SetStyle("LoginInputText_Active");
        edit->SetText("");
      }
      return UMR_HANDLE;
    }
    case kCreButtonClick:
      if (index == kBackToSel) Back();
      else if (index == kCreateFinish && !m_choosing) Create();
      return UMR_HANDLE;
    case kCreEditEnter:
      // Enter in the edit acts like the finish button, and like it only once a career is chosen.
      if (!m_choosing) Create();
      return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
