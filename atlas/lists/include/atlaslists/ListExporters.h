// The exporters as the list drivers call them: one object per run, told the
// run's modules once, then asked for one module at a time. The real ones
// wrap Atlas's exporters; tests put stand-ins in their place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "atlascustomrep/CustomReportExporter.h"

namespace atlas {

// The export kinds of the progress dialog's worker.
enum ListExportKind {
  kListExportTxt = 0,
  kListExportXml = 1,
  kListExportXsd = 2,
  kListExportMosy = 3,
  kListExportHtml = 4,
  kListExportDhtml = 5,
  kListExportPdf = 6,
  kListExportHtmlReport = 7,
  kListExportCustomReport = 8,
  kListExportYang = 9,
  kListExportMibTree = 16,
};

class ListExporter {
 public:
  virtual ~ListExporter() = default;
  // The names of every module of the run (HTML, Dynamic HTML, PDF: the
  // pages link to one another).
  virtual void SetModules(const std::vector<std::string> &names) { (void)names; }
  // The text (bytes for PDF) of the module SOURCE (a database path when
  // ISFILE) going to the file FILENAME; nothing when the export fails.
  virtual std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                                  const std::string &fileName) = 0;
  // Forgets what the last module left (anchors and the like).
  virtual void ClearExportState() {}
  // Dynamic HTML: the navigation page of the run, the frameset of the last
  // module and its tree page.
  virtual std::string NavigationPage() { return {}; }
  virtual std::string Frameset() { return {}; }
  virtual std::string TreePage() { return {}; }
};

// The real exporter of a kind (0 to 6 and 9), or null.
std::unique_ptr<ListExporter> MakeListExporter(int kind);

}  // namespace atlas
