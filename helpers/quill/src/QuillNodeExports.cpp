// Editing nodes, reading their texts and working on attributes.
#include <functional>
#include <optional>

#include "Handles.h"
#include "TextBuffer.h"
#include "platform/text.h"

using namespace quill;

namespace {

// A getter's text; nullopt when the getter fails before the buffer rule.
using Fetched = std::optional<std::u16string_view>;
using Fetch = std::function<Fetched(xml::DOMNode *)>;

std::u16string_view OrEmpty(const XMLCh *text) {
  return text ? text : u"";
}

int GetWide(HQUILLDOC doc, HQUILLNODE node, const Fetch &fetch, WCHAR *buffer, int *capacity) {
  if (!DomOf(doc) || !node) return 0;
  try {
    Fetched text = fetch(NodeOf(node));
    return text ? CopyOut(*text, buffer, capacity) : 0;
  } catch (...) {
    return 0;
  }
}

// Narrow getters apply the same rule to the UTF-8 form of the text, counting
// bytes, so that a size they report is always enough for a second call.
int GetNarrow(HQUILLDOC doc, HQUILLNODE node, const Fetch &fetch, char *buffer, int *capacity) {
  ClearNarrow(buffer, capacity);
  if (!DomOf(doc) || !node) return 0;
  try {
    Fetched text = fetch(NodeOf(node));
    return text ? CopyOut(kx::Utf16ToUtf8(*text), buffer, capacity) : 0;
  } catch (...) {
    return 0;
  }
}

Fetched NodeName(xml::DOMNode *node) {
  return OrEmpty(node->getNodeName());
}
Fetched LocalName(xml::DOMNode *node) {
  return OrEmpty(node->getLocalName());
}
Fetched Prefix(xml::DOMNode *node) {
  return OrEmpty(node->getPrefix());
}
Fetched TextContent(xml::DOMNode *node) {
  return OrEmpty(node->getTextContent());
}
Fetched NamespaceUri(xml::DOMNode *node) {
  return OrEmpty(node->getNamespaceURI());
}

// The attribute at an index of an element's attribute map, or null.
xml::DOMNode *AttributeAt(xml::DOMNode *node, int index) {
  xml::DOMElement *element = ElementOf(node);
  if (!element || index < 0) return nullptr;
  xml::DOMNamedNodeMap *attributes = element->getAttributes();
  if (!attributes || static_cast<XMLSize_t>(index) >= attributes->getLength()) return nullptr;
  return attributes->item(static_cast<XMLSize_t>(index));
}

// The attribute of that name of an element, or null (also for a null or empty name).
xml::DOMAttr *AttributeNamed(xml::DOMNode *node, const WCHAR *name) {
  xml::DOMElement *element = ElementOf(node);
  if (!element || !name || !*name) return nullptr;
  return element->getAttributeNode(name);
}

Fetch AttributeName(int index) {
  return [index](xml::DOMNode *node) -> Fetched {
    xml::DOMNode *attribute = AttributeAt(node, index);
    if (!attribute) return std::nullopt;
    return OrEmpty(attribute->getNodeName());
  };
}

Fetch AttributeValueAt(int index) {
  return [index](xml::DOMNode *node) -> Fetched {
    xml::DOMNode *attribute = AttributeAt(node, index);
    if (!attribute) return std::nullopt;
    return OrEmpty(attribute->getNodeValue());
  };
}

Fetch AttributeValueNamed(const WCHAR *name) {
  return [name](xml::DOMNode *node) -> Fetched {
    xml::DOMAttr *attribute = AttributeNamed(node, name);
    if (!attribute) return std::nullopt;
    return OrEmpty(attribute->getValue());
  };
}

// A comment may hold no "--" and may not end in "-" in well-formed XML: a
// blank goes between two hyphens and after a last one. Comments title the
// sections of the files, and a title made from a user's name ("core--edge")
// is still written rather than the file cut short.
std::u16string WritableComment(std::u16string_view text) {
  std::u16string writable;
  writable.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'-' && !writable.empty() && writable.back() == u'-') writable.push_back(u' ');
    writable.push_back(c);
  }
  if (!writable.empty() && writable.back() == u'-') writable.push_back(u' ');
  return writable;
}

// True when a CDATA section can hold the text and be read back: it has no
// "]]>" (which would end the section) and only characters XML carries (the
// serializer writes a section's characters as they are, never as references).
bool CdataCanHold(std::u16string_view text) {
  return text.find(u"]]>") == std::u16string_view::npos && XmlCarries(text);
}

}  // namespace

// ---- editing ---------------------------------------------------------------

