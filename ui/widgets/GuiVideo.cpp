/*
 * Plays a Bink video into a dynamic texture and shows it on a screen quad placed over the window.
 * Loading the window, or renaming the file afterwards, runs Open, which builds the source and
 * texture and attaches the texture to the quad. Update then advances frames into that texture
 * while playing, and Draw renders the quad before the base window's drawing. Move and size events
 * recompute the quad's rectangle. A null texture pointer keeps both Update and Draw from touching
 * the video.
 */
#include "ui/widgets/GuiVideo.h"

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "engine/util/GeValueText.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GuiVideo::ms_kClass = {"GuiVideo", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GuiVideo)

namespace {

// One set serves all video windows: it holds no window state, and each accessor receives the
// window it acts on.
class GuiVideoPropertySet : public GeWindowPropertySet {
public:
  static GuiVideoPropertySet* Instance() {
    static GuiVideoPropertySet s_kSet;
    return &s_kSet;
  }

private:
  GuiVideoPropertySet() {
    Add(GeMakeWidgetProperty<GuiVideo>(
        "Filename", [](GuiVideo* v, const char* t) { v->SetFileName(t); },
        [](GuiVideo* v) { return v->GetFileName(); }));
    Add(GeMakeWidgetProperty<GuiVideo>(
        "AutoPlay", [](GuiVideo* v, const char* t) { v->SetAutoPlay(TextToBool(t)); },
        [](GuiVideo* v) { return BoolToText(v->GetAutoPlay()); }));
  }
};

}  // namespace

GuiVideo::GuiVideo(const char* name) : GeWindow(name) {
  m_pkPropertySet = GuiVideoPropertySet::Instance();
  SetFlag(GeWindowFlag::RootUpdated, true);
}

GuiVideo::~GuiVideo() {
  // The quad's hold on the texture is dropped before the source that created it.
  m_spQuad = nullptr;
  m_spSource = nullptr;
}

void GuiVideo::SetFileName(const char* name) {
  m_kFileName = name ? name : "";
  // Before loading, the name is just stored; OnLoaded opens it later.
  if (HasFlag(GeWindowFlag::Loaded)) Open();
}

bool GuiVideo::Open() {
  m_spSource = nullptr;
  // This raw pointer is cleared up front, so every early return below leaves nothing for Update to
  // advance or Draw to show.
  m_pkTexture = nullptr;
  if (m_kFileName.empty()) return false;
  // The name stays inside the video folder: no absolute names, none that climb above it.
  std::string name = m_kFileName;
  if (!NormalizeSafeFileName(name) || name.empty()) return false;
  const std::string path = std::string(PathManager::Instance()->GetFolder("Video")) + name;
  m_spSource = BinkVideoTexture::Create(NiRenderer::GetCurrent(), 1, 0, path.c_str(), true);
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::TRUE_COLOR_32;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_DEFAULT;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiDynamicTexturePtr texture = m_spSource ? m_spSource->CreateTexture(prefs) : nullptr;
  if (!texture) {
    // A source without a texture cannot be shown, so it is dropped too and Play then does nothing.
    m_spSource = nullptr;
    return false;
  }
  if (!m_spQuad) CreateQuad();
  auto* zbuffer = static_cast<NiZBufferProperty*>(m_spQuad->GetProperty(NiProperty::ZBUFFER));
  if (!zbuffer) {
    zbuffer = new NiZBufferProperty;
    m_spQuad->AddProperty(zbuffer);
  }
  // Without depth test and write, the video is drawn over whatever is already there and leaves the
  // depth buffer unchanged for later drawing.
  zbuffer->SetZBufferTest(false);
  zbuffer->SetZBufferWrite(false);
  auto* texturing = static_cast<NiTexturingProperty*>(m_spQuad->GetProperty(NiProperty::TEXTURING));
  if (!texturing) {
    texturing = new NiTexturingProperty;
    m_spQuad->AddProperty(texturing);
  }
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  // The map is created on the first successful open; later opens reuse it and swap the texture
  // below.
  if (!texturing->GetBaseMap()) {
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
  }
  NiTexturingProperty::Map* base = texturing->GetBaseMap();
  base->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
  base->SetFilterMode(NiTexturingProperty::FILTER_BILERP);
  // The map's counted reference keeps the texture alive after the local smart pointer goes out of
  // scope, which is what makes the raw m_pkTexture usable.
  base->SetTexture(texture);
  m_pkTexture = texture;
  m_spQuad->UpdateProperties();
  m_spQuad->Update(0.0f);
  // With AutoPlay off, the play state is left as it was before the open.
  if (m_bAutoPlay) {
    m_spSource->Rewind();
    m_iState = kPlaying;
  }
  return true;
}

