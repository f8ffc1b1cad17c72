// The auction house's and the stalls' lists of "GameScript": the listing record AxBidInstance and
// its list BidInstanceVector, the rules view AxAuctionConfig, the seven auction requests and the
// three list reads; the viewed stall's goods and prices (bare names, errors naming
// AxPitchOperation).
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

// Every wrapper below goes through this one instance, so the requests and the list reads work on
// the same shared state.
AxAuctionSupport& Auction() { return AxAuctionSupport::Instance(); }

// Neighbouring parameters of the same type are easy to swap unnoticed: countPerItem comes before
// itemCount, and basePrice before fixedPrice. The hours travel in one byte, so they cannot exceed
// 255.
bool AxAuctionSell(client_id_type item, uint32_t countPerItem, uint32_t itemCount, unsigned char hours, double basePrice,
                   double fixedPrice) {
  return Auction().Sell(item, countPerItem, itemCount, hours, basePrice, fixedPrice);
}
// The listing's id becomes a plain 64-bit number for the auction code. The price is handed on
// without a check against GetMinBid.
bool AxAuctionBid(AxIdType listing, double price) { return Auction().Bid(listing.ToValue(), price); }
bool AxAuctionSellingCancel(AxIdType listing) { return Auction().Cancel(listing.ToValue()); }
// Scripts pass the search as twelve positional values, which are gathered into one
// AxAuctionSearch. A new filter therefore needs a parameter here, an assignment below and a change
// to the signature text.
bool AxAuctionBrowseSearch(int32_t category1, int32_t category2, int32_t category3, std::string owner, std::string name,
                           int32_t minLevel, int32_t maxLevel, bool usableOnly, int32_t minColor, int32_t startIndex,
                           unsigned char sortType, bool ascending) {
  AxAuctionSearch s;
  // The order of the three categories is kept: the script's first value goes to index 0 and its
  // third to index 2.
  s.categories[0] = category1, s.categories[1] = category2, s.categories[2] = category3;
  // Both strings are parameters by value, so moving them out leaves the caller's text alone and
  // saves a second copy.
  s.ownerName = std::move(owner), s.itemName = std::move(name);
  s.minLevel = minLevel, s.maxLevel = maxLevel, s.usableOnly = usableOnly, s.minColor = minColor;
  // The direction is stored as a number, 1 for ascending and 0 for descending, while sortType
  // keeps its byte value.
  s.startIndex = startIndex, s.sortType = sortType, s.ascending = ascending ? 1 : 0;
  return Auction().BrowseSearch(s);
}
bool AxAuctionRefreshBiddingList(unsigned char sortType, bool ascending) {
  // The result is the answer to the request, not the list. The entries are read separately,
  // through AxAuctionGetBiddingList.
  return Auction().RefreshBiddingList(sortType, ascending);
}
bool AxAuctionRefreshSellingList(unsigned char sortType, bool ascending) {
  return Auction().RefreshSellingList(sortType, ascending);
}
bool AxAuctionSellingPaidVerify(AxIdType listing) { return Auction().SellingPaidVerify(listing.ToValue()); }
// The three reads return their lists by value. A script that keeps one holds a snapshot, and must
// call again after a search or refresh to see new entries.
BidInstanceVector AxAuctionGetSearchResult() { return Auction().GetSearchList(); }
BidInstanceVector AxAuctionGetBiddingList() { return Auction().GetBiddingList(); }
BidInstanceVector AxAuctionGetSellingList() { return Auction().GetSellingList(); }

}  // namespace

