/*
 * Fills the role list from the layer's roles, shows the selected role in the character scene and
 * sends the enter and delete requests. OnInit binds the windows by name into refs, which are
 * resolved again at each use; FillRoleList builds the rows and hands over to InitSelection, which
 * leads to SelectRole. A row number is also the role's index in the layer, so list messages can be
 * passed straight to the layer. m_selected and m_hovered together decide which rows have their
 * second image cell hidden. m_pendingBox and m_pendingActor tie the answer of the delete question
 * to the role it was asked for.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelSelectCharacter.h"

#include <cstdlib>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "zqproto.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "engine/screen/GeImage.h"
#include "ui/hypertext/GuiListview.h"

namespace {

constexpr uint32_t kSelMouseDown = 101, kSelMouseUp = 103, kSelButtonClick = 401, kSelHoverChanged = 1103,
                   kSelSelectionChanged = 1104, kSelRowActivated = 1106;
// The sign gives the direction: the left button passes -120, the right one 120.
constexpr int32_t kSelTurnSpeed = 120;
// Roles past the eighth in the layer get no row.
constexpr int32_t kSelMaxRows = 8;
// Picks only the wording of the question in RequestDelete; the delete request is the same for all
// levels.
constexpr int32_t kSelDeleteDelayLevel = 20;
// Indexed by role.career, 0 to 4; FillRoleList checks the range before reading.
constexpr const char* kSelCareerNames[] = {"战士", "刺客", "幻弓", "法师", "药师"};

// Gives null for a ref without a live window, so the result is tested at each use.
GeWindow* LiveWindow(const GeWindowRef& ref) { return GeWindow::Resolve(ref); }

void ShowRoleInScene(int32_t career, int32_t model, uint64_t id) {
  CharacterSceneController* scene = GetCharacterSceneController();
  if (CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr) groups->ShowRole(CareerSlotKey(career), model, id);
}

CharacterSceneGroups* SelectionSceneGroups() {
  CharacterSceneController* scene = GetCharacterSceneController();
  return scene ? scene->GetGroups() : nullptr;
}

}  // namespace

ZQUIPanelSelectCharacter::ZQUIPanelSelectCharacter(ZQUILayer_SelectCharacter* layer) : GeUIPanel(0.1f), m_layer(layer) {}

// The pending box goes with the panel: a later box on a reused handle deletes nothing.
ZQUIPanelSelectCharacter::~ZQUIPanelSelectCharacter() {
  m_pendingBox = 0;
  m_pendingActor = 0;
}

GuiListview* ZQUIPanelSelectCharacter::GetListView() const { return dynamic_cast<GuiListview*>(LiveWindow(m_list)); }

// The refs must be bound first: the list's form, the title's height and the first selection are
// all read through them. A missing window is reported by name and the rest still bind.
void ZQUIPanelSelectCharacter::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  struct Slot {
    const char* name;
    GeWindowRef* ref;
  } const slots[] = {{"btnBackToLogin", &m_back},   {"btnEntryGame", &m_enter},     {"btnDeleteCha", &m_delete},
                     {"btnCreateCha", &m_create},   {"stCharacterName", &m_nameLabel}, {"btnTurnLeft", &m_turnLeft},
                     {"btnTurnRight", &m_turnRight}, {"SelectListView", &m_list},     {"CharacterTitle", &m_title}};
  for (const Slot& slot : slots) {
    GeWindow* window = ui ? ui->FindWindow(slot.name, "") : nullptr;
    if (window) *slot.ref = window->GetRef();
    else AxShowLayoutWindowMissing(slot.name);
  }
  // Update compares the focus with this form to see when the list has to get it back.
  if (GuiListview* list = GetListView()) m_listForm = list->GetFormHandle();
  // The layout's height is kept as the base. SelectRole adds each role's offset to it and not to
  // the current position, so offsets do not add up: with base 40 and screen scale 1, offsets 10
  // and then 5 give 50 and 45.
  if (GeWindow* title = LiveWindow(m_title)) m_titleY = title->GetPosition().y;
  InitSelection();
  if (GuiListview* list = GetListView(); list && ui) ui->SetFocusWindow(list->GetHandle());
}

void ZQUIPanelSelectCharacter::InitSelection() {
  GuiListview* list = GetListView();
  if (!list || !m_layer) return;
  // Cleared before SelectRole, which would otherwise restore the image cell of a row from the
  // earlier selection.
  m_selected = -1;
  if (m_layer->GetRoleCount() > 0) {
    AxGuiListviewSetSelectLine(list, 0);
    SelectRole(0);
  } else if (CharacterSceneGroups* groups = SelectionSceneGroups()) {
    groups->ShowGroupCamera(1);
  }
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(list->GetHandle());
}

// Looks at the focus about once a second and moves it only when the list's form itself holds it,
// so focus on another window is left alone. Steps of 0.4 s check on the third call (1.2), and the
// surplus 0.2 is dropped.
void ZQUIPanelSelectCharacter::Update(float elapsed) {
  m_focusTimer += elapsed;
  if (m_focusTimer <= 1.0f) return;
  m_focusTimer = 0.0f;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GuiListview* list = GetListView();
  if (ui && list && m_listForm && ui->GetFocusHandle() == m_listForm) ui->SetFocusWindow(list->GetHandle());
}

std::string ZQUIPanelSelectCharacter::FormatDeleteTimeLeft(uint32_t deletedTime, uint32_t serverTime) {
  // Example: a request at 1000 and a server time of 87400 make 86400 s elapsed and 518400 left,
  // six days. Once the delay is over the result stays at 0.
  const int64_t elapsed = serverTime > deletedTime ? int64_t(uint64_t(serverTime) - uint64_t(deletedTime)) : 0;
  const int64_t left = elapsed < kDeleteDelaySeconds ? kDeleteDelaySeconds - elapsed : 0;
  return AxFormatDurationText(left, false, true);
}

void ZQUIPanelSelectCharacter::FillRoleList() {
  GuiListview* list = GetListView();
  if (!list || !m_layer) return;
  const int32_t rows = std::min(m_layer->GetRoleCount(), kSelMaxRows);
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  // Without the map table the old rows stay as they are, since nothing has been changed yet.
  if (!maps) return;
  m_hovered = -1;
  GuiLVDataPage page;
  for (int32_t i = 0; i < rows; ++i) {
    const LOGIN_ACTOR_INFO& role = *m_layer->GetRole(i);
    const bool deleted = role.is_deleted != 0;
    const bool odd = (role.actor_model.gender & 1) != 0;
    // The image ids follow the low bit of gender and the deletion state. Gender 3 on a live role
    // gives picture 206 and mask 205; on a deleted role both cells use 207.
    const int32_t picture = deleted ? (odd ? 207 : 204) : (odd ? 206 : 203);
    const int32_t mask = deleted ? (odd ? 207 : 204) : (odd ? 205 : 202);
    GuiLVDataLine line;
    // The cell order is relied on later: SetCellVisible works on column 1, and the grey style
    // below goes to columns 2 to 6, from the name to the map or time left.
    line.AddCell("");
    line.AddCellProp(0, "Image", UIStringOf(picture));
    line.AddCell("");
    line.AddCellProp(1, "Image", UIStringOf(mask));
    line.AddCell(RoleNameOf(role));
    line.AddCell("Lv");
    line.AddCell(GeFormat("%d", int32_t{role.level}));
    line.AddCell(role.career >= 0 && role.career < 5 ? kSelCareerNames[role.career] : "");
    if (deleted) {
      line.AddCell(FormatDeleteTimeLeft(role.deleted_time, role.svr_cur_time));
    } else {
      const char* map = maps->GetMapName(role.map);
      line.AddCell(map ? map : "");
    }
    line.Data = uint32_t(i);
    page.AddLine(line);
  }
  list->SetDataPage(page);
  // A second pass, because tooltips and styles are set on rows that exist only after the page was
  // handed to the list.
  for (int32_t i = 0; i < rows; ++i) {
    const LOGIN_ACTOR_INFO& role = *m_layer->GetRole(i);
    if (role.is_deleted == 0) continue;
    const std::string left = FormatDeleteTimeLeft(role.deleted_time, role.svr_cur_time);
    if (GuiListviewItem* row = list->GetRowWindow(i))
      row->SetTooltipText(FormatStringTableText("E_STRING_DELETED_PLAYER_TIPS", left.c_str()).c_str());
    for (int32_t column = 2; column <= 6; ++column)
      AxGuiListviewChangeData(list, i, column, "Style", "V5_Glob_TextLabel_Gray_Left");
  }
  const bool any = rows > 0;
  if (GeWindow* w = LiveWindow(m_turnLeft)) w->SetVisible(any);
  if (GeWindow* w = LiveWindow(m_turnRight)) w->SetVisible(any);
  if (GeWindow* w = LiveWindow(m_enter)) w->SetEnable(any);
  // With rows, InitSelection sets the label, the model and the delete button; without any, the
  // name and the models are cleared here.
  if (any) {
    InitSelection();
    return;
  }
  if (GeWindow* w = LiveWindow(m_nameLabel)) w->SetText("");
  if (CharacterSceneGroups* groups = SelectionSceneGroups()) groups->HideAll();
}

void ZQUIPanelSelectCharacter::SetCellVisible(int32_t row, bool visible) {
  AxGuiListviewChangeData(GetListView(), row, 1, "Visible", visible ? "true" : "false");
}

// An index without a role only clears the selection; the scene and the buttons keep their state.
void ZQUIPanelSelectCharacter::SelectRole(int32_t row) {
  const LOGIN_ACTOR_INFO* role = m_layer ? m_layer->GetRole(row) : nullptr;
  if (!role) {
    m_selected = -1;
    return;
  }
  // Must run before m_selected changes. The old row gets its image cell back unless the mouse is
  // on it; in that case the hover message restores it when the mouse leaves.
  if (m_layer->GetRole(m_selected) && m_selected != m_hovered) SetCellVisible(m_selected, true);
  m_selected = row;
  SetCellVisible(row, false);
  // A role already waiting for deletion cannot be deleted a second time.
  if (GeWindow* w = LiveWindow(m_delete)) w->SetEnable(role->is_deleted == 0);
  // Kept for the turn buttons, which pass both values to StartTurn.
  m_career = role->career;
  m_model = role->actor_model.gender;
  if (GeWindow* label = LiveWindow(m_nameLabel)) {
    // The offset comes from a property of the label named after career and model: career 2 with
    // model 1 reads "Scale21". A missing value counts as 0 and leaves the title at its base
    // height.
    const std::string value = label->GetUserProperty(GeFormat("Scale%d%d", m_career, m_model).c_str());
    const float scale = value.empty() ? 0.0f : float(std::atof(value.c_str()));
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    if (GeWindow* title = LiveWindow(m_title)) {
      const float screen = ui ? ui->GetScreenScale() : 1.0f;
      title->SetPosition(GePoint{title->GetPosition().x, screen * scale + m_titleY});
    }
    label->SetText(RoleNameOf(*role).c_str());
    label->SetVisible(false);
  }
  ShowRoleInScene(m_career, m_model, role->actor_id);
}

void ZQUIPanelSelectCharacter::EnterGame(int32_t row) {
  GuiListview* list = GetListView();
  if (!list || !m_layer) return;
  if (row == -1) row = AxGuiListviewGetSelectLine(list);
  if (row == -1) return;
  const LOGIN_ACTOR_INFO* role = m_layer->GetRole(row);
  if (!role) return;
  // A role with a system rename time but no rename of its own is sent to the rename event instead,
  // and no enter request goes out.
  if (role->system_change_name_time != 0 && role->actor_change_name_time == 0) {
    const uint64_t id = role->actor_id;
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "LoginRename", GeLuaCopy<uint64_t>{id, "struct AxIdType *"},
                                  RoleNameOf(*role).c_str(), false);
    return;
  }
  NetSystem* net = GetNetSystem();
  if (!net) {
    GetGameInterface().ShowMessageBox("网络异常!", MBT_YES, 0);
    return;
  }
  // Written by offset in little-endian order: account number in bytes 0 to 3, actor id in bytes 4
  // to 11, the other 32 bytes zero.
  uint8_t enter[44] = {};
  PutLeU32(enter, 0, CurrentAccountNumber());
  PutLeU64(enter, 4, role->actor_id);
  net->SendMessage(LOGIN_MSGID_ENTER_GAME, enter, sizeof enter);
  GeLuaCall("FireEvent").CallString("WaitingForVerify");
  ACTOR_ENTER_SCENE scene{};
  scene.actor_id = role->actor_id;
  net->SendMessage(LOGIN_MSGID_ACTOR_ENTER_SCENE, &scene, sizeof scene);
  GetEnterWorldValues().roleId = role->actor_id;
}

// Only asks. The actor id is stored with the box, so a yes deletes the role named in the question
// even if the selection has moved on since.
void ZQUIPanelSelectCharacter::RequestDelete() {
  const int32_t line = AxGuiListviewGetSelectLine(GetListView());
  const LOGIN_ACTOR_INFO* role = m_layer && line >= 0 ? m_layer->GetRole(line) : nullptr;
  if (!role) return;
  m_pendingActor = role->actor_id;
  // Level 19 gets the immediate text, level 20 the one with the delay.
  const char* key = role->level < kSelDeleteDelayLevel ? "E_STRING_DELETE_PLAYER_INMIDIATE" : "E_STRING_DELETE_PLAYER_DELAY";
  const std::string text = FormatStringTableText(key, RoleNameOf(*role).c_str());
  m_pendingBox = GetGameInterface().ShowMessageBox(text.c_str(), MBT_YESNO, GetMainForm());
}

int32_t ZQUIPanelSelectCharacter::OnMessage(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* source = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  // A null source never matches, so an unbound ref cannot be taken for the sender.
  auto is = [source](const GeWindowRef& ref) { return source && source == LiveWindow(ref); };
  switch (msg.Msg) {
    case kSelMouseDown:
      // Career and model are -1 until a role was selected; there is nothing to turn before that.
      if (m_career >= 0 && m_model >= 0 && m_layer) {
        if (is(m_turnLeft)) m_layer->StartTurn(-kSelTurnSpeed, m_career, m_model);
        else if (is(m_turnRight)) m_layer->StartTurn(kSelTurnSpeed, m_career, m_model);
      }
      return UMR_HANDLE;
    case kSelMouseUp:
      if (m_layer && (is(m_turnLeft) || is(m_turnRight))) m_layer->StopTurn();
      return UMR_HANDLE;
    case kSelButtonClick:
      if (is(m_back)) GetGameInterface().ReturnToLogin();
      else if (is(m_enter)) EnterGame(-1);
      else if (is(m_create)) RequestProcedureChange(2);
      else if (is(m_delete)) RequestDelete();
      return UMR_HANDLE;
    case kSelHoverChanged: {
      if (!is(m_list)) return UMR_HANDLE;
      const int32_t row = int32_t(msg.MsgData);
      if (row == m_hovered) return UMR_HANDLE;
      // The row left gets its image cell back unless it is the selected one, and the row entered
      // loses its own. Together with SelectRole this keeps the cell hidden on both rows.
      if (m_layer && m_layer->GetRole(m_hovered) && m_hovered != m_selected) SetCellVisible(m_hovered, true);
      m_hovered = row;
      if (m_layer && m_layer->GetRole(row)) SetCellVisible(row, false);
      return UMR_HANDLE;
    }
    case kSelSelectionChanged:
      if (is(m_list)) SelectRole(int32_t(msg.MsgData));
      return UMR_HANDLE;
    case kSelRowActivated:
      if (is(m_list)) EnterGame(int32_t(msg.MsgData));
      return UMR_HANDLE;
    case ZQUIPanelMsgBox::kAnswerMessage:
      // Zero means no question is open, and answers to boxes of other panels are ignored.
      if (m_pendingBox == 0 || msg.wParam != m_pendingBox) return UMR_HANDLE;
      // Cleared before acting, so a second answer from the same box does nothing.
      m_pendingBox = 0;
      if (msg.MsgData == 1) {
        if (NetSystem* net = GetNetSystem()) {
          SetRememberedRoleName("");
          // Account number in bytes 0 to 3, then the actor id stored when the question was asked.
          uint8_t request[12] = {};
          PutLeU32(request, 0, CurrentAccountNumber());
          PutLeU64(request, 4, m_pendingActor);
          net->SendMessage(LOGIN_MSGID_DELETE_ACTOR, request, sizeof request);
        }
      }
      return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
