// The decorations of characters in "GameScript": the attach-string record and its list, the
// effect and drawn-text attachments, the portal and custom names over characters, a teleporter's
// destination, a client man's plate lines, whether a model is loaded and a geometry's texture.
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxExportDecoration.h"
#include "GameSource/AxGameScript/export/AxExportEntityTexture.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace decoration_bindings {

using Strings = std::vector<AxNifAttachString>;

void AttachNif3(AxIdType id, const char* nif, GeTransform t) { AxAttachNifToUnit(id, nif, t); }
void AttachNif4(AxIdType id, const char* nif, GeTransform t, bool a) { AxAttachNifToUnit(id, nif, t, a); }
void AttachNif5(AxIdType id, const char* nif, GeTransform t, bool a, bool b) { AxAttachNifToUnit(id, nif, t, a, b); }
void AttachNif6(AxIdType id, const char* nif, GeTransform t, bool a, bool b, bool c) {
  AxAttachNifToUnit(id, nif, t, a, b, c);
}

void AttachNifEx6(AxIdType id, const char* nif, GeTransform t, const Strings& s, const char* p, const char* f) {
  AxAttachNifToUnitEx(id, nif, t, s, p, f);
}
void AttachNifEx7(AxIdType id, const char* nif, GeTransform t, const Strings& s, const char* p, const char* f, bool c) {
  AxAttachNifToUnitEx(id, nif, t, s, p, f, c);
}
void AttachNifEx8(AxIdType id, const char* nif, GeTransform t, const Strings& s, const char* p, const char* f, bool c,
                  bool a) {
  AxAttachNifToUnitEx(id, nif, t, s, p, f, c, a);
}
void AttachNifEx9(AxIdType id, const char* nif, GeTransform t, const Strings& s, const char* p, const char* f, bool c,
                  bool a, bool b) {
  AxAttachNifToUnitEx(id, nif, t, s, p, f, c, a, b);
}
void AttachNifEx10(AxIdType id, const char* nif, GeTransform t, const Strings& s, const char* p, const char* f, bool c,
                   bool a, bool b, bool d) {
  AxAttachNifToUnitEx(id, nif, t, s, p, f, c, a, b, d);
}

using Str = const std::string&;
void DrawText6(AxIdType id, Str nif, const Strings& s, Str style, Str size, GeTransform t) {
  AxAttachNifDrawTextToUnit(id, nif, s, style, size, t);
}
void DrawText7(AxIdType id, Str nif, const Strings& s, Str style, Str size, GeTransform t, bool c) {
  AxAttachNifDrawTextToUnit(id, nif, s, style, size, t, c);
}
void DrawText8(AxIdType id, Str nif, const Strings& s, Str style, Str size, GeTransform t, bool c, bool a) {
  AxAttachNifDrawTextToUnit(id, nif, s, style, size, t, c, a);
}
void DrawText9(AxIdType id, Str nif, const Strings& s, Str style, Str size, GeTransform t, bool c, bool a, bool b) {
  AxAttachNifDrawTextToUnit(id, nif, s, style, size, t, c, a, b);
}
void DrawText10(AxIdType id, Str nif, const Strings& s, Str style, Str size, GeTransform t, bool c, bool a, bool b,
                bool d) {
  AxAttachNifDrawTextToUnit(id, nif, s, style, size, t, c, a, b, d);
}

void Texture4(AxIdType id, const Strings& s, Str style, Str size) { AxDrawTextToUnit(id, s, style, size); }
void Texture5(AxIdType id, const Strings& s, Str style, Str size, bool c) { AxDrawTextToUnit(id, s, style, size, c); }

void Teleport(client_id_type unit, std::string name) { AttachTeleportNameToEntity(unit, name); }
void Custom3(client_id_type unit, std::string name, int max) { AttachCustomNameToEntity(unit, name, max); }
void Custom4(client_id_type unit, std::string name, int max, bool c) { AttachCustomNameToEntity(unit, name, max, c); }
void CustomById3(AxIdType unit, std::string name, int max) { AttachCustomNameToEntityByServerId(unit, name, max); }
void CustomById4(AxIdType unit, std::string name, int max, bool c) {
  AttachCustomNameToEntityByServerId(unit, name, max, c);
}
void DrawCustom3(client_id_type unit, std::string name, int max) { DrawCustomNameToEntity(unit, name, max); }
void DrawCustom4(client_id_type unit, std::string name, int max, bool c) { DrawCustomNameToEntity(unit, name, max, c); }

bool OddGet(AxNifAttachString* self) { return self && self->bOdd != 0; }
void OddSet(AxNifAttachString* self, bool on) {
  if (self) self->bOdd = on ? 1 : 0;
}

}  // namespace decoration_bindings

