// The report generator: for each module of a report template it writes the
// chosen formats into the report folder (the module report page among them),
// then the index page and the support files the pages load. It runs on a
// worker thread without windows: progress goes to a sink (the progress
// window's message 1280), and the overwrite question and the messages go
// through hooks that the window answers on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "atlasreports/DocWizardTemplate.h"
#include "vault/vault.h"

namespace atlas {

class CDependence;

// The progress message of the report run and its wParam values.
inline constexpr unsigned kReportProgressMessage = 1280;
enum ReportProgressAction : int {
  kReportModuleRange = 1,  // posted: number of modules
  kReportFormatRange = 2,  // posted: number of formats
  kReportModulePos = 3,    // sent: number of the current module, from 1
  kReportFormatPos = 4,    // sent: formats done for the current module
  kReportModuleText = 5,   // sent: a malloc'ed text the receiver frees
  kReportFileText = 6,     // sent: the same for the file text
  kReportEnd = 7,          // posted by the worker when the run returned
};

// Where the report run sends its progress. Sent messages wait for the
// receiver and answer 1, or -1 once the user asked to cancel; the texts of 5
// and 6 belong to the receiver, which frees them with free().
class ReportProgressSink {
 public:
  virtual ~ReportProgressSink() = default;
  virtual void Post(int action, intptr_t value) = 0;
  virtual intptr_t Send(int action, intptr_t value) = 0;
};

// The export progress dialog as the HTML-report-only run sees it: the range
// of its bar is posted, the position and text are sent and answer -1 after
// Cancel.
class ExportProgressSink {
 public:
  virtual ~ExportProgressSink() = default;
  virtual void SetRange(int steps) = 0;
  virtual intptr_t SetPos(int step) = 0;
  virtual intptr_t SetText(const std::string &text) = 0;
};

// What the run asks of the user and the system; each hook is called from the
// worker and returns when the user answered. Unset hooks: replace without
// asking, show nothing, open nothing.
struct ReportHooks {
  // 1 yes, 0 no, 2 yes to all, -1 closed.
  std::function<int(const std::string &question)> askOverwrite;
  // A message box; ERROR selects the error icon.
  std::function<void(const std::string &text, bool error)> showMessage;
  // Opens the index page in the default browser.
  std::function<void(const std::string &path)> openIndex;
  // The folder with "arbor.js", "img" and "smi.dtd"; empty: the program's.
  std::string exportsFolder;
};

// -1 without a template, 9 when every format was chosen, else the number of
// format flags that are 1.
int CountSelectedFormats(const CDocWizardTemplate *report);

class CDocWizard {
 public:
  CDocWizard();
  virtual ~CDocWizard();
  CDocWizard(const CDocWizard &) = delete;
  CDocWizard &operator=(const CDocWizard &) = delete;

  ReportHooks hooks;

  // The report wizard's run: 1 after the module loop and the final steps,
  // 0 when there was nothing to do or the user cancelled.
  int Run(CDocWizardTemplate *report, ReportProgressSink &progress);
  // The HTML-report-only run: the report pages, the Dynamic HTML pages they
  // link and the support files; no index.
  int WriteHtmlReports(CDocWizardTemplate *report, ExportProgressSink &progress);

  // The module names of the run in m_arrReportModules; a module that cannot
  // be loaded is left out and remembered as skipped. 0 when none is left.
  int CollectModuleNames(CDocWizardTemplate &report, int &error);
  int ReadModuleInfo(CDocWizardTemplate &report);

  // The module report page of the template's current module.
  int BuildModuleReport(CDocWizardTemplate *report, std::string &text);
  int BuildGroupIndex(CDocWizardTemplate &report, std::string &text);
  void BuildContents(CDocWizardTemplate &report, std::string &text);
  int BuildBasicInformation(CDocWizardTemplate &report, std::string &text);
  int BuildDependencies(CDocWizardTemplate &report, std::string &text);
  int BuildNodeProperties(CDocWizardTemplate &report, std::string &text);
  void BuildTrapsSection(CDocWizardTemplate &report, std::string &text);
  void BuildTextualConventionsSection(CDocWizardTemplate &report, std::string &text);
  void BuildTypeAssignmentsSection(CDocWizardTemplate &report, std::string &text);
  int BuildTreeSection(CDocWizardTemplate &report, std::string &text);
  int IsNodeFromOtherModule(hVltNode node, const std::string &module, std::string &definer, int isFile);
  int IsReportModule(const std::string &name) const;

  // Writes TEXT to PATH, asking before an existing file is replaced; 1 when
  // written. A file that could not be written joins FailedFiles(), or, with
  // NAMEATONCE, is named at once in a message of its own.
  int WriteFileConfirmed(const std::string &path, const std::string &text, bool nameAtOnce = false);

  // The producers: the text of the current module, 1 when built.
  int ExportHtml(CDocWizardTemplate &report, std::string &text);
  int ExportXml(CDocWizardTemplate &report, std::string &text);
  int ExportXmlSchema(CDocWizardTemplate &report, std::string &text);
  int ExportText(CDocWizardTemplate &report, std::string &text);
  int ExportMosy(CDocWizardTemplate &report, std::string &text);
  // The writers that write their files themselves.
  int ExportDhtml(CDocWizardTemplate &report);
  int ExportPdf(CDocWizardTemplate &report, const std::string &path);
  int ExportYang(CDocWizardTemplate &report, const std::string &path);
  void WriteIndexPage(CDocWizardTemplate &report);

  // The program's version text on the pages (a build constant; tests may
  // set another).
  static void SetVersionText(const std::string &version);
  static const std::string &VersionText();

  std::string m_strModuleName;
  std::string m_strRootOid;
  std::vector<std::string> m_arrReportModules;
  int32_t m_nDefinitionSection = 0;
  int32_t m_nBasicInfoSection = 0;
  int32_t m_nDependenciesSection = 0;
  int32_t m_nNodePropertiesSection = 0;
  int32_t m_nTreeSection = 0;
  int32_t m_bModulesPageWritten = 0;
  int32_t m_bYesToAll = 0;

  // Files this run could not write, in the order it tried them.
  const std::vector<std::string> &FailedFiles() const { return failed_; }

 private:
  std::string ModuleReference(const CDocWizardTemplate &report) const;
  std::string NodeEntryName(CDocWizardTemplate &report, hVltNode node, const std::string &name);
  // The anchor of one of the module's own definitions in its definition page.
  std::string PageAnchor(const std::string &name) const;
  void EnumerationSection(CDocWizardTemplate &report, std::string &text, int kind);
  // The dependency walk of the current module, made once per page.
  const CDependence &Dependencies(CDocWizardTemplate &report);
  // One message naming the modules the run left out, so that a report
  // without them never looks complete.
  void ReportSkippedModules();
  void ReportFailedFiles();
  std::string ExportsFolder() const;
  void MarkWritten(const std::string &path) { written_.insert(path); }

  std::vector<std::string> failed_;
  std::set<std::string> written_;       // files written or kept in this run
  std::vector<std::string> skipped_;    // module entries that could not be loaded
  std::vector<int> entryModule_;        // per template entry: its index in m_arrReportModules, or -1
  CDependence *dependencies_ = nullptr;
  // The definition page's anchors of the module whose node properties are
  // being written: names differing only in case have anchors of their own.
  std::map<std::string, std::string> pageAnchors_;
};

// What the progress window's worker thread does: Run, then (7, 0) posted
// whatever the result. The result of Run.
int RunReportWorker(CDocWizardTemplate *report, ReportProgressSink &progress, const ReportHooks &hooks);

}  // namespace atlas
