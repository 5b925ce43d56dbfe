// Loading, creating and serialising the document of one handle.
#include "QuillDocument.h"

#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <string>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/folders.h"
#include "quill/quill.h"

namespace quill {
namespace {

std::atomic<int> gXmlInitCount{0};

// Entity expansions allowed in one document before the load is refused, so
// that nested internal entities cannot blow up into gigabytes of text.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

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

// An existing file keeps its permission bits when it is replaced.
mode_t ModeFor(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 07777 : 0644;
}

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
  if (!XmlReady() || !qualifiedName) return nullptr;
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
  xml::DOMImplementation *impl = CoreImplementation();
  if (!impl) return false;
  parser_.reset(impl->createLSParser(xml::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr,
                                     xml::XMLPlatformUtils::fgMemoryManager, nullptr));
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
  if (!document_) return false;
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
    return kx::WriteFileAtomic(path, bytes, ModeFor(path));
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
  if (!document_) return false;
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
