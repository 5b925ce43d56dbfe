// The report run: the modules of a template in every chosen format, the
// index page, the support files and the progress of it all.
#include "atlasreports/DocWizard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "atlascommon/Dependence.h"
#include "atlascommon/ExportFiles.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasmosy/Smidb2Mosy.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlassmi/Smidb2Txt.h"
#include "atlasxml/Smidb2Xml.h"
#include "atlasxsd/Smidb2Schema.h"
#include "atlasyang/Smidb2Yang.h"
#include "mibhelpers/VaultHlp.h"
#include "report_internal.h"

namespace atlas {

namespace {

// Turns a report template into files: each loadable module in the chosen formats, then the index
// page and support files. CollectModuleNames has to run first, because it maps template entries to
// the run's module names, and the later steps index through that map. Each module is held in the
// loader while its files are made and released by its load name on the way out, cancelled or not.
// Paths written or kept decide which index cells are links, while skipped modules and failed files
// are gathered for messages. A progress answer of -1 stops the run.
std::string &Version() {
  static std::string version = "10.0 Build 1010";
  return version;
}

// The formats in the order the run writes them.
enum Format { kHtml, kDhtml, kReport, kXml, kXsd, kMosy, kPdf, kTxt, kYang, kFormatCount };

// The suffix follows the module name in both file path and index link, as in SNMPv2-SMI plus
// -mosy.txt; the column is the index heading.
struct FormatRow {
  Format format;
  const char *suffix;
  const char *column;
};

// The rows have to stand in the order of the enum: Run walks them one by one, but WriteIndexPage
// picks a row by using the Format value as index.
constexpr FormatRow kFormats[kFormatCount] = {
    {kHtml, ".html", "HTML"},        {kDhtml, "_d.html", "Dynamic HTML"}, {kReport, "_rep.html", "HTML Report"},
    {kXml, ".xml", "XML"},           {kXsd, ".xsd", "XML Schema"},        {kMosy, "-mosy.txt", "MOSY"},
    {kPdf, ".pdf", "PDF"},           {kTxt, ".txt", "TXT"},               {kYang, ".yang", "YANG"},
};

// The index page's column order.
constexpr Format kIndexColumns[kFormatCount] = {kHtml, kDhtml, kReport, kXml, kXsd, kTxt, kMosy, kPdf, kYang};

// The flag as stored. Selected passes it through the template's Chosen, while CountSelectedFormats
// compares it with 1 itself.
int32_t FlagOf(const CDocWizardTemplate &report, Format format) {
  switch (format) {
    case kHtml: return report.m_bHtml;
    case kDhtml: return report.m_bDynamicHtml;
    case kReport: return report.m_bHtmlReport;
    case kXml: return report.m_bXml;
    case kXsd: return report.m_bXmlSchema;
    case kMosy: return report.m_bMosy;
    case kPdf: return report.m_bPdf;
    case kTxt: return report.m_bText;
    case kYang: return report.m_bYang;
    default: return 0;
  }
}

bool Selected(const CDocWizardTemplate &report, Format format) { return report.Chosen(FlagOf(report, format)); }

// A text for messages 5 and 6: the receiver frees it.
intptr_t HeapText(const std::string &text) {
  // Has to be malloc, since the receiver uses free(). If it fails, the 0 returned below is a
  // message without text, which the progress window ignores.
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (!copy) return 0;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return reinterpret_cast<intptr_t>(copy);
}

bool Cancelled(intptr_t answer) { return answer == -1; }

// A left-out module as the user is told of it: its name and, when the
// database gives one, why it could not be loaded.
std::string SkippedModuleText(const std::string &name, DWORD error) {
  char reason[256] = {};
  // The bare name is used when there is no error code, no description or an empty one; otherwise
  // the result has the form NAME (reason).
  if (error == 0 || !VltGetErrorDescription(error, reason, sizeof reason) || !reason[0]) return name;
  return name + " (" + reason + ")";
}

// File paths are made by joining folder, name and suffix directly, so the folder has to end with a
// slash.
void EndWithSlash(std::string &folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
}

constexpr const char *kIndexStyle =
    "<style type=\"text/css\">\r\n"
    "BODY { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 14px; COLOR: #000000; BACKGROUND-COLOR: #FFFFFF; }\r\n"
    ".comment { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 12px; COLOR: #999999; font-style: italic; }\r\n"
    "h1 { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 22px; FONT-WEIGHT: bold; COLOR: #000000; }\r\n"
    "A.kx:link { COLOR: #990000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:active { COLOR: #990000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:visited { COLOR: #990000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:hover { COLOR: #990000; TEXT-DECORATION: underline; font-style: italic; }\r\n"
    "A:link { COLOR: #000099; TEXT-DECORATION: none; }\r\n"
    "A:active { COLOR: #000099; TEXT-DECORATION: none; }\r\n"
    "A:visited { COLOR: #000099; TEXT-DECORATION: none; }\r\n"
    "A:hover { COLOR: #0000FF; TEXT-DECORATION: underline; }\r\n"
    "table {font: 8pt Tahoma, Verdana, Geneva, Arial, Helvetica, sans-serif; color: #000000; "
    "background-color: #FFFFFF; }\r\n"
    "th { border: 1px solid; background:#EEEEEE; }\r\n"
    "td { border: 1px solid; background:#FFFFFF; }\r\n"
    "</style>";

}  // namespace

// A long module name breaks after a "-" that ends a run of more than ten
// characters, so the index columns stay narrow.
std::string IndexDisplayName(const std::string &name) {
  if (name.size() <= 15) return name;
  std::string shown;
  size_t run = 0;
  for (char c : name) {
    shown += c;
    ++run;
    // The run is counted from the last break, not from the last hyphen. In DISMAN-TRACEROUTE-MIB
    // the first hyphen is character 7 and gives no break; the second is character 18, so MIB goes
    // on a new line.
    if (c == '-' && run > 10) {
      shown += "<br>";
      run = 0;
    }
  }
  return shown;
}

bool ReadModuleRecord(const std::string &moduleRef, VltModuleInfo &info) {
  std::memset(&info, 0, sizeof info);
  // Set after the memset, which would clear it.
  info.dwSize = 1300;
  return VltGetModuleInfo(moduleRef.c_str(), &info) != 0;
}

// A field filled to its last byte may have no terminator, so the search stops at the field's size.
std::string RecordText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

int CountSelectedFormats(const CDocWizardTemplate *report) {
  // Run takes -1 as a sign to post no format range.
  if (!report) return -1;
  // In mode 0 the single flags are not looked at.
  if (report->m_nFormatMode == 0) return kFormatCount;
  int count = 0;
  // Only a flag of exactly 1 adds to the count.
  for (const FormatRow &row : kFormats) count += FlagOf(*report, row.format) == 1;
  return count;
}

void CDocWizard::SetVersionText(const std::string &version) { Version() = version; }
const std::string &CDocWizard::VersionText() { return Version(); }

CDocWizard::CDocWizard() = default;
// The class cannot be copied, so this object is the only one that frees the pointer.
CDocWizard::~CDocWizard() { delete dependencies_; }

std::string CDocWizard::ModuleReference(const CDocWizardTemplate &report) const {
  // The reverse of UseLoadName: a file's name gets the prefix back, a registered name is used
  // bare.
  return report.m_bCurrentIsFile == 1 ? kSmiFilePrefixText + report.m_strCurrentModule : report.m_strCurrentModule;
}

namespace {

// The database knows a module by the load name of its loader record: a
// registered name given while a window holds the module loaded from its
// file, or a file whose module is held under its registered name, shares
// that record, and every call of the run then uses its name.
void UseLoadName(CDocWizardTemplate &report, const CVaultModule &module) {
  const std::string &name = module.loadName;
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  if (name.rfind(kSmiFilePrefixText, 0) == 0) {
    report.m_strCurrentModule = name.substr(kSmiFilePrefixText.size());
    report.m_bCurrentIsFile = 1;
  } else {
    report.m_strCurrentModule = name;
    report.m_bCurrentIsFile = 0;
  }
}

}  // namespace

std::string CDocWizard::ExportsFolder() const {
  return hooks.exportsFolder.empty() ? ProgramExportsFolder() : hooks.exportsFolder;
}

int CDocWizard::CollectModuleNames(CDocWizardTemplate &report, int &error) {
  m_arrReportModules.clear();
  skipped_.clear();
  // Entries stay at -1 until their module has been read. With three entries of which the second
  // fails, the map ends as 0, -1, 1 and two names are collected.
  entryModule_.assign(report.m_arrModules.size(), -1);
  CVaultHlp &loader = CVaultHlp::Instance();
  for (size_t i = 0; i < report.m_arrModules.size(); ++i) {
    const CDocWModuleEntry &entry = report.m_arrModules[i];
    CVaultModule *module = loader.LoadModule(entry.m_strName, entry.m_bFile == 1);
    if (!module) {
      // A module that cannot be loaded is left out; the others are reported.
      error = loader.GetLastError();
      skipped_.push_back(SkippedModuleText(entry.m_strName, static_cast<DWORD>(error)));
      continue;
    }
    VltModuleInfo record;
    if (ReadModuleRecord(module->loadName, record)) {
      // The index is taken before the push, so it is the place the name is about to get. Two
      // entries for one module get a name and an index each.
      entryModule_[i] = static_cast<int>(m_arrReportModules.size());
      // The name comes from the module's record, since the entry may be a file path.
      m_arrReportModules.push_back(RecordText(record.name, sizeof record.name));
    } else {
      skipped_.push_back(SkippedModuleText(entry.m_strName, VltGetLastError()));
    }
    (void)loader.UnloadModule(module->loadName);
  }
  return m_arrReportModules.empty() ? 0 : 1;
}

int CDocWizard::WriteFileConfirmed(const std::string &path, const std::string &text, bool nameAtOnce) {
  std::error_code ec;
  // After a yes to all, or without a hook, a file is replaced without a question. The error_code
  // form of exists does not throw; on an error it answers false, and the write itself is then
  // tried.
  if (m_bYesToAll != 1 && std::filesystem::exists(path, ec) && hooks.askOverwrite) {
    switch (hooks.askOverwrite("File \"" + path + "\" already exists. Do you want to overwrite it? ")) {
      case 1:
        break;
      case 2:
        // From here on existing files are replaced without asking.
        m_bYesToAll = 1;
        break;
      // Covers both a No and a closed question box.
      default:
        MarkWritten(path);  // kept as it was: the index still links it
        return 0;
    }
  }
  // Failures are normally gathered for one message at the end of the run; nameAtOnce shows a
  // message here and keeps the path out of that list.
  if (!WriteTextFile(path, text)) {
    if (!nameAtOnce)
      failed_.push_back(path);
    else if (hooks.showMessage)
      hooks.showMessage("Cannot open file \"" + path + "\" for writing.", true);
    return 0;
  }
  MarkWritten(path);
  return 1;
}

int CDocWizard::ExportHtml(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  // The Dynamic HTML step writes N.html, and so does the HTML report's
  // definition file (its frameset shows that page): the plain page would
  // be replaced by it in the same run, after a question about a file the
  // run had just written.
  if (Selected(report, kDhtml) || (Selected(report, kReport) && report.Chosen(report.m_bMibDefinition)))
    return 0;
  CSmidb2Html exporter;
  exporter.SetModules(m_arrReportModules);
  // The last argument is what separates the two HTML forms: false here for the plain page, true in
  // ExportDhtml.
  return exporter.ExportModule(report.m_strCurrentModule, text, std::string(), report.m_bCurrentIsFile == 1, false);
}

int CDocWizard::ExportXml(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  CSmidb2Xml exporter;
  // Any exporter result other than 1 becomes 0, and Run then writes no file.
  return exporter.ExportModule(report.m_strCurrentModule, text, std::string(), report.m_bCurrentIsFile == 1) == 1;
}

int CDocWizard::ExportXmlSchema(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  CSmidb2Schema exporter;
  return exporter.ExportModule(report.m_strCurrentModule, text, std::string(), report.m_bCurrentIsFile == 1) == 1;
}

int CDocWizard::ExportText(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  CSmidb2Txt exporter;
  return exporter.ExportModule(report.m_strCurrentModule, text, std::string(), report.m_bCurrentIsFile == 1) == 1;
}

int CDocWizard::ExportMosy(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  CSmidb2Mosy exporter;
  if (exporter.ExportModule(report.m_strCurrentModule, text, report.m_bCurrentIsFile == 1) != 1) return 0;
  // Built only after the export has succeeded and then put in front of its text. The module name
  // must already be set, which Run does before it starts on the formats.
  const std::string header = std::string("--\r\n-- file: ") + m_strModuleName + "-mosy.txt\r\n" +
                             "-- MOSY output generated by " + kReportProduct + " Version " + VersionText() + "\r\n" +
                             FormatLocalTime(ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S\r\n") + "--\r\n\r\n";
  text.insert(0, header);
  return 1;
}

int CDocWizard::ExportDhtml(CDocWizardTemplate &report) {
  CSmidb2Html exporter;
  exporter.SetModules(m_arrReportModules);
  std::string page;
  // The export comes first; the frameset, tree and navigation pages are then taken from the same
  // exporter object.
  if (!exporter.ExportModule(report.m_strCurrentModule, page, std::string(), report.m_bCurrentIsFile == 1, true))
    return 0;
  std::string frameset, navigation;
  exporter.WriteFrameset(frameset);
  const std::string tree = exporter.TreePage();
  // All modules share one modules.html, so only the first one exported in a run makes it. The flag
  // is set before the write, so a refused or failed write is not tried again for the next module.
  if (m_bModulesPageWritten == 0) {
    exporter.WriteNavigationPage(navigation);
    m_bModulesPageWritten = 1;
  }
  // For SNMPv2-SMI the files are SNMPv2-SMI.html, SNMPv2-SMI_tree.html and SNMPv2-SMI_d.html. Each
  // passes through WriteFileConfirmed, so each can raise a question of its own.
  const std::string stem = report.m_strFolder + m_strModuleName;
  if (!page.empty()) WriteFileConfirmed(stem + ".html", page);
  if (!tree.empty()) WriteFileConfirmed(stem + "_tree.html", tree);
  if (!navigation.empty()) WriteFileConfirmed(report.m_strFolder + "modules.html", navigation);
  if (!frameset.empty()) WriteFileConfirmed(stem + "_d.html", frameset);
  // Says that the pages were built; files that were refused or failed do not change it.
  return 1;
}

int CDocWizard::ExportPdf(CDocWizardTemplate &report, const std::string &path) {
  CSmidb2Pdf exporter;
  (void)exporter.SetModules(m_arrReportModules);
  char *document = nullptr;
  unsigned length = 0;
  if (!exporter.Export(report.m_strCurrentModule, &document, &length, std::string(), report.m_bCurrentIsFile)) {
    // A failed export may still have handed out a buffer.
    if (document) PdfFreeBuffer(&document);
    if (hooks.showMessage) hooks.showMessage("Error creating PDF.", false);
    return 0;
  }
  exporter.ClearExportState();
  // Copied by length, because PDF data may contain zero bytes; the producer's buffer can then be
  // released before the write, which may wait for the user.
  const std::string bytes(document, length);
  PdfFreeBuffer(&document);
  // The PDF producer says at once which file it could not open.
  return WriteFileConfirmed(path, bytes, /*nameAtOnce=*/true);
}

int CDocWizard::ExportYang(CDocWizardTemplate &report, const std::string &path) {
  CSmidb2Yang translator;
  if (!translator.LoadModule(ModuleReference(report), true)) return 0;
  int result = 0;
  // Stays 0 when the translation fails, the user keeps the old file or the write fails.
  if (translator.TranslateModule()) result = WriteFileConfirmed(path, translator.ModuleText());
  // Released through the loader, so the run's own use of the module stays.
  translator.UnloadModule(translator.LoadName());
  return result;
}

void CDocWizard::WriteIndexPage(CDocWizardTemplate &report) {
  std::string page = ReportPrologue();
  page += kIndexStyle;
  page += "<title>MIB Reports Index</title>\r\n</head>\r\n<body>\r\n";
  if (!report.m_strIndexTitle.empty()) page += "<h1>" + HtmlEscape(report.m_strIndexTitle) + "</h1>\r\n";
  page += "<table width=\"100%\">\r\n<tr>\r\n";
  for (Format format : kIndexColumns)
    if (Selected(report, format)) page += std::string("\t<th>") + kFormats[format].column + "</th>\r\n";
  page += "</tr>\r\n";
  auto row = [&](const std::string &name, bool loaded) {
    // Escaped first, then broken: the other way round the inserted break would be escaped too and
    // show up as text.
    const std::string shown = IndexDisplayName(HtmlEscape(name));
    page += "<tr>\r\n";
    for (Format format : kIndexColumns) {
      if (!Selected(report, format)) continue;
      const std::string suffix = kFormats[format].suffix;
      // Looks for the same path string that WriteFileConfirmed recorded. A file the user chose to
      // keep is in the set as well and gets its link; a format that produced no file is shown as
      // plain text.
      const bool written = loaded && written_.count(report.m_strFolder + name + suffix);
      if (written)
        page += "\t<td><a href=\"" + UrlEncode(name) + suffix + "\" target=\"report\">" + shown + suffix +
                "</a></td>\r\n";
      else
        page += "\t<td>" + shown + suffix + "</td>\r\n";
    }
    page += "</tr>\r\n";
  };
  for (size_t i = 0; i < report.m_arrModules.size(); ++i) {
    // -1 marks an entry whose module could not be loaded. Its row shows only the file name part of
    // the entry and has no links.
    const int module = i < entryModule_.size() ? entryModule_[i] : -1;
    if (module >= 0)
      row(m_arrReportModules[static_cast<size_t>(module)], true);
    else
      row(std::filesystem::path(report.m_arrModules[i].m_strName).filename().string(), false);
  }
  page += "</table>\r\n";
  page += ReportGeneratedBy();
  // The index page passes through the overwrite question like the other files.
  WriteFileConfirmed(report.m_strFolder + "index.html", page);
}

void CDocWizard::ReportSkippedModules() {
  if (skipped_.empty() || !hooks.showMessage) return;
  std::string text = "The following modules could not be loaded; no files were written for them:";
  for (const std::string &module : skipped_) text += "\n" + module;
  hooks.showMessage(text, true);
}

// Called on the cancel paths too, unlike ReportSkippedModules, so a stopped run still names the
// files it could not write.
void CDocWizard::ReportFailedFiles() {
  if (failed_.empty() || !hooks.showMessage) return;
  std::string text = "The following files could not be written:";
  for (const std::string &path : failed_) text += "\n" + path;
  hooks.showMessage(text, true);
}

int CDocWizard::Run(CDocWizardTemplate *report, ReportProgressSink &progress) {
  if (!report || report->m_arrModules.empty()) return 0;
  int error = 0;
  if (!CollectModuleNames(*report, error)) return 0;
  EndWithSlash(report->m_strFolder);
  const std::string indexPath = report->m_strFolder + "index.html";
  // Counts all entries, skipped ones included, because the position sent below is the entry's
  // number in the template.
  progress.Post(kReportModuleRange, static_cast<intptr_t>(report->m_arrModules.size()));
  const int formats = CountSelectedFormats(report);
  if (formats != -1) progress.Post(kReportFormatRange, formats);
  m_bModulesPageWritten = 0;

  CVaultHlp &loader = CVaultHlp::Instance();
  for (size_t i = 0; i < report->m_arrModules.size(); ++i) {
    const CDocWModuleEntry &entry = report->m_arrModules[i];
    report->m_strCurrentModule = entry.m_strName;
    report->m_bCurrentIsFile = entry.m_bFile;
    const int n = static_cast<int>(i + 1);
    // CollectModuleNames released its modules again, so each is loaded anew here. An entry that
    // failed there is not tried a second time.
    CVaultModule *module = entryModule_[i] >= 0 ? loader.LoadModule(entry.m_strName, entry.m_bFile == 1) : nullptr;
    // The second message sets the format bar back to 0 for the new module; it is not sent if the
    // first already answered with a cancel.
    if (Cancelled(progress.Send(kReportModulePos, n)) || Cancelled(progress.Send(kReportFormatPos, 0))) {
      if (module) (void)loader.UnloadModule(module->loadName);
      ReportFailedFiles();
      return 0;
    }
    // An entry that failed during collection is already in skipped_; only one that loaded then and
    // fails now is added here.
    if (!module) {
      // Skipped; the run goes on with the next module.
      if (entryModule_[i] >= 0)
        skipped_.push_back(SkippedModuleText(entry.m_strName, static_cast<DWORD>(loader.GetLastError())));
      // Makes the index show this entry without links.
      entryModule_[i] = -1;
      (void)progress.Send(kReportModuleText, HeapText("Skipping module " + entry.m_strName +
                                                      ": it cannot be loaded."));
      continue;
    }
    // Has to come before ReadModuleInfo and the exporters, which work on the template's current
    // module.
    UseLoadName(*report, *module);
    // If the module information cannot be read, the name found during collection stands in for it.
    if (!ReadModuleInfo(*report)) m_strModuleName = m_arrReportModules[static_cast<size_t>(entryModule_[i])];
    (void)progress.Send(kReportModuleText, HeapText("Processing module " + m_strModuleName + "..."));
    // Copied while the module is held, as each way out below needs it for the release.
    const std::string loadName = module->loadName;
    if (entry.m_strName.empty()) {
      (void)loader.UnloadModule(loadName);
      continue;
    }
    int done = 0;
    for (const FormatRow &row : kFormats) {
      if (!Selected(*report, row.format)) continue;
      const std::string path = report->m_strFolder + m_strModuleName + row.suffix;
      const std::string generating = "Generating " + path + "...";
      // The answer to this text is the first chance to stop before any work on the format is done.
      bool stop = Cancelled(progress.Send(kReportFileText, HeapText(generating)));
      if (!stop) {
        std::string text;
        int built = 0;
        switch (row.format) {
          case kHtml: built = ExportHtml(*report, text); break;
          case kReport: built = BuildModuleReport(report, text); break;
          case kXml: built = ExportXml(*report, text); break;
          case kXsd: built = ExportXmlSchema(*report, text); break;
          case kMosy: built = ExportMosy(*report, text); break;
          case kTxt: built = ExportText(*report, text); break;
          // This writer and the PDF and YANG ones write their own files and leave built at 0, so
          // the shared write below is passed over.
          case kDhtml: (void)ExportDhtml(*report); break;
          case kPdf: (void)ExportPdf(*report, path); break;
          case kYang: (void)ExportYang(*report, path); break;
          default: break;
        }
        if (built == 1) {
          // The same text is sent again to pick up a cancel made while the page was being built;
          // the file is then neither asked about nor written.
          stop = Cancelled(progress.Send(kReportFileText, HeapText(generating)));
          if (!stop) (void)WriteFileConfirmed(path, text);
        }
      }
      // A format counts as done even if it produced nothing. With HTML and Dynamic HTML both
      // chosen, the plain page is left out but still moves the bar, so it reaches the posted
      // count.
      if (!stop) stop = Cancelled(progress.Send(kReportFormatPos, ++done));
      if (stop) {
        (void)loader.UnloadModule(loadName);
        ReportFailedFiles();
        return 0;
      }
    }
    (void)loader.UnloadModule(loadName);
  }

  // Comes after the loop because the links depend on the complete set of written files. A
  // cancelled run has returned by now and gets no index.
  WriteIndexPage(*report);
  const std::string exports = ExportsFolder();
  if (Selected(*report, kReport) || Selected(*report, kDhtml)) (void)CopyDhtmlSupportFiles(report->m_strFolder, exports);
  if (Selected(*report, kXml)) (void)CopySmiDtd(report->m_strFolder, exports);
  // The schemas import the shared SMI types from beside them.
  if (Selected(*report, kXsd)) (void)CopySmiXsd(report->m_strFolder, exports);
  ReportSkippedModules();
  ReportFailedFiles();
  if (report->m_bShowIndex == 1 && !indexPath.empty() && hooks.openIndex) hooks.openIndex(indexPath);
  return 1;
}

// Follows the same course as Run for the report page alone, with one bar for the modules and no
// index page.
int CDocWizard::WriteHtmlReports(CDocWizardTemplate *report, ExportProgressSink &progress) {
  if (!report || report->m_arrModules.empty()) return 0;
  int error = 0;
  if (!CollectModuleNames(*report, error)) return 0;
  EndWithSlash(report->m_strFolder);
  progress.SetRange(static_cast<int>(report->m_arrModules.size()));
  m_bModulesPageWritten = 0;
  CVaultHlp &loader = CVaultHlp::Instance();
  for (size_t i = 0; i < report->m_arrModules.size(); ++i) {
    const CDocWModuleEntry &entry = report->m_arrModules[i];
    report->m_strCurrentModule = entry.m_strName;
    report->m_bCurrentIsFile = entry.m_bFile;
    CVaultModule *module = entryModule_[i] >= 0 ? loader.LoadModule(entry.m_strName, entry.m_bFile == 1) : nullptr;
    // The module is already loaded at this point, so a cancel has to release it.
    if (Cancelled(progress.SetPos(static_cast<int>(i + 1)))) {
      if (module) (void)loader.UnloadModule(module->loadName);
      ReportFailedFiles();
      return 0;
    }
    if (!module) {
      if (entryModule_[i] >= 0)
        skipped_.push_back(SkippedModuleText(entry.m_strName, static_cast<DWORD>(loader.GetLastError())));
      // Here the answer to the skip text is checked, so a cancel takes effect before the next
      // module is loaded.
      if (Cancelled(progress.SetText("Skipping module " + entry.m_strName + ": it cannot be loaded."))) {
        ReportFailedFiles();
        return 0;
      }
      continue;
    }
    const std::string loadName = module->loadName;
    UseLoadName(*report, *module);
    if (!ReadModuleInfo(*report)) m_strModuleName = m_arrReportModules[static_cast<size_t>(entryModule_[i])];
    if (!entry.m_strName.empty()) {
      const std::string path = report->m_strFolder + m_strModuleName + "_rep.html";
      if (Cancelled(progress.SetText("Generating\n" + path + "..."))) {
        (void)loader.UnloadModule(loadName);
        ReportFailedFiles();
        return 0;
      }
      std::string text;
      // Only a result of 1 is written; otherwise the loop simply goes on to the next module.
      if (BuildModuleReport(report, text) == 1) (void)WriteFileConfirmed(path, text);
    }
    (void)loader.UnloadModule(loadName);
  }
  (void)CopyDhtmlSupportFiles(report->m_strFolder, ExportsFolder());
  ReportSkippedModules();
  ReportFailedFiles();
  return 1;
}

int RunReportWorker(CDocWizardTemplate *report, ReportProgressSink &progress, const ReportHooks &hooks) {
  int result = 0;
  {
    // The inner block destroys the generator before the end is posted, so its cleanup is over when
    // the window reacts.
    CDocWizard wizard;
    wizard.hooks = hooks;
    result = wizard.Run(report, progress);
  }
  // Posted for a result of 0 as well, because the progress window closes only on this message once
  // a worker is running.
  progress.Post(kReportEnd, 0);
  return result;
}

}  // namespace atlas
