// The rows the achievement panel shows under an achievement, one per requirement, built in code
// and kept in four pools: a row a panel detached is filled anew for the next request.
#include <algorithm>
#include <array>

#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeStaticImage.h"

namespace {

// Rows by their registered references, so a row a panel or script destroyed is dropped instead of
// read, and a later window that took its handle is never taken for it.
std::array<std::vector<GeWindowRef>, size_t(AxAchWidgetPool::kCount)> g_pools;
// Resolved pointers for the callers of GetAchWidgetPool, rebuilt on each call; the references in
// g_pools are what lasts.
std::array<std::vector<GeWindow*>, size_t(AxAchWidgetPool::kCount)> g_poolViews;

// Indexes for GetAchRequireRect. They must agree with the order of the script's layout numbers,
// four to a rectangle.
enum Rect : int32_t {
  kRectProgressBg = 0,
  kRectProgressBar = 1,
  kRectProgressText = 2,
  kRectAchvIcon = 3,
  kRectAchvBack = 4,
  kRectAchvText = 5,
  kRectSerialBg = 6,
  kRectSerialIcon = 7,
  kRectSerialBack = 8,
  kRectSerialPointBg = 9,
  kRectDigitOne = 10,
  kRectDigitTens = 11,
  kRectDigitUnits = 12,
};
// Indexes for GetAchResource, which must agree with the script's table.
enum Resource : int32_t {
  kResProgressBg = 0,
  kResProgressBar = 1,
  kResProgressStyle = 2,
  kResBack = 3,
  kResMetStyle = 5,
  kResUnmetStyle = 6,
  kResPointBg = 7,
  kResDigitFormat = 8,
};

std::vector<GeWindowRef>& Pool(AxAchWidgetPool pool) { return g_pools[size_t(pool)]; }

GeWindow* Create(const char* type, const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui ? ui->CreateAndRegisterWindow(type, name, "") : nullptr;
  if (window) window->SetMsgPassUp(true);
  return window;
}

// An empty name clears the image, so a reused row does not keep the icon of its former
// achievement. A null window or one of another type is left alone.
void SetImage(GeWindow* window, const std::string& name) {
  if (auto* image = dynamic_cast<GeStaticImage*>(window)) image->SetImageObject(name.empty() ? nullptr : GeImageFromName(name).Get());
}

// Rows find their parts by child index alone, so the order of the AddChild calls in each builder
// must match the indexes used when filling.
GeWindow* Child(GeWindow* root, int index) { return root ? root->GetChild(index) : nullptr; }

// Called once a row has all its parts, so the pool does not hand out a half-built one.
void Adopt(AxAchWidgetPool pool, GeWindow* root) { Pool(pool).push_back(root->GetRef()); }

void SetPlace(GeWindow* window, int32_t rect) {
  if (window) window->SetRect(GetAchRequireRect(rect));
}

std::string StyleMark(int32_t resource) {
  return GeFormat("<anchor|horz=center|vert=center><style|value=%s>", GetAchResource(resource));
}

}  // namespace

// A name that is not a plain file name gives an empty path, which SetImage turns into no image.
std::string AchIconPath(const std::string& icon) {
  return GbkIsPlainFileName(icon) ? "icons/" + icon + ".tga" : std::string();
}

// Drops the references that no longer resolve, then lists the living windows. The returned list is
// shared: the next call for the same pool rewrites it, so don't hold it across one.
const std::vector<GeWindow*>& GetAchWidgetPool(AxAchWidgetPool pool) {
  std::vector<GeWindow*>& view = g_poolViews[size_t(pool)];
  view.clear();
  std::vector<GeWindowRef>& refs = Pool(pool);
  refs.erase(std::remove_if(refs.begin(), refs.end(), [](const GeWindowRef& r) { return !GeWindow::Resolve(r); }),
             refs.end());
  for (const GeWindowRef& r : refs) view.push_back(GeWindow::Resolve(r));
  return view;
}

// Having no parent is the only sign that a row is free. A caller must attach the row it got before
// asking for another of the same pool, or it receives the same window again with new contents.
GeWindow* TakeFreeAchWidget(AxAchWidgetPool pool) {
  for (GeWindow* window : GetAchWidgetPool(pool))
    if (!window->GetParent()) return window;
  return nullptr;
}

// Rows still attached to a panel are destroyed too. Without the UI module no window is touched,
// but the references are dropped all the same.
void DestroyAchWidgetPool(AxAchWidgetPool pool) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (ui)
    for (GeWindow* window : GetAchWidgetPool(pool)) ui->DestroyWindow(window);
  Pool(pool).clear();
  g_poolViews[size_t(pool)].clear();
}