KX_EXPORT HQUILLNODE QuillAddNodeW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR name, WORD type, LPCWSTR text,
                                   LPCWSTR namespaceUri) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom || !name) return nullptr;
  xml::DOMNode *to = OrRoot(dom, parent);
  if (!to || type != xml::DOMNode::ELEMENT_NODE || ElementDepth(to) >= QUILL_MAX_DEPTH) return nullptr;
  // The serializer writes a namespace URI without checking its characters: a
  // control character would make a file that does not load, an unpaired
  // surrogate would make every save of the document hang.
  if (namespaceUri && !XmlCarries(namespaceUri)) return nullptr;
  xml::DOMElement *element = nullptr;
  try {
    element = namespaceUri ? dom->createElementNS(namespaceUri, name) : dom->createElement(name);
  } catch (...) {
    return nullptr;
  }
  try {
    if (text) element->setTextContent(text);
    to->appendChild(element);
  } catch (...) {
    element->release();
    return nullptr;
  }
  return ToHandle(element);
}

KX_EXPORT HQUILLNODE QuillAddNodeA(HQUILLDOC doc, HQUILLNODE parent, const char *name, WORD type,
                                   const char *text, const char *namespaceUri) {
  return QuillAddNodeW(doc, parent, WideArg(name).Get(), type, WideArg(text).Get(),
                       WideArg(namespaceUri).Get());
}

KX_EXPORT HQUILLNODE QuillAddNodeExisting(HQUILLDOC doc, HQUILLNODE parent, HQUILLNODE node, int deep) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom || !node) return nullptr;
  xml::DOMNode *to = OrRoot(dom, parent);
  if (!to) return nullptr;
  const int copied = deep == 1 ? ElementHeight(NodeOf(node)) : ElementOf(NodeOf(node)) ? 1 : 0;
  if (ElementDepth(to) + copied > QUILL_MAX_DEPTH) return nullptr;
  xml::DOMNode *copy = nullptr;
  try {
    copy = dom->importNode(NodeOf(node), deep == 1);
    to->appendChild(copy);
  } catch (...) {
    if (copy) copy->release();
    return nullptr;
  }
  return ToHandle(copy);
}

KX_EXPORT HQUILLNODE QuillAddCommentW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR text) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom || !text) return nullptr;
  xml::DOMNode *to = OrRoot(dom, parent);
  if (!to) return nullptr;
  xml::DOMComment *comment = nullptr;
  try {
    comment = dom->createComment(WritableComment(text).c_str());
    to->appendChild(comment);
  } catch (...) {
    if (comment) comment->release();
    return nullptr;
  }
  return ToHandle(comment);
}

KX_EXPORT HQUILLNODE QuillAddCommentA(HQUILLDOC doc, HQUILLNODE parent, const char *text) {
  return QuillAddCommentW(doc, parent, WideArg(text).Get());
}

KX_EXPORT int QuillRemoveNode(HQUILLDOC doc, HQUILLNODE node) {
  if (!DomOf(doc) || !node) return 0;
  xml::DOMNode *target = NodeOf(node);
  xml::DOMNode *parent = target->getParentNode();
  if (!parent) return 0;
  try {
    parent->removeChild(target);
    target->release();
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillSetNodeTextContentW(HQUILLDOC doc, HQUILLNODE node, LPCWSTR text) {
  if (!DomOf(doc) || !node) return 0;
  try {
    xml::DOMNode *target = NodeOf(node);
    // A comment's new text is made writable as a new comment's is: a "--" in
    // it would be written into a file that no longer loads.
    if (target->getNodeType() == xml::DOMNode::COMMENT_NODE && text) {
      target->setTextContent(WritableComment(text).c_str());
    } else if (target->getNodeType() == xml::DOMNode::CDATA_SECTION_NODE && text && !CdataCanHold(text)) {
      // Written, such a section would lose its "]]>" or make a file that no
      // longer loads; it keeps its text instead.
      return 0;
    } else {
      target->setTextContent(text);
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillSetNodeTextContentA(HQUILLDOC doc, HQUILLNODE node, const char *text) {
  return QuillSetNodeTextContentW(doc, node, WideArg(text).Get());
}

// ---- getters ---------------------------------------------------------------

KX_EXPORT int QuillGetNodeNameW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity) {
  return GetWide(doc, node, NodeName, buffer, capacity);
}

KX_EXPORT int QuillGetNodeNameA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity) {
  return GetNarrow(doc, node, NodeName, buffer, capacity);
}

// The local name and the prefix each follow the buffer rule on their own;
// the result is 1 only when both fit.
KX_EXPORT int QuillGetLocalNodeNameW(HQUILLDOC doc, HQUILLNODE node, LPWSTR localName, int *localCapacity,
                                     LPWSTR prefix, int *prefixCapacity) {
  int local = GetWide(doc, node, LocalName, localName, localCapacity);
  int pre = GetWide(doc, node, Prefix, prefix, prefixCapacity);
  return local && pre ? 1 : 0;
}

KX_EXPORT int QuillGetLocalNodeNameA(HQUILLDOC doc, HQUILLNODE node, char *localName, int *localCapacity,
                                     char *prefix, int *prefixCapacity) {
  int local = GetNarrow(doc, node, LocalName, localName, localCapacity);
  int pre = GetNarrow(doc, node, Prefix, prefix, prefixCapacity);
  return local && pre ? 1 : 0;
}

KX_EXPORT int QuillGetNodeTextContentW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity) {
  return GetWide(doc, node, TextContent, buffer, capacity);
}

KX_EXPORT int QuillGetNodeTextContentA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity) {
  return GetNarrow(doc, node, TextContent, buffer, capacity);
}

KX_EXPORT int QuillGetNodeNamespaceW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity) {
  return GetWide(doc, node, NamespaceUri, buffer, capacity);
}

