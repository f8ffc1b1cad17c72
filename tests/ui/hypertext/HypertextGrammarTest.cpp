/*
 * Feeds markup texts to the two hypertext servers and compares what comes out. The standard server
 * splits a text into runs and tags and, when a document is set, drives it through the parser
 * registered for a tag's name. The tags server builds an output string instead and copies a tag it
 * has no parser for. RecordingDocument turns document calls into strings, so expected results are
 * plain lists. Further tests cover the server pool, registering and replacing parsers, defaults
 * between tags, one server reused for texts of different length, and long, broken or random input.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/hypertext/GuiHypElements.h"
#include "ui/hypertext/GuiHypertextServers.h"

namespace {

using Strings = std::vector<std::string>;

// Builds "<x|name1=value1|...|name16=value16>", one attribute more than a tag is split into.
std::string SixteenAttributes() {
  std::string s = "<x";
  for (int i = 1; i <= 16; ++i) s += "|name" + std::to_string(i) + "=value" + std::to_string(i);
  return s + ">";
}

// One markup text and the results of reading it three ways. In items, "T:" marks a text run and
// "G:" a tag with its attributes in braces; calls also holds the begin and end around the parse.
struct GrammarCase {
  std::string markup;
  Strings items;     // standard server
  Strings calls;     // standard server into a recording document
  std::string tags;  // tags server output
};

TEST(HypertextGrammar, BothServerKinds) {
  // Fourteen attributes come out separately, but the fifteenth takes the rest of the tag: its
  // value is "value15|name16=value16", with the last bar as plain text.
  std::string sixteen;
  for (int i = 1; i <= 14; ++i) sixteen += (i > 1 ? "," : "") + ("name" + std::to_string(i)) + "=value" + std::to_string(i);
  sixteen += ",name15=value15|name16=value16";
  // A doubled "<" stands for one, and a bar between $ls$ and $gs$ belongs to the value:
  // "text=$ls$a|b=c$gs$" gives "a|b=c". Without the closing $gs$ the marker stays in the value and
  // the bar separates again. A part without "=" is dropped, a tag cut off by the end of the text
  // still counts, and a "<" directly before a bar opens no tag: the run goes on without that
  // bracket.
  const std::vector<GrammarCase> cases = {
      {"a<<b", {"T:a<b"}, {"begin", "text:a<b", "end"}, "a<<b"},
      {"<br>", {"G:br"}, {"begin", "end"}, "<br>"},
      {"x<", {"T:x", "G:"}, {"begin", "text:x", "end"}, "x<"},
      {"<style|value=<<x<>>", {"G:style{value=<x>}"}, {"begin", "push:<x>", "end"}, "<style|value=<<x<>>"},
      {"<a<b>c>", {"G:a<b>c"}, {"begin", "end"}, "<a<b>c>"},
      {"<p|align=center|x>", {"G:p{align=center}"}, {"begin", "end"}, "<p|align=center|x>"},
      {"<p|x|align=center>", {"G:p{align=center}"}, {"begin", "end"}, "<p|x|align=center>"},
      {"<superlink|text=$ls$a|b=c$gs$|type=1>", {"G:superlink{text=a|b=c,type=1}"}, {"begin", "end"},
       "<superlink|text=$ls$a|b=c$gs$|type=1>"},
      {"<superlink|text=$ls$a|b=c>", {"G:superlink{text=$ls$a,b=c}"}, {"begin", "end"}, "<superlink|text=$ls$a|b=c>"},
      {"<a|v=$ls$x$gs$>tail", {"G:a{v=x}", "T:tail"}, {"begin", "text:tail", "end"}, "<a|v=$ls$x$gs$>tail"},
      {SixteenAttributes(), {"G:x{" + sixteen + "}"}, {"begin", "end"}, SixteenAttributes()},
      {"<BR>x", {"G:BR", "T:x"}, {"begin", "text:x", "end"}, "<BR>x"},
      {"<nosuchtag|x=1>", {"G:nosuchtag{x=1}"}, {"begin", "end"}, "<nosuchtag|x=1>"},
      {"ab<style|value=a", {"T:ab", "G:style{value=a}"}, {"begin", "text:ab", "push:a", "end"}, "ab<style|value=a"},
      {"a>b<|c", {"T:a>b|c"}, {"begin", "text:a>b|c", "end"}, "a>b<|c"},
      {"<style|value=红>中文</style>", {"G:style{value=红}", "T:中文", "G:/style"},
       {"begin", "push:红", "text:中文", "pop", "end"}, "<style|value=红>中文</style>"},
      {"a\nb", {"T:a\nb"}, {"begin", "text:a b", "end"}, "a b"},
      {"<=x|=y|k==v>", {"G:=x{=y,k==v}"}, {"begin", "end"}, "<=x|=y|k==v>"},
      {"<t|k=$ls$>", {"G:t{k=$ls$}"}, {"begin", "end"}, "<t|k=$ls$>"},
      {"<t|k=$ls$$gs$|n=1>", {"G:t{k=,n=1}"}, {"begin", "end"}, "<t|k=$ls$$gs$|n=1>"},
      {"<|x>", {"T:|x>"}, {"begin", "text:|x>", "end"}, "<|x>"},
  };
  for (const GrammarCase& c : cases) {
    SCOPED_TRACE(c.markup);
    // A new server and document for each case keep the items and calls of one case out of the
    // next.
    GuiZQParserServer standard;
    RecordingDocument doc;
    standard.SetDocument(&doc);
    standard.Parse(W(c.markup));
    EXPECT_EQ(DescribeItems(standard), c.items);
    EXPECT_EQ(doc.calls, c.calls);

    // With no parser added, the markup comes back as written, doubled brackets included. The one
    // exception is the line break in "a\nb", which turns into a space.
    GuiTagsServerHandle tags;
    tags.Parse(W(c.markup));
    EXPECT_EQ(N(tags.GetOutput()), c.tags);
  }
}

// Source ranges are half open and count characters of the markup, while the buffer length counts
// what is left after unescaping. The tag fills 2 to 10, brackets included, but buffers 6
// characters; the run "c<<d" fills 10 to 14, yet buffers 3 because "<<" shrinks to one.
TEST(HypertextGrammar, ItemSourceRangesAndBuffers) {
  GuiZQParserServer server;
  server.Parse(u"ab<br|x=1>c<<d");
  ASSERT_EQ(server.GetItemCount(), 3u);
  const GuiParserItem& tag = server.GetItem(1);
  EXPECT_EQ(tag.kind, GUI_ITEM_TAG);
  EXPECT_EQ(tag.sourceStart, 2);
  EXPECT_EQ(tag.sourceEnd, 10);
  EXPECT_EQ(tag.bufferLength, 6);  // "br|x=1"
  const GuiParserItem& run = server.GetItem(2);
  EXPECT_EQ(run.sourceStart, 10);
  EXPECT_EQ(run.sourceEnd, 14);
  EXPECT_EQ(run.bufferLength, 3);  // "c<d"
}

// The check compares numbers of brackets and not their order, so "><" passes. A doubled "<" is an
// escape that opens nothing, which leaves the ">" of "<<>" without a partner.
TEST(HypertextGrammar, CheckTagBrackets) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"a<<b", true}, {u"<a>", true}, {u"><", true}, {u"a>b", false}, {u"<a", false},
      {u"", true},     {u"<", false},  {u"<>", true}, {u"<<>", false}, {u"<\u4e85>", true}, {u"<<\u4e85>", false},
  };
  for (const auto& [text, balanced] : cases) {
    EXPECT_EQ(GuiCheckTagBrackets(text), balanced) << N(text);
    // The narrow form on the same text in code page 936 (U+4E85 ends in the byte of "|").
    EXPECT_EQ(GuiCheckTagBrackets(std::string_view(N(text))), balanced) << N(text);
  }
}

// A released server is handed out again before a new one, while a server still in use is not
// shared: after a is released the next call returns a, and the call after that must not return b.
TEST(HypertextServers, PoolHandsOutFreeServers) {
  GuiServerSupplier supplier;
  GuiZQParserServer* a = supplier.AcquireServer();
  GuiZQParserServer* b = supplier.AcquireServer();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  supplier.ReleaseServer(a);
  supplier.ReleaseServer(nullptr);
  EXPECT_EQ(supplier.AcquireServer(), a);
  EXPECT_NE(supplier.AcquireServer(), b);
  EXPECT_NE(GuiServerSupplier::Instance(), nullptr);
  EXPECT_EQ(GuiServerSupplier::Instance(), GuiServerSupplier::Instance());
  // The Instance() calls above left a process-wide supplier behind; destroying it here keeps it
  // from reaching other tests.
  GuiServerSupplier::DestroyInstance();
}

TEST(HypertextServers, StandardServerKnowsTheFortyFourNames) {
  GuiZQParserServer server;
  const char16_t* names[] = {u"Text", u"img", u"image", u"br", u"rl", u"anchor", u"/anchor", u"style", u"/style",
                             u"spacing", u"ani", u"animation", u"blockquote", u"/blockquote", u"p", u"/p",
                             u"superlink", u"slink", u"button", u"container", u"goods", u"link", u"linespace",
                             u"mood", u"emotion", u"textquote", u"/textquote", u"textquotesize", u"chkbox",
                             u"checkbox", u"fixwidth", u"background", u"margin", u"blank", u"tab", u"layer",
                             u"/layer", u"import", u"template", u"object", u"doa", u"/doa", u"fl", u"/fl"};
  // Ties the list to the number in the test's name, so adding or removing a name has to be done in
  // both.
  static_assert(std::size(names) == 44);
  for (const char16_t* name : names) {
    IHypertextParser* p = server.FindParser(name);
    ASSERT_NE(p, nullptr) << N(name);
    EXPECT_EQ(p->GetName(), name);
  }
  // Names are matched by exact case, so "br" is found above but "BR" is not.
  EXPECT_EQ(server.FindParser(u"Default"), nullptr);
  EXPECT_EQ(server.FindParser(u"BR"), nullptr);
}

// Records the value of its "v" attribute.
class ProbeParser : public GuiHypertextParserBase {
public:
  explicit ProbeParser(std::u16string name, std::string tag) : GuiHypertextParserBase(std::move(name)), m_tag(std::move(tag)) {
    // The base gets the address of value, so a parse writes the attribute straight into this
    // object for Apply to read.
    BindAttribute(u"v", &value);
  }
  // The tag prefix shows in the output which of several probes with the same name was run.
  void Apply(IHypertextDocument* document) override { document->AppendString(W(m_tag + ":" + N(value.Get()))); }
  GuiParseStringProperty value;

private:
  std::string m_tag;
};

TEST(HypertextServers, AddKeepsFirstReplaceTakesNew) {
  // The probes live on the stack and are declared before the server, so they outlive the server
  // that points to them.
  ProbeParser first(u"q", "first"), second(u"q", "second");
  GuiTagsParserServer server;
  server.AddParser(&first, false);
  server.AddParser(&second, false);
  EXPECT_EQ(server.FindParser(u"q"), &first);
  server.Parse(u"<q|v=1>");
  EXPECT_EQ(N(server.GetOutput()), "first:1");
  server.ReplaceParser(&second);
  server.ReplaceParser(nullptr);
  EXPECT_EQ(server.FindParser(u"q"), &second);
  server.Parse(u"<q|v=2>");
  EXPECT_EQ(N(server.GetOutput()), "second:2");
  EXPECT_EQ(server.RemoveParser(&first), 1u);  // whatever parser holds the name
  // The name is free after the first removal, so the count of removed parsers drops to zero.
  EXPECT_EQ(server.RemoveParser(&first), 0u);
  server.Parse(u"<q|v=3>");
  // With no parser left for "q" the tag is copied through as written.
  EXPECT_EQ(N(server.GetOutput()), "<q|v=3>");

  // Replacing an owned parser deletes it; the handle replaces too.
  GuiTagsServerHandle handle;
  ProbeParser text(u"Text", "run");
  handle.AddParser(&text);
  handle.Parse(u"a<<");
  // A text run goes to the parser named "Text". It carries no "v" attribute, so the probe prints
  // its prefix with an empty value.
  EXPECT_EQ(N(handle.GetOutput()), "run:");
  // text is declared after handle and would be destroyed first, so the handle lets go of its
  // server while the probe still exists.
  handle.Destroy();
  EXPECT_TRUE(handle.GetOutput().empty());
  // Has no expectation: a parse after Destroy just has to return.
  handle.Parse(u"x");
}

// An empty text skips the begin and end calls: the standard server clears its document and with it
// the current style, while the tags server keeps its earlier output.
TEST(HypertextServers, EmptyTextOnlyClearsTheDocument) {
  GuiZQParserServer server;
  RecordingDocument doc;
  server.SetDocument(&doc);
  server.Parse(u"<style|value=A>x");
  doc.calls.clear();
  server.Parse(u"");
  EXPECT_EQ(doc.calls, Strings{"clear"});
  EXPECT_TRUE(doc.GetCurrentStyle().empty());

  GuiTagsParserServer tags;
  tags.Parse(u"kept");
  tags.Parse(u"");
  EXPECT_EQ(N(tags.GetOutput()), "kept");

  GuiZQParserServer noDocument;
  // Items are built even when no document is set to receive them.
  noDocument.Parse(u"a<br>");
  EXPECT_EQ(noDocument.GetItemCount(), 2u);
}

TEST(HypertextServers, ResetRestoresDefaultsBetweenTags) {
  GuiZQParserServer server;
  RecordingDocument doc;
  server.SetDocument(&doc);
  server.Parse(u"<style|value=A><style><style|value=B|value=C>");
  // The bare second tag pushes an empty style and not the "A" of the tag before it. When a name is
  // repeated within one tag, the last value wins.
  EXPECT_EQ(doc.calls, (Strings{"begin", "push:A", "push:", "push:C", "end"}));
  // The server keeps its parser objects between parses, so the fields can be read after Parse
  // returns. They still hold the last tag's values, which means the reset happens before a tag is
  // read and not after it.
  auto* superlink = static_cast<GuiHyp_Superlink*>(server.FindParser(u"superlink"));
  server.Parse(u"<superlink|tips=T|text=X|copyable=0|offset=1,2>");
  EXPECT_EQ(N(superlink->Window().tip.Get()), "T");
  EXPECT_EQ(N(superlink->Window().text.Get()), "X");
  EXPECT_FALSE(superlink->copyable.Get());
  EXPECT_EQ(superlink->offset.Get().y, 2.0f);
  // The bare tag must undo each value set above; copyable goes back from 0 to its default of true.
  server.Parse(u"<superlink>");
  EXPECT_TRUE(superlink->Window().tip.IsEmpty());
  EXPECT_TRUE(superlink->copyable.Get());
  EXPECT_TRUE(superlink->Window().enable.Get());
}

TEST(HypertextServers, ManyItemsGrowTheItemBuffer) {
  std::u16string text;
  for (int i = 0; i < 500; ++i) text += u"w<br>";
  GuiZQParserServer server;
  RecordingDocument doc;
  server.SetDocument(&doc);
  server.Parse(text);
  EXPECT_EQ(server.GetItemCount(), 1000u);
  // 500 text calls plus begin and end; "<br>" leaves no entry in the recording document.
  EXPECT_EQ(doc.calls.size(), 502u);
  server.Parse(u"x");
  EXPECT_EQ(server.GetItemCount(), 1u);
}

TEST(HypertextServers, AShorterParseReadsNothingOfTheLongerBefore) {
  GuiZQParserServer server;
  std::u16string longer = u"<style|value=Long|size=12>";
  for (int i = 0; i < 40; ++i) longer += u"many words<br|n=" + std::u16string(1, char16_t(u'0' + i % 10)) + u">";
  server.Parse(longer + u"the last run of the longer text");
  // One style tag, 40 pairs of run and "<br>", and the last run: 1 + 80 + 1 = 82.
  ASSERT_EQ(server.GetItemCount(), 82u);
  server.Parse(u"<br|x=1>yz");
  ASSERT_EQ(server.GetItemCount(), 2u);
  const GuiParserItem& tag = server.GetItem(0);
  // The text is read up to its terminator, so characters left over from the longer parse would
  // show up here if the new text were not ended properly.
  EXPECT_EQ(std::u16string(tag.text), u"br");
  ASSERT_EQ(tag.attributeCount, 1u);
  EXPECT_EQ(std::u16string(tag.attributes[0].name), u"x");
  EXPECT_EQ(std::u16string(tag.attributes[0].value), u"1");
  EXPECT_EQ(std::u16string(server.GetItem(1).text), u"yz");  // ends where this text ends
  // The longer parse's items past the count read as empty.
  for (uint32_t i = 2; i < 82; ++i) {
    EXPECT_EQ(server.GetItem(i).text, nullptr) << i;
    EXPECT_EQ(server.GetItem(i).kind, 0) << i;
    EXPECT_EQ(server.GetItem(i).attributeCount, 0u) << i;
  }
}

TEST(HypertextBadInput, LongAndBrokenTextsStayInsideTheirBuffers) {
  // Covers an unclosed tag, endless bars, an unclosed $ls$ quote, long runs of either bracket, and
  // NULs. The last entry passes its length of 11 because the literal would otherwise end at its
  // first NUL.
  const std::vector<std::u16string> texts = {
      u"<a" + std::u16string(100000, u'x'),
      u"<" + std::u16string(100000, u'|'),
      u"<t|k=$ls$" + std::u16string(100000, u'$'),
      std::u16string(100000, u'<'),
      std::u16string(100000, u'>'),
      std::u16string(u"a\0<b|c=\0d>\0", 11),
  };
  for (const std::u16string& text : texts) {
    GuiTagsServerHandle tags;
    tags.Parse(text);
    GuiZQParserServer standard;
    RecordingDocument doc;
    standard.SetDocument(&doc);
    standard.Parse(text);
    EXPECT_EQ(doc.calls.front(), "begin");
  }
  GuiTagsServerHandle tags;
  tags.Parse(std::u16string(u"a\0<b|c=\0d>\0", 11));
  // The NULs in the two runs become spaces, while the one inside the tag is kept.
  EXPECT_EQ(tags.GetOutput(), std::u16string(u"a <b|c=\0d> ", 11));
}

// The tags server copies every text without control characters unchanged; the standard server
// and the separator get through the same texts.
TEST(HypertextBadInput, SeededSweepThroughBothServers) {
  // Mostly characters with a meaning in the grammar, so that short texts often form odd tags. The
  // line break is the one control character among them.
  const char16_t alphabet[] = u"<>|=$lsg a\x4E2D\n/";
  // The fixed seed gives the same 3000 texts on each run, so a failing text can be reproduced.
  std::mt19937 random(46);
  // Both servers and the document are reused for all rounds, so state left over from one text
  // could spoil the next and be noticed.
  GuiZQParserServer standard;
  RecordingDocument doc;
  standard.SetDocument(&doc);
  GuiTagsParserServer tags;
  for (int round = 0; round < 3000; ++round) {
    std::u16string text(random() % 64, u' ');
    // The size less one leaves out the literal's terminating NUL.
    for (char16_t& c : text) c = alphabet[random() % (std::size(alphabet) - 1)];
    standard.Parse(text);
    // Items cover the text in order; each stays inside the text (an empty text keeps the last
    // parse's items).
    int32_t previousEnd = 0;
    for (uint32_t i = 0; !text.empty() && i < standard.GetItemCount(); ++i) {
      const GuiParserItem& item = standard.GetItem(i);
      EXPECT_LE(previousEnd, item.sourceStart) << N(text);
      EXPECT_LE(item.sourceStart, item.sourceEnd) << N(text);
      EXPECT_LE(item.attributeCount, GUI_MAX_ATTRIBUTES);
      previousEnd = item.sourceEnd;
    }
    EXPECT_LE(previousEnd, static_cast<int32_t>(text.size()));
    tags.Parse(text);
    // Runs turn control characters into spaces while tags keep them, so only texts without
    // them come back unchanged.
    if (!text.empty() && text.find(u'\n') == std::u16string::npos) {
      EXPECT_EQ(tags.GetOutput(), text) << N(text);
    }
    (void)GuiCheckTagBrackets(text);
  }
}

}  // namespace
