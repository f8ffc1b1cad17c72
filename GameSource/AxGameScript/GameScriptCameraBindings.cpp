// The camera functions of "GameScript": the scene camera's angles, distance, offsets, planes and
// looked-at unit, and the story and spline operators' keys.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCamera.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The address of an overloaded function is ambiguous, and default arguments are not part of a
// function's type. Each wrapper therefore has a name and a parameter list of its own and selects
// the native call by the arguments it passes. A digit at the end of a wrapper's name is its
// argument count.
void Pitch1(float degrees) { AxSetCameraPitch(degrees); }
// The two limits come first and the remaining values follow in the order given; nothing here
// checks that lower is below upper.
void Pitch4(float lower, float upper, float a, float b) { AxSetCameraPitch(lower, upper, a, b); }
void Distance1(float distance) { AxSetCameraDistance(distance); }
void Distance3(float a, float b, float c) { AxSetCameraDistance(a, b, c); }
// The parameter is a plain int, matching the signature text, and the number is passed on without a
// range test.
void Kind(int kind) { ChangeCameraType(kind); }
void FPos3(GePoint3 p, float step, float speed) { AxSetCameraFPos(p, step, speed); }
// Leaves the speed out of the call, so its value is settled by AxSetCameraFPos and not here.
void FPos2(GePoint3 p, float step) { AxSetCameraFPos(p, step); }
void FTarget3(GePoint3 p, float step, float speed) { AxSetCameraFTargetPos(p, step, speed); }
void FTarget2(GePoint3 p, float step) { AxSetCameraFTargetPos(p, step); }
// Aims by two angles instead of a point. It has three arguments just like FTarget3, so only the
// type of the first one, number or GePoint3, separates them.
void FTargetAngles(float pitch, float yaw, float step) { AxSetCameraFTargetPos(pitch, yaw, step); }
void FCPos3(GePoint3 p, float step, float speed) { AxAddCameraFCPos(p, step, speed); }
void FCPos2(GePoint3 p, float step) { AxAddCameraFCPos(p, step); }
void FCTarget3(GePoint3 p, float step, float speed) { AxAddCameraFCTargetPos(p, step, speed); }
void FCTarget2(GePoint3 p, float step) { AxAddCameraFCTargetPos(p, step); }
void FCTargetAngles(float pitch, float yaw, float step) { AxAddCameraFCTargetPos(pitch, yaw, step); }
void SCTarget3(GePoint3 p, float step, float speed) { AxAddCameraSCTargetPos(p, step, speed); }
void SCTarget2(GePoint3 p, float step) { AxAddCameraSCTargetPos(p, step); }
void FCPath1(bool held) { AxSetupCameraFCPath(held); }
// Calls without a flag, leaving the choice to AxSetupCameraFCPath itself. Passing a fixed true or
// false here would tie scripts to that value even if the native function changed.
void FCPath0() { AxSetupCameraFCPath(); }
void FCTargetPath1(bool held) { AxSetupCameraFCTargetPath(held); }
void FCTargetPath0() { AxSetupCameraFCTargetPath(); }
void SCPath1(bool held) { AxSetupCameraSCPath(held); }
void SCPath0() { AxSetupCameraSCPath(); }
void SCTargetPath1(bool held) { AxSetupCameraSCTargetPath(held); }
void SCTargetPath0() { AxSetupCameraSCTargetPath(); }

}  // namespace

