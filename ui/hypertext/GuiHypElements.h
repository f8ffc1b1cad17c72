// The element parsers of the standard tag names: each binds its attributes and applies itself to
// the document, changing its state or adding the window it creates.
#pragma once
#include <string>

#include "ui/hypertext/GuiHypertextParser.h"

// Text runs: control characters become spaces, then the document appends the text.
class GuiHyp_Text : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Text(std::u16string name = u"Text") : GuiHypertextParserBase(std::move(name)) {}
  void ParseItem(const GuiParserItem& item) override;
  void Clear() override { m_text.clear(); }
  void Apply(IHypertextDocument* document) override;

private:
  // An own copy, which Apply can edit in place without touching the parser's buffer.
  std::u16string m_text;
};

// The window attributes shared by every window element (attached as a sub-parser).
class GuiHyp_Window : public GuiHypertextParserBase {
public:
  GuiHyp_Window();
  GuiParseStringProperty tip;
  GuiParseStringProperty text;
  GuiParseStringProperty style;
  GuiParseBoolProperty enable{true};
  GuiParseSizeProperty size;
  // Enable, style, tooltip, text, in that order.
  void ApplyWindowAttributes(GeWindow* window);
};

// Base of the elements that create a window: holds and attaches the window sub-parser.
class GuiHypWindowElement : public GuiHypertextParserBase {
public:
  explicit GuiHypWindowElement(std::u16string name);
  GuiHyp_Window& Window() { return *m_window; }

private:
  GeCountedPtr<GuiHyp_Window> m_window;
};

// Opening makes value the current style and closing restores the one before it, so these tags may
// nest.
class GuiHyp_Style : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Style(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty value;
};

class GuiHyp_Br : public GuiHypertextParserBase {
public:
  using GuiHypertextParserBase::GuiHypertextParserBase;
  void Apply(IHypertextDocument* document) override;
};
// Breaks the line inside a paragraph. The line it leaves is not marked as ending a row, so Arrange
// leaves its height out of the paragraph's height.
class GuiHyp_Rl : public GuiHypertextParserBase {
public:
  using GuiHypertextParserBase::GuiHypertextParserBase;
  void Apply(IHypertextDocument* document) override;
};
// Raises the nesting level when opened and lowers it when closed; the document holds the level
// between 0 and 20, so a surplus closing tag does no harm. Lines already open keep their indent.
class GuiHyp_Blockquote : public GuiHypertextParserBase {
public:
  using GuiHypertextParserBase::GuiHypertextParserBase;
  void Apply(IHypertextDocument* document) override;
};
class GuiHyp_Fixline : public GuiHypertextParserBase {
public:
  using GuiHypertextParserBase::GuiHypertextParserBase;
  void Apply(IHypertextDocument* document) override;
};

class GuiHyp_Anchor : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Anchor(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty horz, vert;
  GuiParseIntProperty value{-1};
};

// One "value" attribute of one property class.
template <class Property>
class GuiHypValueElement : public GuiHypertextParserBase {
public:
  // Members are constructed before this body runs, so the address of value is already valid when
  // it is bound.
  explicit GuiHypValueElement(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
    BindAttribute(u"value", &value);
  }
  Property value;
};
class GuiHyp_Spacing : public GuiHypValueElement<GuiParseIntProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};
class GuiHyp_Linespacing : public GuiHypValueElement<GuiParseFloatProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};
// Takes a sample text, not a number: the text is measured but not shown, and its width becomes the
// hanging indent until the closing tag. A width of 45.8 gives 45.
class GuiHyp_Textquote : public GuiHypValueElement<GuiParseStringProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};
// The indent of one blockquote level, so 40 puts a line two levels deep at 80. After Clear the
// document uses 50.
class GuiHyp_BlockquoteSize : public GuiHypValueElement<GuiParseFloatProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};
// Sets the outer width, margins included: 300 with a margin of 10 leaves 280 for the lines.
class GuiHyp_FixWidth : public GuiHypValueElement<GuiParseIntProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};
// The margin counts on all four sides, so 10 takes 20 off the width and 20 off the height.
class GuiHyp_Margin : public GuiHypValueElement<GuiParseIntProperty> {
public:
  using GuiHypValueElement::GuiHypValueElement;
  void Apply(IHypertextDocument* document) override;
};

