// UTF-8 forms of the XML layer's readers and writers for the agent profile
// code, which keeps its texts narrow.
#pragma once

#include <string>

#include "platform/text.h"
#include "snmpvalues/XmlAccess.h"

namespace xmln {

// Most helpers widen their narrow arguments with W, call the UTF-16 XML function of the same
// purpose and, where text comes back, narrow it with N, so the callers hold UTF-8 only. Nothing is
// kept between calls: the document and node handles pass straight through. Find alone hands its
// narrow name on unconverted.
inline std::u16string W(const std::string &s) {
  return kx::Utf8ToUtf16(s);
}
inline std::string N(const std::u16string &s) {
  return kx::Utf16ToUtf8(s);
}

inline HQUILLNODE Add(HQUILLDOC doc, HQUILLNODE parent, const char *name, const std::string &text = {}) {
  return XmlAddNode(doc, parent, W(name), W(text));
}
inline HQUILLNODE AddInt(HQUILLDOC doc, HQUILLNODE parent, const char *name, int64_t value) {
  return XmlAddNodeInt64(doc, parent, W(name), value);
}
inline HQUILLNODE AddBool(HQUILLDOC doc, HQUILLNODE parent, const char *name, bool value) {
  return XmlAddNodeBool(doc, parent, W(name), value);
}
inline HQUILLNODE Comment(HQUILLDOC doc, HQUILLNODE parent, const std::string &text) {
  return XmlAddComment(doc, parent, W(text));
}
inline bool Attr(HQUILLDOC doc, HQUILLNODE element, const char *name, const std::string &value) {
  return XmlAddAttributeString(doc, element, W(name), W(value));
}
// A null parent gives null, so lookups can be chained without a test between them: in Find(doc,
// Find(doc, root, "a"), "b") a missing "a" makes the whole expression null.
inline HQUILLNODE Find(HQUILLDOC doc, HQUILLNODE parent, const char *name) {
  return parent ? QuillFindChildA(doc, parent, name) : nullptr;
}
// def is widened for the call and the result narrowed, so a default that comes back has made the
// round trip through UTF-16.
inline std::string Child(HQUILLDOC doc, HQUILLNODE parent, const char *name, const std::string &def = {}) {
  return N(XmlFindChild(doc, parent, W(name), W(def)));
}
inline int64_t ChildInt(HQUILLDOC doc, HQUILLNODE parent, const char *name, int64_t def) {
  return XmlFindChildInt64(doc, parent, W(name), def);
}
inline bool ChildBool(HQUILLDOC doc, HQUILLNODE parent, const char *name, bool def) {
  return XmlFindChildBool(doc, parent, W(name), def);
}
inline std::string Name(HQUILLDOC doc, HQUILLNODE node) {
  return N(XmlGetNodeName(doc, node, u""));
}
inline std::string AttrText(HQUILLDOC doc, HQUILLNODE element, const char *name,
                            const std::string &def = {}) {
  return N(XmlReadAttribute(doc, element, W(name), W(def)));
}

}  // namespace xmln
