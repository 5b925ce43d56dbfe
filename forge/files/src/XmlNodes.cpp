// Quill helpers of the document file.
#include "XmlNodes.h"

#include <cstdlib>

#include "XmlOut.h"
#include "platform/library.h"

namespace forge::xmlnodes {

namespace {

// A stand-in that fails, for each function of a library that is missing.
template <class F>
struct Failing;
// Matches a plain function pointer type, so Call gets the very signature of the function it
// replaces and can be stored in the same field of QuillCalls.
template <class R, class... A>
struct Failing<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

struct LoadedQuill {
  QuillCalls calls;
  bool ready = false;
};

// The static local runs the loading once, at the first call, even with several threads. A failure
// is kept too: later calls do not try the library again.
const LoadedQuill &Load() {
  static const LoadedQuill loaded = [] {
    LoadedQuill l;
    // Never unloaded: documents may be read and written until the end.
    HMODULE library = kx::LoadLibraryAbsolute("libquill.so");
    bool found = library != nullptr;
// One miss clears found, so the names after it are not looked up and the && below skips QuillInit,
// whose pointer may be null.
#define KX_FORGE_QUILL_RESOLVE(name)                                                                    \
  l.calls.name = found ? reinterpret_cast<decltype(&::name)>(GetProcAddress(library, #name)) : nullptr; \
  found = found && l.calls.name != nullptr;
    KX_FORGE_QUILL_CALLS(KX_FORGE_QUILL_RESOLVE)
#undef KX_FORGE_QUILL_RESOLVE
    l.ready = found && l.calls.QuillInit() != 0;
    // Overwrites the pointers that did resolve as well, so callers see either the whole library or
    // none of it and need no null check before a call.
    if (!l.ready) {
#define KX_FORGE_QUILL_FAIL(name) l.calls.name = &Failing<decltype(&::name)>::Call;
      KX_FORGE_QUILL_CALLS(KX_FORGE_QUILL_FAIL)
#undef KX_FORGE_QUILL_FAIL
    }
    return l;
  }();
  return loaded;
}

}  // namespace

const QuillCalls &Quill() {
  return Load().calls;
}

bool EnsureQuill() {
  return Load().ready;
}

// After a failure this returns null and the other calls do nothing, so a caller may go on with the
// null node and check Ok() once at the end.
OutNode Writer::Element(OutNode parent, const char *name, const std::string *text) {
  if (!ok_) return nullptr;
  OutNode node = doc_.AddElement(parent, name);
  if (node == nullptr) ok_ = false;
  if (node != nullptr && text != nullptr) Text(node, *text);
  return node;
}

void Writer::Text(OutNode element, const std::string &text) {
  if (ok_ && !doc_.SetText(element, text.c_str())) ok_ = false;
}

void Writer::Attr(OutNode element, const char *name, const std::string &value) {
  if (ok_ && !doc_.SetAttribute(element, name, value.c_str())) ok_ = false;
}

void Writer::Signed(OutNode element, const char *name, int64_t value) {
  // The 64-bit parameter lets Unsigned pass its whole range: 4294967295 is written as such, not as
  // -1.
  Attr(element, name, std::to_string(value));
}

namespace {

// Reads a value of any length: a first try with a small buffer, then one of
// the size Quill asked for. false when the value is not there at all.
template <class Get>
bool ReadWhole(Get get, std::string *out) {
  std::string buffer(256, '\0');
  int capacity = static_cast<int>(buffer.size());
  if (!get(buffer.data(), &capacity)) {
    // A failed call that leaves capacity at 256 or less means no value. A larger capacity is the
    // size needed, and the second try uses it.
    if (capacity <= static_cast<int>(buffer.size())) return false;
    buffer.assign(static_cast<size_t>(capacity), '\0');
    if (!get(buffer.data(), &capacity)) return false;
  }
  // Cuts the zero padding: a value of 5 characters leaves 5 of the 256 bytes.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  *out = std::move(buffer);
  return true;
}

}  // namespace

std::string ElementName(HQUILLDOC doc, HQUILLNODE node) {
  if (Quill().QuillGetNodeType(doc, node) != QUILL_ELEMENT_NODE) return {};
  std::string name;
  // The result may be ignored: on failure name stays empty and equals no element name searched
  // for.
  ReadWhole([&](char *b, int *c) { return Quill().QuillGetNodeNameA(doc, node, b, c); }, &name);
  return name;
}

std::vector<HQUILLNODE> Elements(HQUILLDOC doc, HQUILLNODE node) {
  std::vector<HQUILLNODE> children;
  for (HQUILLNODE child = Quill().QuillGetFirstChild(doc, node); child != nullptr;
       child = Quill().QuillGetNextSibling(doc, child))
    if (Quill().QuillGetNodeType(doc, child) == QUILL_ELEMENT_NODE) children.push_back(child);
  return children;
}

HQUILLNODE FindElement(HQUILLDOC doc, HQUILLNODE node, const char *name) {
  for (HQUILLNODE child : Elements(doc, node))
    if (ElementName(doc, child) == name) return child;
  return nullptr;
}

bool Attr(HQUILLDOC doc, HQUILLNODE element, const char *name, std::string *value) {
  if (!ReadWhole(
          [&](char *b, int *c) { return Quill().QuillGetNodeAttributeValueNameA(doc, element, name, b, c); },
          value))
    return false;
  *value = xmlout::RestoreBytes(*value);
  return true;
}

// A missing attribute leaves *value as the caller set it, so ReadLoaded keeps indent 0.
// "4294967295" and "-1" both give -1.
bool Int(HQUILLDOC doc, HQUILLNODE element, const char *name, int *value) {
  std::string text;
  if (!Attr(doc, element, name, &text)) return false;
  // Unsigned values above INT32_MAX are the two's complement of negatives.
  *value = static_cast<int>(static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10)));
  return true;
}

bool Text(HQUILLDOC doc, HQUILLNODE element, std::string *text) {
  if (!ReadWhole([&](char *b, int *c) { return Quill().QuillGetNodeTextContentA(doc, element, b, c); }, text))
    return false;
  *text = xmlout::RestoreBytes(*text);
  return true;
}

}  // namespace forge::xmlnodes