void DeclareGameScriptDecorationBindings(ScriptBindModuleDecl& m) {
  using namespace decoration_bindings;
  using A = AxNifAttachString;
  m.Class<A>("AxNifAttachString", "_p_AxNifAttachString", "AxNifAttachString *")
      .Constructor<>("AxNifAttachString()")
      .Attr<&A::strAttachString>("strAttachString", "std::string const &")
      .Attr<&A::strGeometryName>("strGeometryName", "std::string const &")
      .Attr<&A::iTextFormat>("iTextFormat", "int")
      .Attr<&A::iTextMaxNum>("iTextMaxNum", "int")
      .Attr<&A::strEvenAttachNodeName>("strEvenAttachNodeName", "std::string const &")
      .Attr<&A::strOddAttachNodeName>("strOddAttachNodeName", "std::string const &");
  m.AddAttribute(m.Classes().size() - 1, "bOdd",
                 ScriptBindMake<&OddGet, kScriptBindSelf>("bOdd(AxNifAttachString *)"),
                 ScriptBindMake<&OddSet>("bOdd(AxNifAttachString *,bool)"));
  ScriptBindDeclareVector<A, 34636833u>(
      m, {"AxNifAttachStringVector", "_p_std__vectorT_AxNifAttachString_t",
          "std::vector< AxNifAttachString > *", "std::vector< AxNifAttachString >",
          "std::vector<(AxNifAttachString)>", "AxNifAttachString"});

  constexpr const char* kNif = "AxAttachNifToUnit(AxIdType,char const *,GeTransform";
  m.Overloads("AxAttachNifToUnit",
              {ScriptBindFn<&AttachNif6>((std::string(kNif) + ",bool,bool,bool)").c_str()),
               ScriptBindFn<&AttachNif5>((std::string(kNif) + ",bool,bool)").c_str()),
               ScriptBindFn<&AttachNif4>((std::string(kNif) + ",bool)").c_str()),
               ScriptBindFn<&AttachNif3>((std::string(kNif) + ")").c_str())});
  constexpr const char* kNifEx =
      "AxAttachNifToUnitEx(AxIdType,char const *,GeTransform,std::vector< AxNifAttachString > const &,char const "
      "*,char const *";
  m.Overloads("AxAttachNifToUnitEx",
              {ScriptBindFn<&AttachNifEx10>((std::string(kNifEx) + ",bool,bool,bool,bool)").c_str()),
               ScriptBindFn<&AttachNifEx9>((std::string(kNifEx) + ",bool,bool,bool)").c_str()),
               ScriptBindFn<&AttachNifEx8>((std::string(kNifEx) + ",bool,bool)").c_str()),
               ScriptBindFn<&AttachNifEx7>((std::string(kNifEx) + ",bool)").c_str()),
               ScriptBindFn<&AttachNifEx6>((std::string(kNifEx) + ")").c_str())});
  constexpr const char* kDraw =
      "AxAttachNifDrawTextToUnit(AxIdType,std::string const &,std::vector< AxNifAttachString > const &,std::string "
      "const &,std::string const &,GeTransform";
  m.Overloads("AxAttachNifDrawTextToUnit",
              {ScriptBindFn<&DrawText10>((std::string(kDraw) + ",bool,bool,bool,bool)").c_str()),
               ScriptBindFn<&DrawText9>((std::string(kDraw) + ",bool,bool,bool)").c_str()),
               ScriptBindFn<&DrawText8>((std::string(kDraw) + ",bool,bool)").c_str()),
               ScriptBindFn<&DrawText7>((std::string(kDraw) + ",bool)").c_str()),
               ScriptBindFn<&DrawText6>((std::string(kDraw) + ")").c_str())});
  m.Overloads("AxDrawTextToUnit",
              {ScriptBindFn<&Texture5>("AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string "
                                       "const &,std::string const &,bool)"),
               ScriptBindFn<&Texture4>("AxDrawTextToUnit(AxIdType,std::vector< AxNifAttachString > const &,std::string "
                                       "const &,std::string const &)")});
  m.Function<&Teleport>("AttachTeleportNameToEntity", "AttachTeleportNameToEntity(client_id_type,std::string)");
  m.Overloads("AttachCustomNameToEntity",
              {ScriptBindFn<&Custom4>("AttachCustomNameToEntity(client_id_type,std::string,int,bool)"),
               ScriptBindFn<&Custom3>("AttachCustomNameToEntity(client_id_type,std::string,int)")});
  m.Overloads("AttachCustomNameToEntityByServerId",
              {ScriptBindFn<&CustomById4>("AttachCustomNameToEntityByServerId(AxIdType,std::string,int,bool)"),
               ScriptBindFn<&CustomById3>("AttachCustomNameToEntityByServerId(AxIdType,std::string,int)")});
  m.Overloads("DrawCustomNameToEntity",
              {ScriptBindFn<&DrawCustom4>("DrawCustomNameToEntity(client_id_type,std::string,int,bool)"),
               ScriptBindFn<&DrawCustom3>("DrawCustomNameToEntity(client_id_type,std::string,int)")});
  m.Function<&GetTeleportName>("GetTeleportName(client_id_type)");
  m.Function<&SetClientManTitle>("SetClientManTitle(AxIdType,std::string,std::string)");
  m.Function<&GetEntityLoaded>("GetEntityLoaded(AxIdType)");
  m.Function<&SetEntityGeometryTexture>("SetEntityGeometryTexture(AxIdType,std::string,std::string)");
}