class GuiHyp_P : public GuiHypertextParserBase {
public:
  explicit GuiHyp_P(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty align;
};

class GuiHyp_Blank : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Blank(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseIntProperty width, height;
  GuiParseStringProperty text;
};

class GuiHyp_Tab : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Tab(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // Distance between tab stops, not the width of the gap; zero or less adds nothing.
  GuiParseIntProperty width;
};

class GuiHyp_Layer : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Layer(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // Left and top of the layer; the document turns a part that is not finite into 0.
  GuiParsePointProperty pos;
};

class GuiHyp_DocObjAlign : public GuiHypertextParserBase {
public:
  explicit GuiHyp_DocObjAlign(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty align{u"Left"};
};

class GuiHyp_Background : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Background(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseImageProperty file;
  GuiParseIntProperty margin;
};

class GuiHyp_ImportLayout : public GuiHypertextParserBase {
public:
  explicit GuiHyp_ImportLayout(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // The document looks for filename under its layout folder and accepts only a relative path
  // without a parent-folder part.
  GuiParseStringProperty filename, name;
};

// "id" elements: "template" and "object".
class GuiHyp_Template : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Template(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // Handle of an existing window that is cloned, so the same template can be placed many times.
  GuiParseIntProperty id;
};
class GuiHyp_Object : public GuiHypertextParserBase {
public:
  explicit GuiHyp_Object(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // Handle of an existing window. It is placed without being adopted, so the document does not
  // destroy it.
  GuiParseIntProperty id;
};

class GuiHyp_GeStaticImage : public GuiHypWindowElement {
public:
  explicit GuiHyp_GeStaticImage(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseImageProperty image;
  GuiParseFloatProperty alpha{1.0f};
};

class GuiHyp_Ani : public GuiHypWindowElement {
public:
  explicit GuiHyp_Ani(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // The file value is the common start of the frame names, not the name of one picture.
  GuiParseStringProperty file, mode;
  GuiParseFloatProperty inv;
  GuiParseIntProperty count, times;
};

// Has no attributes of its own; text, style and size come from Window().
class GuiHyp_UIButton : public GuiHypWindowElement {
public:
  using GuiHypWindowElement::GuiHypWindowElement;
  void Apply(IHypertextDocument* document) override;
};

class GuiHyp_Container : public GuiHypWindowElement {
public:
  explicit GuiHyp_Container(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseStringProperty image, quality;
  // No container is made when goods is 0 or image is empty. The low 32 bits of group decide which
  // containers are told about each other.
  GuiParseU64Property goods, group;
  GuiParseIntProperty number;
  GuiParseBoolProperty checked, showBG, scale;
};

class GuiHyp_Link : public GuiHypWindowElement {
public:
  // The group number of the next link; one counter for the whole process.
  static uint64_t NextGroup();
  explicit GuiHyp_Link(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // FindLinkRect compares the high and low 32 bits of this number separately.
  GuiParseU64Property id;
  GuiParseStringProperty color;
  GuiParseBoolProperty underline;
};

class GuiHyp_Checkbox : public GuiHypWindowElement {
public:
  explicit GuiHyp_Checkbox(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseBoolProperty check;
  // Only the low 32 bits reach the checkbox, as its tag value: 4294967301 arrives as 5.
  GuiParseU64Property id;
};

class GuiHyp_Superlink : public GuiHypWindowElement {
public:
  explicit GuiHyp_Superlink(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  GuiParseIntProperty type;
  // If this is a plain decimal number, FindLinkRect can find the superlink by it, as it finds
  // links by id.
  GuiParseStringProperty data;
  GuiParseImageProperty bg;
  GuiParseBoolProperty copyable{true};
  // Used only when bg gives a picture.
  GuiParsePointProperty offset;
};

class GuiHyp_Emoticon : public GuiHypWindowElement {
public:
  explicit GuiHyp_Emoticon(std::u16string name);
  void Apply(IHypertextDocument* document) override;
  // Counts from 1 up to kUIMaxMoodCount; other numbers add nothing.
  GuiParseIntProperty id;
};
