/*
 * Wraps a scene player in a window and turns its progress into messages. Update advances the
 * player, posts the timed events that the play position has passed, and reports the end of play to
 * both the message target and the scripts. The events sit sorted by time in timedEvents, with
 * nextEvent marking the first one not yet posted in this run; whatever rewinds the clock must also
 * rewind that cursor. Draw passes on the window's alpha and rectangles. The art tip reuses all
 * this but holds the clock still and adds projection of scene points.
 */
#include "ui/widgets/GeUINif.h"

#include <cmath>
#include <cstdlib>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeUINif::ms_kClass = {"GeUINif", &GeWindow::ms_kClass};
const GeWindowClass GeUINifArtTip::ms_kClass = {"GeUINifArtTip", &GeUINif::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUINif)
GE_DEFINE_WINDOW_FACTORY(GeUINifArtTip)

namespace {

// A decimal integer in the manner of atoi, saturated: text that is no number gives 0.
int32_t NifDecimalOf(const char* text) {
  // strtoll reads leading digits and stops at the first other character, so "12ab" gives 12. The
  // two checks hold larger values at the int32_t limits: "3000000000" becomes 2147483647.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

GeUINif::GeUINif(const char* name) : GeWindow(name) {
  // The cursor must be a valid iterator from the start, because Replay, Update and the parser all
  // work with it.
  nextEvent = timedEvents.begin();
  m_pkPropertySet = GeUINifPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
}

// The nearest window with UseLoadUI, starting with this one and going up through the parents,
// decides by its UseIfsOnly flag how the player loads the scene. With no such window, both load
// flags are passed as true.
void GeUINif::SetNifName(const char* name) {
  const std::string text = name ? name : "";
  GeWindow* holder = this;
  while (holder && !holder->HasFlag(GeWindowFlag::UseLoadUI)) holder = holder->GetParent();
  if (holder) {
    player.SetNif(text, false, holder->HasFlag(GeWindowFlag::UseIfsOnly));
  } else {
    player.SetNif(text, true, true);
  }
  // Timed events are read again at the next Update, not here, so user properties set after the
  // name still count.
  eventsParsed = false;
  pickGoodFinish = false;
  // An art tip keeps its clock stopped also when auto-play would start it.
  const int32_t mode = player.playMode;
  // For a plain model window this changes nothing, as SetPlayMode returns at once for the mode
  // already set; it matters for the art tip's override.
  SetPlayMode(mode);
}

// Modes 0 to 3 are taken as they are. Any other value, such as 7, becomes mode 2 with endless play
// switched on; going back to a valid mode does not switch that off.
void GeUINif::SetPlayMode(const int32_t& mode) {
  if (mode == player.playMode) return;
  if (mode >= 0 && mode <= 3) {
    player.playMode = mode;
  } else {
    player.playMode = 2;
    player.enableInfinite = true;
  }
}

// Continues from the present play position without rewinding. False means the clock was already
// running; Pause answers the same way for a clock already stopped.
bool GeUINif::Play() {
  if (!player.stopped) return false;
  player.stopped = 0;
  return true;
}

bool GeUINif::Pause() {
  if (player.stopped) return false;
  player.stopped = 1;
  return true;
}

// Rewinds in either case; with false the model stays halted at its start.
void GeUINif::Replay(bool play) {
  player.time = 0.0f;
  nextEvent = timedEvents.begin();
  player.stopped = play ? 0 : 1;
  // Brings the scene to time 0 at once, so that a halted model does not keep showing its old pose.
  // This needs both a scene and a camera.
  if (NiAVObject* scene = player.GetScene(); scene && player.GetViewportCamera()) scene->Update(0.0f, true);
}

void GeUINif::Restart() {
  nextEvent = timedEvents.begin();
  player.time = 0.0f;
  player.stopped = 0;
  if (NiAVObject* scene = player.GetScene(); scene && player.GetViewportCamera()) scene->Update(0.0f, true);
}

void GeUINif::SetNodeVisible(const char* nodeName, bool visible) {
  player.SetNodeVisible(nodeName ? nodeName : "", visible);
}

void GeUINif::SetBaseMap(const char* geometryName, const char* textureFile) {
  player.SetBaseMap(geometryName ? geometryName : "", textureFile ? textureFile : "", false);
}

bool GeUINif::SetImage(const char* geometryName, const char* imageName) {
  return player.SetImage(geometryName ? geometryName : "", imageName ? imageName : "", false, false);
}

bool GeUINif::IsResourceReady() { return player.IsResourceReady(); }

void GeUINif::RequestResource() { player.RequestResource(); }

void GeUINif::ParseTimedEvents() {
  timedEvents.clear();
  for (const auto& [key, value] : m_kUserProperties) {
    if (key.size() < 2 || key[0] != '@' || value.empty()) continue;
    timedEvents.emplace(float(NifDecimalOf(key.c_str() + 1)) * 0.001f, NifDecimalOf(value.c_str()));
  }
  // Clearing the map made the old iterator invalid, so the cursor has to be set again before use.
  nextEvent = timedEvents.begin();
  eventsParsed = true;
}

void GeUINif::PostTimedEvent(int32_t value) { PostUIMessage(kMsgTimedEvent, 0, 0, 0, uint32_t(value)); }

// The order matters: the player moves first, the end of a run is dealt with next, and only then
// are events of the current run posted.
void GeUINif::Update(float seconds) {
  if (!eventsParsed) ParseTimedEvents();
  player.Update(seconds * speedRate);
  if (player.finished) {
    // Posts what is left of the finished run before the end message. If a run of 2 seconds jumps
    // from 1.8 to 0.1 in one frame, an event at 1.9 would otherwise be lost.
    for (; nextEvent != timedEvents.end(); ++nextEvent) PostTimedEvent(nextEvent->second);
    PostUIMessage(kMsgPlayFinish, 0, 0, 0, 0);
    const GeWindowRef self = GetRef();
    GeLuaCall("FireEvent").CallStringUInt("NifPlayFinish", m_uiHandle);
    // The script may have destroyed the window.
    if (!IsStillRegistered(this, self)) return;
    if (pickGoodFinish) {
      GeLuaCall("FireEvent").CallStringUInt("NifPlayFinish_PickGood", m_uiHandle);
      if (!IsStillRegistered(this, self)) return;
    }
    // The next run starts with the full set of events, which the loop below then compares with the
    // new play position.
    nextEvent = timedEvents.begin();
  }
  if (!player.stopped) {
    // The comparison is strict: an event at exactly the present time waits for a later frame. A
    // long frame may post several events, in order of time.
    for (; nextEvent != timedEvents.end() && nextEvent->first < player.time; ++nextEvent)
      PostTimedEvent(nextEvent->second);
  }
  // The canvas is redrawn after each update, also while the clock is stopped.
  if (GeCanvas* canvas = GetCanvas()) canvas->Invalidate();
}

float GeUINif::InheritedAlpha() const {
  // An alpha of 0.5 under a parent with an inherited 0.8 gives 0.4.
  return m_pkParent ? m_fAlpha * m_pkParent->GetAlpha(true) : m_fAlpha;
}

void GeUINif::Draw() {
  // Screen quads still queued are sent out before the model renders, so the drawing order between
  // them and the scene is kept.
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
  if (!m_bVisible) return;
  const float alpha = InheritedAlpha();
  // The player's alpha is written only when the window's has changed, so a value set directly on
  // the player stays until then.
  if (alpha != appliedAlpha) {
    appliedAlpha = alpha;
    player.alpha = alpha;
  }
  player.Render(m_kScreenRect, !floatOverParent, m_kClippedScreenRect, m_fZDepth);
  GeWindow::Draw();
}

// ---- the art tip

GeUINifArtTip::GeUINifArtTip(const char* name) : GeUINif(name) {
  player.stopped = 1;
  player.playMode = 3;
}

// Ignores the requested mode. Since SetNifName and the "AutoPlay" property both end with a call to
// SetPlayMode, the tip is stopped again after either.
void GeUINifArtTip::SetPlayMode(const int32_t&) {
  player.stopped = 1;
  player.playMode = 3;
}

bool GeUINifArtTip::ProjectToWindow(const GePoint3& worldPoint, bool mirror, float& x, float& y) {
  // Passes the same rectangle, flag and clip as Draw gives to Render; they have to agree for a
  // projected point to fall on the drawn scene.
  return player.ProjectToRect(worldPoint, mirror, x, y, m_kScreenRect, !floatOverParent, m_kClippedScreenRect);
}

bool GeUINifArtTip::ProjectAroundPoint(const GePoint3& worldPoint, const GePoint& centre, bool mirror, float& x,
                                       float& y) {
  return player.ProjectAroundPoint(worldPoint, centre, mirror, x, y, m_kScreenRect, !floatOverParent,
                                   m_kClippedScreenRect);
}

// ---- properties

GeUINifPropertySet* GeUINifPropertySet::Instance() {
  static GeUINifPropertySet set;
  return &set;
}

// Each entry pairs a setter from layout text with a getter back to text. Most write straight to
// the player; the name and play mode go through the window's methods, because more state hangs on
// them.
GeUINifPropertySet::GeUINifPropertySet() {
  using W = GeUINif;
  Add(GeMakeWidgetProperty<W>(
      "NifName", [](W* w, const char* t) { w->SetNifName(t); }, [](W* w) { return w->player.GetNifName(); }));
  Add(GeMakeWidgetProperty<W>(
      "CameraName", [](W* w, const char* t) { w->player.SetCamera(t); },
      [](W* w) { return w->player.GetCameraName(); }));
  // An out-of-range "PlayMode" also turns this on, so whichever of the two properties is set last
  // decides.
  Add(GeMakeWidgetProperty<W>(
      "EnableInfinite", [](W* w, const char* t) { w->player.enableInfinite = TextToBool(t); },
      [](W* w) { return BoolToText(w->player.enableInfinite); }));
  Add(GeMakeWidgetProperty<W>(
      "PlayMode", [](W* w, const char* t) { w->SetPlayMode(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->player.playMode); }));
  Add(GeMakeWidgetProperty<W>(
      "AutoPlay",
      [](W* w, const char* t) {
        w->player.autoPlay = TextToBool(t);
        // Switching auto-play on starts a stopped clock; switching it off does not stop a running
        // one.
        if (w->player.autoPlay && w->player.stopped) w->player.stopped = 0;
        const int32_t mode = w->player.playMode;
        w->SetPlayMode(mode);  // an art tip stops again
      },
      [](W* w) { return BoolToText(w->player.autoPlay); }));
  Add(GeMakeWidgetProperty<W>(
      "EnableBumpEffect", [](W* w, const char* t) { w->player.enableBumpEffect = TextToBool(t); },
      [](W* w) { return BoolToText(w->player.enableBumpEffect); }));
  Add(GeMakeWidgetProperty<W>(
      "StandardRotate", [](W* w, const char* t) { w->player.rotation = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->player.rotation); }));
  Add(GeMakeWidgetProperty<W>(
      "SyncAspectRatio", [](W* w, const char* t) { w->player.GetViewport().SetKeepAspect(TextToBool(t)); },
      [](W* w) { return BoolToText(w->player.GetViewport().GetKeepAspect()); }));
  Add(GeMakeWidgetProperty<W>(
      "DepthClear", [](W* w, const char* t) { w->player.GetViewport().SetClearDepthAtBegin(TextToBool(t)); },
      [](W* w) { return BoolToText(w->player.GetViewport().GetClearDepthAtBegin()); }));
  Add(GeMakeWidgetProperty<W>(
      "DepthResetToUI", [](W* w, const char* t) { w->player.GetViewport().SetClearDepthAtEnd(TextToBool(t)); },
      [](W* w) { return BoolToText(w->player.GetViewport().GetClearDepthAtEnd()); }));
  Add(GeMakeWidgetProperty<W>(
      "DisableDepthTest", [](W* w, const char* t) { w->player.disableDepthTest = TextToBool(t); },
      [](W* w) { return BoolToText(w->player.disableDepthTest); }));
  Add(GeMakeWidgetProperty<W>(
      "Float", [](W* w, const char* t) { w->floatOverParent = TextToBool(t); },
      [](W* w) { return BoolToText(w->floatOverParent); }));
  // The rate multiplies the frame time given to the player: 2 plays at double speed, and 0 holds
  // the position although IsPlaying still says true.
  Add(GeMakeWidgetProperty<W>(
      "SpeedRate", [](W* w, const char* t) { w->speedRate = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->speedRate); }));
  Add(GeMakeWidgetProperty<W>(
      "OrthoCameraOverrideMode", [](W* w, const char* t) { w->player.orthoCameraMode = TextToBool(t); },
      [](W* w) { return BoolToText(w->player.orthoCameraMode); }));
  Add(GeMakeWidgetProperty<W>(
      "OverrideDepth", [](W* w, const char* t) { w->player.overrideDepth = TextToBool(t); },
      [](W* w) { return BoolToText(w->player.overrideDepth); }));
  Add(GeMakeWidgetProperty<W>(
      "OverrideDepthOffset", [](W* w, const char* t) { w->player.overrideDepthOffset = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->player.overrideDepthOffset); }));
}
