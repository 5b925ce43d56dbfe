// Small helpers over Quill's handle functions for the document file: the
// functions themselves, loaded at the first use, a writer that remembers the
// first failure, and readers that take values of any length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quill/quill.h"

namespace forge::xmlnodes {

// The Quill functions the document file calls. Quill and the XML parser
// under it are loaded with the first document read or written, not when the
// program starts: the export and import roads never need them.
// clang-format off
#define KX_FORGE_QUILL_CALLS(X)                                                                    \
  X(QuillInit) X(QuillCreateDocument) X(QuillCreateWriteDocumentA) X(QuillReleaseDocument)         \
  X(QuillLoadFromBufA) X(QuillLoadFromFileA) X(QuillWriteA) X(QuillWriteToStringA)                 \
  X(QuillGetRootNode) X(QuillGetFirstChild) X(QuillGetNextSibling) X(QuillGetNodeType)             \
  X(QuillGetNodeNameA) X(QuillGetNodeTextContentA) X(QuillGetNodeAttributeValueNameA)             \
  X(QuillAddNodeA) X(QuillAddNodeAttributeA) X(QuillSetNodeTextContentA)
// clang-format on

struct QuillCalls {
#define KX_FORGE_QUILL_FIELD(name) decltype(&::name) name;
  KX_FORGE_QUILL_CALLS(KX_FORGE_QUILL_FIELD)
#undef KX_FORGE_QUILL_FIELD
};

// The functions, Quill loaded and started once for the process. When the
// library cannot be loaded or started every function fails (0 or null).
const QuillCalls &Quill();
// Whether Quill is loaded and started.
bool EnsureQuill();

// Adds elements and attributes, turning every failure into a false result
// that the caller passes on.
class Writer {
 public:
  explicit Writer(HQUILLDOC doc) : doc_(doc) {}
  HQUILLNODE Element(HQUILLNODE parent, const char *name, const std::string *text = nullptr);
  void Text(HQUILLNODE element, const std::string &text);
  void Attr(HQUILLNODE element, const char *name, const std::string &value);
  void Attr(HQUILLNODE element, const char *name, const char *value) {
    Attr(element, name, std::string(value != nullptr ? value : ""));
  }
  void Signed(HQUILLNODE element, const char *name, int64_t value);
  void Unsigned(HQUILLNODE element, const char *name, uint32_t value) { Signed(element, name, value); }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  HQUILLDOC doc_;
  bool ok_ = true;
};

// The element's name; empty for nodes that are no elements.
std::string ElementName(HQUILLDOC doc, HQUILLNODE node);
// The element children of node, in document order.
std::vector<HQUILLNODE> Elements(HQUILLDOC doc, HQUILLNODE node);
// The first element child of that name; null when none.
HQUILLNODE FindElement(HQUILLDOC doc, HQUILLNODE node, const char *name);
// The whole value of an attribute; false when the attribute is missing.
bool Attr(HQUILLDOC doc, HQUILLNODE element, const char *name, std::string *value);
// Numbers as a stream extraction reads them (text that is no number gives 0);
// unsigned 32-bit values come back as their signed form.
bool Int(HQUILLDOC doc, HQUILLNODE element, const char *name, int *value);
bool Text(HQUILLDOC doc, HQUILLNODE element, std::string *text);

}  // namespace forge::xmlnodes
