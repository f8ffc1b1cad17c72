// The module variables of "GameScript", with the classes of their record types (members come with
// those classes' own binding files).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "engine/scene/SceneCameraConfig.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Publishes a few native globals to scripts, along with the camera record class that one of them
// is an instance of. The camera class is declared first, then the variables are bound by address.
// The two limits are constants of this unit, kept as named objects because the binding takes their
// address as a template argument, which a plain literal does not have.
constexpr int32_t AX_EQUIP_MAX_ELEMENT_ATTRIBUTE = 3;
constexpr int32_t AX_MAX_USE_EQUIPMENT = 20;

}  // namespace

void DeclareGameScriptVariables(ScriptBindModuleDecl& m) {
  // The class is declared here because the default configuration below is handed out as this type,
  // and its fields are read through these entries.
  m.Class<SCENE_CAMERA_CONFIG>("SCENE_CAMERA_CONFIG", "_p_SCENE_CAMERA_CONFIG", "SCENE_CAMERA_CONFIG *")
      .Constructor<>("SCENE_CAMERA_CONFIG()")
      .Attr<&SCENE_CAMERA_CONFIG::fFOV>("fFOV", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fNearPlane>("fNearPlane", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fFarPlane>("fFarPlane", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fYaw>("fYaw", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fFarDistance>("fFarDistance", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fFarPitch>("fFarPitch", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fMidDistance>("fMidDistance", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fMidPitch>("fMidPitch", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fNearDistance>("fNearDistance", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fNearPitch>("fNearPitch", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fFarZOffset>("fFarZOffset", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fNearZOffset>("fNearZOffset", "float")
      .Attr<&SCENE_CAMERA_CONFIG::fInitDistanceRatio>("fInitDistanceRatio", "float");

  // The script name is flat: the "::" of the C++ name becomes an underscore.
  m.Variable<&SCENE_CAMERA_CONFIG::Default>("SCENE_CAMERA_CONFIG_Default", "SCENE_CAMERA_CONFIG::Default",
                                            "SCENE_CAMERA_CONFIG const &");
  m.Variable<&Preload::Setting::DOWNLOAD_LIMIT>("Preload_Setting_DOWNLOAD_LIMIT", "Preload::Setting::DOWNLOAD_LIMIT",
                                                "int");
  // Unlike the download limit above, this script name leaves out the leading Preload.
  m.Variable<&Preload::SceneResourceState::Empty>("SceneResourceState_Empty", "Preload::SceneResourceState::Empty",
                                                  "Preload::SceneResourceState const &");
  // Bound through the read-only form, as the object behind it is constexpr.
  m.ReadOnlyVariable<&AX_EQUIP_MAX_ELEMENT_ATTRIBUTE>("AX_EQUIP_MAX_ELEMENT_ATTRIBUTE", "AX_EQUIP_MAX_ELEMENT_ATTRIBUTE");
  m.ReadOnlyVariable<&AX_MAX_USE_EQUIPMENT>("AX_MAX_USE_EQUIPMENT", "AX_MAX_USE_EQUIPMENT");
}