// Asks the script for one number at a time: index 5 reads numbers 20 to 23, in the order of
// GeRect's fields, each multiplied by the screen scale.
GeRect GetAchRequireRect(int32_t index) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  const float scale = ui ? ui->GetScreenScale() : 1.0f;
  float v[4] = {};
  for (int32_t i = 0; i < 4; ++i) {
    double value = 0;
    // A failed call or a NaN, the one value unequal to itself, zeroes this number and leaves the
    // other three as they are.
    if (!GeLuaCall("GetAchRequireLayout").Invoke(GeLuaReadNumber, &value, double(index * 4 + i)) || !(value == value))
      value = 0;
    v[i] = float(value) * scale;
  }
  return GeRect{v[0], v[1], v[2], v[3]};
}

std::string GetAchResource(int32_t index) {
  std::string text;
  // A failed call gives an empty string, whatever the reader may have left in it.
  if (!GeLuaCall("GetAchResourceTable").Invoke(GeLuaReadText, &text, double(index))) text.clear();
  return text;
}

// The parts, images and places are set up once, when no free row exists; the fraction and text are
// set on every call, since a reused row still shows its former requirement. Child 0 is the bar and
// child 1 the label.
GeWindow* MakeAchProgressRow(const std::string& text, float fraction) {
  GeWindow* root = TakeFreeAchWidget(AxAchWidgetPool::kProgress);
  if (!root) {
    root = Create("GeStaticImage", "ACWC_PROGRESS_BG");
    GeWindow* bar = Create("GeProgress", "ACWC_PROGRESS");
    GeWindow* label = Create("GuiRichText", "ACWC_PROGRESS_TEXT");
    if (!root || !bar || !label) return nullptr;
    SetImage(root, GetAchResource(kResProgressBg));
    if (auto* progress = dynamic_cast<GeProgress*>(bar)) {
      const std::string image = GetAchResource(kResProgressBar);
      progress->SetBarImage(image.empty() ? nullptr : GeImageFromName(image).Get());
    }
    SetPlace(root, kRectProgressBg);
    SetPlace(bar, kRectProgressBar);
    SetPlace(label, kRectProgressText);
    root->AddChild(bar);
    root->AddChild(label);
    root->RecalcLayoutTree();
    bar->OnLoaded();
    Adopt(AxAchWidgetPool::kProgress, root);
  }
  if (auto* progress = dynamic_cast<GeProgress*>(Child(root, 0))) progress->SetProgress(fraction);
  // SetText replaces the whole text, so the anchor and style marks must be put in front each time.
  if (GeWindow* label = Child(root, 1)) label->SetText((StyleMark(kResProgressStyle) + text).c_str());
  return root;
}

GeWindow* MakeAchCounterRow(const std::string& format, int32_t current, int32_t target) {
  // The limits keep the bar from going negative and the division from hitting zero: 3 of 12 gives
  // 0.25, -5 of 12 gives 0. The text still shows the numbers as passed.
  const float fraction = float(std::max(current, 0)) / float(std::max(target, 1));
  return MakeAchProgressRow(GeFormat(format, current, target), fraction);
}

GeWindow* MakeAchCounterTextRow(int32_t current, int32_t target) {
  return MakeAchCounterRow(GetStringTableText("E_STRING_ACHV_COUNTER_TEXT"), current, target);
}

// The row is a single text window without children. Text and style are both set anew because a
// reused line may have shown the other verdict, and AutoSize follows them so that it measures the
// final contents.
GeWindow* MakeAchMatchRow(bool met, const std::string& text) {
  GeWindow* line = TakeFreeAchWidget(AxAchWidgetPool::kMatch);
  if (!line) {
    line = Create("GeStaticText", "ACWC_MATCH_TEXT");
    if (!line) return nullptr;
    Adopt(AxAchWidgetPool::kMatch, line);
  }
  line->SetText(FormatStringTableText(met ? "E_STRING_ACHV_MATCH_YES" : "E_STRING_ACHV_MATCH_NO", text).c_str());
  line->SetStyle(GetAchResource(met ? kResMetStyle : kResUnmetStyle).c_str());
  line->AutoSize();
  return line;
}

