// Atlas's exporters behind the drivers' one interface.
#include "atlaslists/ListExporters.h"

#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"

namespace atlas {

namespace {

// One CSmidb2Xml serves all modules exported through this object. A failed module gives nullopt,
// which keeps it apart from a module that exports to an empty text.
class XmlListExporter : public ListExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &fileName) override {
    std::string text;
    // The exporter expects the file name before the file flag, the reverse of the order in this
    // interface.
    if (!exporter_.ExportModule(source, text, fileName, isFile)) return std::nullopt;
    return text;
  }

 private:
  CSmidb2Xml exporter_;
};

// Works like the XML exporter, with the schema writer in its place.
class XsdListExporter : public ListExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &fileName) override {
    std::string text;
    if (!exporter_.ExportModule(source, text, fileName, isFile)) return std::nullopt;
    return text;
  }

 private:
  CSmidb2Schema exporter_;
};

class TxtListExporter : public ListExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &fileName) override {
    std::string text;
    if (!exporter_.ExportModule(source, text, fileName, isFile)) return std::nullopt;
    return text;
  }
  // The text exporter lives as long as this object, so what it gathers during a run has to be
  // cleared by this call.
  void ClearExportState() override { exporter_.ClearExportState(); }

 private:
  CSmidb2Txt exporter_;
};

class MosyListExporter : public ListExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &) override {
    std::string text;
    // This exporter takes no file name, so the one from the interface is left unnamed and unused.
    if (!exporter_.ExportModule(source, text, isFile)) return std::nullopt;
    return text;
  }

 private:
  CSmidb2Mosy exporter_;
};

// HTML pages (mode 0) and the Dynamic HTML set (mode 1) of one run.
class HtmlListExporter : public ListExporter {
 public:
  explicit HtmlListExporter(bool dynamic) : dynamic_(dynamic) {}
  // Hands the module names of the run to the exporter, which also writes the navigation page,
  // frameset and tree page.
  void SetModules(const std::vector<std::string> &names) override { exporter_.SetModules(names); }
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &) override {
    std::string page;
    // The file name is passed as an empty string, and dynamic_ converts to the mode, false to 0
    // and true to 1.
    if (!exporter_.ExportModule(source, page, std::string(), isFile, dynamic_)) return std::nullopt;
    return page;
  }
  // The exporter clears its anchors separately from its other state, so both calls are needed for
  // a full reset.
  void ClearExportState() override {
    exporter_.ClearExportState();
    exporter_.ClearAnchors();
  }
  std::string NavigationPage() override {
    std::string page;
    exporter_.WriteNavigationPage(page);
    return page;
  }
  std::string Frameset() override {
    std::string page;
    exporter_.WriteFrameset(page);
    return page;
  }
  std::string TreePage() override { return exporter_.TreePage(); }

 private:
  bool dynamic_;
  CSmidb2Html exporter_;
};

// Bridges the PDF writer's C-style buffer to the string that the interface returns.
class PdfListExporter : public ListExporter {
 public:
  void SetModules(const std::vector<std::string> &names) override { (void)exporter_.SetModules(names); }
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &) override {
    char *document = nullptr;
    unsigned length = 0;
    if (!exporter_.Export(source, &document, &length, std::string(), isFile ? 1 : 0)) return std::nullopt;
    // The copy must be made before the buffer is freed. It uses the explicit length because PDF
    // data can contain zero bytes, at which a plain C string would end.
    std::string bytes(document, length);
    PdfFreeBuffer(&document);
    return bytes;
  }
  void ClearExportState() override { exporter_.ClearExportState(); }

 private:
  CSmidb2Pdf exporter_;
};

// A new translator per module: loaded, translated, released again.
class YangListExporter : public ListExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &) override {
    CSmidb2Yang translator;
    // A file source is marked by the prefix, so "a.mib" is loaded as "SmiFile:a.mib", while a
    // module name is passed unchanged. If loading fails there is nothing to unload, and the
    // function returns at once.
    if (!translator.LoadModule(isFile ? kSmiFile + source : source, true)) return std::nullopt;
    std::optional<std::string> text;
    // A failed translation leaves text without a value but does not return early, so the module is
    // still unloaded below.
    if (translator.TranslateModule()) text = translator.ModuleText();
    // Unloading goes by the name that the translator reports, not by source, and comes after the
    // text has been fetched.
    translator.UnloadModule(translator.LoadName());
    return text;
  }

 private:
  static inline const std::string kSmiFile = "SmiFile:";
};

}  // namespace

// Each call makes a fresh exporter that the caller owns, so no state is shared between two of
// them. HTML and Dynamic HTML use one class with a different flag. Kinds without a case, such as
// kListExportMibTree or kListExportCustomReport, give nullptr, which the caller must check.
std::unique_ptr<ListExporter> MakeListExporter(int kind) {
  switch (kind) {
    case kListExportTxt:
      return std::make_unique<TxtListExporter>();
    case kListExportXml:
      return std::make_unique<XmlListExporter>();
    case kListExportXsd:
      return std::make_unique<XsdListExporter>();
    case kListExportMosy:
      return std::make_unique<MosyListExporter>();
    case kListExportHtml:
      return std::make_unique<HtmlListExporter>(false);
    case kListExportDhtml:
      return std::make_unique<HtmlListExporter>(true);
    case kListExportPdf:
      return std::make_unique<PdfListExporter>();
    case kListExportYang:
      return std::make_unique<YangListExporter>();
    default:
      return nullptr;
  }
}

}  // namespace atlas
