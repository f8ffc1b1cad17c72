// The live-skill recipe tree of "GameScript". Tree items a script holds may have been deleted by
// a rebuild: every method checks the item is still alive and otherwise does nothing or answers
// 0, nil or an empty text.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "GameSource/AxGameScript/export/AxExportLiveSkillTree.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

using Base = AxLiveSkillTreeBase;
using Node = AxLiveSkillTreeNode;
using Leaf = AxLiveSkillTreeLeaf;
using Cache = AxLiveSkillTreeCache;
using View = AxLiveSkillTreeView;

bool Live(const Base* item) { return Base::IsLive(item); }

void SetTreeList(Base* b, GeTreeList* list) {
  if (Live(b)) b->SetTreeList(list);
}
void SetTreeNode(Base* b, int row) {
  if (Live(b)) b->SetTreeNode(row);
}
bool IsHide(const Base* b) { return Live(b) && b->IsHide(); }
void Hide(Base* b, bool hide) {
  if (Live(b)) b->Hide(hide);
}
void Toggle(Base* b, bool showAll) {
  if (Live(b)) b->Toggle(showAll);
}
void Update(Base* b) {
  if (Live(b)) b->Update();
}
int Select(Base* b, int recipeId) { return Live(b) ? b->Select(recipeId) : 0; }
// A node's and a leaf's own entries: the same virtual operations, named by their class.
void NodeToggle(Node* n, bool showAll) { Toggle(n, showAll); }
void NodeUpdate(Node* n) { Update(n); }
int NodeSelect(Node* n, int recipeId) { return Select(n, recipeId); }
void LeafToggle(Leaf* l, bool showAll) { Toggle(l, showAll); }
void LeafUpdate(Leaf* l) { Update(l); }
int LeafSelect(Leaf* l, int recipeId) { return Select(l, recipeId); }
// A leaf of a row of the recipe table held now; a row of a table since replaced gives a leaf
// without recipe.
ScriptBindOwned<Leaf> NewLeaf(const tagCRAFT_RECIPE_RES& row) {
  return ScriptBindOwned<Leaf>{new Leaf(FindLiveCraftRecipeRow(&row))};
}

const char* GetCaption(const Node* n) { return Live(n) ? n->GetCaption() : nullptr; }
Node* FindNode(const Node* n, std::string caption) { return Live(n) ? n->FindNode(caption) : nullptr; }
Node* AddNode(Node* n, std::string caption) { return Live(n) ? n->AddNode(caption) : nullptr; }
Leaf* AddLeaf(Node* n, const tagCRAFT_RECIPE_RES* row, Cache* cache) {
  return Live(n) ? n->AddLeaf(row, cache) : nullptr;
}
int GetNodeCount(const Node* n) { return Live(n) ? n->GetNodeCount() : 0; }
Node* GetNodeAt(const Node* n, unsigned int index) { return Live(n) ? n->GetNodeAt(index) : nullptr; }
void ClearAll(Node* n) {
  if (Live(n)) n->ClearAll();
}
void Fold(Node* n, bool fold) {
  if (Live(n)) n->Fold(fold);
}
void FoldAll(Node* n, bool fold) {
  if (Live(n)) n->FoldAll(fold);
}
void Switch(Node* n, std::string caption) {
  if (Live(n)) n->Switch(caption);
}

int GetData(const Leaf* l) { return Live(l) ? l->GetData() : 0; }
void SetTreeCache(Leaf* l, Cache* cache) {
  if (Live(l)) l->SetTreeCache(cache);
}

void CacheUpdate(Cache* c) {
  if (c) c->Update();
}
int MaterialCount(const Cache* c, int id) { return c ? c->GetMaterialCount(id) : 0; }
int PhysicalCount(const Cache* c) { return c ? c->GetPhsicalCount() : 0; }
int EnergyCount(const Cache* c) { return c ? c->GetEnergyCount() : 0; }

int ViewUpdateData(View* v, int skill, int selected, int limit) { return v ? v->UpdateData(skill, selected, limit) : 0; }
void ViewUpdate(View* v) {
  if (v) v->Update();
}
void ViewFoldAll(View* v, bool fold) {
  if (v) v->FoldAll(fold);
}
int ViewToggle(View* v, bool showAll) { return v ? v->Toggle(showAll) : 0; }
int ViewToggleAndSelectPre(View* v, bool showAll, int previous) {
  return v ? v->ToggleAndSelectPre(showAll, previous) : 0;
}
int ViewSwitch(View* v, std::string caption, int recipeId) { return v ? v->Switch(caption, recipeId) : 0; }
int ViewCategoryCount(const View* v) { return v ? v->GetCategoryCount() : 0; }
std::string ViewCategoryName(const View* v, unsigned int index) { return v ? v->GetCategoryName(index) : std::string(); }

}  // namespace

