// Check SMI Consistency and SMI Conversion in the program, on modules
// compiled by anvil: the summary box by the suppression preferences, the
// "Info" box and its do-not-show-again box, the report list; the
// conversion's check, conformance wizard and "Conversion completed" box,
// the new document and what its export looks like to smilint.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forge_program_fixture.h"
#include "forgechecks/ConsistencyCheck.h"
#include "forgechecks/MessageLog.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ImportSlices.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/PreviewBar.h"
#include "forgesmall/SmallDialogs.h"
#include "forgeviews/LogListCtrl.h"
#include "forgewriter/ExportRoad.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/PropertySheet.h"
#include "kxdocview/View.h"
#include "kxqt/Commands.h"
#include "kxqt/TaskDialog.h"
#include "kxui/FlatTabCtrl.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

// A small SMIv2 module in which the checks find nothing (smilint -l 6 neither).
constexpr const char *kCleanModule = R"(HA-CLEAN-MIB DEFINITIONS ::= BEGIN
IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI
    MODULE-COMPLIANCE, OBJECT-GROUP FROM SNMPv2-CONF
    DisplayString FROM SNMPv2-TC;

haClean MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "Example organisation"
    CONTACT-INFO "postmaster@example.org"
    DESCRIPTION "A small module the checks find nothing in."
    REVISION "202601010000Z"
    DESCRIPTION "The first version."
    ::= { enterprises 99991 }

haObjects OBJECT IDENTIFIER ::= { haClean 1 }

haName OBJECT-TYPE
    SYNTAX DisplayString (SIZE (0..32))
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "A name."
    ::= { haObjects 1 }

haCount OBJECT-TYPE
    SYNTAX Integer32 (0..100)
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "A count."
    ::= { haObjects 2 }

haConformance OBJECT IDENTIFIER ::= { haClean 2 }
haGroups OBJECT IDENTIFIER ::= { haConformance 1 }
haCompliances OBJECT IDENTIFIER ::= { haConformance 2 }

haGroup OBJECT-GROUP
    OBJECTS { haName, haCount }
    STATUS current
    DESCRIPTION "The objects."
    ::= { haGroups 1 }

haCompliance MODULE-COMPLIANCE
    STATUS current
    DESCRIPTION "What an agent implements."
    MODULE
        MANDATORY-GROUPS { haGroup }
    ::= { haCompliances 1 }

END
)";

std::string Replaced(std::string text, const std::string &from, const std::string &to) {
  return std::regex_replace(text, std::regex(from), to);
}

QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

std::string Lint(const fs::path &file, const fs::path &modules) {
  return kxtest::RunProgram({"/bin/sh", "-c", "smilint -l 2 \"$0\" 2>&1", file.string()},
                            {"SMIPATH=" + modules.string()})
      .text;
}

// Answers the modal windows of one command as they come, each by its
// object name (a window without an answer is rejected), and keeps their
// names in order.
class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget *)>;
  explicit ModalAnswers(std::map<QString, Answer> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget *window = QApplication::activeModalWidget();
      if (window == nullptr || !window->isVisible() || window == answered_) return;
      answered_ = window;
      // By its object name, else its class (the file dialogs).
      const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                          : window->objectName();
      seen_.push_back(name.toStdString());
      auto found = answers_.find(name);
      if (found != answers_.end())
        found->second(window);
      else if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    });
    timer_.start(10);
  }
  const std::vector<std::string> &Seen() const { return seen_; }

 private:
  std::map<QString, Answer> answers_;
  QTimer timer_;
  QPointer<QWidget> answered_;
  std::vector<std::string> seen_;
};

// The answer to a box with a do-not-show-again box: ticked or not, then OK.
ModalAnswers::Answer TickAndOk(bool tick) {
  return [tick](QWidget *window) {
    if (auto *box = window->findChild<QCheckBox *>(QStringLiteral("1123"))) box->setChecked(tick);
    QMetaObject::invokeMethod(window, "accept", Qt::QueuedConnection);
  };
}

