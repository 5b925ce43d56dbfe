// Reading an XML document from start to end without building its tree: the
// reader is told of each element, its attributes and its text in document
// order, so that a large document costs the memory of what the reader keeps
// rather than that of the whole tree. The same safeguards as a document load
// apply: nothing outside the document's own bytes is read, and entity
// expansion is bounded. Names and texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quill {

// The attributes of the element being started.
class CQuillStreamAttributes {
 public:
  virtual ~CQuillStreamAttributes() = default;
  // The value of the attribute of that (qualified) name; false when the
  // element has none of that name.
  [[nodiscard]] virtual bool Get(std::u16string_view name, std::string *value) const = 0;
};

class CQuillStreamReader {
 public:
  virtual ~CQuillStreamReader() = default;
  // An element starts; name is its qualified name.
  virtual void StartElement(std::string_view name, const CQuillStreamAttributes &attributes) = 0;
  // The element last started ends.
  virtual void EndElement() = 0;
  // Character data (text, CDATA sections, expanded entities) of the element
  // last started and not yet ended; one text may come in several pieces.
  virtual void Text(std::string_view text) = 0;
  // Whitespace that the document's DTD marks as ignorable (a document tree
  // keeps it as text).
  virtual void IgnorableWhitespace(std::string_view) {}
  // A processing instruction in the content: its target and data.
  virtual void ProcessingInstruction(std::string_view /*target*/, std::string_view /*data*/) {}
  // The replacement text of an entity reference starts and ends (a document
  // tree keeps it below a node of its own, named after the entity).
  virtual void StartEntity(std::string_view /*name*/) {}
  virtual void EndEntity() {}
};

// Reads a regular file. True when the whole document was read and is
// well-formed; on false the reader has seen the document up to the fault.
// Elements nest at most QUILL_MAX_DEPTH levels as in a document load: the
// stream stops at the first deeper one, and error (when given) receives
// QuillStreamTooDeepText(); it is left as it was for any other fault.
// The XML library must be initialised (QuillInit).
[[nodiscard]] bool QuillStreamFile(const std::string &path, CQuillStreamReader &reader,
                                   std::string *error = nullptr);
// The same for a document in memory.
[[nodiscard]] bool QuillStreamBuffer(std::string_view bytes, CQuillStreamReader &reader,
                                     std::string *error = nullptr);

// "its elements nest deeper than 10000 levels", with the limit's number.
[[nodiscard]] std::string QuillStreamTooDeepText();

}  // namespace quill