// Registers the functions in groups: the scene camera first, then the FPos, FTarget and S setters,
// then the FC and SC paths. Native functions with a single form are bound directly; the others go
// through the wrappers above.
void DeclareGameScriptCameraBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetCameraYaw>("AxGetCameraYaw()");
  m.Function<&AxSetCameraYaw>("AxSetCameraYaw(float)");
  m.Function<&AxGetCurrentCameraPitch>("AxGetCurrentCameraPitch()");
  // The two candidates are told apart by their argument count, four or one.
  m.Overloads("AxSetCameraPitch", {ScriptBindFn<&Pitch4>("AxSetCameraPitch(float,float,float,float)"),
                                   ScriptBindFn<&Pitch1>("AxSetCameraPitch(float)")});
  // The one-argument wrapper under a second name: AxSetCurrentCameraPitch(30) and
  // AxSetCameraPitch(30) make the same native call, so a change to Pitch1 reaches both.
  m.Function<&Pitch1>("AxSetCurrentCameraPitch", "AxSetCurrentCameraPitch(float)");
  m.Function<&AxGetCurrentDistance>("AxGetCurrentDistance()");
  m.Overloads("AxSetCameraDistance", {ScriptBindFn<&Distance1>("AxSetCameraDistance(float)"),
                                      ScriptBindFn<&Distance3>("AxSetCameraDistance(float,float,float)")});
  // Shares Distance1 with the one-argument form of AxSetCameraDistance in the same way as the
  // pitch pair.
  m.Function<&Distance1>("AxSetCurrentDistance", "AxSetCurrentDistance(float)");
  // This name and AxSetCameraZOffSet differ only in the case of one letter, yet they are separate
  // functions: this one takes two numbers, the other takes one. A script that mixes up the
  // spelling calls the wrong one.
  m.Function<&AxSetCameraZOffset>("AxSetCameraZOffset(float,float)");
  m.Function<&AxGetCameraZOffSet>("AxGetCameraZOffSet()");
  m.Function<&AxSetCameraZOffSet>("AxSetCameraZOffSet(float)");
  m.Function<&AxGetCameraCurrentZOffSet>("AxGetCameraCurrentZOffSet()");
  m.Function<&AxSetCameraPlane>("AxSetCameraPlane(float,float)");
  m.Function<&AxGetCameraFinalPitch>("AxGetCameraFinalPitch()");
  m.Function<&AxGetCameraFinalYaw>("AxGetCameraFinalYaw()");
  m.Function<&AxGetCameraFinalDistance>("AxGetCameraFinalDistance()");
  m.Function<&AxGetCameraPosition>("AxGetCameraPosition()");
  m.Function<&AxGetCameraTargetPos>("AxGetCameraTargetPos()");
  m.Function<&AxSetLookActor>("AxSetLookActor(AxIdType)");
  m.Function<&Kind>("ChangeCameraType", "ChangeCameraType(int)");

  m.Overloads("AxSetCameraFPos", {ScriptBindFn<&FPos3>("AxSetCameraFPos(GePoint3,float,float)"),
                                  ScriptBindFn<&FPos2>("AxSetCameraFPos(GePoint3,float)")});
  // Two of the three candidates take three arguments, so the count alone does not settle the
  // choice. A GePoint3 in front selects the point form, a plain number the form with pitch and
  // yaw.
  m.Overloads("AxSetCameraFTargetPos", {ScriptBindFn<&FTarget3>("AxSetCameraFTargetPos(GePoint3,float,float)"),
                                        ScriptBindFn<&FTarget2>("AxSetCameraFTargetPos(GePoint3,float)"),
                                        ScriptBindFn<&FTargetAngles>("AxSetCameraFTargetPos(float,float,float)")});
  // Following a unit has a name of its own instead of a further overload; it takes an id and one
  // number.
  m.Function<&AxSetCameraFTargetId>("AxSetCameraFTargetId(AxIdType,float)");
  m.Function<&AxSetCameraSPitch>("AxSetCameraSPitch(float,float)");
  m.Function<&AxSetCameraSYaw>("AxSetCameraSYaw(float,float)");
  m.Function<&AxSetCameraSDistance>("AxSetCameraSDistance(float,float)");
  m.Function<&AxSetCameraSTargetPos>("AxSetCameraSTargetPos(GePoint3,float)");
  m.Function<&AxSetCameraSTargetId>("AxSetCameraSTargetId(AxIdType,float)");

  m.Overloads("AxAddCameraFCPos", {ScriptBindFn<&FCPos3>("AxAddCameraFCPos(GePoint3,float,float)"),
                                   ScriptBindFn<&FCPos2>("AxAddCameraFCPos(GePoint3,float)")});
  // The same three forms as for AxSetCameraFTargetPos, with the same rule for telling them apart.
  m.Overloads("AxAddCameraFCTargetPos",
              {ScriptBindFn<&FCTarget3>("AxAddCameraFCTargetPos(GePoint3,float,float)"),
               ScriptBindFn<&FCTarget2>("AxAddCameraFCTargetPos(GePoint3,float)"),
               ScriptBindFn<&FCTargetAngles>("AxAddCameraFCTargetPos(float,float,float)")});
  m.Function<&AxClearCameraFCPath>("AxClearCameraFCPath()");
  m.Function<&AxClearCameraFCTargetPath>("AxClearCameraFCTargetPath()");
  // The flag is optional for scripts: with a bool FCPath1 runs, without arguments FCPath0. The
  // other three path setups are registered in the same pattern.
  m.Overloads("AxSetupCameraFCPath", {ScriptBindFn<&FCPath1>("AxSetupCameraFCPath(bool)"),
                                      ScriptBindFn<&FCPath0>("AxSetupCameraFCPath()")});
  m.Overloads("AxSetupCameraFCTargetPath", {ScriptBindFn<&FCTargetPath1>("AxSetupCameraFCTargetPath(bool)"),
                                            ScriptBindFn<&FCTargetPath0>("AxSetupCameraFCTargetPath()")});
  m.Function<&AxSetCameraFCTargetId>("AxSetCameraFCTargetId(AxIdType,float)");

  // The position is given as separate numbers, four in all, where AxAddCameraFCPos takes a
  // GePoint3. There is only one form, so it is bound without a wrapper.
  m.Function<&AxAddCameraSCPos>("AxAddCameraSCPos(float,float,float,float)");
  // Only point forms exist here; the form with pitch and yaw is offered for the FC target path but
  // not for this one.
  m.Overloads("AxAddCameraSCTargetPos", {ScriptBindFn<&SCTarget3>("AxAddCameraSCTargetPos(GePoint3,float,float)"),
                                         ScriptBindFn<&SCTarget2>("AxAddCameraSCTargetPos(GePoint3,float)")});
  m.Function<&AxClearCameraSCPath>("AxClearCameraSCPath()");
  m.Function<&AxClearCameraSCTargetPath>("AxClearCameraSCTargetPath()");
  m.Overloads("AxSetupCameraSCPath", {ScriptBindFn<&SCPath1>("AxSetupCameraSCPath(bool)"),
                                      ScriptBindFn<&SCPath0>("AxSetupCameraSCPath()")});
  m.Overloads("AxSetupCameraSCTargetPath", {ScriptBindFn<&SCTargetPath1>("AxSetupCameraSCTargetPath(bool)"),
                                            ScriptBindFn<&SCTargetPath0>("AxSetupCameraSCTargetPath()")});
  m.Function<&AxSetCameraSCTargetId>("AxSetCameraSCTargetId(AxIdType,float)");
}