void DeclareGameScriptAuctionBindings(ScriptBindModuleDecl& m) {
  // The data members are exposed directly, while the four methods work from the listing alone.
  // GetMinBid takes no price here, unlike the method of the same name in AxAuctionConfig.
  m.Class<AxBidInstance>("AxBidInstance", "_p_AxBidInstance", "AxBidInstance *")
      .Constructor<>("AxBidInstance()")
      .Attr<&AxBidInstance::InstanceId>("InstanceId", "AxIdType const &")
      .Attr<&AxBidInstance::OwnerName>("OwnerName", "std::string const &")
      .Attr<&AxBidInstance::CurrentBidderName>("CurrentBidderName", "std::string const &")
      .Attr<&AxBidInstance::FinishedTime>("FinishedTime", "unsigned int")
      .Attr<&AxBidInstance::BaseBid>("BaseBid", "double")
      .Attr<&AxBidInstance::CurrentBid>("CurrentBid", "double")
      .Attr<&AxBidInstance::FixedPrice>("FixedPrice", "double")
      .Attr<&AxBidInstance::ItemId>("ItemId", "client_id_type")
      .Attr<&AxBidInstance::IsPaybacking>("IsPaybacking", "bool")
      .Method<&AxBidInstance::GetMinBid>("GetMinBid", "GetMinBid(AxBidInstance const *)")
      .Method<&AxBidInstance::IsPlayerOwner>("IsPlayerOwner", "IsPlayerOwner(AxBidInstance const *)")
      .Method<&AxBidInstance::IsPlayerCurrentBidder>("IsPlayerCurrentBidder", "IsPlayerCurrentBidder(AxBidInstance const *)")
      .Method<&AxBidInstance::GetLastingTime>("GetLastingTime", "GetLastingTime(AxBidInstance const *)");
  // The bail, the fees and the minimum bid are computed from an amount the script supplies, so
  // they can be asked for before a listing exists.
  m.Class<AxAuctionConfig>("AxAuctionConfig", "_p_AxAuctionConfig", "AxAuctionConfig *")
      .Constructor<>("AxAuctionConfig()")
      .Method<&AxAuctionConfig::GetDurationTypes>("GetDurationTypes", "GetDurationTypes(AxAuctionConfig const *)")
      .Method<&AxAuctionConfig::GetDuration>("GetDuration", "GetDuration(AxAuctionConfig const *,int)")
      .Method<&AxAuctionConfig::GetBail>("GetBail", "GetBail(AxAuctionConfig const *,double)")
      .Method<&AxAuctionConfig::GetDealFee>("GetDealFee", "GetDealFee(AxAuctionConfig const *,double)")
      .Method<&AxAuctionConfig::GetCancelFee>("GetCancelFee", "GetCancelFee(AxAuctionConfig const *,double)")
      .Method<&AxAuctionConfig::GetMinBid>("GetMinBid", "GetMinBid(AxAuctionConfig const *,double)");
  // max_size of the 32-bit build: 4294967295 divided by the record's 104 bytes there.
  ScriptBindDeclareVector<AxBidInstance, 41297762u>(
      m, {"BidInstanceVector", "_p_std__vectorT_AxBidInstance_t", "std::vector< AxBidInstance > *",
          "std::vector< AxBidInstance >", "std::vector<(AxBidInstance)>", "AxBidInstance"});

  // The item to sell is named by client_id_type, whereas bidding, cancelling and the paid check
  // name a listing by AxIdType; the two kinds of id are not interchangeable.
  m.Function<&AxAuctionSell>("AxAuctionSell(client_id_type,unsigned int,unsigned int,unsigned char,double,double)");
  m.Function<&AxAuctionBid>("AxAuctionBid(AxIdType,double)");
  m.Function<&AxAuctionSellingCancel>("AxAuctionSellingCancel(AxIdType)");
  // The order and types in this text must follow the wrapper's parameters exactly, since both the
  // script's values and the fields they fill are matched by position.
  m.Function<&AxAuctionBrowseSearch>(
      "AxAuctionBrowseSearch(int,int,int,std::string,std::string,int,int,bool,int,int,unsigned char,bool)");
  m.Function<&AxAuctionRefreshBiddingList>("AxAuctionRefreshBiddingList(unsigned char,bool)");
  m.Function<&AxAuctionRefreshSellingList>("AxAuctionRefreshSellingList(unsigned char,bool)");
  m.Function<&AxAuctionSellingPaidVerify>("AxAuctionSellingPaidVerify(AxIdType)");
  m.Function<&AxAuctionGetSearchResult>("AxAuctionGetSearchResult()");
  m.Function<&AxAuctionGetBiddingList>("AxAuctionGetBiddingList()");
  m.Function<&AxAuctionGetSellingList>("AxAuctionGetSellingList()");

  namespace po = AxPitchOperation;
  // These two are bound without a wrapper. The script name is given on its own because the
  // signature text carries the namespace in front of it.
  m.Function<&po::GetAllPitchItemId>("GetAllPitchItemId", "AxPitchOperation::GetAllPitchItemId()");
  m.Function<&po::GetAllPitchItemMoney>("GetAllPitchItemMoney", "AxPitchOperation::GetAllPitchItemMoney()");
}
