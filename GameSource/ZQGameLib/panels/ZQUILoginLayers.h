// The layers of the phases before and between world sessions: login (the queue panel, the login
// listener and the first connection), character selection (the passport and selection panels,
// the ordered role list, the turning model), character creation (its panel, the turning model)
// and preload (Escape asks to leave). The interface manager owns them, one current at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "net/NetSystem.h"
#include "zqproto.h"

class ZQUILayer_Login;
class ZQUIPanelLoginQuene;
class ZQUIPanelSelectCharacter;

// The scene slot key of a career (0 -> 1, 1 -> 3, 2 -> 2, 3 -> 4, 4 -> 5; others 0).
int32_t CareerSlotKey(int32_t career);

// A role record's name (at most its 32 bytes).
std::string RoleNameOf(const LOGIN_ACTOR_INFO& role);

// The name of the role just created; the selection list shows it first.
const std::string& GetRememberedRoleName();
void SetRememberedRoleName(const std::string& name);

// The net system's login listener while the login layer is current: the queue report goes to
// the scripts ("AxLoginQueueInfo") and to the queue panel.
class ZQLoginListener final : public ILoginListener {
public:
  explicit ZQLoginListener(ZQUILayer_Login* layer) : m_layer(layer) {}
  void OnConnectFailed(int) override {}
  void OnQueueInfo(const LoginQueueInfo* info) override { OnLoginQueueInfo(info); }
  void OnLoginQueueInfo(const LoginQueueInfo* info);

private:
  ZQUILayer_Login* m_layer;
};

class ZQUILayer_Login final : public ZQUILayer {
public:
  // The text of the box shown when the connection cannot be started; its OK ends the program.
  static constexpr const char* kConnectErrorText = "程序出现错误：无法继续游戏！错误码：49";

  ~ZQUILayer_Login() override;
  void Init() override;
  void Release() override;
  int32_t DispatchUIMessage(const GeUIMSG& msg) override;
  // Null while the layer is not current.
  ZQUIPanelLoginQuene* GetQueuePanel() const { return m_queuePanel; }
  ZQLoginListener* GetListener() const { return m_listener.get(); }
  uint32_t GetErrorBox() const { return m_errorBox; }

private:
  void DropListener();

  ZQUIPanelLoginQuene* m_queuePanel = nullptr;  // owned by the panel registry
  uint32_t m_errorBox = 0;                      // the connection error box, 0 when none
  std::unique_ptr<ZQLoginListener> m_listener;
};

class ZQUILayer_SelectCharacter final : public ZQUILayer {
public:
  ~ZQUILayer_SelectCharacter() override;
  void Init() override;
  void Release() override;
  void Update(float elapsed) override;
  // The list rebuilt from the login data: order received, the remembered role first, then the
  // newest login first, roles pending deletion last; handed to the selection panel.
  void RebuildOverlays() override { RefreshRoleList(); }
  void RefreshRoleList();
  int32_t DispatchUIMessage(const GeUIMSG& msg) override;

  // The role at the list index; null outside the list.
  const LOGIN_ACTOR_INFO* GetRole(int32_t index) const;
  int32_t GetRoleCount() const { return int32_t(m_roles.size()); }
  // Renames the first listed role of the id in the login data (at most 31 bytes, cut on a
  // character boundary) and marks it renamed by the player; false for a null name or no match.
  static bool SetRoleName(uint64_t actorId, const char* name);
  void StartTurn(int32_t speed, int32_t career, int32_t model);
  void StopTurn() { m_turning = false; }
  bool IsTurning() const { return m_turning; }
  ZQUIPanelSelectCharacter* GetSelectionPanel() const { return m_panel; }

private:
  bool m_turning = false;
  int32_t m_turnSpeed = 0;
  ZQUIPanelSelectCharacter* m_panel = nullptr;  // owned by the panel registry
  int32_t m_modelIndex = 0;
  int32_t m_careerIndex = 0;
  // Copies of the login data's records, in the order shown (at most 8).
  std::vector<LOGIN_ACTOR_INFO> m_roles;
};

class ZQUILayer_CreateCharacter final : public ZQUILayer {
public:
  void Init() override;
  void Update(float elapsed) override;
  void StartTurn(int32_t speed, int32_t career, int32_t model);
  void StopTurn() { m_turning = false; }
  bool IsTurning() const { return m_turning; }

private:
  bool m_turning = false;
  int32_t m_turnSpeed = 0;
  int32_t m_modelIndex = 0;
  int32_t m_careerIndex = 0;
};

class ZQUILayer_Preload final : public ZQUILayer {
public:
  int32_t DispatchUIMessage(const GeUIMSG& msg) override;
};

// Turns the model of the career's slot in the character scene by degrees; nothing without the
// loaded scene.
void RotateSceneModel(int32_t career, int32_t model, float degrees);
