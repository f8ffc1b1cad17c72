// The NPC function tree: inner nodes open a sub-menu in the quest dialogue, leaves run an
// executor. The function manager owns every tree object; they borrow its checker, its
// executors and each other.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct tagNPC_FUNC_TREE_CFG;
class GuiLVDataPage;
class AxNPCFuncExeManager;

// The function conditions: kind 0 show conditions (table 124), kind 1 flash conditions (125).
class AxNPCFuncCond {
public:
  virtual ~AxNPCFuncCond() = default;
  virtual bool Check(int32_t kind, int32_t conditionId) = 0;
};

// Asks "AxCheckNPCFuncCond" (id and the record's five values); a missing table or record, a
// failed call or an answer that is not a boolean fails.
class AxNPCFuncCondManager : public AxNPCFuncCond {
public:
  bool Check(int32_t kind, int32_t conditionId) override;
};

// What the tree shows and plays, reached through the interface the panels install (least
// forms record nothing beyond the call trace).
class AxNPCFuncView {
public:
  virtual ~AxNPCFuncView() = default;
  virtual bool HasQuestDialog() { return false; }
  virtual void HideQuestDialog() {}
  // The dialogue's text and rows, then shown.
  virtual void ShowQuestDialog(const std::string& text, const GuiLVDataPage& rows) {}
  // A two-button box; the answer comes back through AnswerConfirm.
  virtual void ShowConfirm(const std::string& text) {}
  virtual void PlayClickSound(const char* name);
};
AxNPCFuncView& GetNPCFuncView();
// Null restores the default.
void SetNPCFuncView(AxNPCFuncView* view);

// The style texts of the colour keys, each asked of the string table once (for one menu).
class AxNPCFuncStyles {
public:
  const std::string& Get(const char* key);

private:
  std::vector<std::pair<const char*, std::string>> m_texts;
};

class AxNPCFunc {
public:
  AxNPCFunc(int32_t funcId, AxNPCFuncCond* checker);
  virtual ~AxNPCFunc() = default;
  virtual void Fire();
  virtual void ShowDialog() {}
  virtual bool IsVisible();

  void SetNpc(uint64_t npcId) { m_npcId = npcId; }
  uint64_t GetNpc() const { return m_npcId; }
  int32_t GetId() const { return m_funcId; }
  const tagNPC_FUNC_TREE_CFG* GetRecord() const { return m_record; }
  bool HasFlash();
  bool HasAutoFire() const;
  // Styles: the texts already asked for by the rows of the same menu (null: ask each time).
  void BuildMenuItem(GuiLVDataPage& page, AxNPCFuncStyles* styles = nullptr);

protected:
  // The expanded description of table 128; "" when the table or text is missing.
  std::string DescriptionText() const;

  int32_t m_funcId;
  uint64_t m_npcId = 0;
  AxNPCFuncCond* m_checker;
  const tagNPC_FUNC_TREE_CFG* m_record;
};

class AxNPCFuncNode : public AxNPCFunc {
public:
  using AxNPCFunc::AxNPCFunc;
  void Fire() override;
  void ShowDialog() override;
  void AddChild(AxNPCFunc* child) {
    if (child) m_children.push_back(child);
  }
  const std::vector<AxNPCFunc*>& GetChildren() const { return m_children; }

private:
  std::vector<AxNPCFunc*> m_children;
};

class AxNPCFuncLeaf : public AxNPCFunc {
public:
  AxNPCFuncLeaf(int32_t funcId, AxNPCFuncCond* checker, AxNPCFuncExeManager* executors)
      : AxNPCFunc(funcId, checker), m_executors(executors) {}
  void Fire() override;
  void ShowDialog() override;
  bool IsVisible() override;
  void OnNpcFuncRsp();

private:
  AxNPCFuncExeManager* m_executors;
};

// The style key of a name's colour prefix (<RED> ...; green without one or for another word);
// the prefix is taken off the name.
const char* GetNpcFuncColorKey(std::string& name);
// The style text of that key.
std::string GetNpcFuncColorStyle(std::string& name);
// The script's pattern expansion ("PatternSystemParse" with "Game.Npc"); the text unchanged
// when the script gives no text back.
std::string ParseNpcPattern(const std::string& text);
