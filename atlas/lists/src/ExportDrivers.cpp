// The per-module export drivers, sharing one flow that a table of the
// kinds' differences steers, and the Dynamic HTML driver.
#include "atlaslists/ExportDrivers.h"

#include <QString>
#include <vector>

#include "OutputFile.h"
#include "atlascommon/ExportFiles.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ShellServices.h"
#include "atlasjobs/ExportProgressDlg.h"
#include "atlasreports/DocWizard.h"
#include "kxdocview/Profile.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/folders.h"

namespace atlas {

namespace {

// Exports the selected rows of a list, one after the other, to files in a folder the user picks.
// Most kinds go through RunModuleDriver, which reads a DriverSpec row for what differs: suffix,
// messages, what a failure does, which support file goes along. Dynamic HTML has its own loop
// because a module there yields up to three pages, and HTML reports are handed to CDocWizard
// through hooks. Dialogs, exporters and folders come from the environment, with built-in ones
// where it leaves them empty. Every progress reply is tested for cancellation, and files written
// before a cancel stay on disk.
constexpr char kSelectLocation[] = "Select Location";
// Also the YANG row's write error, so that kind shows one text for both failures.
constexpr char kOpenFailed[] = "Error opening file for writing.";
constexpr char kProductName[] = "Korinex Atlas 2016 (64-bit)";
constexpr char kProductVersion[] = "10.0 Build 1010";

// The file-type filters of the Save As dialogs.
constexpr char kAllFilter[] = "All Files (*.*)|*.*|";
// Each filter is a label and a pattern, both closed by a bar, so two can simply be concatenated:
// the XML filter plus the All filter offers two choices, XML first.
constexpr char kXmlFilter[] = "XML Files (*.xml)|*.xml|";
constexpr char kMosyFilter[] = "MOSY Files (*.defs.txt)|*.defs.txt|";
constexpr char kTxtFilter[] = "Text Files (*.txt)|*.txt|";
constexpr char kXsdFilter[] = "XML Schema Files (*.xsd)|*.xsd|";
constexpr char kYangFilter[] = "YANG Files (*.yang)|*.yang|";
constexpr char kHtmlFilter[] = "Html Files (*.html)|*.html|";
constexpr char kPdfFilter[] = "PDF Files (*.pdf)|*.pdf|";

// What an output file that cannot be created does to the run.
enum class OpenFailure { kEndRun, kGoOn, kGoOnNamingFile };

// How one per-module driver differs from the others.
struct DriverSpec {
  // SpecOf fills these fields by position, so a field added or moved here needs the same change in
  // every row of its table.
  int kind;
  // Appended to the base name with its own dot, while the extension below has none and is only the
  // Save As default. For MOSY, base "IF-MIB" gives "IF-MIB-mosy.txt", with "txt" as the default
  // extension.
  const char *suffix;
  const char *extension;
  std::string filter;
  const char *writeError;    // the file was created but not written
  bool silentExportFailure;  // an exporter failure ends the run without a message
  OpenFailure openFailure;
  bool storeFolder;            // the folder of each path is remembered
  bool storeOnlyWhenExported;  // ... and only after a module that was exported
  // Copies the support file the output names beside it ("smi.dtd",
  // "smi.xsd"), never replacing one; null: none.
  bool (*copySupport)(const std::string &folder, const std::string &exports);
  bool setModules;       // the exporter is told every module of the run
  bool saveAsWholePath;  // Save As starts on folder/name rather than name
  bool mosy;             // header in front; modules loaded while handled
};

const DriverSpec &SpecOf(int kind) {
  // Built once, on the first call, and kept to the end of the program, so the returned references
  // stay valid for a whole run. CopySmiDtd and CopySmiXsd are called after each module's turn, not
  // once per run.
  static const DriverSpec specs[] = {
      {kListExportXml, ".xml", "xml", std::string(kXmlFilter) + kAllFilter, "Error creating XML file.", true,
       OpenFailure::kEndRun, true, false, &CopySmiDtd, false, false, false},
      {kListExportXsd, ".xsd", "xsd", std::string(kXsdFilter) + kAllFilter, "Error creating XSD file.", true,
       OpenFailure::kEndRun, true, false, &CopySmiXsd, false, false, false},
      {kListExportTxt, ".txt", "txt", std::string(kTxtFilter) + kAllFilter, "Error creating TXT file.", true,
       OpenFailure::kEndRun, true, false, nullptr, false, false, false},
      {kListExportMosy, "-mosy.txt", "txt", std::string(kMosyFilter) + kAllFilter,
       "Error creating MOSY file.", true, OpenFailure::kEndRun, true, false, nullptr, false, false, true},
      {kListExportHtml, ".html", "html", std::string(kHtmlFilter) + kAllFilter, "Error creating HTML file.",
       false, OpenFailure::kEndRun, true, false, nullptr, true, false, false},
      {kListExportPdf, ".pdf", "pdf", kPdfFilter, "Error creating PDF file.", false,
       OpenFailure::kGoOnNamingFile, true, true, nullptr, true, true, false},
      {kListExportYang, ".yang", "yang", std::string(kYangFilter) + kAllFilter, kOpenFailed, true,
       OpenFailure::kEndRun, true, false, &CopySmiDtd, false, false, false},
      {kListExportCustomReport, ".txt", "txt", std::string(kTxtFilter) + kAllFilter,
       "Error creating Custom Report file.", false, OpenFailure::kGoOn, true, false, nullptr, false, false,
       false},
  };
  for (const DriverSpec &spec : specs)
    if (spec.kind == kind) return spec;
  // Reached only by a kind without a row. The drivers in this file pass kinds that have one, so a
  // new driver needs its row added above.
  return specs[0];
}

// The GUI object has no state of its own, so one static instance can serve all runs.
ExportDialogs &DialogsOf(ListExportEnvironment &env) {
  static GuiExportDialogs gui;
  return env.dialogs ? *env.dialogs : gui;
}

// May give null, either from the hook or for a kind MakeListExporter does not know; callers test
// for it before they use the exporter.
std::unique_ptr<ListExporter> ExporterOf(ListExportEnvironment &env, int kind) {
  return env.exporters ? env.exporters(kind) : MakeListExporter(kind);
}

std::string DefaultFolderOf(const ListExportEnvironment &env) {
  return env.defaultFolder.empty() ? UserStartFolder() : env.defaultFolder;
}

std::string SupportFolderOf(const ListExportEnvironment &env) {
  return env.supportFolder.empty() ? ProgramExportsFolder() : env.supportFolder;
}

// The one reply value that means the user has cancelled; any other lets the run go on. The drivers
// return at once on it.
bool Cancelled(LRESULT reply) {
  return reply == -1;
}

std::string GeneratingText(const std::string &path) {
  return "Generating\n" + path + "...";
}

std::string OverwriteQuestion(const std::string &path) {
  return "File \"" + path + "\" already exists. Do you want to overwrite it? ";
}

std::string ExportFailedText(const std::string &name) {
  return "The module \"" + name + "\" could not be exported.";
}

// Comment lines put in front of the MOSY text, with CRLF line ends like the rest of the header.
// The last "--" line is followed by an empty one that sets the header apart from the output.
std::string MosyHeader(const std::string &fileName) {
  std::string header = "--\r\n-- file: " + fileName + "\r\n";
  header +=
      std::string("-- MOSY output generated by ") + kProductName + " Version " + kProductVersion + "\r\n";
  // The line's "-- " and its CRLF are part of the time format, so the result is appended as it is.
  header += FormatLocalTime(ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S\r\n");
  header += "--\r\n\r\n";
  return header;
}

kx::qt::FileDialogRequest SaveAsRequest(const DriverSpec &spec, const std::string &folder,
                                        const std::string &fileName) {
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.initialDir = QString::fromStdString(folder);
  // PDF alone puts the folder into the file name as well; the other kinds leave it to initialDir.
  request.fileName = QString::fromStdString(spec.saveAsWholePath ? JoinPath(folder, fileName) : fileName);
  request.filter = QString::fromStdString(spec.filter);
  request.defaultExt = QString::fromLatin1(spec.extension);
  // OFN_OVERWRITEPROMPT makes the dialog itself ask about an existing file. RunModuleDriver relies
  // on that and skips its own question for paths chosen here; without the flag a file would be
  // replaced unasked.
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT;
  return request;
}

// One use of a module that the MOSY run loaded for itself, given back
// however the module's turn ends.
class ModuleUse {
 public:
  // Loads in the constructor and keeps only the load name, not the module pointer. When the load
  // gives nothing, loadName_ stays empty and the run still goes on to export the row.
  ModuleUse(ListExportEnvironment &env, const ModuleRow &row) : env_(env) {
    if (env_.loadModule) {
      loadName_ = env_.loadModule(row.BareSource(), row.isFile);
    } else if (CVaultModule *module = CVaultHlp::Instance().LoadModule(row.BareSource(), row.isFile)) {
      loadName_ = module->loadName;
    }
  }
  ~ModuleUse() {
    // Only what this object loaded is given back; a failed load has nothing to release.
    if (!loadName_) return;
    if (env_.releaseModule)
      env_.releaseModule(*loadName_);
    else
      (void)CVaultHlp::Instance().UnloadModule(*loadName_);
  }
  // Not copyable, since two objects with one load name would release the module twice.
  ModuleUse(const ModuleUse &) = delete;
  ModuleUse &operator=(const ModuleUse &) = delete;

 private:
  ListExportEnvironment &env_;
  std::optional<std::string> loadName_;
};

// What the overwrite decision of a run keeps.
class OverwriteDecision {
 public:
  explicit OverwriteDecision(ExportDialogs &dialogs) : dialogs_(dialogs) {}
  // Asks only when the file exists and Yes to All has not been given. No and a closed question
  // both return false, which skips this file but not the rest of the run.
  bool MayWrite(const std::string &path) {
    if (yesToAll_ || !PathExists(path)) return true;
    switch (dialogs_.AskOverwrite(OverwriteQuestion(path))) {
      case kOverwriteYes:
        return true;
      case kOverwriteYesToAll:
        yesToAll_ = true;
        return true;
      default:
        return false;
    }
  }

 private:
  ExportDialogs &dialogs_;
  // Lasts as long as the object, which RunModuleDriver makes anew for each run, so Yes to All does
  // not carry over to the next one.
  bool yesToAll_ = false;
};

// The module export of one row: the exporter, the file and the messages of
// the kind. False when the run ends here.
struct ModuleStepResult {
  // The defaults describe a file the user chose to keep: the run continues, but the module does
  // not count as exported.
  bool goOn = true;
  bool exported = false;
};

// Gets the text first and opens the file only when there is one, so a failed export leaves an
// existing file untouched. A failed export ends the run for every kind; the spec decides only
// whether a message is shown. What an open failure does comes from the spec too.
ModuleStepResult ExportOneModule(
    ListExportEnvironment &env, const DriverSpec &spec, const ModuleRow &row, const std::string &path,
    const std::function<std::optional<std::string>(const std::string &)> &exportText) {
  ExportDialogs &dialogs = DialogsOf(env);
  // The part after the last slash: "/out/IF-MIB.txt" gives "IF-MIB.txt". Without a slash rfind
  // gives npos, and npos + 1 wraps to 0, so the whole path is taken.
  const std::string fileName = path.substr(path.rfind('/') + 1);
  std::optional<std::string> text = exportText(fileName);
  if (!text) {
    if (!spec.silentExportFailure) dialogs.ShowError(env.mainWindow, ExportFailedText(row.name));
    return {false, false};
  }
  if (spec.mosy) text->insert(0, MosyHeader(fileName));
  switch (WriteOutputFile(path, *text)) {
    case OutputFileResult::kWritten:
      return {true, true};
    case OutputFileResult::kOpenFailed:
      if (spec.openFailure == OpenFailure::kGoOnNamingFile) {
        dialogs.ShowError(env.mainWindow, "Cannot open file \"" + path + "\" for writing.");
        return {true, false};
      }
      dialogs.ShowError(env.mainWindow, kOpenFailed);
      // True for the custom report, whose spec says kGoOn, and false for the kinds with kEndRun;
      // PDF has already returned above.
      return {spec.openFailure != OpenFailure::kEndRun, false};
    case OutputFileResult::kWriteFailed:
      if (spec.openFailure == OpenFailure::kGoOnNamingFile) {
        dialogs.ShowError(env.mainWindow, "Cannot open file \"" + path + "\" for writing.");
        return {true, false};
      }
      dialogs.ShowError(env.mainWindow, spec.writeError);
      // The YANG translator writes its own file: any failure there ends the run.
      return {spec.kind != kListExportYang, false};
  }
  return {true, false};
}

// The names of the selected rows, in list order.
std::vector<ModuleRow> SelectedRows(const IModuleList &list) {
  std::vector<ModuleRow> rows;
  // Starting from -1 includes row 0, and the -1 that ends the selection stops the loop.
  for (int item = list.GetNextSelectedItem(-1); item >= 0; item = list.GetNextSelectedItem(item))
    rows.push_back(ReadModuleRow(list, item));
  return rows;
}

// The common flow of the per-module drivers; EXPORTER is the run's
// exporter, CUSTOM the custom report's in its place.
void RunModuleDriver(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress,
                     const DriverSpec &spec, ListExporter *exporter, CustomReportExporter *custom) {
  // Settles the folder and the way of asking first, then takes each selected row through name,
  // path, overwrite check, export and folder bookkeeping. Exactly one of EXPORTER and CUSTOM must
  // be set, as the export step calls one or the other without a test. With no row selected no
  // dialog opens and the loop ends at once.
  ExportDialogs &dialogs = DialogsOf(env);
  const int n = list.GetSelectedCount();
  std::string folder = ReadExportFolder(env, spec.kind);
  // Whether Save As asks for each file: with one module always; a custom
  // report of several asks when its settings say so.
  bool askEachFile = n < 2;
  if (custom && n >= 2) {
    // Without a profile there is nothing for the settings dialog to store in, so it is skipped and
    // the files are written without Save As.
    std::optional<bool> prompt = env.profile ? dialogs.ExportSettings(env.mainWindow, 4, *env.profile, folder)
                                             : std::optional<bool>(false);
    // An empty answer is a cancelled dialog and ends the run; a false one is a valid choice and
    // goes on.
    if (!prompt) return;
    askEachFile = *prompt;
  } else if (n > 1) {
    std::optional<std::string> chosen = dialogs.SelectFolder(env.mainWindow, kSelectLocation, folder);
    if (!chosen) return;
    folder = *chosen;
    // Stored before the first export, so the choice is remembered even when the run is cancelled
    // or fails later.
    StoreExportFolder(env, spec.kind, folder);
  }
  // Done before the first export because the pages of one module link to others. EXPORTER is null
  // in a custom report run.
  if (spec.setModules && exporter) {
    std::vector<std::string> names;
    for (const ModuleRow &row : SelectedRows(list)) names.push_back(row.name);
    exporter->SetModules(names);
  }
  if (n > 0) progress.SetRange(n);

  OverwriteDecision overwrite(dialogs);
  int item = -1;
  // The loop counter drives only the progress position; the row comes from the selection. With
  // rows 2 and 5 selected, the positions are 1 and 2. A skipped name also uses up its step, so the
  // last row still reaches the range's end.
  for (int i = 0;; ++i) {
    item = list.GetNextSelectedItem(item);
    if (item < 0) return;
    if (Cancelled(progress.SetPos(i + 1))) return;
    const ModuleRow row = ReadModuleRow(list, item);
    // The list text names the file; it never leads out of the folder.
    std::optional<std::string> base = ExportFileBaseName(row.name);
    if (!base) {
      dialogs.ShowError(env.mainWindow, "No file name can be made of the module name \"" + row.name + "\".");
      // A name that gives no file name costs only this row; the others are still exported.
      continue;
    }
    const std::string fileName = *base + spec.suffix;
    // A custom report reads its folder again on every turn: the settings dialog writes its choice
    // to the profile rather than returning it, and the end of each turn stores the folder last
    // used.
    if (custom) folder = ReadExportFolder(env, spec.kind);
    std::string path;
    if (askEachFile) {
      std::optional<std::string> chosen =
          dialogs.SaveAs(env.mainWindow, SaveAsRequest(spec, folder, fileName));
      // Closing Save As ends the whole run, not just this file.
      if (!chosen) return;
      path = *chosen;
    } else {
      path = JoinPath(folder, fileName);
    }
    // Second chance to cancel, taken before the module is loaded, asked about or written.
    if (Cancelled(progress.SetText(GeneratingText(path)))) return;

    // MOSY holds each module of a run of several while it is handled.
    std::optional<ModuleUse> use;
    if (spec.mosy && n > 1) use.emplace(env, row);
    // Save As has already asked about an existing file, so the user is not asked twice for one
    // path.
    const bool write = askEachFile || overwrite.MayWrite(path);
    ModuleStepResult step;
    if (write) {
      const std::string source = row.BareSource();
      step =
          ExportOneModule(env, spec, row, path, [&](const std::string &name) -> std::optional<std::string> {
            if (custom) return custom->Export(source, row.isFile, name);
            // ClearExportState follows once the text is held, also after a failure, so nothing of
            // this module leaks into the next one's export.
            std::optional<std::string> text = exporter->ExportModule(source, row.isFile, name);
            exporter->ClearExportState();
            return text;
          });
      if (!step.goOn) return;
    }
    // Taken from the path, not from the folder above, because Save As may have led elsewhere. What
    // follows also runs for a file the user kept, so its support file is still put beside it.
    folder = FolderOf(path);
    if (spec.copySupport) (void)spec.copySupport(folder, SupportFolderOf(env));
    if (spec.storeFolder && (!spec.storeOnlyWhenExported || step.exported))
      StoreExportFolder(env, spec.kind, folder);
  }
}

void RunKind(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress, int kind) {
  std::unique_ptr<ListExporter> exporter = ExporterOf(env, kind);
  // Without an exporter the run ends before any dialog opens.
  if (!exporter) return;
  RunModuleDriver(env, list, progress, SpecOf(kind), exporter.get(), nullptr);
}

// The Dynamic HTML run's files: asked about before an existing one is
// replaced, unless the run's "Yes to All" is set. False only when the file
// was to be written and could not be; a file the user keeps is no failure.
bool WriteDhtmlFile(ListExportEnvironment &env, const std::string &path, const std::string &text) {
  // A reference, so that Yes to All is stored where the next file looks for it. It must pick the
  // same flag that ExportModulesToDhtml clears at the start of a run.
  bool &yesToAll = env.shell ? env.shell->yesToAll : env.dhtmlYesToAll;
  if (!yesToAll && PathExists(path)) {
    switch (DialogsOf(env).AskOverwrite(OverwriteQuestion(path))) {
      case kOverwriteYes:
        break;
      case kOverwriteYesToAll:
        yesToAll = true;
        break;
      default:
        // A kept file returns true, so it is not listed among those that could not be written.
        return true;
    }
  }
  return WriteOutputFile(path, text) == OutputFileResult::kWritten;
}

// The Dynamic HTML files a run could not write, named in one message when
// the run ends, however it ends: without it a page that is missing (a
// read-only folder, a full disk) looked like a finished export.
class UnwrittenDhtmlFiles {
 public:
  explicit UnwrittenDhtmlFiles(ListExportEnvironment &env) : env_(env) {}
  // Reports from the destructor, so the early returns after a cancel or a failed module show the
  // list too. With no failed path no box appears.
  ~UnwrittenDhtmlFiles() {
    if (paths_.empty()) return;
    std::string text = "The following files could not be written:";
    for (const std::string &path : paths_) text += "\n" + path;
    DialogsOf(env_).ShowError(env_.mainWindow, text);
  }
  // A copy would show the same list a second time.
  UnwrittenDhtmlFiles(const UnwrittenDhtmlFiles &) = delete;
  UnwrittenDhtmlFiles &operator=(const UnwrittenDhtmlFiles &) = delete;

  void Write(const std::string &path, const std::string &text) {
    if (!WriteDhtmlFile(env_, path, text)) paths_.push_back(path);
  }

 private:
  ListExportEnvironment &env_;
  std::vector<std::string> paths_;
};

}  // namespace

const TextSetting *ExportFolderSetting(int kind) {
  switch (kind) {
    case kListExportTxt:
      return &settings::kTxtExportPath;
    case kListExportXml:
      return &settings::kXmlExportPath;
    case kListExportXsd:
      return &settings::kXmlSchemaExportPath;
    case kListExportMosy:
      return &settings::kMosyExportPath;
    case kListExportHtml:
      return &settings::kHtmlExportPath;
    case kListExportDhtml:
      return &settings::kDhtmlExportPath;
    case kListExportPdf:
      return &settings::kPdfExportPath;
    case kListExportCustomReport:
      return &settings::kCustomReportExportPath;
    case kListExportYang:
      return &settings::kYangExportPath;
    case kListExportMibTree:
      return &settings::kMibTreeExportPath;
    // The HTML report kind ends here; it has no remembered folder, and null makes reading and
    // storing skip the profile.
    default:
      return nullptr;
  }
}

void StoreExportFolder(const ListExportEnvironment &env, int kind, const std::string &folder) {
  const TextSetting *setting = ExportFolderSetting(kind);
  // Does nothing without a profile or for a kind without a setting. A failed write is ignored, as
  // it costs only the remembered folder.
  if (env.profile && setting) (void)WriteSetting(*env.profile, *setting, QString::fromStdString(folder));
}

std::string ReadExportFolder(const ListExportEnvironment &env, int kind) {
  // Nothing stored: XML gets the shared folder if it is writable, PDF and Dynamic HTML get the
  // default folder either way. A stored folder that no longer exists leads to the default folder,
  // not to the shared one.
  const TextSetting *setting = ExportFolderSetting(kind);
  std::string stored;
  if (env.profile && setting) stored = ReadSetting(*env.profile, *setting).toStdString();
  if (stored.empty()) {
    // The shared exports folder only while this user may write into it.
    const bool inDefault = kind == kListExportDhtml || kind == kListExportPdf;
    return inDefault || !IsWritableFolder(env.applicationExportFolder) ? DefaultFolderOf(env)
                                                                       : env.applicationExportFolder;
  }
  return IsFolder(stored) ? stored : DefaultFolderOf(env);
}

void ExportModulesToXml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportXml);
}