// The conformance wizard to its end with its proposals, or cancelled.
ModalAnswers::Answer Wizard(bool finish) {
  return [finish](QWidget *window) {
    auto *sheet = dynamic_cast<kx::docview::PropertySheet *>(window);
    ASSERT_NE(sheet, nullptr);
    if (!finish) {
      sheet->Button(kx::qt::IDCANCEL)->click();
      return;
    }
    sheet->Button(kx::docview::ID_WIZNEXT)->click();
    sheet->Button(kx::docview::ID_WIZNEXT)->click();
    sheet->Button(kx::docview::ID_WIZFINISH)->click();
  };
}

// "&Continue" (accept) or "&Cancel" (reject) of the export-messages box.
ModalAnswers::Answer Continue(bool go) {
  return [go](QWidget *window) {
    QMetaObject::invokeMethod(window, go ? "accept" : "reject", Qt::QueuedConnection);
  };
}

class CheckCommands : public forgetest::ForgeProgramTest {
 protected:
  static void SetUpTestSuite() {
    suite_ = std::make_unique<forgetest::SuiteModules>();
    const fs::path src = suite_->Src();
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "RFC1155-SMI.mib",
                                       "RFC-1212.mib", "RFC-1215.mib", "RFC1213-MIB.mib", "STANDARD-MIB.mib"});
    forgetest::WriteFile(src / "HA-CLEAN-MIB.mib", kCleanModule);
    // The same module with two findings: an OBJECT-TYPE without a
    // DESCRIPTION text (information) and a revision without one (warning).
    std::string findings = Replaced(kCleanModule, "HA-CLEAN-MIB", "HA-FINDINGS-MIB");
    findings = Replaced(findings, "haClean", "haFindings");
    findings = Replaced(findings, "enterprises 99991", "enterprises 99992");
    findings = Replaced(findings, "DESCRIPTION \"A count.\"", "DESCRIPTION \"\"");
    findings = Replaced(findings, "DESCRIPTION \"The first version.\"", "DESCRIPTION \"\"");
    forgetest::WriteFile(src / "HA-FINDINGS-MIB.mib", findings);
    // One finding, an information: the OBJECT-TYPE without a DESCRIPTION text.
    std::string info = Replaced(kCleanModule, "HA-CLEAN-MIB", "HA-INFO-MIB");
    info = Replaced(info, "haClean", "haInfo");
    info = Replaced(info, "enterprises 99991", "enterprises 99990");
    info = Replaced(info, "DESCRIPTION \"A count.\"", "DESCRIPTION \"\"");
    forgetest::WriteFile(src / "HA-INFO-MIB.mib", info);
    suite_->Compile();
  }
  static void TearDownTestSuite() { suite_.reset(); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    MessageBoxQuestions::SetAnswerer(&told);
    Flush();
  }
  void TearDown() override {
    MessageBoxQuestions::SetAnswerer(nullptr);
    StopProgram();
  }
  // The compiled module as a new, active document.
  ForgeDocument *Open(const std::string &module) {
    const fs::path database = suite_->Db() / (module + ".smidb");
    EXPECT_TRUE(fs::exists(database)) << suite_->Output();
    ForgeDocument *doc = app->OpenCompiledModule(Q(database));
    EXPECT_NE(doc, nullptr) << (told.Asked().empty() ? std::string() : told.Asked().back().text);
    Flush();
    return doc;
  }
  // Runs the command with the modal windows answered; their names in order.
  std::vector<std::string> Run(int command, std::map<QString, ModalAnswers::Answer> answers = {}) {
    ModalAnswers modals(std::move(answers));
    frame->UpdateCommands();
    EXPECT_TRUE(frame->ExecuteCommand(command));
    Flush();
    return modals.Seen();
  }
  views::CLogListCtrl *Report() const { return frame->NodePreviewBar()->ReportList(); }
  int ReportPage() const {
    for (QWidget *child : frame->NodePreviewBar()->findChildren<QWidget *>())
      if (auto *tabs = dynamic_cast<kx::ui::CKXFlatTabCtrl *>(child)) return tabs->GetActiveTab();
    return -1;
  }
  // The stored value of the Options page, as the next start reads it.
  ForgeOptions Stored() const { return LoadOptionValues(*app); }
  // Every item's label of a document's tree, in tree order.
  static std::vector<std::string> Labels(ForgeDocument &doc) {
    std::vector<std::string> labels;
    const ComponentTree &tree = *doc.Model().GetTreeView();
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      labels.push_back(tree.GetText(at));
    return labels;
  }
  bool Enabled(int command) const {
    frame->UpdateCommands();
    return frame->Commands().Actions(command).front()->isEnabled();
  }
  QString MenuText(int command) const {
    frame->UpdateCommands();
    return frame->Commands().Actions(command).front()->text();
  }
  // The module's SMI source as the export writes it, then smilint's word on it.
  std::string ExportAndLint(ForgeDocument &doc, const std::string &name) {
    ForgeOptions options;
    options.performCheck = 0;
    const fs::path out = suite_->Src() / (name + ".mib");
    ExportOutcome outcome = ExportToFile(doc.Model(), options, out.string(), false);
    EXPECT_EQ(outcome.result, 1) << outcome.message;
    return Lint(out, suite_->Src());
  }

  kxtest::TempEnvironment env;
  PolicyQuestions told;
  static std::unique_ptr<forgetest::SuiteModules> suite_;
};
std::unique_ptr<forgetest::SuiteModules> CheckCommands::suite_;

