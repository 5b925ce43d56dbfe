// CQuillDocument: one document handle, its DOM document and its parser.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace quill {

namespace xml = XERCES_CPP_NAMESPACE;

// Releases a Xerces object through its release() call.
struct XmlRelease {
  template <typename T>
  void operator()(T *object) const {
    object->release();
  }
};

// Collects the parser's or serializer's errors; any error or fatal error
// fails the operation and stops it.
class ErrorCollector : public xml::DOMErrorHandler {
 public:
  bool handleError(const xml::DOMError &error) override;
  void Reset() { failed_ = false; }
  [[nodiscard]] bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

class CQuillDocument {
 public:
  CQuillDocument() = default;
  virtual ~CQuillDocument();
  CQuillDocument(const CQuillDocument &) = delete;
  CQuillDocument &operator=(const CQuillDocument &) = delete;

  // A handle holding a new document with one root element; null on failure.
  [[nodiscard]] static CQuillDocument *CreateWrite(const XMLCh *qualifiedName, const XMLCh *namespaceUri,
                                                   const XMLCh *systemId);

  [[nodiscard]] xml::DOMDocument *Document() const { return document_; }

  // Each load replaces the current document; after a failure there is none.
  [[nodiscard]] bool LoadFile(const std::string &path);
  [[nodiscard]] bool LoadBuffer(const void *bytes, size_t byteCount, const XMLCh *encoding);

  // Serialises the document into a file (replaced as a whole, never left
  // half-written) or into memory.
  [[nodiscard]] bool WriteFile(const std::string &path, bool pretty) const;
  [[nodiscard]] bool WriteUtf8(std::string &out) const;
  [[nodiscard]] bool WriteUtf16(std::u16string &out) const;

 private:
  void DiscardDocument();
  [[nodiscard]] bool PrepareParser();
  [[nodiscard]] bool Parse(xml::DOMLSInput *input);
  [[nodiscard]] bool Serialise(xml::XMLFormatTarget &target, const XMLCh *encoding, bool pretty) const;

  xml::DOMDocument *document_ = nullptr;  // owned by parser_ when loaded, else by this
  std::unique_ptr<xml::DOMLSParser, XmlRelease> parser_;
  std::unique_ptr<xml::SecurityManager> security_;
  ErrorCollector parseErrors_;
};

// The number of elements from the node up to the document, the node included
// when it is one.
[[nodiscard]] int ElementDepth(const xml::DOMNode *node);
// The most elements on one path down from the node, the node included when
// it is one; walked without recursion.
[[nodiscard]] int ElementHeight(const xml::DOMNode *node);

// The DOM implementation for the feature "Core", or null.
[[nodiscard]] xml::DOMImplementation *CoreImplementation();

// True while the XML library is initialised (between QuillInit and QuillCleanup).
[[nodiscard]] bool XmlReady();
void SetXmlReady(bool ready);

}  // namespace quill
