// The hint functions over the game-text table, the folder search class and file existence.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCinematic.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// A search that matches nothing answers nil, as its next step does.
const char* DirFirst(AxScriptDir& dir) {
  // The search runs once and its result is kept in a local, because the next line tests the same
  // name and then returns it.
  const char* name = dir.FindFirstFile();
  // The null test must come before the read of the first character. A search that answers "" is
  // turned into a null pointer, so a script loop that runs while it has a name ends at once
  // instead of handling an empty one.
  return name && *name ? name : nullptr;
}
// Unlike DirFirst, the answer goes through untouched, an empty name included.
const char* DirNext(AxScriptDir& dir) { return dir.FindNextFile(); }
bool DirIsDirectory(AxScriptDir& dir) { return dir.IsDirectory(); }
void DirCreate(AxScriptDir& dir) { dir.Create(); }
// c_str() cuts the path at its first zero byte: a Lua string "a\0b" is looked up as "a".
bool Exists2(const std::string& path, int type) { return AxIsFileExisted(path.c_str(), type); }
bool Exists1(const std::string& path) { return AxIsFileExisted(path.c_str()); }

// These wrappers are free functions whose first parameter is the object, which is why the class
// can bind them like methods.
void AddArg(AxHintArgs& args, const char* text) { args.AddArg(text); }
void SetSystem(AxHintArgs& args, int system) { args.SetSystem(system); }
// The arguments arrive by const reference here and in the three functions below, so scripts fill
// the object with AddArg and SetSystem beforehand and may pass the same one to several calls.
std::string GetById(int id, const AxHintArgs& args) { return AxGetHintById(id, args); }
std::string GetByKey(const char* key, const AxHintArgs& args) { return AxGetHintByKey(key, args); }
void ShowById(int id, const AxHintArgs& args) { AxShowHintById(id, args); }
void ShowByKey(const char* key, const AxHintArgs& args) { AxShowHintByKey(key, args); }

}  // namespace

void DeclareGameScriptHintFileBindings(ScriptBindModuleDecl& m) {
  m.Class<AxHintArgs>("AxHintArgs", "_p_AxHintArgs", "AxHintArgs *")
      .Constructor<>("AxHintArgs()")
      .Method<&AddArg>("AddArg", "AddArg(AxHintArgs *,char const *)")
      .Method<&SetSystem>("SetSystem", "SetSystem(AxHintArgs *,int)");
  m.Function<&GetById>("AxGetHintById", "AxGetHintById(int,AxHintArgs const &)");
  m.Function<&GetByKey>("AxGetHintByKey", "AxGetHintByKey(char const *,AxHintArgs const &)");
  m.Function<&ShowById>("AxShowHintById", "AxShowHintById(int,AxHintArgs const &)");
  m.Function<&ShowByKey>("AxShowHintByKey", "AxShowHintByKey(char const *,AxHintArgs const &)");

  m.Class<AxScriptDir>("AxScriptDir", "_p_AxScriptDir", "AxScriptDir *")
      .Constructor<const char*>("AxScriptDir(char const *)")
      .Method<&DirFirst>("FindFirstFile", "FindFirstFile(AxScriptDir *)")
      .Method<&DirNext>("FindNextFile", "FindNextFile(AxScriptDir *)")
      .Method<&DirIsDirectory>("IsDirectory", "IsDirectory(AxScriptDir *)")
      .Method<&DirCreate>("Create", "Create(AxScriptDir *)");
  // The first form's text names the enum GeFileFindType while Exists2 itself takes an int.
  m.Overloads("AxIsFileExisted", {ScriptBindFn<&Exists2>("AxIsFileExisted(std::string const &,GeFileFindType)"),
                                  ScriptBindFn<&Exists1>("AxIsFileExisted(std::string const &)")});
}