// A module without findings: the summary names the suppressed kinds, no
// dialog comes up and the report list is emptied.
TEST_F(CheckCommands, CleanModuleGivesTheSummaryByTheSuppressions) {
  ForgeDocument *doc = Open("HA-CLEAN-MIB");
  ASSERT_NE(doc, nullptr);
  const struct {
    int info, warnings;
    const char *text;
  } cases[] = {
      {0, 0, "No message(s) while checking MIB tree."},
      {0, 1, "No message(s) while checking MIB tree.\n(warning suppressed)"},
      {1, 0, "No message(s) while checking MIB tree.\n(info suppressed.)"},
      {1, 1, "No message(s) while checking MIB tree.\n(warning suppressed, info suppressed.)"},
  };
  for (const auto &c : cases) {
    frame->Options().suppressInfoMessages = c.info;
    frame->Options().suppressWarningMessages = c.warnings;
    told.Forget();
    EXPECT_TRUE(Run(ID_CHECK).empty()) << c.text;
    ASSERT_EQ(told.Asked().size(), 1u) << c.text;
    EXPECT_EQ(told.Asked()[0].text, c.text);
    EXPECT_EQ(told.Asked()[0].caption, "MIB Tree check complete");
    EXPECT_EQ(told.Asked()[0].icon, QuestionIcon::kInformation);
    EXPECT_EQ(Report()->topLevelItemCount(), 0) << c.text;
  }
}

// The module with an information and a warning: the "Info" box comes up
// while a kind is left to report; with both suppressed the summary names
// them, as the suppressed messages count for nothing.
TEST_F(CheckCommands, FindingsByTheSuppressions) {
  ForgeDocument *doc = Open("HA-FINDINGS-MIB");
  ASSERT_NE(doc, nullptr);
  const struct {
    int info, warnings;
    std::vector<std::string> rows;  // the report's "Type" column
  } cases[] = {
      {0, 0, {"INFO", "WARNING"}},
      {1, 0, {"WARNING"}},
      {0, 1, {"INFO"}},
      {1, 1, {}},
  };
  for (const auto &c : cases) {
    frame->Options().suppressInfoMessages = c.info;
    frame->Options().suppressWarningMessages = c.warnings;
    told.Forget();
    const std::vector<std::string> seen = Run(ID_CHECK, {{"CExportMsgInfoDlg", TickAndOk(false)}});
    std::vector<std::string> rows;
    for (int i = 0; i < Report()->topLevelItemCount(); ++i)
      rows.push_back(Report()->topLevelItem(i)->text(0).toStdString());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows) << c.info << c.warnings;
    if (c.rows.empty()) {
      EXPECT_TRUE(seen.empty());
      ASSERT_EQ(told.Asked().size(), 1u);
      EXPECT_EQ(told.Asked()[0].text, "No message(s) while checking MIB tree.\n(warning suppressed, info suppressed.)");
    } else {
      EXPECT_EQ(seen, std::vector<std::string>{"CExportMsgInfoDlg"}) << c.info << c.warnings;
      EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;
    }
  }
  EXPECT_EQ(frame->Options().showInfoMessage, 1);
  EXPECT_EQ(Stored().showInfoMessage, 1);
}

