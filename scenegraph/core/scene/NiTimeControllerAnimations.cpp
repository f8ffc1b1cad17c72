// Start and stop of every controller of a subtree: the controller chain of each object,
// the properties of scene objects and the children of nodes.
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

template <class F>
void ForEachControlled(NiObjectNET* object, const F& apply) {
  if (!object) return;
  for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext()) apply(c);
  NiAVObject* av = NiDynamicCast<NiAVObject>(object);
  if (!av) return;
  NiTPointerList<NiPropertyPtr>& properties = av->GetPropertyList();
  for (NiTListIterator pos = properties.GetHeadPos(); pos; pos = properties.GetNextPos(pos)) {
    NiProperty* property = properties.Get(pos);
    if (property && property->GetControllers()) ForEachControlled(property, apply);
  }
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ForEachControlled(node->GetAt(i), apply);
  }
}

}  // namespace

void NiTimeController::StartAnimations(NiObjectNET* object) {
  ForEachControlled(object, [](NiTimeController* c) { c->Start(TIME_UNSET_HIGH); });
}

void NiTimeController::StartAnimationsAtTime(NiObjectNET* object, float time) {
  ForEachControlled(object, [time](NiTimeController* c) { c->Start(time); });
}

void NiTimeController::StopAnimations(NiObjectNET* object) {
  ForEachControlled(object, [](NiTimeController* c) { c->Stop(); });
}
