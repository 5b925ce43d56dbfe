// Loading, creating and serialising the document of one handle.
#include "QuillDocument.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/parsers/DOMLSParserImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "TextBuffer.h"
#include "platform/folders.h"
#include "quill/quill.h"

namespace quill {
namespace {

std::atomic<int> gXmlInitCount{0};

// Entity expansions allowed in one document before the load is refused, so
// that nested internal entities cannot blow up into gigabytes of text.
constexpr XMLSize_t kEntityExpansionLimit = 1000;
// Characters one internal entity may stand for. With the expansion limit it
// bounds the text a small file can expand into: without it one entity of
// 300 KB referenced 999 times needs gigabytes.
constexpr XMLSize_t kEntityTextLimit = 16 * 1024;

// Answers every request for an outside resource (external DTD subset,
// external entity, schema) with "not available": a document is read from
// its own bytes only.
class NoOutsideResources : public xml::DOMLSResourceResolver {
 public:
  xml::DOMLSInput *resolveResource(const XMLCh *, const XMLCh *, const XMLCh *, const XMLCh *,
                                   const XMLCh *) override {
    return nullptr;
  }
};

NoOutsideResources gNoOutsideResources;

// Thrown from inside the parse at an internal entity longer than
// kEntityTextLimit, before any reference to it is expanded.
struct EntityTooLong {};

// Thrown from inside the parse when an element nests too deep: it leaves the
// library's scanner at once, before it reads (and walks its element stack)
// any further.
struct NestedTooDeep {};

// Thrown from inside the parse at an element of more than
// QUILL_MAX_ATTRIBUTES attributes, before the tree is given any of them.
struct TooManyAttributes {};

// The load-and-save parser counting element levels as they open and close,
// and the attributes of each element as it opens.
class DepthLimitedParser : public xml::DOMLSParserImpl {
 public:
  DepthLimitedParser() : DOMLSParserImpl(nullptr, xml::XMLPlatformUtils::fgMemoryManager, nullptr) {}