// The report bar comes up on its report page with the messages; the "Info"
// box with its box ticked stays away from then on, also after a restart;
// the messages go from the list with their document.
TEST_F(CheckCommands, InfoBoxTickedStaysAwayAndTheReportFollowsTheDocument) {
  ForgeDocument *doc = Open("HA-FINDINGS-MIB");
  ASSERT_NE(doc, nullptr);
  CPreviewBar *bar = frame->NodePreviewBar();
  frame->ShowControlBar(bar, false, false);
  bar->SelectPage(0);
  ASSERT_TRUE(bar->isHidden());

  EXPECT_EQ(Run(ID_CHECK, {{"CExportMsgInfoDlg", TickAndOk(true)}}), std::vector<std::string>{"CExportMsgInfoDlg"});
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(ReportPage(), 1);
  ASSERT_EQ(Report()->topLevelItemCount(), 2);
  EXPECT_EQ(Report()->Log(), doc->CheckLog());
  EXPECT_EQ(frame->Options().showInfoMessage, 0);
  EXPECT_EQ(Stored().showInfoMessage, 0);
  EXPECT_TRUE(told.Asked().empty());

  EXPECT_TRUE(Run(ID_CHECK, {{"CExportMsgInfoDlg", TickAndOk(false)}}).empty());
  EXPECT_EQ(Report()->topLevelItemCount(), 2);
  EXPECT_TRUE(told.Asked().empty());

  // Another document's activation shows its own (empty) report; back to
  // this one, its messages return.
  ForgeDocument *other = frame->NewDocument(kSmiV2);
  ASSERT_NE(other, nullptr);
  Flush();
  EXPECT_EQ(Report()->topLevelItemCount(), 0);
  frame->MDIActivate(doc->Views().front()->GetParentFrame());
  Flush();
  EXPECT_EQ(Report()->topLevelItemCount(), 2);

  other->SetModifiedFlag(false);
  other->OnCloseDocument();
  Flush();
  EXPECT_EQ(Report()->topLevelItemCount(), 2);
  doc->SetModifiedFlag(false);
  doc->OnCloseDocument();
  Flush();
  EXPECT_EQ(Report()->Log(), nullptr);
  EXPECT_EQ(Report()->topLevelItemCount(), 0);
}

// Both commands are the document's: disabled while its broken-module
// record reports problems; the conversion's text follows the version.
TEST_F(CheckCommands, EnablingAndTheConversionsText) {
  EXPECT_FALSE(Enabled(ID_CHECK));
  EXPECT_FALSE(Enabled(ID_SMI_CONVERSION));
  const struct {
    int version;
    bool broken;
    bool enabled;
    const char *text;
  } cases[] = {
      {kSmiV1, false, true, "S&MI Conversion...\tCtrl+K"},
      {kSmiV2, false, true, "S&MI Conversion\tCtrl+K"},
      {kSmiV1, true, false, "S&MI Conversion...\tCtrl+K"},
      {kSmiV2, true, false, "S&MI Conversion\tCtrl+K"},
  };
  for (const auto &c : cases) {
    ForgeDocument *doc = frame->NewDocument(c.version);
    ASSERT_NE(doc, nullptr);
    Flush();
    if (c.broken) {
      auto broken = std::make_unique<CBrokenMibInfo>();
      broken->SetUnlinkedCount(1);
      doc->Model().SetBrokenInfo(std::move(broken));
    }
    EXPECT_EQ(Enabled(ID_CHECK), c.enabled) << c.text << c.broken;
    EXPECT_EQ(Enabled(ID_SMI_CONVERSION), c.enabled) << c.text << c.broken;
    EXPECT_EQ(MenuText(ID_SMI_CONVERSION).toStdString(), c.text);
  }
}

