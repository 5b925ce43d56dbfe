// The document file's elements, attributes and texts as they are written,
// and their XML text made without the XML library: a save then never waits
// for that library (and the parser's own libraries) to load. The text is
// the XML library's own serialisation byte for byte, pretty-printed for
// files and on one line for memory, so a document saved by this road and
// one saved through the library are the same file.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forge::xmlout {

// Module texts may hold bytes no XML text can carry: control characters
// (a form feed between pages of a description), bytes of another encoding
// than UTF-8 (a vendor's Latin-1 name) and the two non-characters. Each such
// byte is written as the private-use character U+E000 plus the byte, and a
// private-use character of that range that the text itself holds is written
// as its own three bytes so; reading turns every one of them back into its
// byte. The text then reads back byte for byte as it was.
std::string KeepBytes(std::string_view text);
std::string RestoreBytes(std::string_view text);

// One element: its attributes, then an optional text and its element
// children, in the order they were added.
class Element {
 private:
  friend class Document;
  friend class Printer;
  std::string name_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  bool hasText_ = false;
  std::string text_;
  std::vector<Element *> children_;
};

class Document {
 public:
  explicit Document(std::string_view rootName);
  Document(const Document &) = delete;
  Document &operator=(const Document &) = delete;

  // The document element; null when its name is none an element can carry.
  Element *Root() const { return root_; }
  // A new last child of parent; null when the name is none an element can
  // carry or the parent is null.
  Element *AddElement(Element *parent, std::string_view name);
  // Sets an attribute; setting a name again replaces its value in place.
  // false for a null element or a name no attribute can carry.
  bool SetAttribute(Element *element, std::string_view name, std::string_view value);
  // Replaces the element's children with one text, which may be empty (the
  // element is then written with an end tag). false for a null element.
  bool SetText(Element *element, std::string_view text);

  // The whole text: the declaration, then the document element, indented
  // with a blank line around each child of the document element when
  // pretty, all on one line otherwise; texts and attribute values with
  // their bytes kept (KeepBytes). false only for a document without its
  // element.
  bool Write(bool pretty, std::string *out) const;

 private:
  std::deque<Element> elements_;
  Element *root_ = nullptr;
};

}  // namespace forge::xmlout
