// The quality-of-service reporter as scripts use it: the engine's report under the class name
// "RkasReporter", with its kind, up to 30 numbers and 10 texts, sent or dropped by Report.
#include <cstdint>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/report/RkasReport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The kind picks the report's service: 1 the import one, any other the default one.
ScriptBindOwned<RkasReport> NewReporterOfKind(int32_t kind) {
  auto* report = new RkasReport();
  report->Begin(kind);
  return {report};
}

using ReportText1 = void (RkasReport::*)(const char*);
using ReportText2 = void (RkasReport::*)(const char*, const char*);
using ReportText3 = void (RkasReport::*)(const char*, const char*, const char*);
using ReportText4 = void (RkasReport::*)(const char*, const char*, const char*, const char*);
constexpr ReportText1 kAddText1 = &RkasReport::AddText;
constexpr ReportText2 kAddText2 = &RkasReport::AddText;
constexpr ReportText3 kAddText3 = &RkasReport::AddText;
constexpr ReportText4 kAddText4 = &RkasReport::AddText;

}  // namespace

void DeclareGameScriptReportBindings(ScriptBindModuleDecl& m) {
  // With as many arguments, numbers are tried before texts: "12" is added as a number.
  m.Class<RkasReport>("RkasReporter", "_p_RkasReporter", "RkasReporter *")
      .Constructors({ScriptBindFn<&NewReporterOfKind>("RkasReporter(RkasReporterType)"),
                     ScriptBindNew<RkasReport>("RkasReporter()"),
                     ScriptBindNew<RkasReport, const RkasReport&>("RkasReporter(RkasReporter const &)")})
      .Overloads("Add", {ScriptBindMember<&RkasReport::SetType>("Add(RkasReporter *,int)"),
                         ScriptBindMember<&RkasReport::AddTwoValues>("Add(RkasReporter *,int,int)"),
                         ScriptBindMember<&RkasReport::AddThreeValues>("Add(RkasReporter *,int,int,int)"),
                         ScriptBindMember<&RkasReport::AddFourValues>("Add(RkasReporter *,int,int,int,int)"),
                         ScriptBindMember<kAddText1>("Add(RkasReporter *,char const *)"),
                         ScriptBindMember<kAddText2>("Add(RkasReporter *,char const *,char const *)"),
                         ScriptBindMember<kAddText3>("Add(RkasReporter *,char const *,char const *,char const *)"),
                         ScriptBindMember<kAddText4>(
                             "Add(RkasReporter *,char const *,char const *,char const *,char const *)")})
      .Method<&RkasReport::AddLongText>("Adds", "Adds(RkasReporter *,char const *)")
      .Method<&RkasReport::Send>("Report", "Report(RkasReporter *)")
      .Method<&RkasReport::ClearValues>("Reset", "Reset(RkasReporter *)");
}