// SMIv1 to SMIv2: the check, the conformance wizard, the "Conversion
// completed" box; a new document "STANDARD-MIB-V2" that smilint finds
// clean, the source unchanged; the box ticked stays away from then on.
TEST_F(CheckCommands, SmiV1ModuleConvertsWithTheWizard) {
  ForgeDocument *source = Open("STANDARD-MIB");
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->Model().GetSmiVersion(), kSmiV1);
  const std::vector<std::string> before = Labels(*source);
  EXPECT_EQ(MenuText(ID_SMI_CONVERSION).toStdString(), "S&MI Conversion...\tCtrl+K");

  const std::vector<std::string> seen = Run(ID_SMI_CONVERSION, {{"CGenerateMibModuleBox", Continue(true)},
                                                                {"ConformanceWizard", Wizard(true)},
                                                                {"CConversionCompletedDlg", TickAndOk(true)}});
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()),
            (std::vector<std::string>{"ConformanceWizard", "CConversionCompletedDlg"}));
  ASSERT_EQ(Documents().size(), 2u);
  ForgeDocument *made = Documents().back();
  EXPECT_EQ(made->GetTitle().toStdString(), "STANDARD-MIB-V2");
  EXPECT_EQ(made->Model().GetSmiVersion(), kSmiV2);
  EXPECT_EQ(made->Model().GetTreeView()->GetRootComponent()->GetModuleName(), std::string("STANDARD-MIB-V2"));
  EXPECT_NE(made->Model().GetFlags() & CForgeDoc::kFlagConvertedToSmiV2, 0u);
  EXPECT_TRUE(made->IsModified());
  EXPECT_EQ(Labels(*source), before);
  EXPECT_FALSE(source->IsModified());
  EXPECT_EQ(frame->Options().showConversionCompleted, 0);
  EXPECT_EQ(Stored().showConversionCompleted, 0);
  EXPECT_NE(made->Model().GetTreeView()->FindItemByName("currentObjectGroup"), kNoItem);
  EXPECT_EQ(ExportAndLint(*made, "STANDARD-MIB-V2"), "");

  // Again without "Generate Conformance": no wizard, and the box stays away.
  frame->MDIActivate(source->Views().front()->GetParentFrame());
  Flush();
  frame->Options().generateConformance = 0;
  const std::vector<std::string> again = Run(ID_SMI_CONVERSION, {{"CGenerateMibModuleBox", Continue(true)}});
  EXPECT_EQ(std::count(again.begin(), again.end(), "ConformanceWizard"), 0);
  EXPECT_EQ(std::count(again.begin(), again.end(), "CConversionCompletedDlg"), 0);
  ASSERT_EQ(Documents().size(), 3u);
  EXPECT_EQ(Documents().back()->GetTitle().toStdString(), "STANDARD-MIB-V2");
  EXPECT_EQ(Documents().back()->Model().GetTreeView()->FindItemByName("currentObjectGroup"), kNoItem);
}

// Cancel in the wizard, or in the check's box, leaves no new document.
TEST_F(CheckCommands, CancelLeavesNoNewDocument) {
  ForgeDocument *v1 = Open("STANDARD-MIB");
  ASSERT_NE(v1, nullptr);
  const std::vector<std::string> seen =
      Run(ID_SMI_CONVERSION, {{"CGenerateMibModuleBox", Continue(true)}, {"ConformanceWizard", Wizard(false)}});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "ConformanceWizard");
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;

  // The check finds the two messages: Cancel stops before a document or
  // the wizard, and the messages stay in the report.
  ForgeDocument *findings = Open("HA-FINDINGS-MIB");
  ASSERT_NE(findings, nullptr);
  EXPECT_EQ(Run(ID_SMI_CONVERSION, {{"CGenerateMibModuleBox", Continue(false)}}),
            std::vector<std::string>{"CGenerateMibModuleBox"});
  EXPECT_EQ(Documents().size(), 2u);
  EXPECT_EQ(Report()->topLevelItemCount(), 2);
  EXPECT_EQ(ReportPage(), 1);

  // Without "Perform check before SMI conversion" the findings ask nothing.
  frame->Options().performCheckBeforeConversion = 0;
  EXPECT_TRUE(Run(ID_SMI_CONVERSION).empty());
  ASSERT_EQ(Documents().size(), 3u);
  EXPECT_EQ(Documents().back()->GetTitle().toStdString(), "HA-FINDINGS-MIB-V1");
}

// SMIv2 to SMIv1: no wizard and no "Conversion completed" box; the new
// document "HA-CLEAN-MIB-V1" exports to a module smilint finds clean.
TEST_F(CheckCommands, SmiV2ModuleConvertsToSmiV1) {
  ForgeDocument *source = Open("HA-CLEAN-MIB");
  ASSERT_NE(source, nullptr);
  const std::vector<std::string> before = Labels(*source);
  EXPECT_TRUE(Run(ID_SMI_CONVERSION).empty());
  ASSERT_EQ(Documents().size(), 2u);
  ForgeDocument *made = Documents().back();
  EXPECT_EQ(made->GetTitle().toStdString(), "HA-CLEAN-MIB-V1");
  EXPECT_EQ(made->Model().GetSmiVersion(), kSmiV1);
  EXPECT_EQ(made->Model().GetFlags() & CForgeDoc::kFlagConvertedToSmiV2, 0u);
  EXPECT_EQ(Labels(*source), before);
  EXPECT_EQ(frame->Options().showConversionCompleted, 1);
  EXPECT_EQ(ExportAndLint(*made, "HA-CLEAN-MIB-V1"), "");
}

