// The scene resource states of "GameScript": one player's state, the server's answer as a set of
// states, the query the scripts fill and send (2276), and the report that the local player holds
// a scene (2272). The answer (2277) reaches the scripts as "SceneResourceStateQueried".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace scene_resource_bindings {

using Preload::SceneResourceState;
using Preload::SceneResourceStateQuery;
using Preload::SceneResourceStateSet;

// Lets scripts ask which players hold a scene's resources and read the answer. A script builds a
// query from a map id and a query type, adds player ids and calls Query; the answer is a set of
// states that it walks by count and index. The free functions stand between scripts and the native
// classes: two create objects on the heap, two give the set unsigned counts and indexes, and one
// reports a scene as ready. The declaring function then binds them next to the classes' own
// methods.
ScriptBindOwned<SceneResourceStateQuery> NewStateQuery(int32_t mapId, Preload::SceneResourceStateQueryType type) {
  return {new SceneResourceStateQuery(mapId, type)};
}
// Takes the same two arguments as the query's maker, so a set built by a script carries a map id
// and a type just as a query does. The object is new on each call and leaves in the owning
// wrapper; nothing here keeps a pointer to it.
ScriptBindOwned<SceneResourceStateSet> NewStateSet(int32_t mapId, Preload::SceneResourceStateQueryType type) {
  return {new SceneResourceStateSet(mapId, type)};
}

// A copy of the state at the index, or of the empty state past the count.
SceneResourceState StateAt(const SceneResourceStateSet* set, uint32_t index) {
  // The index is unsigned, so this one test also stops negative values: -1 arrives as 4294967295.
  // With three states, 2 passes and 3 gives the empty state. The test has to stay ahead of GetAt,
  // which gets the index cast back to a signed number.
  if (index >= static_cast<uint32_t>(set->GetCount())) return SceneResourceState::Empty;
  return set->GetAt(static_cast<int32_t>(index));
}
// Uses the same cast as the bound test in StateAt, so a loop from 0 to count minus 1 stays within
// the range that StateAt looks up.
uint32_t StateCount(const SceneResourceStateSet* set) { return static_cast<uint32_t>(set->GetCount()); }

// Scripts pass a signed int while the native report takes an unsigned id. Ids from 0 up go through
// unchanged.
void ReportSceneReady(int32_t sceneId) { AxReportSceneResourceReady(static_cast<uint32_t>(sceneId)); }

}  // namespace scene_resource_bindings

void DeclareGameScriptSceneResourceBindings(ScriptBindModuleDecl& m) {
  using namespace scene_resource_bindings;
  // The first string is the name scripts call and the second is the signature. The wrapper's own
  // C++ name appears in neither.
  m.Function<&ReportSceneReady>("AxReportSceneResourceReady", "AxReportSceneResourceReady(int)");

  // The two constructors make an empty state or one from a player id and a state number. The state
  // has getters and no bound fields, so a script that needs another value builds a new state. The
  // __eq entry is the Lua metamethod behind ==, which compares by the native operator instead of
  // by object identity.
  m.Class<SceneResourceState>("SceneResourceState", "_p_Preload__SceneResourceState", "Preload::SceneResourceState *")
      .Constructors({ScriptBindNew<SceneResourceState>("Preload::SceneResourceState()"),
                     ScriptBindNew<SceneResourceState, const AxIdType&, int32_t>(
                         "Preload::SceneResourceState(AxIdType const &,int)")})
      .Method<&SceneResourceState::GetPlayerId>("GetPlayerId", "GetPlayerId(Preload::SceneResourceState const *)")
      .Method<&SceneResourceState::GetState>("GetState", "GetState(Preload::SceneResourceState const *)")
      .Method<&SceneResourceState::operator==>(
          "__eq", "operator ==(Preload::SceneResourceState const *,Preload::SceneResourceState const &)");

  // GetCount and GetAt go through the free functions above, while the other methods bind the
  // class's own, so a script reading past the end gets the empty state. Remove takes a state, not
  // an index. After Add or Remove a script should read the count again.
  m.Class<SceneResourceStateSet>("SceneResourceStateSet", "_p_Preload__SceneResourceStateSet",
                                 "Preload::SceneResourceStateSet *")
      .ConstructorFn<&NewStateSet>("Preload::SceneResourceStateSet(int,Preload::SceneResourceStateQueryType)")
      .Method<&SceneResourceStateSet::GetMapId>("GetMapId", "GetMapId(Preload::SceneResourceStateSet const *)")
      .Method<&SceneResourceStateSet::GetType>("GetType", "GetType(Preload::SceneResourceStateSet const *)")
      .Candidate("GetCount", ScriptBindMember<&StateCount>("GetCount(Preload::SceneResourceStateSet const *)"))
      .Candidate("GetAt", ScriptBindMember<&StateAt>("GetAt(Preload::SceneResourceStateSet const *,unsigned int)"))
      .Method<&SceneResourceStateSet::Add>("Add",
                                           "Add(Preload::SceneResourceStateSet *,Preload::SceneResourceState const &)")
      .Method<&SceneResourceStateSet::Remove>(
          "Remove", "Remove(Preload::SceneResourceStateSet *,Preload::SceneResourceState const &)");

  // The script name carries a Preload_ prefix that the two classes above lack, and scripts must
  // create the query by that name. Add and Remove take player ids here, not states as in the set.
  m.Class<SceneResourceStateQuery>("Preload_SceneResourceStateQuery", "_p_Preload__SceneResourceStateQuery",
                                   "Preload::SceneResourceStateQuery *")
      .ConstructorFn<&NewStateQuery>("Preload::SceneResourceStateQuery(int,Preload::SceneResourceStateQueryType)")
      .Method<&SceneResourceStateQuery::Add>("Add", "Add(Preload::SceneResourceStateQuery *,AxIdType const &)")
      .Method<&SceneResourceStateQuery::Remove>("Remove", "Remove(Preload::SceneResourceStateQuery *,AxIdType const &)")
      .Method<&SceneResourceStateQuery::Clear>("Clear", "Clear(Preload::SceneResourceStateQuery *)")
      .Method<&SceneResourceStateQuery::Query>("Query", "Query(Preload::SceneResourceStateQuery *)");
}
