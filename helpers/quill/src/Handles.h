// Conversions between the exported opaque handles and the objects behind them.
#pragma once

#include "QuillDocument.h"
#include "quill/quill.h"

namespace quill {

inline CQuillDocument *HandleOf(HQUILLDOC doc) {
  return reinterpret_cast<CQuillDocument *>(doc);
}
inline HQUILLDOC ToHandle(CQuillDocument *doc) {
  return reinterpret_cast<HQUILLDOC>(doc);
}

// The handle's current document; null for a null handle or one without document.
inline xml::DOMDocument *DomOf(HQUILLDOC doc) {
  return doc ? HandleOf(doc)->Document() : nullptr;
}

inline xml::DOMNode *NodeOf(HQUILLNODE node) {
  return reinterpret_cast<xml::DOMNode *>(node);
}
inline HQUILLNODE ToHandle(xml::DOMNode *node) {
  return reinterpret_cast<HQUILLNODE>(node);
}

// The node itself, or the document's root element when the node is null.
inline xml::DOMNode *OrRoot(xml::DOMDocument *dom, HQUILLNODE node) {
  return node ? NodeOf(node) : dom->getDocumentElement();
}

// The node as an element; null for any other kind of node.
inline xml::DOMElement *ElementOf(xml::DOMNode *node) {
  return node && node->getNodeType() == xml::DOMNode::ELEMENT_NODE ? static_cast<xml::DOMElement *>(node)
                                                                   : nullptr;
}

}  // namespace quill