// Export Preview checks first while "Perform check" is 1: "&Cancel" in the
// box shows no preview, "&Continue" does; it is disabled while the
// broken-module record reports problems.
TEST_F(CheckCommands, ExportPreviewChecksFirst) {
  ForgeDocument *doc = Open("HA-FINDINGS-MIB");
  ASSERT_NE(doc, nullptr);
  const struct {
    int performCheck;
    bool go;
    std::vector<std::string> seen;
  } cases[] = {
      {1, false, {"CGenerateMibModuleBox"}},
      {1, true, {"CGenerateMibModuleBox", "CSourceDlg"}},
      {0, false, {"CSourceDlg"}},
  };
  for (const auto &c : cases) {
    frame->Options().performCheck = c.performCheck;
    QString caption;
    const std::vector<std::string> seen = Run(ID_EXPORT_PREVIEW, {{"CGenerateMibModuleBox", [&](QWidget *box) {
                                                                     caption = box->windowTitle();
                                                                     Continue(c.go)(box);
                                                                   }}});
    EXPECT_EQ(seen, c.seen) << c.performCheck << c.go;
    if (c.performCheck == 1) {
      EXPECT_EQ(caption.toStdString(), "Code generation");
    }
  }
  // The previews' own source views never took the frame's active view from
  // the document's: the command stays enabled after they close.
  EXPECT_TRUE(Enabled(ID_EXPORT_PREVIEW));
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->SetUnlinkedCount(2);
  doc->Model().SetBrokenInfo(std::move(broken));
  EXPECT_FALSE(Enabled(ID_EXPORT_PREVIEW));
}

// The check and the source writer show their progress in the progress
// window over the main window, which goes when they are done.
TEST_F(CheckCommands, TheCheckAndTheWriterShowTheirProgress) {
  ForgeDocument *doc = Open("HA-CLEAN-MIB");
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> texts;
  bool overTheFrame = true;
  WindowProgress::TextShown() = [&](dialogs::CProgressDlg &window) {
    texts.push_back(window.Text().toStdString());
    overTheFrame = overTheFrame && window.parentWidget() == frame && window.isVisible();
  };
  frame->Options().performCheck = 1;
  (void)Run(ID_CHECK);
  (void)Run(ID_EXPORT_PREVIEW, {{"CSourceDlg", [](QWidget *window) {
                                   QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
                                 }}});
  WindowProgress::TextShown() = nullptr;
  const auto seen = [&](const char *text) { return std::count(texts.begin(), texts.end(), text); };
  EXPECT_EQ(seen("Checking MIB Tree."), 2);  // the check, then the preview's
  EXPECT_EQ(seen("Creating nodes."), 1);
  EXPECT_EQ(seen("Finishing."), 1);
  EXPECT_TRUE(overTheFrame);
  EXPECT_TRUE(frame->findChildren<dialogs::CProgressDlg *>().isEmpty());
}

// The question speaks of warnings or errors: a module whose check finds
// only an information is previewed unasked, and the report still lists it.
TEST_F(CheckCommands, InformationAloneIsNotAskedAbout) {
  ForgeDocument *doc = Open("HA-INFO-MIB");
  ASSERT_NE(doc, nullptr);
  frame->Options().performCheck = 1;
  EXPECT_EQ(Run(ID_EXPORT_PREVIEW), std::vector<std::string>{"CSourceDlg"});
  const std::vector<const CLogData *> messages = doc->Checker().Log().Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]->severity, kSeverityInformation);
}

