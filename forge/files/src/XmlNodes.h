// Small helpers of the document file: Quill's handle functions, loaded at
// the first read, readers over them that take values of any length, and a
// writer of the document being saved that remembers the first failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XmlOut.h"
#include "quill/quill.h"

namespace forge::xmlnodes {

// The Quill functions the document file calls. Quill and the XML parser
// under it are loaded with the first document read, not when the program
// starts: saving, the export and the import roads never need them.
// clang-format off
#define KX_FORGE_QUILL_CALLS(X)                                                                    \
  X(QuillInit) X(QuillCreateDocument) X(QuillReleaseDocument) X(QuillLoadFromBufA)                 \
  X(QuillLoadFromFileA) X(QuillGetRootNode) X(QuillGetFirstChild) X(QuillGetNextSibling)           \
  X(QuillGetNodeType) X(QuillGetNodeNameA) X(QuillGetNodeTextContentA)                             \
  X(QuillGetNodeAttributeValueNameA)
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

// An element of the document being written.
using OutNode = xmlout::Element *;

// Adds elements and attributes, turning every failure into a false result
// that the caller passes on. Values end at their first NUL, as the C
// strings of the earlier road through Quill did.
class Writer {
 public:
  explicit Writer(xmlout::Document &doc) : doc_(doc) {}
  OutNode Element(OutNode parent, const char *name, const std::string *text = nullptr);
  void Text(OutNode element, const std::string &text);
  void Attr(OutNode element, const char *name, const std::string &value);
  void Attr(OutNode element, const char *name, const char *value) {
    Attr(element, name, std::string(value != nullptr ? value : ""));
  }
  void Signed(OutNode element, const char *name, int64_t value);
  void Unsigned(OutNode element, const char *name, uint32_t value) { Signed(element, name, value); }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  xmlout::Document &doc_;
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
