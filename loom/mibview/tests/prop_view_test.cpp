// The property panel offscreen over modules that the real anvil compiled:
// the node layout and its colours, dates, verbatim texts, the module record,
// the module choice, and printing to PDF.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Commands.h"
#include "loommibview/MibFrame.h"
#include "loommibview/MibPropView.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using loom::CMibPropView;
using loom::PropStyle;

// A module with a LAST-UPDATED that is no UTC time, a DESCRIPTION with the
// characters a rich-text writer must not interpret and an ORGANIZATION in
// the 8-bit form of older modules (Latin-1).
constexpr char kPropTestModule[] =
    "PROPTEST-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
    "propTest MODULE-IDENTITY\n"
    "  LAST-UPDATED \"9901011200ZZ\"\n"
    "  ORGANIZATION \"R\xE9seau caf\xE9\"\n"
    "  CONTACT-INFO \"y\"\n"
    "  DESCRIPTION \"Braces { and } and a backslash \\ and {\\rtf1 \\b bold}.\"\n"
    "  ::= { enterprises 99991 }\n"
    "propValue OBJECT-TYPE\n"
    "  SYNTAX Integer32 (-5..5 | 10)\n"
    "  MAX-ACCESS read-only\n"
    "  STATUS deprecated\n"
    "  DESCRIPTION \"v\"\n"
    "  ::= { propTest 1 }\n"
    "END\n";

class PropView : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name :
           {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    std::ofstream(src / "PROPTEST-MIB.mib") << kPropTestModule;
    output_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db")));
  }
  static void TearDownTestSuite() {
    VltUnloadAllModules();
    delete output_;
    delete env_;
  }
  static bool Load(const char *module) {
    return VltLoadModule(module) || VltGetLastError() == VLT_ERR_ALREADY_LOADED;
  }
  // The style of the run that follows the run whose text is LABEL.
  static PropStyle ValueStyle(const CMibPropView &view, const QString &label) {
    const auto &runs = view.Text().Runs();
    for (size_t i = 0; i + 1 < runs.size(); ++i)
      if (runs[i].text == label) return runs[i + 1].style;
    ADD_FAILURE() << "no " << label.toStdString();
    return PropStyle::kLabel;
  }

  static kxtest::TempEnvironment *env_;
  static std::string *output_;
  CMibPropView view_;
};
kxtest::TempEnvironment *PropView::env_ = nullptr;
std::string *PropView::output_ = nullptr;

TEST_F(PropView, NodeLayoutWithStatusColoursAndOneModule) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  ASSERT_TRUE(Load("SNMPv2-MIB"));
  hVltNode engineId = VltMapStrToNode("snmpEngineID");
  view_.ShowNodeDefinitions({{QStringLiteral("SNMP-FRAMEWORK-MIB"), engineId}});
  const QString text = view_.TextView()->toPlainText();
  for (const char *line : {"Name:\tsnmpEngineID\n", "Type:\tOBJECT-TYPE\n", "OID:\t1.3.6.1.6.3.10.2.1.1\n",
                           "Module:\tSNMP-FRAMEWORK-MIB\n", "Parent:\tsnmpEngine\n", "Status:\tcurrent\n",
                           "Max access:\tread-only\n", "Description:\t"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
  EXPECT_EQ(ValueStyle(view_, "Status:"), PropStyle::kValue);
  EXPECT_FALSE(view_.ModuleCombo()->isEnabled()) << "one module: nothing to choose";
  EXPECT_EQ(view_.ModuleCombo()->currentText(), "SNMP-FRAMEWORK-MIB");

  view_.ShowNodeDefinitions({{QStringLiteral("SNMPv2-MIB"), VltMapStrToNode("snmpInTooBigs")}});
  EXPECT_EQ(ValueStyle(view_, "Status:"), PropStyle::kWarning) << "obsolete is red";

  view_.ShowNodeDefinitions({});
  EXPECT_EQ(view_.TextView()->toPlainText(), loom::kNoInformationText);
}

TEST_F(PropView, TwoDefinitionsAreSortedAndChosen) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  ASSERT_TRUE(Load("SNMPv2-MIB"));
  view_.ShowNodeDefinitions({{QStringLiteral("Z-MODULE"), VltMapStrToNode("snmpEngineID")},
                             {QStringLiteral("A-MODULE"), VltMapStrToNode("sysDescr")}});
  EXPECT_TRUE(view_.ModuleCombo()->isEnabled());
  EXPECT_EQ(view_.ModuleCombo()->itemText(0), "A-MODULE");
  EXPECT_TRUE(view_.TextView()->toPlainText().startsWith("Name:\tsysDescr\n"));
  view_.ShowNode(1);
  EXPECT_TRUE(view_.TextView()->toPlainText().startsWith("Name:\tsnmpEngineID\n"));
  EXPECT_EQ(view_.ModuleCombo()->currentIndex(), 1);
}

