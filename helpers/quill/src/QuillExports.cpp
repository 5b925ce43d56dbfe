// Library start-up, document handles, loading, writing and walking the tree.
#include <xercesc/util/PlatformUtils.hpp>

#include "Handles.h"
#include "TextBuffer.h"
#include "platform/text.h"

using namespace quill;

// Turns flat C calls into work on CQuillDocument objects and Xerces nodes, whose pointers are cast
// to opaque handles and back. QuillInit has to succeed before a load or QuillCreateWriteDocument
// can, since both check the start-up count that it raises and QuillCleanup lowers. From there a
// handle is loaded or created, walked or written, and released, which frees its tree; that release
// belongs before the last cleanup, because it still calls into Xerces.
KX_EXPORT int QuillInit(void) {
  try {
    xml::XMLPlatformUtils::Initialize();
  } catch (...) {
    return 0;
  }
  SetXmlReady(true);
  return 1;
}

KX_EXPORT int QuillCleanup(void) {
  // Pairs each Terminate with an earlier successful Initialize: after two inits, the first cleanup
  // leaves the count at 1 and loads still work. A cleanup with no init left to match does nothing
  // and still returns 1.
  if (XmlReady()) {
    SetXmlReady(false);
    xml::XMLPlatformUtils::Terminate();
  }
  return 1;
}

KX_EXPORT HQUILLDOC QuillCreateDocument(void) {
  // Needs no prior QuillInit, as the parser is made at the first load. Until then the handle has
  // no document, and the walking calls return null.
  return ToHandle(new (std::nothrow) CQuillDocument());
}

KX_EXPORT int QuillReleaseDocument(HQUILLDOC doc) {
  delete HandleOf(doc);
  return 1;
}

KX_EXPORT HQUILLDOC QuillCreateWriteDocumentW(LPCWSTR qualifiedName, LPCWSTR namespaceUri, LPCWSTR systemId) {
  return ToHandle(CQuillDocument::CreateWrite(qualifiedName, namespaceUri, systemId));
}

KX_EXPORT HQUILLDOC QuillCreateWriteDocumentA(const char *qualifiedName, const char *namespaceUri,
                                              const char *systemId) {
  // The converted temporaries live until the end of this full expression, so their pointers stay
  // valid throughout the wide call.
  return QuillCreateWriteDocumentW(WideArg(qualifiedName).Get(), WideArg(namespaceUri).Get(),
                                   WideArg(systemId).Get());
}

KX_EXPORT int QuillLoadFromBufA(HQUILLDOC doc, const char *bytes, DWORD byteCount) {
  if (!doc) return 0;
  // With no encoding given, the parser works it out from the byte order mark or the XML
  // declaration.
  return HandleOf(doc)->LoadBuffer(bytes, byteCount, nullptr) ? 1 : 0;
}

KX_EXPORT int QuillLoadFromBufW(HQUILLDOC doc, LPCWSTR text, DWORD unitCount) {
  if (!doc) return 0;
  // The count is in 16-bit units, so 10 units become 20 bytes. Naming UTF-16 overrides the
  // declaration: text that says encoding="UTF-8" is still read as UTF-16.
  return HandleOf(doc)->LoadBuffer(text, size_t{unitCount} * sizeof(WCHAR), u"UTF-16") ? 1 : 0;
}

KX_EXPORT int QuillLoadFromFileA(HQUILLDOC doc, const char *path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->LoadFile(path) ? 1 : 0;
}

KX_EXPORT int QuillLoadFromFileW(HQUILLDOC doc, LPCWSTR path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->LoadFile(kx::WideToUtf8(path)) ? 1 : 0;
}

KX_EXPORT int QuillWriteA(HQUILLDOC doc, const char *path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->WriteFile(path, true) ? 1 : 0;
}

KX_EXPORT int QuillWriteW(HQUILLDOC doc, LPCWSTR path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->WriteFile(kx::WideToUtf8(path), true) ? 1 : 0;
}