// Export: the save dialog proposes the module's name in "Export Path";
// "&Cancel" in the check's box writes nothing; "&Continue" writes the
// source, remembers its folder and starts the compiler front end with -e
// and the whole path.
TEST_F(CheckCommands, ExportChecksWritesAndStartsTheCompiler) {
  const fs::path folder = env.Path("export to"), stub = env.Path("front end"), args = env.Path("args");
  fs::create_directories(folder);
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << args.string() << ".part\"\nmv \"" << args.string()
                      << ".part\" \"" << args.string() << "\"\n";
  fs::permissions(stub, fs::perms::owner_all);
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"), Q(stub)));
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Export Path"), Q(folder)));
  ForgeDocument *doc = Open("HA-FINDINGS-MIB");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Enabled(ID_EXPORT));
  const fs::path target = folder / "it's here.my";
  QString proposed, initial;
  auto save = [&](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    proposed = dialog->selectedFiles().value(0);
    initial = dialog->directory().absolutePath();
    kxtest::TypeFileName(dialog, Q(target));
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
  EXPECT_EQ(Run(ID_EXPORT, {{"QFileDialog", save}, {"CGenerateMibModuleBox", Continue(false)}}),
            (std::vector<std::string>{"QFileDialog", "CGenerateMibModuleBox"}));
  EXPECT_TRUE(QFileInfo(proposed).fileName() == QStringLiteral("HA-FINDINGS-MIB.my")) << proposed.toStdString();
  EXPECT_EQ(initial, Q(folder));
  EXPECT_FALSE(fs::exists(target));

  EXPECT_EQ(Run(ID_EXPORT, {{"QFileDialog", save}, {"CGenerateMibModuleBox", Continue(true)}}),
            (std::vector<std::string>{"QFileDialog", "CGenerateMibModuleBox"}));
  ASSERT_TRUE(fs::exists(target));
  EXPECT_NE(forgetest::ReadFile(target).find("HA-FINDINGS-MIB DEFINITIONS ::= BEGIN"), std::string::npos);
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Export Path")), Q(folder));
  for (int i = 0; i < 500 && !fs::exists(args); ++i) QThread::msleep(10);
  EXPECT_EQ(forgetest::ReadFile(args), "-e|" + target.string() + "|");

  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->SetUnlinkedCount(1);
  doc->Model().SetBrokenInfo(std::move(broken));
  EXPECT_FALSE(Enabled(ID_EXPORT));
}

// Export to HTML takes the export road with the page's filter and name; the
// compiler front end is never started for it.
TEST_F(CheckCommands, ExportToHtmlWritesThePageAndStartsNoCompiler) {
  const fs::path folder = env.Path("pages"), stub = env.Path("front end"), args = env.Path("args");
  fs::create_directories(folder);
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s|' \"$@\" > \"" << args.string() << "\"\n";
  fs::permissions(stub, fs::perms::owner_all);
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"), Q(stub)));
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Export Path"), Q(folder)));
  ForgeDocument *doc = Open("HA-FINDINGS-MIB");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Enabled(ID_EXPORT_HTML));
  const fs::path target = folder / "page.html";
  QString proposed;
  QStringList filters;
  auto save = [&](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    proposed = dialog->selectedFiles().value(0);
    filters = dialog->nameFilters();
    kxtest::TypeFileName(dialog, Q(target));
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
  EXPECT_EQ(Run(ID_EXPORT_HTML, {{"QFileDialog", save}, {"CGenerateMibModuleBox", Continue(true)}}),
            (std::vector<std::string>{"QFileDialog", "CGenerateMibModuleBox"}));
  EXPECT_TRUE(QFileInfo(proposed).fileName() == QStringLiteral("HA-FINDINGS-MIB.html")) << proposed.toStdString();
  EXPECT_TRUE(!filters.isEmpty() && filters.front().startsWith(QStringLiteral("HTML Files"))) << filters.join('|').toStdString();
  ASSERT_TRUE(fs::exists(target));
  const std::string page = forgetest::ReadFile(target);
  EXPECT_NE(page.find("<html"), std::string::npos) << page.substr(0, 200);
  EXPECT_NE(page.find("HA-FINDINGS-MIB"), std::string::npos);
  QThread::msleep(200);
  EXPECT_FALSE(fs::exists(args));

  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->SetUnlinkedCount(1);
  doc->Model().SetBrokenInfo(std::move(broken));
  EXPECT_FALSE(Enabled(ID_EXPORT_HTML));
}

}  // namespace
}  // namespace forge::shell