TEST_F(PropView, BadDatesListsAndVerbatimTexts) {
  ASSERT_TRUE(Load("PROPTEST-MIB")) << *output_;
  view_.ShowNodeDefinitions({{QStringLiteral("PROPTEST-MIB"), VltMapStrToNode("propTest")}});
  const QString text = view_.TextView()->toPlainText();
  EXPECT_TRUE(text.contains("Last updated:\t9901011200ZZ (Bad UTC time format)\n")) << text.toStdString();
  EXPECT_EQ(ValueStyle(view_, "Last updated:"), PropStyle::kWarning);
  EXPECT_TRUE(text.contains("Braces { and } and a backslash \\ and {\\rtf1 \\b bold}."))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(u"R\u00E9seau caf\u00E9"))) << text.toStdString();

  view_.ShowNodeDefinitions({{QStringLiteral("PROPTEST-MIB"), VltMapStrToNode("propValue")}});
  const QString value = view_.TextView()->toPlainText();
  EXPECT_TRUE(value.contains("Size list:\t1: -5..5\n\t2: 10\n")) << value.toStdString();
  EXPECT_EQ(ValueStyle(view_, "Status:"), PropStyle::kWarning) << "deprecated is red";
}

TEST_F(PropView, ModuleRecordWithSizeAndSourceChecksum) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  view_.ShowModule("SNMP-FRAMEWORK-MIB");
  const QString text = view_.TextView()->toPlainText();
  const auto size = fs::file_size(env_->Path("db/SNMP-FRAMEWORK-MIB.smidb"));
  EXPECT_TRUE(text.contains(
      QStringLiteral("Size:\t%1 k %2 bytes (%3 bytes)\n").arg(size / 1024).arg(size % 1024).arg(size)))
      << text.toStdString();
  std::ifstream in(env_->Path("src/SNMP-FRAMEWORK-MIB.mib"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string source = s.str();
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef *>(source.data()), static_cast<uInt>(source.size()));
  EXPECT_TRUE(text.contains(QString::asprintf("MIB file checksum:\t0x%08lx", crc))) << text.toStdString();
  EXPECT_TRUE(text.contains("Name:\tSNMP-FRAMEWORK-MIB\n"));
  EXPECT_TRUE(text.contains("Loaded:\tYes\n"));

  view_.ShowModule("NO-SUCH-MIB");
  EXPECT_EQ(view_.TextView()->toPlainText(), loom::kNoInformationText);
  EXPECT_EQ(view_.ModuleCombo()->count(), 0);
}

// A module opened from its database file is asked for by that file; the
// module choice still names the module, not the internal file key.
TEST_F(PropView, ModuleOpenedFromItsFileIsNamedInTheChoice) {
  ASSERT_TRUE(Load("SNMPv2-SMI")) << *output_;
  const std::string load = "SmiFile:" + env_->Path("db/PROPTEST-MIB.smidb").string();
  ASSERT_TRUE(VltLoadModule(load.c_str()) || VltGetLastError() == VLT_ERR_ALREADY_LOADED);
  view_.ShowModule(load);
  EXPECT_TRUE(view_.TextView()->toPlainText().contains("Name:\tPROPTEST-MIB\n"));
  ASSERT_EQ(view_.ModuleCombo()->count(), 1);
  EXPECT_EQ(view_.ModuleCombo()->currentText(), "PROPTEST-MIB");
  (void)VltUnloadModule(load.c_str());
}

// Every value of the module record starts at the first of the three stops
// (the tab width, 1.25 and 1.5 times it) that lies past its label, so a label
// longer than "Composed syntax:" does not push its value a whole tab width
// on, where a narrow panel wraps it away from its label.
TEST_F(PropView, ValuesOfLongLabelsStayBesideTheirLabels) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  view_.resize(1200, 600);
  view_.ShowModule("SNMP-FRAMEWORK-MIB");
  QTextDocument *document = view_.TextView()->document();
  document->setTextWidth(4000);
  const qreal tab = view_.TextView()->tabStopDistance();
  ASSERT_GT(tab, 0);
  int checked = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const qsizetype at = block.text().indexOf(QLatin1Char('\t'));
    if (at <= 0 || at + 1 >= block.text().size()) continue;
    (void)document->documentLayout()->blockBoundingRect(block);
    ASSERT_GT(block.layout()->lineCount(), 0);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal labelEnd = line.cursorToX(static_cast<int>(at));
    const qreal value = line.cursorToX(static_cast<int>(at + 1));
    std::optional<qreal> stop;
    for (qreal candidate : {tab, 1.25 * tab, 1.5 * tab})
      if (candidate > labelEnd + 0.5) {
        stop = candidate;
        break;
      }
    if (!stop) continue;  // a label wider than every stop
    EXPECT_NEAR(value, *stop, 1.0) << block.text().toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The text printed, to a PDF file and through a printer (here one that
// writes PDF, as the print dialog's print to file does).
TEST_F(PropView, PrintingToPdfGivesTheSameText) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  view_.ShowNodeDefinitions({{QStringLiteral("SNMP-FRAMEWORK-MIB"), VltMapStrToNode("snmpEngineID")}});
  // Line breaks may fall elsewhere on paper, and the page carries its number.
  auto letters = [](const std::string &text) {
    std::string all;
    for (char c : text)
      if (!isspace(static_cast<unsigned char>(c))) all += c;
    return all;
  };
  const std::string ours = letters(view_.TextView()->toPlainText().toStdString());
  const fs::path pdf = env_->Path("props.pdf"), printerPdf = env_->Path("printer.pdf");
  ASSERT_TRUE(view_.PrintToPdf(QString::fromStdString(pdf.string())));
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(printerPdf.string()));
  view_.Print(printer);
  for (const fs::path &file : {pdf, printerPdf}) {
    SCOPED_TRACE(file.filename().string());
    const std::string printed =
        kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", file.string(), "-"}).text;
    const std::string paper = letters(printed);
    ASSERT_TRUE(paper.starts_with(ours)) << printed;
    EXPECT_EQ(paper.substr(ours.size()), "1") << "the page number";
    const std::string info = kxtest::RunProgram({"/usr/bin/pdfinfo", file.string()}).text;
    EXPECT_NE(info.find("Korinex Anvil Mib Module's Properties"), std::string::npos) << info;
  }
}