void GuiVideo::Play(bool rewind) {
  if (!m_spSource) return;
  // A paused video asked to play without rewind continues from its current frame.
  if (rewind || m_iState == kNotStarted) m_spSource->Rewind();
  m_iState = kPlaying;
}

void GuiVideo::CreateQuad() {
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
  // This first polygon gets index 0, which UpdateQuadRect relies on. The full-screen unit
  // rectangle is a placeholder until the window's own is applied.
  const int32_t polygon = data->Insert(4);
  data->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 1.0f);
  data->UpdateBound();
  data->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  m_spQuad = new NiScreenElements(data);
}

void GuiVideo::UpdateQuadRect() {
  if (!HasFlag(GeWindowFlag::Loaded) || !m_spQuad) return;
  GeScreenModule* screen = GetGeScreenModule();
  if (!screen) return;
  const GeRect area = screen->GetScreenRect();
  NiScreenElementsData* data = m_spQuad->GetElementsData();
  // An empty screen area would mean dividing by zero below, so the previous rectangle is kept.
  if (!data || area.w <= 0.0f || area.h <= 0.0f) return;
  const GeRect& r = GetScreenRect();
  // Quad coordinates are fractions of the screen: a 400x300 window at (200, 150) on an 800x600
  // screen becomes 0.25, 0.25, 0.5, 0.5.
  data->SetRectangle(0, r.x / area.w, r.y / area.h, r.w / area.w, r.h / area.h);
  data->UpdateBound();
}

void GuiVideo::OnMoved(GeWindowArgs& args) {
  // The reference is taken before the base handler runs, so that afterwards members are touched
  // only if this window still exists.
  const GeWindowRef self = GetRef();
  GeWindow::OnMoved(args);
  if (IsStillRegistered(this, self)) UpdateQuadRect();
}

void GuiVideo::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (IsStillRegistered(this, self)) UpdateQuadRect();
}

void GuiVideo::Update(float elapsed) {
  // A hidden window does not advance, so the video resumes where it stopped when shown again.
  if (m_spSource && m_pkTexture && m_iState == kPlaying && m_bVisible) m_spSource->Advance(elapsed, m_pkTexture);
}

void GuiVideo::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  // The quad is made even if Open fails, so it already has the right rectangle when a later file
  // name succeeds.
  if (!m_spQuad) CreateQuad();
  Open();
  UpdateQuadRect();
}

void GuiVideo::Draw() {
  // A paused video keeps showing its last frame, while one never started shows nothing; the base
  // drawing runs in either case.
  if (HasFlag(GeWindowFlag::Loaded) && m_bVisible && m_pkTexture && m_spQuad &&
      (m_iState == kPaused || m_iState == kPlaying)) {
    if (NiRenderer* renderer = NiRenderer::GetCurrent()) m_spQuad->RenderImmediate(renderer);
  }
  GeWindow::Draw();
}

namespace {

template <class T>
T* FindWidget(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* window = module ? module->GetWindow(handle) : nullptr;
  // The class check comes before the static_cast, so a handle naming another kind of window yields
  // null and the script call is ignored.
  return GeWindowIsOfType(&T::ms_kClass, window) ? static_cast<T*>(window) : nullptr;
}

}  // namespace

void AxPlayVideo(uint32_t window, bool rewind) {
  if (GuiVideo* video = FindWidget<GuiVideo>(window)) video->Play(rewind);
}

void AxPauseVideo(uint32_t window) {
  if (GuiVideo* video = FindWidget<GuiVideo>(window)) video->Pause();
}
