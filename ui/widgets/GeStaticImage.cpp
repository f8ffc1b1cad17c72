#include "ui/widgets/GeStaticImage.h"

#include <cmath>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeDefaultTextureAnim.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeStaticImage::ms_kClass = {"GeStaticImage", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeStaticImage)

// ---- alpha mask

void GeAlphaMask::Build(GeImage* image) {
  Clear();
  if (!image) return;
  uint32_t stride = 0, rows = 0;
  if (!image->GetAlphaMask(stride, rows) || stride == 0 || rows == 0) return;
  const GeRect uv = image->GetUVRect();
  m_pkImage = image;
  m_iX = SaturateToInt32(double(stride) * uv.x);
  m_iY = SaturateToInt32(double(rows) * uv.y);
  m_iWidth = SaturateToInt32(double(stride) * uv.w);
  m_iHeight = SaturateToInt32(double(rows) * uv.h);
}

bool GeAlphaMask::IsEmpty() const {
  uint32_t stride = 0, rows = 0;
  return !m_pkImage || !m_pkImage->GetAlphaMask(stride, rows);
}

bool GeAlphaMask::IsTransparentAtRatio(float fx, float fy) const {
  if (!(fx > 0.0f && fx < 1.0f && fy > 0.0f && fy < 1.0f)) return true;
  return IsTransparentAt(SaturateToInt32(double(m_iWidth) * fx), SaturateToInt32(double(m_iHeight) * fy));
}