void ExportModulesToXsd(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportXsd);
}

void ExportModulesToTxt(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportTxt);
}

void ExportModulesToMosy(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportMosy);
}

void ExportModulesToHtml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportHtml);
}

void ExportModulesToPdf(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportPdf);
}

void ExportModulesToYang(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  RunKind(env, list, progress, kListExportYang);
}

void ExportModulesToCustomReport(ListExportEnvironment &env, const IModuleList &list,
                                 CExportProgressDlg &progress, CustomReportExporter &exporter) {
  // EXPORTER stays the caller's; it goes in as CUSTOM, and the null before it keeps the common
  // flow from announcing the run's modules.
  RunModuleDriver(env, list, progress, SpecOf(kListExportCustomReport), nullptr, &exporter);
}

// Asks for the folder whatever the number of rows, and clears Yes to All first so an answer from
// an earlier run does not count. The navigation page is written before the modules and the support
// files are copied after the last one, so a cancelled or failed run ends without that copy.
void ExportModulesToDhtml(ListExportEnvironment &env, const IModuleList &list, CExportProgressDlg &progress) {
  ExportDialogs &dialogs = DialogsOf(env);
  std::string folder = ReadExportFolder(env, kListExportDhtml);
  (env.shell ? env.shell->yesToAll : env.dhtmlYesToAll) = false;
  std::optional<std::string> chosen = dialogs.SelectFolder(env.mainWindow, kSelectLocation, folder);
  if (!chosen) return;
  folder = *chosen;
  StoreExportFolder(env, kListExportDhtml, folder);

  std::unique_ptr<ListExporter> exporter = ExporterOf(env, kListExportDhtml);
  if (!exporter) return;
  const std::vector<ModuleRow> rows = SelectedRows(list);
  std::vector<std::string> names;
  for (const ModuleRow &row : rows) names.push_back(row.name);
  // Has to come before NavigationPage and ExportModule, whose pages link the run's modules to one
  // another.
  exporter->SetModules(names);
  progress.SetRange(static_cast<int>(rows.size()));
  // From here on every return reports the unwritten files through this object's destructor.
  UnwrittenDhtmlFiles files(env);
  const std::string navigation = exporter->NavigationPage();
  if (!navigation.empty()) files.Write(JoinPath(folder, "modules.html"), navigation);

  for (size_t j = 0; j < rows.size(); ++j) {
    const ModuleRow &row = rows[j];
    if (Cancelled(progress.SetPos(static_cast<int>(j + 1)))) return;
    std::optional<std::string> base = ExportFileBaseName(row.name);
    if (!base) {
      dialogs.ShowError(env.mainWindow, "No file name can be made of the module name \"" + row.name + "\".");
      continue;
    }
    // Common start of the module's files: "/out" and "IF-MIB" lead to "IF-MIB.html",
    // "IF-MIB_d.html" and "IF-MIB_tree.html" in that folder.
    const std::string stem = JoinPath(folder, *base);
    if (Cancelled(progress.SetText(GeneratingText(stem + "_d.html")))) return;
    std::optional<std::string> page = exporter->ExportModule(row.BareSource(), row.isFile, std::string());
    // Frameset and tree page belong to the module exported last, so both are fetched before
    // ClearExportState drops what it left.
    const std::string frameset = page ? exporter->Frameset() : std::string();
    const std::string tree = page ? exporter->TreePage() : std::string();
    exporter->ClearExportState();
    // Tested only after the state is cleared. A failed module ends the run, unlike a file that
    // cannot be written, which is noted while the run goes on.
    if (!page) {
      dialogs.ShowError(env.mainWindow, ExportFailedText(row.name));
      return;
    }
    // An empty page is left out rather than written as an empty file.
    if (!page->empty()) files.Write(stem + ".html", *page);
    if (!frameset.empty()) files.Write(stem + "_d.html", frameset);
    if (!tree.empty()) files.Write(stem + "_tree.html", tree);
  }
  (void)CopyDhtmlSupportFiles(folder + "/", SupportFolderOf(env));
}