  void startDocument() override {
    depth_ = 0;
    DOMLSParserImpl::startDocument();
  }
  void startElement(const xml::XMLElementDecl &decl, const unsigned int urlId, const XMLCh *const prefix,
                    const xml::RefVectorOf<xml::XMLAttr> &attributes, const XMLSize_t attributeCount,
                    const bool isEmpty, const bool isRoot) override {
    if (++depth_ > QUILL_MAX_DEPTH) throw NestedTooDeep{};
    if (attributeCount > QUILL_MAX_ATTRIBUTES) throw TooManyAttributes{};
    // An empty element is closed from in here, through endElement.
    DOMLSParserImpl::startElement(decl, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
  }
  void endElement(const xml::XMLElementDecl &decl, const unsigned int urlId, const bool isRoot,
                  const XMLCh *const prefix) override {
    --depth_;
    DOMLSParserImpl::endElement(decl, urlId, isRoot, prefix);
  }
  void entityDecl(const xml::DTDEntityDecl &decl, const bool isPEDecl, const bool isIgnored) override {
    if (decl.getValueLen() > kEntityTextLimit) throw EntityTooLong{};
    DOMLSParserImpl::entityDecl(decl, isPEDecl, isIgnored);
  }

 private:
  int depth_ = 0;
};

}  // namespace

bool XmlReady() {
  return gXmlInitCount.load() > 0;
}

void SetXmlReady(bool ready) {
  if (ready) {
    ++gXmlInitCount;
  } else if (gXmlInitCount.load() > 0) {
    --gXmlInitCount;
  }
}

int ElementDepth(const xml::DOMNode *node) {
  int depth = 0;
  for (; node; node = node->getParentNode())
    if (node->getNodeType() == xml::DOMNode::ELEMENT_NODE) ++depth;
  return depth;
}

int ElementHeight(const xml::DOMNode *top) {
  int height = 0, level = 0;
  const xml::DOMNode *node = top;
  while (node) {
    if (node->getNodeType() == xml::DOMNode::ELEMENT_NODE) height = std::max(height, ++level);
    if (const xml::DOMNode *child = node->getFirstChild()) {
      node = child;
      continue;
    }
    // Leave the node, then its ancestors, until one has a next sibling.
    for (;;) {
      if (node->getNodeType() == xml::DOMNode::ELEMENT_NODE) --level;
      if (node == top) return height;
      if (const xml::DOMNode *next = node->getNextSibling()) {
        node = next;
        break;
      }
      node = node->getParentNode();
    }
  }
  return height;
}

// The serializer writes a document type's system identifier between double
// quotes whatever quotes the loaded file had, so one holding a double quote
// would come out as a declaration no parser reads back.
bool WritableSystemId(const XMLCh *systemId) {
  return !systemId || xml::XMLString::indexOf(systemId, u'"') < 0;
}

// A document is written only when it would read back: it has its root
// element (removing the root leaves none, and a file without one does not
// load) and a document type the serializer can write.
bool Writable(const xml::DOMDocument *document) {
  if (!document || !document->getDocumentElement()) return false;
  const xml::DOMDocumentType *type = document->getDoctype();
  return !type || WritableSystemId(type->getSystemId());
}

xml::DOMImplementation *CoreImplementation() {
  static const XMLCh kCore[] = u"Core";
  return xml::DOMImplementationRegistry::getDOMImplementation(kCore);
}

bool ErrorCollector::handleError(const xml::DOMError &error) {
  if (error.getSeverity() == xml::DOMError::DOM_SEVERITY_WARNING) return true;
  failed_ = true;
  return false;
}

CQuillDocument::~CQuillDocument() {
  if (parser_) {
    document_ = nullptr;  // released with the parser's document pool
  } else if (document_) {
    document_->release();
  }
}

void CQuillDocument::DiscardDocument() {
  if (parser_) {
    parser_->resetDocumentPool();
  } else if (document_) {
    document_->release();
  }
  document_ = nullptr;
}

CQuillDocument *CQuillDocument::CreateWrite(const XMLCh *qualifiedName, const XMLCh *namespaceUri,
                                            const XMLCh *systemId) {
  if (!XmlReady() || !qualifiedName || !WritableSystemId(systemId)) return nullptr;
  // A namespace URI is written without a check of its characters (see QuillAddNodeW).
  if (namespaceUri && !XmlCarries(namespaceUri)) return nullptr;
  auto handle = std::make_unique<CQuillDocument>();
  try {
    xml::DOMImplementation *impl = CoreImplementation();
    if (!impl) return nullptr;
    handle->document_ = impl->createDocument();
    if (systemId) {
      xml::DOMDocumentType *type = impl->createDocumentType(qualifiedName, nullptr, systemId);
      handle->document_->appendChild(type);
    }
    xml::DOMElement *root = handle->document_->createElementNS(namespaceUri, qualifiedName);
    handle->document_->appendChild(root);
  } catch (...) {
    return nullptr;
  }
  return handle.release();
}

bool CQuillDocument::PrepareParser() {
  if (parser_) {
    DiscardDocument();
    return true;
  }
  DiscardDocument();
  if (!CoreImplementation()) return false;
  // The synchronous load-and-save parser the implementation makes (no schema
  // type, the library's memory manager, no grammar pool), counting levels.
  parser_.reset(new (xml::XMLPlatformUtils::fgMemoryManager) DepthLimitedParser());
  security_ = std::make_unique<xml::SecurityManager>();
  security_->setEntityExpansionLimit(kEntityExpansionLimit);
  xml::DOMConfiguration *config = parser_->getDomConfig();
  config->setParameter(xml::XMLUni::fgDOMNamespaces, true);
  // Nothing outside the document's own bytes is ever read: no external DTD
  // subset, no external entity, no schema named by the document.
  config->setParameter(xml::XMLUni::fgXercesLoadExternalDTD, false);
  config->setParameter(xml::XMLUni::fgXercesDisableDefaultEntityResolution, true);
  config->setParameter(xml::XMLUni::fgXercesLoadSchema, false);
  config->setParameter(xml::XMLUni::fgXercesSchema, false);
  config->setParameter(xml::XMLUni::fgDOMResourceResolver,
                       static_cast<xml::DOMLSResourceResolver *>(&gNoOutsideResources));
  config->setParameter(xml::XMLUni::fgXercesSecurityManager, security_.get());
  config->setParameter(xml::XMLUni::fgDOMErrorHandler, static_cast<xml::DOMErrorHandler *>(&parseErrors_));
  return true;
}

bool CQuillDocument::Parse(xml::DOMLSInput *input) {
  parseErrors_.Reset();
  try {
    xml::DOMDocument *parsed = parser_->parse(input);
    if (parsed && !parseErrors_.Failed() && parsed->getDocumentElement()) {
      document_ = parsed;
      return true;
    }
  } catch (...) {
  }
  DiscardDocument();
  return false;
}

bool CQuillDocument::LoadBuffer(const void *bytes, size_t byteCount, const XMLCh *encoding) {
  if (!XmlReady()) return false;
  try {
    if (!PrepareParser()) return false;
    if (!bytes && byteCount > 0) return false;
    static const XMLByte kEmpty[1] = {0};
    auto *source = new xml::MemBufInputSource(bytes ? static_cast<const XMLByte *>(bytes) : kEmpty, byteCount,
                                              "XMLBuffer", false);
    if (encoding) source->setEncoding(encoding);
    xml::Wrapper4InputSource input(source);  // adopts source
    return Parse(&input);
  } catch (...) {
    DiscardDocument();
    return false;
  }
}

bool CQuillDocument::LoadFile(const std::string &path) {
  if (!XmlReady()) return false;
  try {
    if (!PrepareParser()) return false;
    std::string bytes;
    if (!kx::ReadRegularFile(path, QUILL_MAX_FILE_BYTES, bytes)) return false;
    auto *source = new xml::MemBufInputSource(reinterpret_cast<const XMLByte *>(bytes.data()), bytes.size(),
                                              path.c_str(), false);
    xml::Wrapper4InputSource input(source);
    return Parse(&input);
  } catch (...) {
    DiscardDocument();
    return false;
  }
}

bool CQuillDocument::Serialise(xml::XMLFormatTarget &target, const XMLCh *encoding, bool pretty) const {
  if (!Writable(document_)) return false;
  xml::DOMImplementation *impl = CoreImplementation();
  if (!impl) return false;
  std::unique_ptr<xml::DOMLSSerializer, XmlRelease> serializer(impl->createLSSerializer());
  std::unique_ptr<xml::DOMLSOutput, XmlRelease> output(impl->createLSOutput());
  ErrorCollector errors;
  xml::DOMConfiguration *config = serializer->getDomConfig();
  config->setParameter(xml::XMLUni::fgDOMErrorHandler, static_cast<xml::DOMErrorHandler *>(&errors));
  if (pretty) config->setParameter(xml::XMLUni::fgDOMWRTFormatPrettyPrint, true);
  output->setByteStream(&target);
  if (encoding) output->setEncoding(encoding);
  return serializer->write(document_, output.get()) && !errors.Failed();
}

bool CQuillDocument::WriteFile(const std::string &path, bool pretty) const {
  if (!document_ || path.empty()) return false;
  try {
    xml::MemBufFormatTarget target;
    if (!Serialise(target, nullptr, pretty)) return false;
    // Written beside the target and renamed over it: a failed write never
    // leaves a truncated document behind.
    std::string_view bytes(reinterpret_cast<const char *>(target.getRawBuffer()), target.getLen());
    // An existing file keeps its permission bits when it is replaced.
    return kx::WriteFileAtomic(path, bytes, kx::ReplacedFileMode(path));
  } catch (...) {
    return false;
  }
}

bool CQuillDocument::WriteUtf8(std::string &out) const {
  try {
    xml::MemBufFormatTarget target;
    if (!Serialise(target, u"UTF-8", false)) return false;
    out.assign(reinterpret_cast<const char *>(target.getRawBuffer()), target.getLen());
    return true;
  } catch (...) {
    return false;
  }
}

bool CQuillDocument::WriteUtf16(std::u16string &out) const {
  if (!Writable(document_)) return false;
  try {
    xml::DOMImplementation *impl = CoreImplementation();
    if (!impl) return false;
    std::unique_ptr<xml::DOMLSSerializer, XmlRelease> serializer(impl->createLSSerializer());
    ErrorCollector errors;
    serializer->getDomConfig()->setParameter(xml::XMLUni::fgDOMErrorHandler,
                                             static_cast<xml::DOMErrorHandler *>(&errors));
    XMLCh *text = serializer->writeToString(document_);
    if (!text) return false;
    out = text;
    xml::XMLString::release(&text);
    return !errors.Failed();
  } catch (...) {
    return false;
  }
}

}  // namespace quill
