#include "ui/hypertext/GuiHypElements.h"

void GuiHyp_Text::ParseItem(const GuiParserItem& item) {
  if (item.text && item.bufferLength > 0)
    m_text.assign(item.text, static_cast<size_t>(item.bufferLength));
  else
    m_text.clear();
}

void GuiHyp_Text::Apply(IHypertextDocument* document) {
  for (char16_t& c : m_text)
    if (c < 0x20) c = u' ';
  document->AppendText(m_text.c_str(), static_cast<int32_t>(m_text.size()));
}

GuiHyp_Window::GuiHyp_Window() : GuiHypertextParserBase(u"") {
  BindAttribute(u"tip", &tip);
  BindAttribute(u"tips", &tip);
  BindAttribute(u"text", &text);
  BindAttribute(u"style", &style);
  BindAttribute(u"enable", &enable);
  BindAttribute(u"size", &size);
}

GuiHypWindowElement::GuiHypWindowElement(std::u16string name)
    : GuiHypertextParserBase(std::move(name)), m_window(new GuiHyp_Window()) {
  AttachSubParser(m_window.Get());
}

GuiHyp_Style::GuiHyp_Style(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"value", &value);
}

void GuiHyp_Style::Apply(IHypertextDocument* document) {
  if (GetName().starts_with(u'/'))
    document->PopStyle();
  else
    document->PushStyle(value.Get());
}

GuiHyp_Anchor::GuiHyp_Anchor(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"horz", &horz);
  BindAttribute(u"vert", &vert);
  BindAttribute(u"value", &value);
}

GuiHyp_P::GuiHyp_P(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"align", &align); }

GuiHyp_Blank::GuiHyp_Blank(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"width", &width);
  BindAttribute(u"height", &height);
  BindAttribute(u"text", &text);
}

GuiHyp_Tab::GuiHyp_Tab(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"width", &width); }

GuiHyp_Layer::GuiHyp_Layer(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"pos", &pos); }

GuiHyp_DocObjAlign::GuiHyp_DocObjAlign(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"align", &align);
}

GuiHyp_Background::GuiHyp_Background(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"file", &file);
  BindAttribute(u"margin", &margin);
}

GuiHyp_ImportLayout::GuiHyp_ImportLayout(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"filename", &filename);
  BindAttribute(u"name", &this->name);
}

GuiHyp_Template::GuiHyp_Template(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"id", &id); }

GuiHyp_Object::GuiHyp_Object(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"id", &id); }

GuiHyp_GeStaticImage::GuiHyp_GeStaticImage(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"image", &image);
  BindAttribute(u"img", &image);
  BindAttribute(u"file", &image);
  BindAttribute(u"alpha", &alpha);
}

GuiHyp_Ani::GuiHyp_Ani(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"file", &file);
  BindAttribute(u"inv", &inv);
  BindAttribute(u"count", &count);
  BindAttribute(u"frame", &count);
  BindAttribute(u"times", &times);
  BindAttribute(u"mode", &mode);
}

GuiHyp_Container::GuiHyp_Container(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"image", &image);
  BindAttribute(u"file", &image);
  BindAttribute(u"img", &image);
  BindAttribute(u"goods", &goods);
  BindAttribute(u"id", &goods);
  BindAttribute(u"goodsid", &goods);
  BindAttribute(u"group", &group);
  BindAttribute(u"number", &number);
  BindAttribute(u"checked", &checked);
  BindAttribute(u"quality", &quality);
  BindAttribute(u"showBG", &showBG);
  BindAttribute(u"scale", &scale);
}

GuiHyp_Link::GuiHyp_Link(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"id", &id);
  BindAttribute(u"color", &color);
  BindAttribute(u"line", &underline);
  BindAttribute(u"underline", &underline);
}

GuiHyp_Checkbox::GuiHyp_Checkbox(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"check", &check);
  BindAttribute(u"id", &id);
}

GuiHyp_Superlink::GuiHyp_Superlink(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"type", &type);
  BindAttribute(u"data", &data);
  BindAttribute(u"bg", &bg);
  BindAttribute(u"copyable", &copyable);
  BindAttribute(u"offset", &offset);
}

GuiHyp_Emoticon::GuiHyp_Emoticon(std::u16string name) : GuiHypWindowElement(std::move(name)) { BindAttribute(u"id", &id); }