KX_EXPORT int QuillWriteNoPrettyA(HQUILLDOC doc, const char *path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->WriteFile(path, false) ? 1 : 0;
}

KX_EXPORT int QuillWriteNoPrettyW(HQUILLDOC doc, LPCWSTR path) {
  if (!doc || !path) return 0;
  return HandleOf(doc)->WriteFile(kx::WideToUtf8(path), false) ? 1 : 0;
}

KX_EXPORT int QuillWriteToStringW(HQUILLDOC doc, LPWSTR buffer, int *capacity) {
  std::u16string text;
  if (!DomOf(doc) || !HandleOf(doc)->WriteUtf16(text)) return 0;
  return CopyOut(text, buffer, capacity);
}

// The narrow form serialises straight to UTF-8, so that the declaration it
// carries names the encoding the text is really in.
KX_EXPORT int QuillWriteToStringA(HQUILLDOC doc, char *buffer, int *capacity) {
  std::string text;
  if (!DomOf(doc) || !HandleOf(doc)->WriteUtf8(text)) {
    ClearNarrow(buffer, capacity);
    return 0;
  }
  return CopyOut(text, buffer, capacity);
}

KX_EXPORT HQUILLNODE QuillGetRootNode(HQUILLDOC doc) {
  xml::DOMDocument *dom = DomOf(doc);
  return dom ? ToHandle(dom->getDocumentElement()) : nullptr;
}

KX_EXPORT HQUILLNODE QuillGetParentNode(HQUILLDOC doc, HQUILLNODE node) {
  if (!DomOf(doc) || !node) return nullptr;
  return ToHandle(NodeOf(node)->getParentNode());
}

KX_EXPORT HQUILLNODE QuillGetPriviousSibling(HQUILLDOC doc, HQUILLNODE node) {
  if (!DomOf(doc) || !node) return nullptr;
  return ToHandle(NodeOf(node)->getPreviousSibling());
}

KX_EXPORT HQUILLNODE QuillGetNextSibling(HQUILLDOC doc, HQUILLNODE node) {
  if (!DomOf(doc) || !node) return nullptr;
  return ToHandle(NodeOf(node)->getNextSibling());
}

KX_EXPORT HQUILLNODE QuillGetFirstChild(HQUILLDOC doc, HQUILLNODE node) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom) return nullptr;
  xml::DOMNode *parent = OrRoot(dom, node);
  // A null node means the root element here, while QuillGetLastChild returns null for it. The root
  // itself is missing once it has been removed.
  return parent ? ToHandle(parent->getFirstChild()) : nullptr;
}

KX_EXPORT HQUILLNODE QuillGetLastChild(HQUILLDOC doc, HQUILLNODE node) {
  if (!DomOf(doc) || !node) return nullptr;
  return ToHandle(NodeOf(node)->getLastChild());
}

KX_EXPORT WORD QuillGetNodeType(HQUILLDOC doc, HQUILLNODE node) {
  // 0 is no DOM node type, so it can only mean failure.
  if (!DomOf(doc) || !node) return 0;
  return static_cast<WORD>(NodeOf(node)->getNodeType());
}

KX_EXPORT HQUILLNODE QuillFindChildW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR name) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom || !name) return nullptr;
  xml::DOMNode *from = OrRoot(dom, parent);
  if (!from) return nullptr;
  for (xml::DOMNode *child = from->getFirstChild(); child; child = child->getNextSibling()) {
    // Compares the full name, prefix included and case-sensitive: "item" does not match <a:item>.
    // Only direct children are tried, and the first match wins.
    if (xml::XMLString::equals(child->getNodeName(), name)) return ToHandle(child);
  }
  return nullptr;
}

KX_EXPORT HQUILLNODE QuillFindChildA(HQUILLDOC doc, HQUILLNODE parent, const char *name) {
  return QuillFindChildW(doc, parent, WideArg(name).Get());
}