bool GeAlphaMask::IsTransparentAt(int32_t x, int32_t y) const {
  if (!m_pkImage || x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return true;
  uint32_t stride = 0, rows = 0;
  const uint8_t* data = m_pkImage->GetAlphaMask(stride, rows);
  if (!data) return true;
  const int64_t col = int64_t(m_iX) + x, row = int64_t(m_iY) + y;
  if (col < 0 || row < 0 || col >= int64_t(stride) || row >= int64_t(rows)) return true;
  return data[size_t(row) * stride + size_t(col)] < 80;
}

bool IsWindowPointTransparent(const GeWindow* window, const GePoint& point, const GeAlphaMask& mask, bool emptyAnswer) {
  if (!window) return true;
  const GeRect& r = window->GetScreenRect();
  if (!(r.w > 0.0f) || !(r.h > 0.0f)) return true;
  if (mask.IsEmpty()) return emptyAnswer;
  return mask.IsTransparentAtRatio((point.x - r.x) / r.w, (point.y - r.y) / r.h);
}

// ---- static image

GeStaticImage::GeStaticImage(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeStaticImagePropertySet::Instance();
}

GeStaticImage::~GeStaticImage() {
  if (m_bLock && m_pkImage) m_pkImage->RemoveUse();
}

void GeStaticImage::SetImageObject(GeImage* image) {
  if (image == m_pkImage.Get()) return;
  if (m_bLock && m_pkImage) m_pkImage->RemoveUse();
  m_pkImage = image;
  if (m_bLock && m_pkImage) m_pkImage->AddUse();
  if (m_bAlphaTest && m_pkImage) m_kAlphaMask.Build(m_pkImage.Get());
  InvalidateCanvas();
}

void GeStaticImage::SetImageColor(const GeColor& colour) {
  m_kImageColor = colour;
  InvalidateCanvas();
}

void GeStaticImage::SetWrapFixedSize(float w, float h) {
  m_kWrapFixedSize = GeSize{w, h};
  InvalidateCanvas();
}

void GeStaticImage::SetImageVertFormat(uint32_t format) {
  if (format == m_uiImageVertFormat) return;
  m_uiImageVertFormat = format;
  InvalidateCanvas();
}

void GeStaticImage::SetImageHorzFormat(uint32_t format) {
  if (format == m_uiImageHorzFormat) return;
  m_uiImageHorzFormat = format;
  InvalidateCanvas();
}

void GeStaticImage::SetAlphaTest(bool on) {
  m_bAlphaTest = on;
  if (on && m_pkImage) m_kAlphaMask.Build(m_pkImage.Get());
}

void GeStaticImage::SetRotate(float angle) {
  m_fRotate = std::isfinite(angle) ? angle : 0.0f;
  InvalidateCanvas();
}

void GeStaticImage::SetLock(bool on) {
  if (on == m_bLock) return;
  m_bLock = on;
  if (!m_pkImage) return;
  if (on) {
    m_pkImage->AddUse();
  } else {
    m_pkImage->RemoveUse();
  }
}

void GeStaticImage::SetMirror(bool on) {
  m_bMirror = on;
  InvalidateCanvas();
}

bool GeStaticImage::IsResourceReady() { return !m_pkImage || m_pkImage->IsReady(); }

void GeStaticImage::RequestResource() {
  if (m_pkImage) m_pkImage->RequestTexture();
}

void GeStaticImage::AutoSize() {
  if (!m_pkImage) return;
  SetSize(m_pkImage->GetSize());
  InvalidateCanvas();
}

void GeStaticImage::OnMouseDown(GeMouseArgs& args) {
  if (m_pkImage) {
    if (m_bVisible && m_bAlphaTest && HasFlag(GeWindowFlag::MsgHandle) && HasFlag(GeWindowFlag::Enable) &&
        IsWindowPointTransparent(this, args.kMousePosition, m_kAlphaMask, false)) {
      args.handled = false;
      return;
    }
    GeWindow::OnMouseDown(args);
    return;
  }
  if (HasFlag(GeWindowFlag::MsgHandle)) {
    GeWindow::OnMouseDown(args);
  } else {
    args.handled = false;
  }
}

void GeStaticImage::TakeWindowAlpha() {
  const float alpha = GetAlpha(true);
  if (m_kImageColor.a != alpha) m_kImageColor.a = alpha;
}

void GeStaticImage::Draw() {
  if (!m_bVisible) return;
  if (m_pkImage) {
    const int32_t h = int32_t(m_uiImageHorzFormat), v = int32_t(m_uiImageVertFormat);
    if (m_bMirror) {
      m_pkImage->DrawCentreMirrored(m_kScreenRect, m_kClippedScreenRect, h, v);
    } else if (IsRotated()) {
      m_pkImage->DrawCentreRotated(m_kScreenRect, m_fRotate, h, v);
    } else {
      TakeWindowAlpha();
      GeQuadTransform store;
      const GePoint previous = SetImagePlaceholderOffset(m_kTexOffset);
      m_pkImage->Draw(m_kScreenRect, m_kClippedScreenRect, m_kImageColor, h, v, m_fZDepth, m_kWrapFixedSize,
                      GeWidgetTransform(this, store));
      SetImagePlaceholderOffset(previous);
    }
  }
  GeWindow::Draw();
}

bool GeStaticImage::IsSelfDrawn() {
  if (!m_bVisible || !m_pkImage) return false;
  GeCanvas* canvas = GetCanvas();
  if (!canvas) return false;
  const int32_t h = int32_t(m_uiImageHorzFormat), v = int32_t(m_uiImageVertFormat);
  if (m_bMirror) {
    canvas->DrawImageMirrored(m_pkImage.Get(), m_kCanvasRect, m_kClippedCanvasRect, h, v);
  } else if (IsRotated()) {
    canvas->DrawImageRotated(m_pkImage.Get(), m_kCanvasRect, m_fRotate, h, v);
  } else {
    TakeWindowAlpha();
    const GePoint previous = SetImagePlaceholderOffset(m_kTexOffset);
    canvas->DrawImage(m_pkImage.Get(), m_kCanvasRect, m_kClippedCanvasRect, m_kImageColor, h, v,
                               m_kWrapFixedSize);
    SetImagePlaceholderOffset(previous);
  }
  return true;
}

// ---- properties

namespace {

GePoint ParseXY(const char* t) { return GePointHelper::StringToPoint(t); }

}  // namespace

GeStaticImagePropertySet* GeStaticImagePropertySet::Instance() {
  static GeStaticImagePropertySet set;
  return &set;
}

GeStaticImagePropertySet::GeStaticImagePropertySet() {
  using W = GeStaticImage;
  Add(GeMakeWidgetProperty<W>(
      "Image", [](W* w, const char* t) { w->SetImageObject(GeImageFromName(t, true).Get()); },
      [](W* w) { return GeImageToName(w->GetImageObject().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "ImageColor", [](W* w, const char* t) { w->SetImageColor(GeColorHelper::StringToColor(t)); },
      [](W* w) { return GeColorHelper::ColorToString(w->GetImageColor()); }));
  Add(GeMakeWidgetProperty<W>(
      "ImageVertFormat", [](W* w, const char* t) { w->SetImageVertFormat(uint32_t(ParseVerticalAlign(t))); },
      [](W* w) { return std::string(VerticalAlignName(int32_t(w->GetImageVertFormat()))); }));
  Add(GeMakeWidgetProperty<W>(
      "ImageHorzFormat", [](W* w, const char* t) { w->SetImageHorzFormat(uint32_t(ParseHorizontalAlign(t))); },
      [](W* w) { return std::string(HorizontalAlignName(int32_t(w->GetImageHorzFormat()))); }));
  Add(GeMakeWidgetProperty<W>(
      "AlphaTest", [](W* w, const char* t) { w->SetAlphaTest(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetAlphaTest()); }));
  Add(GeMakeWidgetProperty<W>(
      "Rotate", [](W* w, const char* t) { w->SetRotate(GeParseFiniteFloat(t)); },
      [](W* w) { return GeFormatFloat(w->GetRotate()); }));
  Add(GeMakeWidgetProperty<W>(
      "Lock", [](W* w, const char* t) { w->SetLock(TextToBool(t)); }, [](W* w) { return BoolToText(w->GetLock()); }));
  Add(GeMakeWidgetProperty<W>(
      "Mirror", [](W* w, const char* t) { w->SetMirror(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetMirror()); }));
  Add(GeMakeWidgetProperty<W>(
      "WrapFixedSize",
      [](W* w, const char* t) {
        const GeSize s = GeSizeHelper::StringToSize(t);
        w->SetWrapFixedSize(s.w, s.h);
      },
      [](W* w) { return GeSizeHelper::SizeToString(w->GetWrapFixedSize()); }));
  Add(GeMakeWidgetProperty<W>(
      "TexOffset", [](W* w, const char* t) { w->SetTexOffset(ParseXY(t)); },
      [](W* w) { return GePointHelper::PointToString(w->GetTexOffset()); }));
}