namespace {

// The export progress dialog as the report run reports to it.
class ExportDialogSink : public ExportProgressSink {
 public:
  explicit ExportDialogSink(CExportProgressDlg &progress) : progress_(progress) {}
  void SetRange(int steps) override { (void)progress_.SetRange(steps); }
  // The reply goes back unchanged, so the report run can see a cancel just as the drivers here do.
  intptr_t SetPos(int step) override { return progress_.SetPos(step); }
  intptr_t SetText(const std::string &text) override { return progress_.SetText(text); }

 private:
  // Held by reference; the dialog must outlive the sink, which lives only for one
  // ExportHtmlReports call.
  CExportProgressDlg &progress_;
};

}  // namespace

void ExportHtmlReports(ListExportEnvironment &env, CDocWizardTemplate *report, CExportProgressDlg &progress) {
  if (!report) return;
  ExportDialogs &dialogs = DialogsOf(env);
  ExportDialogSink sink(progress);
  // The hooks capture locals and parameters by reference. That holds because the wizard is itself
  // a local and is gone when this function returns; it must not be kept longer.
  CDocWizard wizard;
  wizard.hooks.exportsFolder = SupportFolderOf(env);
  wizard.hooks.askOverwrite = [&dialogs](const std::string &question) { return dialogs.AskOverwrite(question); };
  wizard.hooks.showMessage = [&dialogs, &env](const std::string &text, bool) {
    dialogs.ShowError(env.mainWindow, text);
  };
  (void)wizard.WriteHtmlReports(report, sink);
}

}  // namespace atlas
