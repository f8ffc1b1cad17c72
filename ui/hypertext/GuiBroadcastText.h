// The effect broadcast texts: a centred line of mark-up cut into runs, each run coloured by the
// style a "style" tag or a link picked for it, the others by the named style.
#pragma once
#include <string>
#include <vector>

#include "ui/hypertext/GuiHypElements.h"

class GeFont;
class GeWindow;
struct GeTextStyle;

struct BroadcastRun {
  const GeTextStyle* style = nullptr;  // not owned
  std::string text;                    // GBK, as written (escapes kept)
};

struct BroadcastRunList {
  std::vector<BroadcastRun> runs;
  GeFont* font = nullptr;
};

class AxEffectBroadcastMachine {
public:
  AxEffectBroadcastMachine(std::vector<BroadcastRun>* output, const GeTextStyle* fallback)
      : m_output(output), m_fallback(fallback) {}
  // The first record of the style, or none when it does not exist.
  void SetPendingStyle(const char* styleName);
  // One run in the pending style (the fallback without one); the pending style is used up.
  void AddRun(const std::string& text);
  // A broadcast window's text anew: false (nothing changes) for a missing window, a style the
  // style manager lacks or one without entries; else the text is cut into lines by its line feeds
  // and, with the style's font, by the window's width, and the window gets "<p|align=center>"
  // followed by "<style|value=NAME>" and each line.
  static bool ModifyText(GeWindow* window, const char* styleName, const char* text);

private:
  std::vector<BroadcastRun>* m_output;
  const GeTextStyle* m_pending = nullptr;
  const GeTextStyle* m_fallback;
};

class AxEffectBroadcastText : public GuiHypertextParserBase {
public:
  explicit AxEffectBroadcastText(AxEffectBroadcastMachine* machine) : GuiHypertextParserBase(u"Text"), m_machine(machine) {}
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  void Apply(IHypertextDocument* document) override;

private:
  AxEffectBroadcastMachine* m_machine;
  std::u16string m_source;
};

class AxEffectBroadcastStyle : public GuiHypertextParserBase {
public:
  explicit AxEffectBroadcastStyle(AxEffectBroadcastMachine* machine);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty value;

private:
  AxEffectBroadcastMachine* m_machine;
};

class AxEffectBroadcastSuperlink : public GuiHyp_Superlink {
public:
  explicit AxEffectBroadcastSuperlink(AxEffectBroadcastMachine* machine)
      : GuiHyp_Superlink(u"superlink"), m_machine(machine) {}
  void Apply(IHypertextDocument* document) override;

private:
  AxEffectBroadcastMachine* m_machine;
};

BroadcastRunList BuildBroadcastRuns(const char* text, const GeTextStyle* fallback);
// False when the window is missing or its children are not one per run; otherwise every static
// text child takes its run's colours and effect and the list's font.
bool ApplyRunStyles(GeWindow* window, const BroadcastRunList& runs);
// False (the window unchanged) for an unknown style; otherwise the centred line is the window's
// text and the answer is ApplyRunStyles'.
bool ShowBroadcastText(GeWindow* window, const char* text, const char* styleName);
