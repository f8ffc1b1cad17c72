// The inspect functions of "GameScript": watching another player, its avatar, its profile,
// equipment, mounts and badge icons, and one of its items shown in a container; the scar record
// and the local player's profile.
#include <stdexcept>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "GameSource/ZQGameLib/systems/AxOtherPlayerInfo.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

// Lets scripts watch another player and read back what the provider holds about that player. The
// thin wrappers forward to one provider instance and return copies, so scripts never hold
// references into its data. AxSetOtherPlayerEquipContainer does more: it looks up the window and
// the item, then draws the item with its flags, tip and set animation. The registration below
// exposes these functions together with the scar and profile records.
constexpr int32_t kEquipTipsKind = 4;

// The watch call, the getters and the set piece count all go through this one instance, so they
// share its state.
AxOtherPlayerInfoProvider& Provider() { return AxOtherPlayerInfoProvider::Instance(); }

void AxWatchOtherPlayer(const char* name, const AxIdType& id) { Provider().WatchOtherPlayer(name, id.ToValue()); }
void AxUpdateOtherPlayerAvatar(const char* window) { Provider().UpdateOtherPlayerAvatar(window); }
// Returned by value, so the script holds a snapshot. It has to call again to see later changes.
AxPlayerProfile AxGetOtherPlayerInfos() { return Provider().GetProfile(); }
// Widens nothing and reorders nothing: the list keeps its order and length while each uint32_t is
// converted to int. A handle of 5 stays 5, but 0x80000001 becomes -2147483647.
std::vector<int> Handles(const std::vector<uint32_t>& handles) { return std::vector<int>(handles.begin(), handles.end()); }
std::vector<int> AxGetOtherPlayerEquips() { return Handles(Provider().GetEquipItems()); }
std::vector<int> AxGetOtherPlayerMounts() { return Handles(Provider().GetMountItems()); }
std::vector<std::string> AxGetOtherPlayerBadgeIcons() { return Provider().GetBadgeIcons(); }

// The inspected item in a container window: icon, state flags, tooltip and set animation.
void AxSetOtherPlayerEquipContainer(uint32_t window, uint32_t handle) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A missing interface module, an unknown window and a window of another kind all end as a null
  // container, because dynamic_cast of a null pointer gives null.
  auto* container = dynamic_cast<GeContainer*>(ui ? ui->GetWindow(window) : nullptr);
  if (!container) return;
  // Zero stands for an empty slot and is handled before the item lookup. Without this branch a
  // slot whose item is gone could go on showing the old one.
  if (handle == 0) {
    container->ClearGoods();
    return;
  }
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->FindItem(handle) : nullptr;
  // Unlike handle 0, an unknown handle leaves the container exactly as it was, including the goods
  // of an earlier call.
  if (!item) return;
  container->SetGoods(handle, item->GetIcon().c_str(), 1, 0);
  // A container without a goods button of this type skips the state flags only; the tip and the
  // animation below are still set.
  if (auto* button = dynamic_cast<GeGoodsButton*>(container->GetGoodsButton())) {
    using namespace item_slot_flags;
    // Other state bits of the button are kept. For a bound item on a button marked kUnusable, the
    // result has kBound set and kUnusable clear.
    uint32_t flags = button->GetStateFlags() & ~kUnusable;
    // Both outcomes are written out because the button may still carry kBound from the item shown
    // before; setting the bit alone would leave an unbound item marked as bound.
    button->SetStateFlags(item->IsBound() ? flags | kBound : flags & ~kBound);
    button->ClearHighlight();
    // Comes after the flag and highlight changes, so that the layers are built from the final
    // state.
    button->RebuildStateLayers();
  }
  container->SetGoodsTooltipText(AxBuildItemTipText(item, kEquipTipsKind).c_str());
  // The piece count comes from the provider, so it reflects the watched player's equipment and not
  // the local player's.
  const int32_t level = Provider().GetEquipSetPieces(item);
  const char* animation = ZQItemSetAnimation(level);
  // Called even when the set has no animation: play is then false, which lets a slot reused for
  // another item drop the animation of the previous one. The empty text avoids passing a null
  // name.
  AxShowGoodsAni(container, animation != nullptr, animation ? animation : "");
  AxContainerSetItemExImpl(item, container);
}

}  // namespace