KX_EXPORT int QuillGetNodeNamespaceA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity) {
  return GetNarrow(doc, node, NamespaceUri, buffer, capacity);
}

// ---- attributes ------------------------------------------------------------

KX_EXPORT int QuillGetNodeAttributeCount(HQUILLDOC doc, HQUILLNODE element) {
  if (!DomOf(doc)) return -1;
  xml::DOMElement *target = ElementOf(NodeOf(element));
  if (!target) return -1;
  xml::DOMNamedNodeMap *attributes = target->getAttributes();
  return attributes ? static_cast<int>(attributes->getLength()) : 0;
}

KX_EXPORT int QuillAddNodeAttributeW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPCWSTR value) {
  xml::DOMDocument *dom = DomOf(doc);
  if (!dom || !name || !*name) return 0;
  xml::DOMElement *target = ElementOf(OrRoot(dom, element));
  if (!target) return 0;
  try {
    xml::DOMNamedNodeMap *attributes = target->getAttributes();
    if (attributes && attributes->getLength() >= QUILL_MAX_ATTRIBUTES && !target->hasAttribute(name))
      return 0;
    target->setAttribute(name, value ? value : u"");
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillAddNodeAttributeA(HQUILLDOC doc, HQUILLNODE element, const char *name, const char *value) {
  return QuillAddNodeAttributeW(doc, element, WideArg(name).Get(), WideArg(value).Get());
}

KX_EXPORT int QuillRemoveAttributeIndex(HQUILLDOC doc, HQUILLNODE element, int index) {
  if (!DomOf(doc)) return 0;
  try {
    xml::DOMNode *attribute = AttributeAt(NodeOf(element), index);
    if (!attribute) return 0;
    ElementOf(NodeOf(element))->removeAttribute(attribute->getNodeName());
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillRemoveAttributeNameW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name) {
  if (!DomOf(doc) || !name || !*name) return 0;
  xml::DOMElement *target = ElementOf(NodeOf(element));
  if (!target) return 0;
  try {
    target->removeAttribute(name);
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillRemoveAttributeNameA(HQUILLDOC doc, HQUILLNODE element, const char *name) {
  return QuillRemoveAttributeNameW(doc, element, WideArg(name).Get());
}

KX_EXPORT int QuillGetNodeAttributeNameW(HQUILLDOC doc, HQUILLNODE element, int index, LPWSTR buffer,
                                         int *capacity) {
  return GetWide(doc, element, AttributeName(index), buffer, capacity);
}

KX_EXPORT int QuillGetNodeAttributeNameA(HQUILLDOC doc, HQUILLNODE element, int index, char *buffer,
                                         int *capacity) {
  return GetNarrow(doc, element, AttributeName(index), buffer, capacity);
}

KX_EXPORT int QuillGetNodeAttributeValueIndexW(HQUILLDOC doc, HQUILLNODE element, int index, LPWSTR buffer,
                                               int *capacity) {
  return GetWide(doc, element, AttributeValueAt(index), buffer, capacity);
}

KX_EXPORT int QuillGetNodeAttributeValueIndexA(HQUILLDOC doc, HQUILLNODE element, int index, char *buffer,
                                               int *capacity) {
  return GetNarrow(doc, element, AttributeValueAt(index), buffer, capacity);
}

KX_EXPORT int QuillGetNodeAttributeValueNameW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPWSTR buffer,
                                              int *capacity) {
  return GetWide(doc, element, AttributeValueNamed(name), buffer, capacity);
}

KX_EXPORT int QuillGetNodeAttributeValueNameA(HQUILLDOC doc, HQUILLNODE element, const char *name,
                                              char *buffer, int *capacity) {
  WideArg wide(name);
  return GetNarrow(doc, element, AttributeValueNamed(wide.Get()), buffer, capacity);
}

KX_EXPORT int QuillSetNodeAttributeValueW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPCWSTR value) {
  if (!DomOf(doc)) return 0;
  try {
    xml::DOMAttr *attribute = AttributeNamed(NodeOf(element), name);
    if (!attribute) return 0;
    attribute->setValue(value ? value : u"");
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_EXPORT int QuillSetNodeAttributeValueA(HQUILLDOC doc, HQUILLNODE element, const char *name,
                                          const char *value) {
  return QuillSetNodeAttributeValueW(doc, element, WideArg(name).Get(), WideArg(value).Get());
}
