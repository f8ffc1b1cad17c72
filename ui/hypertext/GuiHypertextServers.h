// The two kinds of server: the standard server that parses into a caller's document, and the
// tags server that is its own document and rewrites mark-up into mark-up.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/util/TSingleton.h"
#include "ui/hypertext/GuiHypertextParser.h"

// Passes every tag it receives through as written, brackets and escapes included.
class GuiHypDefaultTagsParser : public GuiHypertextParserBase {
public:
  GuiHypDefaultTagsParser() : GuiHypertextParserBase(u"Default") {}
  void ParseItem(const GuiParserItem&) override {}
  bool WantsSourceText() const override { return true; }
  void SetSourceText(const std::u16string& source) override { m_source = source; }
  void Clear() override { m_source.clear(); }
  void Apply(IHypertextDocument* document) override { document->AppendString(m_source); }

private:
  std::u16string m_source;
};

// Keeps escapes; text runs and unclaimed tags are copied into the output.
class GuiTagsParserServer : public GuiHypertextParserServer, public GuiDummyHypertextDocument {
public:
  GuiTagsParserServer();

  IHypertextDocument* GetDocument() override { return this; }
  void SetDocument(IHypertextDocument*) override {}
  void BeginDocument() override { m_output.clear(); }
  void AppendText(const char16_t* text, int32_t length) override {
    if (text) m_output.append(text);
  }
  void AppendString(const std::u16string& text) override { m_output.append(text); }

  // Registers the parser (not owned) in place of the one under its name.
  void ReplaceParser(IHypertextParser* parser);
  const std::u16string& GetOutput() const { return m_output; }

private:
  std::u16string m_output;
};

// Resolves escapes; knows the 44 standard tag names; drops any other tag.
class GuiZQParserServer : public GuiHypertextParserServer {
public:
  GuiZQParserServer();
  IHypertextDocument* GetDocument() override { return m_document; }
  void SetDocument(IHypertextDocument* document) override { m_document = document; }
  void RegisterDefaultTags();

private:
  IHypertextDocument* m_document = nullptr;
};

// Pool of standard servers: a holder sets its own document before parsing.
class GuiServerSupplier : public TSingleton<GuiServerSupplier> {
public:
  GuiServerSupplier() = default;
  ~GuiServerSupplier() override;
  GuiZQParserServer* AcquireServer();
  void ReleaseServer(GuiZQParserServer* server);

private:
  struct Entry {
    GuiZQParserServer* server;
    uint8_t inUse;
  };
  std::vector<Entry> m_pool;
};

// One tags server for one conversion.
class GuiTagsServerHandle {
public:
  GuiTagsServerHandle() { Create(); }
  ~GuiTagsServerHandle() { Destroy(); }
  GuiTagsServerHandle(const GuiTagsServerHandle&) = delete;
  GuiTagsServerHandle& operator=(const GuiTagsServerHandle&) = delete;

  void Create();
  void Destroy();
  // Replaces the parser registered under the parser's name; the caller keeps it alive.
  void AddParser(IHypertextParser* parser);
  void Parse(std::u16string_view text);
  const std::u16string& GetOutput() const;
  GuiTagsParserServer* GetServer() const { return m_server; }

private:
  GuiTagsParserServer* m_server = nullptr;
};