// Children are 0 the back, 1 the icon and 2 the text; the filling below relies on that order.
GeWindow* MakeAchAchievementRow(const std::string& icon, const std::string& name, const std::string& desc,
                                bool completed) {
  GeWindow* root = TakeFreeAchWidget(AxAchWidgetPool::kAchievement);
  if (!root) {
    root = Create("GeStaticImage", "ACWC_ACHIEVEMENT_BG");
    GeWindow* back = Create("GeStaticImage", "ACWC_ACHIEVEMENT_BACK");
    GeWindow* image = Create("GeStaticImage", "ACWC_ACHIEVEMENT_ICON");
    GeWindow* text = Create("GeStaticText", "ACWC_ACHIEVEMENT_TEXT");
    if (!root || !back || !image || !text) return nullptr;
    SetPlace(image, kRectAchvIcon);
    SetPlace(back, kRectAchvBack);
    SetImage(back, GetAchResource(kResBack));
    const GeRect at = GetAchRequireRect(kRectAchvText);
    // Only the position comes from the layout; the text's size follows from AutoSize on each fill.
    text->SetPosition(GePoint{at.x, at.y});
    root->AddChild(back);
    root->AddChild(image);
    root->AddChild(text);
    root->RecalcLayoutTree();
    Adopt(AxAchWidgetPool::kAchievement, root);
  }
  SetImage(Child(root, 1), AchIconPath(icon));
  if (GeWindow* text = Child(root, 2)) {
    text->SetText(name.c_str());
    text->SetTooltipText(desc.c_str());
    text->SetStyle(GetAchResource(completed ? kResMetStyle : kResUnmetStyle).c_str());
    text->AutoSize();
    const GeRect textAt = GetAchRequireRect(kRectAchvText);
    const GeRect back = GetAchRequireRect(kRectAchvBack);
    // The row grows with its name: a text 120 wide placed at x 40 makes the row 160 wide, as high
    // as the back. This needs the size AutoSize has just set.
    root->SetSize(GeSize{text->GetSize().w + textAt.x, back.h});
  }
  return root;
}

// Children follow the order of parts: 0 back, 1 icon, 2 point background, 3 and 4 the digits, 5
// the text that carries the tooltip.
GeWindow* MakeAchSerialRow(int32_t points, const std::string& icon, const std::string& name, const std::string& desc) {
  GeWindow* root = TakeFreeAchWidget(AxAchWidgetPool::kSerial);
  if (!root) {
    root = Create("GeStaticImage", "ACWC_SERIAL_BG");
    GeWindow* parts[6] = {Create("GeStaticImage", "ACWC_SERIAL_BACK"), Create("GeStaticImage", "ACWC_SERIAL_ICON"),
                          Create("GeStaticImage", "ACWC_SERIAL_POINTBG"), Create("GeStaticImage", "ACWC_SERIAL_POINT1"),
                          Create("GeStaticImage", "ACWC_SERIAL_POINT2"), Create("GeStaticText", "ACWC_SERIAL_DESC")};
    if (!root || std::any_of(std::begin(parts), std::end(parts), [](GeWindow* w) { return !w; })) return nullptr;
    SetPlace(parts[1], kRectSerialIcon);
    SetPlace(parts[0], kRectSerialBack);
    SetImage(parts[0], GetAchResource(kResBack));
    SetImage(parts[2], GetAchResource(kResPointBg));
    SetPlace(parts[2], kRectSerialPointBg);
    // The text part takes the same rectangle as the root and is given a tooltip but no text of its
    // own.
    SetPlace(parts[5], kRectSerialBg);
    SetPlace(root, kRectSerialBg);
    for (GeWindow* part : parts) root->AddChild(part);
    root->RecalcLayoutTree();
    Adopt(AxAchWidgetPool::kSerial, root);
  }
  SetImage(Child(root, 1), AchIconPath(icon));
  if (GeWindow* text = Child(root, 5)) text->SetTooltipText((name + "<br>" + desc).c_str());
  // There are two digit images, so 150 points show as 99 and negative points as 0.
  const int32_t shown = std::clamp(points, 0, 99);
  GeWindow* first = Child(root, 3);
  GeWindow* second = Child(root, 4);
  if (!first || !second) return root;
  // A reused row may have hidden its second digit for a one-digit number, so both are shown again
  // first.
  first->SetVisible(true);
  second->SetVisible(true);
  const std::string digitFormat = GetAchResource(kResDigitFormat);
  const auto digit = [&](int32_t value) { return GeFormat(digitFormat, value); };
  // 42 puts 4 in the tens place and 2 in the units place, while 7 uses the first image alone in a
  // place of its own. The first image therefore has to be placed on every fill, not just when the
  // row is built.
  if (shown > 9) {
    SetImage(first, digit(shown / 10));
    SetPlace(first, kRectDigitTens);
    SetImage(second, digit(shown % 10));
    SetPlace(second, kRectDigitUnits);
  } else {
    SetImage(first, digit(shown));
    SetPlace(first, kRectDigitOne);
    second->SetVisible(false);
  }
  return root;
}