// The text's context menu: Copy only with a selection, and the panel's
// command, which the window gives it.
TEST_F(PropView, TheTextsContextMenuCopiesAndReachesTheWindow) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  view_.ShowNodeDefinitions({{QStringLiteral("SNMP-FRAMEWORK-MIB"), VltMapStrToNode("snmpEngineID")}});
  auto labels = [](const QMenu &menu) {
    QStringList texts;
    for (const QAction *action : menu.actions()) texts << action->text();
    return texts;
  };
  auto action = [](const QMenu &menu, const char *text) {
    for (QAction *a : menu.actions())
      if (a->text() == QLatin1String(text)) return a;
    return static_cast<QAction *>(nullptr);
  };
  std::unique_ptr<QMenu> menu = view_.MakeContextMenu();
  EXPECT_EQ(labels(*menu), (QStringList{QStringLiteral("&Copy"), QStringLiteral("Select &All"),
                                        QStringLiteral("&Print"), QStringLiteral("&Mib Node Properties")}));
  EXPECT_FALSE(action(*menu, "&Copy")->isEnabled());
  EXPECT_FALSE(action(*menu, "&Mib Node Properties")->isEnabled());
  action(*menu, "Select &All")->trigger();
  int toggled = 0;
  view_.onNodeProperties = [&toggled] { ++toggled; };
  menu = view_.MakeContextMenu();
  ASSERT_TRUE(action(*menu, "&Copy")->isEnabled());
  QApplication::clipboard()->clear();
  action(*menu, "&Copy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), view_.TextView()->toPlainText());
  action(*menu, "&Mib Node Properties")->trigger();
  EXPECT_EQ(toggled, 1);
}

// While the text has the focus, and while a menu bar worked with the keys
// holds it, the text answers Copy and Select All and keeps Find and Find
// Next off (they are the tree's); with the focus elsewhere it answers none.
TEST_F(PropView, TheTextsCommandsOutliveAMenuBarsFocusAndLeaveFindOff) {
  ASSERT_TRUE(Load("SNMP-FRAMEWORK-MIB")) << *output_;
  view_.ShowNodeDefinitions({{QStringLiteral("SNMP-FRAMEWORK-MIB"), VltMapStrToNode("snmpEngineID")}});
  (void)kx::docview::CommandFocusWidget();  // the focus is followed from here on
  QMainWindow window;
  auto *other = new QLineEdit;
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->addWidget(&view_);
  layout->addWidget(other);
  window.setCentralWidget(box);
  window.menuBar()->addMenu(QStringLiteral("&Edit"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto enabled = [this](int id) -> std::optional<bool> {
    kx::docview::CommandTarget *target = view_.FocusedTarget();
    kx::qt::CommandUi ui(id);
    if (!target || !target->OnCmdMsg(id, kx::docview::CommandCode::kUpdate, &ui)) return std::nullopt;
    return ui.Enabled().value_or(false);
  };
  view_.TextView()->setFocus();
  QApplication::processEvents();
  window.menuBar()->setFocus(Qt::MenuBarFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(enabled(kx::docview::ID_EDIT_SELECT_ALL), std::optional<bool>(true));
  EXPECT_EQ(enabled(kx::docview::ID_EDIT_FIND), std::optional<bool>(false));
  EXPECT_EQ(enabled(loom::kIdFindNext), std::optional<bool>(false));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(enabled(kx::docview::ID_EDIT_SELECT_ALL), std::nullopt);
  layout->removeWidget(&view_);
  view_.setParent(nullptr);
}

}  // namespace
