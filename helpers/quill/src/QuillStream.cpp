// Streaming a document through the XML library's event parser, with the
// safeguards of a document load.
#include "quill/QuillStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/text.h"
#include "quill/quill.h"

namespace quill {
namespace {

namespace xml = XERCES_CPP_NAMESPACE;

// Entity expansions allowed in one document, as for a document load.
constexpr XMLSize_t kEntityExpansionLimit = 1000;
// Characters one internal entity may stand for, as for a document load.
constexpr XMLSize_t kEntityTextLimit = 16 * 1024;

// The bytes of an open file, read as the parser asks for them. A read error
// ends the stream and is remembered, so that a document cut short by it is
// refused even where what was read happens to be complete.
class FileStream : public xml::BinInputStream {
 public:
  FileStream(int fd, bool *failed) : fd_(fd), failed_(failed) {}
  XMLFilePos curPos() const override { return position_; }
  XMLSize_t readBytes(XMLByte *toFill, XMLSize_t maxToRead) override {
    for (;;) {
      ssize_t n = read(fd_, toFill, maxToRead);
      if (n >= 0) {
        position_ += static_cast<XMLFilePos>(n);
        return static_cast<XMLSize_t>(n);
      }
      if (errno != EINTR) {
        *failed_ = true;
        return 0;
      }
    }
  }
  const XMLCh *getContentType() const override { return nullptr; }

 private:
  int fd_;
  bool *failed_;
  XMLFilePos position_ = 0;
};

class FileSource : public xml::InputSource {
 public:
  FileSource(int fd, bool *failed) : fd_(fd), failed_(failed) {}
  xml::BinInputStream *makeStream() const override { return new FileStream(fd_, failed_); }

 private:
  int fd_;
  bool *failed_;
};

class Attributes : public CQuillStreamAttributes {
 public:
  explicit Attributes(const xml::Attributes &attributes) : attributes_(attributes) {}
  bool Get(std::u16string_view name, std::string *value) const override {
    const std::u16string key(name);
    const XMLCh *found = attributes_.getValue(key.c_str());
    if (!found) return false;
    *value = kx::Utf16ToUtf8(found);
    return true;
  }

 private:
  const xml::Attributes &attributes_;
};

// Thrown from inside the parse at an internal entity longer than
// kEntityTextLimit, before any reference to it is expanded.
struct EntityTooLong {};

// Thrown from inside the parse at an element nested too deep: it leaves the
// library's scanner at once, before it reads any further.
struct NestedTooDeep {};

// Hands the parser's events to the reader; any error or fatal error ends
// the parse and fails it (warnings do not), and so does an element deeper
// than QUILL_MAX_DEPTH levels, before the reader hears of it.
class Events : public xml::DefaultHandler {
 public:
  explicit Events(CQuillStreamReader &reader) : reader_(reader) {}
  [[nodiscard]] bool Failed() const { return failed_; }
  [[nodiscard]] bool TooDeep() const { return tooDeep_; }

  void startElement(const XMLCh *const, const XMLCh *const, const XMLCh *const qname,
                    const xml::Attributes &attributes) override {
    if (++depth_ > QUILL_MAX_DEPTH) {
      failed_ = tooDeep_ = true;
      throw NestedTooDeep{};
    }
    name_ = kx::Utf16ToUtf8(qname);
    reader_.StartElement(name_, Attributes(attributes));
  }
  void endElement(const XMLCh *const, const XMLCh *const, const XMLCh *const) override {
    --depth_;
    reader_.EndElement();
  }
  void characters(const XMLCh *const chars, const XMLSize_t length) override {
    text_ = kx::Utf16ToUtf8(std::u16string_view(chars, length));
    reader_.Text(text_);
  }
  void ignorableWhitespace(const XMLCh *const chars, const XMLSize_t length) override {
    text_ = kx::Utf16ToUtf8(std::u16string_view(chars, length));
    reader_.IgnorableWhitespace(text_);
  }
  void processingInstruction(const XMLCh *const target, const XMLCh *const data) override {
    reader_.ProcessingInstruction(kx::Utf16ToUtf8(target), data ? kx::Utf16ToUtf8(data) : std::string());
  }
  void internalEntityDecl(const XMLCh *const, const XMLCh *const value) override {
    if (value && xml::XMLString::stringLen(value) > kEntityTextLimit) {
      failed_ = true;
      throw EntityTooLong{};
    }
  }
  void startEntity(const XMLCh *const name) override { reader_.StartEntity(kx::Utf16ToUtf8(name)); }
  void endEntity(const XMLCh *const) override { reader_.EndEntity(); }
  void error(const xml::SAXParseException &e) override {
    failed_ = true;
    throw e;
  }
  void fatalError(const xml::SAXParseException &e) override {
    failed_ = true;
    throw e;
  }
  // Nothing outside the document is read: every external entity, the
  // external DTD subset included, resolves to nothing.
  xml::InputSource *resolveEntity(const XMLCh *const, const XMLCh *const) override { return nullptr; }