void DeclareGameScriptLiveSkillTreeBindings(ScriptBindModuleDecl& m) {
  m.PointerType<GeTreeList>("_p_GeTreeList", "GeTreeList *");
  m.Class<Base>("AxLiveSkillTreeBase", "_p_AxLiveSkillTreeBase", "AxLiveSkillTreeBase *")
      .Constructor<>("AxLiveSkillTreeBase()")
      .Method<&SetTreeList>("SetTreeList", "SetTreeList(AxLiveSkillTreeBase *,GeTreeList *)")
      .Method<&SetTreeNode>("SetTreeNode", "SetTreeNode(AxLiveSkillTreeBase *,int)")
      .Method<&IsHide>("IsHide", "IsHide(AxLiveSkillTreeBase const *)")
      .Method<&Hide>("Hide", "Hide(AxLiveSkillTreeBase *,bool)")
      .Method<&Toggle>("Toggle", "Toggle(AxLiveSkillTreeBase *,bool)")
      .Method<&Update>("Update", "Update(AxLiveSkillTreeBase *)")
      .Method<&Select>("Select", "Select(AxLiveSkillTreeBase *,int)");
  m.Class<Node>("AxLiveSkillTreeNode", "_p_AxLiveSkillTreeNode", "AxLiveSkillTreeNode *")
      .Base<Base>()
      .Constructors({ScriptBindNew<Node>("AxLiveSkillTreeNode()"),
                     ScriptBindNew<Node, std::string>("AxLiveSkillTreeNode(std::string const &)")})
      .Method<&GetCaption>("GetCaption", "GetCaption(AxLiveSkillTreeNode const *)")
      .Method<&FindNode>("FindNode", "FindNode(AxLiveSkillTreeNode const *,std::string)")
      .Method<&AddNode>("AddNode", "AddNode(AxLiveSkillTreeNode *,std::string)")
      .Method<&AddLeaf>("AddLeaf",
                        "AddLeaf(AxLiveSkillTreeNode *,LPCRAFT_RECIPE_RES,AxLiveSkillTreeCache *)")
      .Method<&GetNodeCount>("GetNodeCount", "GetNodeCount(AxLiveSkillTreeNode const *)")
      .Method<&GetNodeAt>("GetNodeAt", "GetNodeAt(AxLiveSkillTreeNode const *,unsigned int)")
      .Method<&ClearAll>("ClearAll", "ClearAll(AxLiveSkillTreeNode *)")
      .Method<&Fold>("Fold", "Fold(AxLiveSkillTreeNode *,bool)")
      .Method<&FoldAll>("FoldAll", "FoldAll(AxLiveSkillTreeNode *,bool)")
      .Method<&Switch>("Switch", "Switch(AxLiveSkillTreeNode *,std::string)")
      .Method<&NodeToggle>("Toggle", "Toggle(AxLiveSkillTreeNode *,bool)")
      .Method<&NodeUpdate>("Update", "Update(AxLiveSkillTreeNode *)")
      .Method<&NodeSelect>("Select", "Select(AxLiveSkillTreeNode *,int)");
  m.Class<Leaf>("AxLiveSkillTreeLeaf", "_p_AxLiveSkillTreeLeaf", "AxLiveSkillTreeLeaf *")
      .Base<Base>()
      .ConstructorFn<&NewLeaf>("AxLiveSkillTreeLeaf(LPCRAFT_RECIPE_RES)")
      .Method<&GetData>("GetData", "GetData(AxLiveSkillTreeLeaf const *)")
      .Method<&SetTreeCache>("SetTreeCache", "SetTreeCache(AxLiveSkillTreeLeaf *,AxLiveSkillTreeCache *)")
      .Method<&LeafToggle>("Toggle", "Toggle(AxLiveSkillTreeLeaf *,bool)")
      .Method<&LeafUpdate>("Update", "Update(AxLiveSkillTreeLeaf *)")
      .Method<&LeafSelect>("Select", "Select(AxLiveSkillTreeLeaf *,int)");
  m.Class<Cache>("AxLiveSkillTreeCache", "_p_AxLiveSkillTreeCache", "AxLiveSkillTreeCache *")
      .Constructor<>("AxLiveSkillTreeCache()")
      .Method<&CacheUpdate>("Update", "Update(AxLiveSkillTreeCache *)")
      .Method<&MaterialCount>("GetMaterialCount", "GetMaterialCount(AxLiveSkillTreeCache const *,int)")
      .Method<&PhysicalCount>("GetPhsicalCount", "GetPhsicalCount(AxLiveSkillTreeCache const *)")
      .Method<&EnergyCount>("GetEnergyCount", "GetEnergyCount(AxLiveSkillTreeCache const *)");
  m.Class<View>("AxLiveSkillTreeView", "_p_AxLiveSkillTreeView", "AxLiveSkillTreeView *")
      .Constructor<int>("AxLiveSkillTreeView(int)")
      .Method<&ViewUpdateData>("UpdateData", "UpdateData(AxLiveSkillTreeView *,int,int,int)")
      .Method<&ViewUpdate>("Update", "Update(AxLiveSkillTreeView *)")
      .Method<&ViewFoldAll>("FoldAll", "FoldAll(AxLiveSkillTreeView *,bool)")
      .Method<&ViewToggle>("Toggle", "Toggle(AxLiveSkillTreeView *,bool)")
      .Method<&ViewToggleAndSelectPre>("ToggleAndSelectPre",
                                       "ToggleAndSelectPre(AxLiveSkillTreeView *,bool,int)")
      .Method<&ViewSwitch>("Switch", "Switch(AxLiveSkillTreeView *,std::string,int)")
      .Method<&ViewCategoryCount>("GetCategoryCount", "GetCategoryCount(AxLiveSkillTreeView const *)")
      .Method<&ViewCategoryName>("GetCategoryName",
                                 "GetCategoryName(AxLiveSkillTreeView const *,unsigned int)");
}