void DeclareGameScriptOtherPlayerBindings(ScriptBindModuleDecl& m) {
  // The server's scar record has no class: scripts pass nil or a record handed out elsewhere.
  m.PointerType<tagACTOR_SCAR_INFO>("_p_tagACTOR_SCAR_INFO", "ACTOR_SCAR_INFO *|tagACTOR_SCAR_INFO *");
  // The same type appears again as the ScarInfo attribute of the profile below, so a change to
  // these fields reaches scripts by both ways.
  m.Class<AxScarInfo>("AxScarInfo", "_p_AxScarInfo", "AxScarInfo *")
      .Constructor<>("AxScarInfo()")
      .Attr<&AxScarInfo::ullFamily_rid>("ullFamily_rid", "AxIdType const &")
      .Attr<&AxScarInfo::szFamily_name>("szFamily_name", "std::string const &")
      .Attr<&AxScarInfo::szFamily_flag>("szFamily_flag", "std::string const &")
      .Attr<&AxScarInfo::dwAppear_time>("dwAppear_time", "unsigned int")
      .Method<&AxScarInfo::SetInfo>("SetInfo", "SetInfo(AxScarInfo *,ACTOR_SCAR_INFO const *)");
  using P = AxPlayerProfile;
  // TodayExpLeft and ForzenExp are exposed as AxIdType, not as int like most figures here, so
  // scripts receive them as objects of that class and can't treat them as plain numbers.
  auto profile = m.Class<P>("AxPlayerProfile", "_p_AxPlayerProfile", "AxPlayerProfile *");
  profile.Constructor<>("AxPlayerProfile::AxPlayerProfile()")
      .Attr<&P::Name>("Name", "std::string const &")
      .Attr<&P::Id>("Id", "AxIdType const &")
      .Attr<&P::Title>("Title", "int")
      .Attr<&P::TitleName>("TitleName", "std::string const &")
      .Attr<&P::TitleTip>("TitleTip", "std::string const &")
      .Attr<&P::TitleStyle>("TitleStyle", "std::string const &")
      .Attr<&P::FamilyName>("FamilyName", "std::string const &")
      .Attr<&P::FlagName>("FlagName", "std::string const &")
      .Attr<&P::TTTLevel>("TTTLevel", "int")
      .Attr<&P::ScarInfo>("ScarInfo", "AxScarInfo const &")
      .Attr<&P::Career>("Career", "int")
      .Attr<&P::Level>("Level", "int")
      .Attr<&P::GS>("GS", "int")
      .Attr<&P::SkillDiscipline>("SkillDiscipline", "int")
      .Attr<&P::Strength>("Strength", "int")
      .Attr<&P::Stamina>("Stamina", "int")
      .Attr<&P::Nimbus>("Nimbus", "int")
      .Attr<&P::Spirit>("Spirit", "int")
      .Attr<&P::Luck>("Luck", "int")
      .Attr<&P::Phy>("Phy", "int")
      .Attr<&P::Eng>("Eng", "int")
      .Attr<&P::PK>("PK", "int")
      .Attr<&P::MaxHP>("MaxHP", "int")
      .Attr<&P::MaxMP>("MaxMP", "int")
      .Attr<&P::MaxPhyAttack>("MaxPhyAttack", "int")
      .Attr<&P::MinPhyAttack>("MinPhyAttack", "int")
      .Attr<&P::MaxMagAttack>("MaxMagAttack", "int")
      .Attr<&P::MinMagAttack>("MinMagAttack", "int")
      .Attr<&P::PhyHit>("PhyHit", "int")
      .Attr<&P::MagHit>("MagHit", "int")
      .Attr<&P::PhyDef>("PhyDef", "int")
      .Attr<&P::MagDef>("MagDef", "int")
      .Attr<&P::CriticalStrikeRate>("CriticalStrikeRate", "int")
      .Attr<&P::Dodge>("Dodge", "int")
      .Attr<&P::Penetration>("Penetration", "int")
      .Attr<&P::Toughness>("Toughness", "int")
      .Attr<&P::PhyAttackStrength>("PhyAttackStrength", "int")
      .Attr<&P::PhyAttackResist>("PhyAttackResist", "int")
      .Attr<&P::MagAttackStrength>("MagAttackStrength", "int")
      .Attr<&P::MagAttackResist>("MagAttackResist", "int")
      .Attr<&P::FameValue>("FameValue", "int")
      .Attr<&P::ServerLevelLimit>("ServerLevelLimit", "int")
      .Attr<&P::DaysToNextServerLevelLimit>("DaysToNextServerLevelLimit", "int")
      .Attr<&P::TodayExpLeft>("TodayExpLeft", "AxIdType const &")
      .Attr<&P::ForzenExp>("ForzenExp", "AxIdType const &")
      .Attr<&P::MarriageText>("MarriageText", "std::string const &")
      .Attr<&P::nMarriageType>("nMarriageType", "int")
      .Attr<&P::LastMarriageTime>("LastMarriageTime", "unsigned int")
      .Attr<&P::Charm>("Charm", "int");
  // The local player's profile, built by value.
  m.Functions({ScriptBindFnAt(&AxGetActorProfile, "AxGetActorProfile()")});
  m.Function<&AxWatchOtherPlayer>("AxWatchOtherPlayer(char const *,AxIdType const &)");
  m.Function<&AxUpdateOtherPlayerAvatar>("AxUpdateOtherPlayerAvatar(char const *)");
  m.Function<&AxGetOtherPlayerInfos>("AxGetOtherPlayerInfos()");
  m.Function<&AxGetOtherPlayerEquips>("AxGetOtherPlayerEquips()");
  m.Function<&AxGetOtherPlayerMounts>("AxGetOtherPlayerMounts()");
  m.Function<&AxGetOtherPlayerBadgeIcons>("AxGetOtherPlayerBadgeIcons()");
  // The window handle comes first and the item handle second; both are 32-bit numbers, so a
  // swapped pair still passes the binding.
  m.Function<&AxSetOtherPlayerEquipContainer>("AxSetOtherPlayerEquipContainer(unsigned int,client_id_type)");
}