 private:
  CQuillStreamReader &reader_;
  bool failed_ = false;
  bool tooDeep_ = false;
  int depth_ = 0;
  std::string name_, text_;
};

// A document load refuses an XML declaration of any version but "1.0" and
// "1.1", where the event parser would read "1.x" as "1.0"; this handler,
// told of the declaration alongside the reader, refuses it as well.
class Declaration : public xml::XMLDocumentHandler {
 public:
  [[nodiscard]] bool Refused() const { return refused_; }
  void XMLDecl(const XMLCh *const version, const XMLCh *const, const XMLCh *const,
               const XMLCh *const) override {
    refused_ = version && !xml::XMLString::equals(version, xml::XMLUni::fgVersion1_0) &&
               !xml::XMLString::equals(version, xml::XMLUni::fgVersion1_1);
  }
  void docCharacters(const XMLCh *const, const XMLSize_t, const bool) override {}
  void docComment(const XMLCh *const) override {}
  void docPI(const XMLCh *const, const XMLCh *const) override {}
  void endDocument() override {}
  void endElement(const xml::XMLElementDecl &, const unsigned int, const bool, const XMLCh *const) override {}
  void endEntityReference(const xml::XMLEntityDecl &) override {}
  void ignorableWhitespace(const XMLCh *const, const XMLSize_t, const bool) override {}
  void resetDocument() override {}
  void startDocument() override {}
  void startElement(const xml::XMLElementDecl &, const unsigned int, const XMLCh *const,
                    const xml::RefVectorOf<xml::XMLAttr> &, const XMLSize_t, const bool,
                    const bool) override {}
  void startEntityReference(const xml::XMLEntityDecl &) override {}

 private:
  bool refused_ = false;
};

bool Stream(const xml::InputSource &source, CQuillStreamReader &reader, std::string *error) {
  Events events(reader);
  try {
    std::unique_ptr<xml::SAX2XMLReader> parser(xml::XMLReaderFactory::createXMLReader());
    xml::SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    Declaration declaration;
    parser->setFeature(xml::XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(xml::XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(xml::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xml::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    parser->setFeature(xml::XMLUni::fgXercesLoadSchema, false);
    parser->setFeature(xml::XMLUni::fgXercesSchema, false);
    parser->setProperty(xml::XMLUni::fgXercesSecurityManager, &security);
    parser->setEntityResolver(&events);
    parser->setContentHandler(&events);
    parser->setLexicalHandler(&events);
    parser->setDeclarationHandler(&events);
    parser->setErrorHandler(&events);
    parser->installAdvDocHandler(&declaration);
    parser->parse(source);
    return !events.Failed() && !declaration.Refused();
  } catch (...) {
    if (events.TooDeep() && error) *error = QuillStreamTooDeepText();
    return false;
  }
}

bool XmlInitialised() {
  return xml::XMLPlatformUtils::fgMemoryManager != nullptr;
}

}  // namespace

std::string QuillStreamTooDeepText() {
  return "its elements nest deeper than " + std::to_string(QUILL_MAX_DEPTH) + " levels";
}

bool QuillStreamFile(const std::string &path, CQuillStreamReader &reader, std::string *error) {
  if (!XmlInitialised()) return false;
  // Opened without blocking, so that a FIFO never holds the caller; only a
  // regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const std::unique_ptr<const int, void (*)(const int *)> closer(&fd, [](const int *f) { close(*f); });
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bool readFailed = false;
  try {
    FileSource source(fd, &readFailed);
    return Stream(source, reader, error) && !readFailed;
  } catch (...) {
    return false;
  }
}

bool QuillStreamBuffer(std::string_view bytes, CQuillStreamReader &reader, std::string *error) {
  if (!XmlInitialised()) return false;
  static const XMLByte kEmpty[1] = {0};
  try {
    xml::MemBufInputSource source(bytes.empty() ? kEmpty : reinterpret_cast<const XMLByte *>(bytes.data()),
                                  bytes.size(), "XMLBuffer", false);
    return Stream(source, reader, error);
  } catch (...) {
    return false;
  }
}

}  // namespace quill
