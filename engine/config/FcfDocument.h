// Configuration documents: a tree of typed, named nodes carrying (kind, key, value) attributes,
// read from the binary form (".fcb") or the text form (".fcf"). Every text of the tree lives in
// the document's stores and stays valid until the document is destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GeFile;

class FcfAttribute {
public:
  FcfAttribute(const char* kind, const char* key, const char* value) : m_kind(kind), m_key(key), m_value(value) {}

  const char* GetKind() const { return m_kind; }
  const char* GetKey() const { return m_key; }
  const char* GetValue() const { return m_value; }

  // Empty value gives def; otherwise true exactly for "true", "True" or "1".
  bool ToBool(bool def) const;
  // "%d"; def when no number can be read.
  int32_t ToInt(int32_t def) const;
  // "%f"; 0 when no number can be read.
  float ToFloat() const;

private:
  const char* m_kind;
  const char* m_key;
  const char* m_value;
};

class FcfNode {
public:
  FcfNode(const char* type, const char* name) : m_type(type), m_name(name) {}
  FcfNode(const FcfNode&) = delete;
  FcfNode& operator=(const FcfNode&) = delete;
  // Frees the subtree without recursion, so any depth is safe.
  ~FcfNode();

  const char* GetType() const { return m_type; }
  const char* GetName() const { return m_name; }

  size_t GetAttributeCount() const { return m_attributes.size(); }
  const FcfAttribute* GetAttributeAt(size_t index) const;
  size_t GetChildCount() const { return m_children.size(); }
  FcfNode* GetChildAt(size_t index) const;
  const std::vector<FcfAttribute>& GetAttributes() const { return m_attributes; }
  const std::vector<std::unique_ptr<FcfNode>>& GetChildren() const { return m_children; }

  // First attribute whose key matches (ASCII letters case-insensitive); children are not searched.
  const FcfAttribute* FindChild(const char* key) const;
  std::string GetText(const char* key, const char* def) const;
  int32_t GetInt(const char* key, int32_t def) const;

  void AppendAttribute(const char* kind, const char* key, const char* value) { m_attributes.emplace_back(kind, key, value); }
  void AppendChild(std::unique_ptr<FcfNode> child) { m_children.push_back(std::move(child)); }

private:
  const char* m_type;
  const char* m_name;
  std::vector<FcfAttribute> m_attributes;
  std::vector<std::unique_ptr<FcfNode>> m_children;
};

class FcfDocument {
public:
  static constexpr const char* kRootType = "__FCF_DOCUMENT__";
  static constexpr const char* kRootName = "__FCF_ROOT_NODE__";

  FcfDocument();
  FcfDocument(const FcfDocument&) = delete;
  FcfDocument& operator=(const FcfDocument&) = delete;
  ~FcfDocument();

  // Loads name.fcb, else name.fcf, through the file system. An empty name gives an empty
  // document; null when neither form loads.
  static std::unique_ptr<FcfDocument> Load(const char* name);
  // name with its extension replaced ('/' becomes '\'; a dot inside a folder name is kept).
  static std::string ReplaceExtension(const char* name, const char* extension);

  // Parse one form from an open file; true on success.
  bool LoadText(GeFile* file);
  bool LoadBinary(GeFile* file);
  // The same parsers over bytes in memory.
  bool ParseText(const char* data, size_t size);
  bool ParseBinary(const uint8_t* data, size_t size);

  FcfNode* GetRoot() { return &m_root; }
  const FcfNode* GetRoot() const { return &m_root; }

  size_t GetAttributeCount() const { return m_root.GetAttributeCount(); }
  const FcfAttribute* GetAttributeAt(size_t index) const { return m_root.GetAttributeAt(index); }
  size_t GetChildCount() const { return m_root.GetChildCount(); }
  FcfNode* GetChildAt(size_t index) const { return m_root.GetChildAt(index); }

  std::string GetText(const char* key, const char* def) const;
  bool GetBool(const char* key, bool def) const;
  int32_t GetInt(const char* key, int32_t def) const;
  // The attribute's float (0 when unreadable), or def when the key is missing.
  float GetFloat(const char* key, float def) const;

private:
  FcfNode m_root;
  // Earlier stores stay alive: texts read before a later parse still point into them.
  std::vector<std::unique_ptr<char[]>> m_textStores;
  std::vector<std::unique_ptr<char[]>> m_binaryStores;
};
