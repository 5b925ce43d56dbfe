// The main window's printing: the print setup and options dialogs, their
// stored choices, and each subject drawn into the preview and saved as PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <numeric>
#include <sstream>

#include "common/RegistryIniFile.h"
#include "main/MainMibParts.h"
#include "main/MainPrint.h"
#include "main/PingPage.h"
#include "main/PrintSetupDlg.h"
#include "mib_test_support.h"
#include "monitor/MonitorViewRules.h"
#include "preferences/PreferencesDlg.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxTreeView.h"
#include "window_support.h"

namespace {

using namespace wintest;

// The dialog reads and writes its choices in this section, and the helpers below use the same one
// to prepare and check them.
constexpr char kSection[] = "Preferences\\VantagePrintSetup";

// Call this before building a setup dialog, whose constructor already reads these values. Each
// call writes all the options, so nothing is left over from an earlier test: the four header and
// footer options on, and the logo as given.
void StoreSetup(int what, int range, int logo = 0) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger(kSection, "PrintWhat", what);
  (void)ini.WriteInteger(kSection, "PrintRange", range);
  for (const char *key :
       {"PrintOptHeader", "PrintOptHeaderSeparatorLine", "PrintOptFooter", "PrintOptFooterSeparatorLine"})
    (void)ini.WriteInteger(kSection, key, 1);
  (void)ini.WriteInteger(kSection, "PrintOptLogo", logo);
}

// Gives -1 for a key that is not there, a value none of the checks below expects, so a choice that
// was not stored cannot pass.
int Stored(const char *key) {
  return TRegistryIniFile::VantageSettings().ReadInteger(kSection, key, -1);
}

// The entry is found by its subject value and not by its place in the list. Setting the index
// alone does not send activated, which Qt keeps for a user's choice, so the signal is sent by
// hand.
void Choose(TFormVantagePrintSetupDlg &d, TPrintWhat what) {
  d.ComboBoxPrintWhat->setCurrentIndex(d.ComboBoxPrintWhat->findData(static_cast<int>(what)));
  d.ComboBoxPrintWhat->activated(d.ComboBoxPrintWhat->currentIndex());
}

// The cases sit on the edges of the table: 118 is its last named size and 119 is already unknown,
// 256 stands apart as the user size, and 0 and -1 must not index anything. The blank at the end of
// the name for 118 belongs to it.
TEST(PrintSetupTest, PaperNamesFollowTheCodeTable) {
  const std::pair<int, const char *> cases[] = {{1, "Letter - 8 1/2 x 11 in"},
                                                {9, "A4 - 210 x 297 mm"},
                                                {48, "RESERVED--DO NOT USE"},
                                                {49, "RESERVED--DO NOT USE"},
                                                {96, "PRC Envelope #1 - 102 x 165 mm"},
                                                {118, "PRC Envelope #10 Rotated - 458 x 324 mm "},
                                                {256, "User paper size"},
                                                {119, "Unknown paper size"},
                                                {0, "Unknown paper size"},
                                                {-1, "Unknown paper size"}};
  for (const auto &[code, name] : cases) EXPECT_EQ(PaperSizeName(code), name) << code;
}

TEST(PrintSetupTest, ModuleSizesReadInBytesKilobytesOrMegabytes) {
  const std::pair<uint64_t, const char *> cases[] = {{0, "0 bytes"},
                                                     {1024, "1024 bytes"},
                                                     {1025, "1.0 KB (1025 bytes)"},
                                                     {1536, "1.5 KB (1536 bytes)"},
                                                     {1048576, "1024.0 KB (1048576 bytes)"},
                                                     {1048577, "1.0 MB (1048577 bytes)"}};
  for (const auto &[bytes, text] : cases) EXPECT_EQ(PrintedModuleSize(bytes), text) << bytes;
}

// The dialog has to remember the tree range while a list subject is shown, since the tree has no
// "Print all" and a list has no tree ranges.
TEST(PrintSetupTest, TreeRangeComesBackAfterAnotherSubject) {
  StoreSetup(pwArbor, prFullTree);
  QPrinter printer;
  TFormVantagePrintSetupDlg d(printer);
  d.show();
  EXPECT_EQ(d.ComboBoxPrintWhat->currentText(), "MIB Tree");
  EXPECT_TRUE(d.RadioButtonPrintFullTree->isChecked());
  EXPECT_FALSE(d.RadioButtonPrintAll->isEnabled());
  d.RadioButtonPrintDisplayedTree->click();
  EXPECT_EQ(d.nFPrintRange, prDisplayedTree);
  // Moving to a list subject disables the tree choices and forces prAll. The displayed-tree choice
  // made just before must survive this to come back below.
  Choose(d, pwPingResults);
  EXPECT_TRUE(d.RadioButtonPrintAll->isChecked());
  EXPECT_FALSE(d.RadioButtonPrintDisplayedTree->isEnabled());
  EXPECT_EQ(d.nFPrintRange, prAll);
  Choose(d, pwArbor);
  EXPECT_TRUE(d.RadioButtonPrintDisplayedTree->isChecked());
  EXPECT_EQ(d.nFPrintRange, prDisplayedTree);
  d.ButtonOk->click();
  EXPECT_EQ(d.nFPrintWhat, pwArbor);
  // The settings hold the enum values as plain numbers, 1 for pwArbor and 3 for prDisplayedTree.
  // Renumbering either enum would change the meaning of choices already stored.
  EXPECT_EQ(Stored("PrintWhat"), 1);
  EXPECT_EQ(Stored("PrintRange"), 3);
}

TEST(PrintSetupTest, StoredOrPresetSubjectShowsWithPrintAll) {
  // Whatever range was stored, a list subject starts with "Print all".
  StoreSetup(pwPingResults, prSelected);
  QPrinter printer;
  {
    TFormVantagePrintSetupDlg d(printer);
    EXPECT_EQ(d.nFPrintWhat, pwPingResults);
    // The constructor takes over the stored pair as it is; only showing the dialog turns the range
    // into one that suits the subject.
    EXPECT_EQ(d.nFPrintRange, prSelected);
    d.show();
    EXPECT_EQ(d.ComboBoxPrintWhat->currentText(), "Ping results");
    EXPECT_TRUE(d.RadioButtonPrintAll->isChecked());
    EXPECT_EQ(d.nFPrintRange, prAll);
    // The stored range waits for the next change of subject.
    EXPECT_EQ(d.nFPrintStoredRange, prSelected);
    d.reject();
  }
  StoreSetup(pwQueryResults, prSelected);
  TFormVantagePrintSetupDlg d(printer);
  // A subject set between construction and show wins over the stored one. The print command can
  // preset a subject in this way.
  d.nFPrintWhat = pwMibModules;
  d.show();
  EXPECT_EQ(d.ComboBoxPrintWhat->currentText(), "Loaded MIB Modules");
  EXPECT_TRUE(d.RadioButtonPrintAll->isChecked());
  d.reject();
}

TEST(PrintSetupTest, StoredValuesOutsideTheListsAreIgnored) {
  // Neither value belongs to its list, so the dialog falls back to query results and "Print all"
  // already in its constructor.
  StoreSetup(7, -2);
  QPrinter printer;
  TFormVantagePrintSetupDlg d(printer);
  EXPECT_EQ(d.nFPrintWhat, pwQueryResults);
  EXPECT_EQ(d.nFPrintRange, prAll);
  d.show();
  EXPECT_EQ(d.ComboBoxPrintWhat->currentText(), "Query results");
  EXPECT_TRUE(d.RadioButtonPrintAll->isChecked());
  d.reject();
}

TEST(PrintSetupTest, CancelledDialogKeepsItsChoices) {
  StoreSetup(pwQueryResults, prAll);
  QPrinter printer;
  TFormVantagePrintSetupDlg d(printer);
  d.show();
  Choose(d, pwArbor);
  d.RadioButtonPrintDisplayedTree->click();
  d.ButtonCancel->click();
  // Cancel gives up the printing but not the choices: subject and range are stored just as with
  // OK, and a new dialog starts from them.
  EXPECT_EQ(Stored("PrintWhat"), 1);
  EXPECT_EQ(Stored("PrintRange"), 3);
  TFormVantagePrintSetupDlg again(printer);
  EXPECT_EQ(again.nFPrintWhat, pwArbor);
  EXPECT_EQ(again.nFPrintRange, prDisplayedTree);
}

TEST(PrintSetupTest, OptionsDialogDefaultsAndWritesBack) {
  StoreSetup(pwArbor, prFullTree, 1);
  QPrinter printer;
  TFormVantagePrintSetupDlg d(printer);
  EXPECT_TRUE(d.bFPrintOptLogo);
  std::string caption;
  std::vector<std::string> boxes;
  // Stands in for running the options dialog modally. The lambda works the dialog's boxes and
  // buttons itself and hands back the result it ends with.
  d.dialogExec = [&](QDialog &dialog) {
    // A cast to a reference throws when some other dialog arrives, so the test fails there and
    // does not go on with a null pointer.
    auto &options = dynamic_cast<TFormVantagePrintOptionsDlg &>(dialog);
    caption = options.windowTitle().toStdString();
    options.show();
    for (QCheckBox *box : options.CheckBoxes())
      boxes.push_back(box->objectName().toStdString() + (box->isChecked() ? " on" : " off"));
    // Clear the header, then the defaults: the four lines on, the logo off.
    options.CheckBoxes()[0]->setChecked(false);
    // Header and footer are now off. Default turns the four lines back on and the logo off, then
    // box 3 is cleared, so OK returns the header and footer on, the footer line off and the logo
    // off.
    options.CheckBoxes()[2]->setChecked(false);
    options.DefaultButton()->click();
    options.CheckBoxes()[3]->setChecked(false);
    options.OkButton()->click();
    return options.result();
  };
  d.show();
  d.ButtonOptions->click();
  EXPECT_EQ(caption, "Print Options (MIB Tree)");
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"OptionsCheckBox0 on", "OptionsCheckBox1 on", "OptionsCheckBox2 on",
                                      "OptionsCheckBox3 on", "OptionsCheckBox4 on"}));
  EXPECT_TRUE(d.bFPrintOptHeader);
  EXPECT_TRUE(d.bFPrintOptFooter);
  EXPECT_FALSE(d.bFPrintOptFooterSeparatorLine);
  EXPECT_FALSE(d.bFPrintOptLogo);
  // A cancelled options dialog changes nothing.
  d.dialogExec = [](QDialog &dialog) {
    dialog.show();
    dynamic_cast<TFormVantagePrintOptionsDlg &>(dialog).DefaultButton()->click();
    // Default was clicked, which would switch the footer line on again. As the result is Rejected,
    // the setup must keep it off.
    return int(QDialog::Rejected);
  };
  d.ButtonOptions->click();
  EXPECT_FALSE(d.bFPrintOptFooterSeparatorLine);
  d.ButtonCancel->click();
  // The setup dialog was left with Cancel, and the options are stored nevertheless, like the
  // subject and range.
  EXPECT_EQ(Stored("PrintOptLogo"), 0);
  EXPECT_EQ(Stored("PrintOptFooterSeparatorLine"), 0);
  EXPECT_EQ(Stored("PrintOptHeader"), 1);
}

TEST(PrintSetupTest, PaperAndOrientationOfTheSelectedPrinter) {
  QPrinter printer;
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  TFormVantagePrintSetupDlg d(printer);
  // This hook decides whether a printer counts as selected. While it says no, both labels read
  // Unknown although the printer object has a paper size and an orientation.
  d.printerSelected = [](const QPrinter &) { return false; };
  d.show();
  EXPECT_EQ(d.LabelPageSizeValue->text(), "Unknown");
  EXPECT_EQ(d.LabelPageOrientationValue->text(), "Unknown");
  d.printerSelected = [](const QPrinter &) { return true; };
  // Replacing the hook does not refresh the labels, so the captions are updated by hand before
  // they are read again.
  d.UpdateCaptions();
  EXPECT_EQ(d.LabelPageSizeValue->text(), "A4 - 210 x 297 mm");
  EXPECT_EQ(d.LabelPageOrientationValue->text(), "Landscape");
  d.reject();
}

// The label shows the PDF file's path; its tool tip shows a path that looks
// like markup as written.
TEST(PrintSetupTest, APdfPathLikeMarkupShowsAsWrittenInTheToolTip) {
  for (const QString file : {QStringLiteral("/tmp/out.pdf"), QStringLiteral("/tmp/R&D <b>x/out.pdf")}) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    TFormVantagePrintSetupDlg d(printer);
    d.UpdateCaptions();
    // Qt shows a tool tip as rich text when it looks like markup and as plain text otherwise. The
    // check follows the same rule, so it compares what a user would see, whether or not the path
    // was escaped.
    QTextDocument tip;
    tip.setHtml(d.LabelPrinterNameValue->toolTip());
    EXPECT_EQ(Qt::mightBeRichText(d.LabelPrinterNameValue->toolTip()) ? tip.toPlainText()
                                                                      : d.LabelPrinterNameValue->toolTip(),
              file);
    d.reject();
  }
}

// ---- the print command -------------------------------------------------------

class MainPrintTest : public ::testing::Test {
 protected:
  // Runs "Print..." choosing the subject and range (or keeping the preset
  // when what is negative); the text of the PDF, empty when no preview came.
  std::string Print(Vantage &v, int what, TPrintRange range, bool logo = false) {
    // Cleared for each run, so an empty path afterwards means that this run brought no preview.
    pdf_.clear();
    presetShown_.clear();
    // The handler stays installed after this call returns. The arguments are therefore captured by
    // value, and the rest of what it uses are members of the fixture.
    v.answerWindow = [&, what, range, logo](QDialog &dialog) {
      if (auto *setup = dynamic_cast<TFormVantagePrintSetupDlg *>(&dialog)) {
        setup->show();
        presetShown_ = setup->ComboBoxPrintWhat->currentText().toStdString();
        if (what >= 0) Choose(*setup, static_cast<TPrintWhat>(what));
        // Indexed by the range value, so the order here must follow TPrintRange: prDisplayedTree
        // is 3 and therefore comes last.
        QRadioButton *const buttons[] = {setup->RadioButtonPrintAll, setup->RadioButtonPrintSelected,
                                         setup->RadioButtonPrintFullTree,
                                         setup->RadioButtonPrintDisplayedTree};
        // Clicking a disabled button does nothing, so the caller has to pass a range that the
        // subject offers.
        buttons[range]->click();
        // Set directly on the dialog, without opening the options, and before OK so that it is in
        // place when the printing starts.
        setup->bFPrintOptLogo = logo;
        setup->ButtonOk->click();
        return setup->result();
      }
      if (auto *preview = dynamic_cast<TFormPrintPreview *>(&dialog)) {
        pages_ = preview->PrintPreview()->TotalPages();
        const QString file = dir_.filePath("print.pdf");
        if (preview->PrintPreview()->SaveAsPDF(file)) pdf_ = file.toStdString();
      }
      // The PDF has been saved by now, so the preview is simply dismissed. Any other dialog gets
      // the same answer.
      return int(QDialog::Rejected);
    };
    messages_.clear();
    // Records the text of a message, or its main instruction when there is no further text. The
    // list was emptied above, so it holds the messages of this run only.
    v.Window().SetDialogRunner([this](const kx::qt::TaskDialogSpec &spec) {
      messages_.push_back(spec.content.isEmpty() ? spec.mainInstruction.toStdString()
                                                 : spec.content.toStdString());
      return int(kx::qt::IDOK);
    });
    v.Window().Commands().Update();
    EXPECT_TRUE(v.Window().Commands().Execute(cmFilePrint));
    if (pdf_.empty()) return {};
    std::string text;
    // The -layout switch keeps the horizontal positions as spaces, which the check of the tab
    // columns depends on.
    EXPECT_EQ(kxtest::RunCommand({"pdftotext", "-layout", pdf_, "-"}, 30000, &text), 0);
    return text;
  }

  QTemporaryDir dir_;
  std::string pdf_;
  std::string presetShown_;
  std::vector<std::string> messages_;
  int pages_ = 0;
};

TEST_F(MainPrintTest, QueryResultsWholeOrSelected) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  StoreSetup(pwQueryResults, prAll);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // Removes what the start wrote to the results, so only the lines of this test are printed.
  w.ClearQueryResults();
  w.MyWriteLn("alpha printed line");
  w.MyWriteLn("beta printed line");
  std::string text = Print(v, pwQueryResults, prAll);
  EXPECT_TRUE(Contains(text, "Korinex Vantage")) << text;
  EXPECT_TRUE(Contains(text, "Query results")) << text;
  EXPECT_TRUE(Contains(text, "alpha printed line")) << text;
  EXPECT_TRUE(Contains(text, "beta printed line")) << text;
  // A selection ending inside a line prints up to its end only.
  QTextCursor c = w.ResultsPane()->document()->find("printed line");
  // The search finds the words in the alpha line first. Seven characters from there cover just
  // "printed", so the line's beginning, its end and the whole beta line must be missing.
  c.setPosition(c.selectionStart() + 7, QTextCursor::KeepAnchor);
  w.ResultsPane()->setTextCursor(c);
  text = Print(v, pwQueryResults, prSelected);
  EXPECT_TRUE(Contains(text, "printed")) << text;
  EXPECT_FALSE(Contains(text, "alpha")) << text;
  EXPECT_FALSE(Contains(text, "beta")) << text;
  // Long results run over several pages, beside the logo on each.
  for (int i = 0; i < 80; ++i) w.MyWriteLn("line number " + std::to_string(i));
  text = Print(v, pwQueryResults, prAll, true);
  EXPECT_GT(pages_, 1);
  EXPECT_TRUE(Contains(text, "line number 79")) << text;
  // Nothing selected: the message and no preview.
  w.ResultsPane()->moveCursor(QTextCursor::End);
  // Moving the cursor drops the selection. The empty text means that no preview came, and the
  // message below says why.
  EXPECT_TRUE(Print(v, pwQueryResults, prSelected).empty());
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing is selected for printing."});
}

// "Print to File (PDF)" chosen in the printer setup stays the printer; the
// setup's "Print" prints there without the preview, the results at the size
// of the results font: the smaller the font, the more lines a page holds.
TEST_F(MainPrintTest, PrintGoesToThePdfFileChosenInThePrinterSetupAtTheResultsFontSize) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  StoreSetup(pwQueryResults, prAll);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const QString file = dir_.filePath("chosen.pdf");
  int previews = 0;
  // Outside the loop, so the printer setup is opened only in the first of the three runs. The
  // later runs show that the chosen file is kept.
  bool setupDone = false;
  QString printerLabel;
  std::vector<int> firstPageLines;
  for (int size : {8, 10, 14}) {
    SCOPED_TRACE(size);
    // The font has to be in force before the print, which takes its size from the results font, so
    // the preferences are applied at once.
    w.Preferences().SetLogFont(TPreferenceFont{"DejaVu Sans Mono", size});
    w.UpdatePreferences(false);
    w.ClearQueryResults();
    for (int i = 0; i < 150; ++i) w.MyWriteLn("result line " + std::to_string(i));
    // With the file of the run before out of the way, its existence afterwards shows that this run
    // printed it.
    QFile::remove(file);
    v.answerWindow = [&](QDialog &dialog) {
      if (auto *printer = dynamic_cast<QPrintDialog *>(&dialog)) {
        printer->show();
        // These are the object names that Qt's own print dialog gives its widgets. If they are not
        // found, the check below reports it and the dialog is rejected.
        auto *names = printer->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *path = printer->findChild<QLineEdit *>(QStringLiteral("filename"));
        // An ASSERT cannot be used in a lambda that returns a value, so the check is followed by
        // an ordinary return.
        EXPECT_TRUE(names && path) << "the printer list and the file name of the printer setup";
        if (!names || !path) return int(QDialog::Rejected);
        names->setCurrentIndex(names->findText(QStringLiteral("Print to File (PDF)")));
        EXPECT_GE(names->currentIndex(), 0);
        path->setText(file);
        printer->accept();
        return printer->result();
      }
      if (auto *setup = dynamic_cast<TFormVantagePrintSetupDlg *>(&dialog)) {
        setup->show();
        // The printer is chosen once; later runs keep it.
        if (!setupDone) setup->ButtonPrintSetup->click();
        setupDone = true;
        printerLabel = setup->LabelPrinterNameValue->text();
        // A path longer than the label: the kind stays whole, the path is
        // shortened to the label, and the tool tip holds all of it.
        const QString shown = setup->PrinterNameShown();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Print to File (PDF): "))) << shown.toStdString();
        EXPECT_LE(setup->LabelPrinterNameValue->fontMetrics().horizontalAdvance(shown),
                  setup->LabelPrinterNameValue->contentsRect().width())
            << shown.toStdString();
        EXPECT_EQ(setup->LabelPrinterNameValue->toolTip(), file);
        // This button prints straight to the chosen printer, unlike ButtonOk, which the Print
        // helper uses to get the preview. The preview count must therefore stay 0.
        setup->ButtonPrint->click();
        return setup->result();
      }
      if (dynamic_cast<TFormPrintPreview *>(&dialog)) ++previews;
      return int(QDialog::Rejected);
    };
    w.Commands().Update();
    ASSERT_TRUE(w.Commands().Execute(cmFilePrint));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(printerLabel.toStdString(), "Print to File (PDF): " + file.toStdString());
    ASSERT_TRUE(QFile::exists(file));
    std::string text;
    ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", file.toStdString(), "-"}, 30000, &text), 0);
    // Every line printed once; the first page holds as many as its body
    // (257 mm of A4) takes at the font's size (ascent and descent 1.16 em).
    std::vector<int> perPage(1, 0);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      perPage.back() += Contains(line, "result line") ? 1 : 0;
      for (char c : line)
        if (c == '\f') perPage.push_back(0);
    }
    // Summed over all pages, so a line lost or printed twice at a page break would show here.
    EXPECT_EQ(std::accumulate(perPage.begin(), perPage.end(), 0), 150) << text.substr(0, 2000);
    // In tenths of a millimetre: the body height divided by the line height, with the font size
    // turned from points by 254 / 72. Size 8 gives about 78 lines, size 10 about 63 and size 14
    // about 45.
    const double expected = 2570.0 / (size * 254.0 / 72.0 * 1.164);
    // The margin of 12 percent leaves room for rounding and page layout: at size 14 it accepts
    // roughly 39 to 50 lines.
    EXPECT_NEAR(perPage[0], expected, expected * 0.12) << text.substr(0, 2000);
    firstPageLines.push_back(perPage[0]);
  }
  // The order is checked on its own as well, since the sizes were run from small to large and each
  // step must lower the count.
  EXPECT_GT(firstPageLines[0], firstPageLines[1]);
  EXPECT_GT(firstPageLines[1], firstPageLines[2]);
}

// Material for a failure message: the start of the first page's boxes as pdftotext reports them.
// The exit code does not matter here.
std::string DumpBoxes(const std::string &pdf) {
  std::string html;
  (void)kxtest::RunCommand({"pdftotext", "-bbox-layout", "-f", "1", "-l", "1", pdf, "-"}, 30000, &html);
  return html.substr(0, 4000);
}

// The right ends of the PDF's text lines on its first page that hold the
// printed words, in points.
std::vector<double> LineRightEdges(const std::string &pdf) {
  std::string html;
  EXPECT_EQ(kxtest::RunCommand({"pdftotext", "-bbox-layout", "-f", "1", "-l", "1", pdf, "-"}, 30000, &html),
            0);
  // Stays empty when the tool fails or nothing matches, so callers assert the size before they
  // read an edge.
  std::vector<double> edges;
  // The first group takes the right edge of a line and the second its content, up to the nearest
  // closing tag and across line breaks. Looking for ">word" in it finds printed words and not the
  // word tags, so header and footer lines are left out.
  static const std::regex line(
      R"re(<line xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([\s\S]*?)</line>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), line); it != std::sregex_iterator(); ++it)
    if ((*it)[2].str().find(">word") != std::string::npos) edges.push_back(std::stod((*it)[1]));
  return edges;
}

TEST_F(MainPrintTest, FirstLinesRunBesideTheLogo) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  StoreSetup(pwQueryResults, prAll);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.ClearQueryResults();
  std::string words;
  // All the words go into one long results line, so the line breaks on paper come from the
  // wrapping alone.
  for (int i = 0; i < 120; ++i) words += "word" + std::to_string(i) + " ";
  w.MyWriteLn(words);
  ASSERT_FALSE(Print(v, pwQueryResults, prAll, true).empty());
  // A4: the body is 20 mm in from each side, the logo 22.4 mm wide at its
  // right; in points the band ends at 475 and the full width at 539.
  std::vector<double> edges = LineRightEdges(pdf_);
  // Enough lines for some to stand beside the logo and some below it; on failure the boxes of the
  // page are shown.
  ASSERT_GT(edges.size(), 4u) << DumpBoxes(pdf_);
  // An A4 page is 595 points wide. Less 57 for the margin that leaves 539, and less another 63 for
  // the logo 475, so the first line has to end before 476.
  EXPECT_LT(edges[0], 476.0);
  // The widest line is taken, because lines end at a word and which of them first clears the logo
  // is not fixed. One beyond 480 shows that the text uses the full width again.
  EXPECT_GT(*std::max_element(edges.begin(), edges.end()), 480.0);
  // Without the logo the first line takes the full width.
  ASSERT_FALSE(Print(v, pwQueryResults, prAll, false).empty());
  edges = LineRightEdges(pdf_);
  ASSERT_GT(edges.size(), 2u);
  EXPECT_GT(edges[0], 480.0);
}

// The preset depends on the page in front. On the results page a stored ping subject gives way to
// the query results while a stored tree is kept; the ping and module pages put in their own
// subjects.
TEST_F(MainPrintTest, PresetFollowsTheActivePage) {
  StoreSetup(pwPingResults, prAll);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.PingPage()->EditPingResultsClearExecute();
  w.Pages()->setCurrentIndex(0);
  (void)Print(v, -1, prAll);
  EXPECT_EQ(presetShown_, "Query results");
  StoreSetup(pwArbor, prFullTree);
  (void)Print(v, -1, prFullTree);
  EXPECT_EQ(presetShown_, "MIB Tree");
  w.Pages()->setCurrentWidget(w.PingPage());
  (void)Print(v, -1, prAll);
  EXPECT_EQ(presetShown_, "Ping results");
  w.Pages()->setCurrentIndex(1);
  (void)Print(v, -1, prAll);
  EXPECT_EQ(presetShown_, "Loaded MIB Modules");
}

TEST_F(MainPrintTest, PingLinesInTabColumns) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  StoreSetup(pwPingResults, prAll);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.PingPage()->EditPingResultsClearExecute();
  w.PingPage()->PingWriteLn("Pinging 127.0.0.1 with 32 bytes of data:");
  w.PingPage()->PingWriteLn("");
  w.PingPage()->PingWriteLn("Reply\tfrom\t127.0.0.1");
  std::string text = Print(v, pwPingResults, prAll);
  EXPECT_TRUE(Contains(text, "Ping results")) << text;
  EXPECT_TRUE(Contains(text, "Pinging 127.0.0.1 with 32 bytes of data:")) << text;
  // Each piece stands in its own column: spaces, not a tab, between them.
  const std::regex columns(R"(Reply {2,}from {2,}127\.0\.0\.1)");
  EXPECT_TRUE(std::regex_search(text, columns)) << text;
  // A selection from inside the first line to inside the third.
  QPlainTextEdit *memo = w.PingPage()->MemoPingResults;
  QTextCursor c(memo->document());
  // Position 8 is just after "Pinging ", seven letters and a blank, so the selection begins at the
  // address.
  c.setPosition(8);
  c.setPosition(memo->document()->findBlockByNumber(2).position() + 5, QTextCursor::KeepAnchor);
  memo->setTextCursor(c);
  text = Print(v, pwPingResults, prSelected);
  EXPECT_TRUE(Contains(text, "127.0.0.1 with 32 bytes")) << text;
  EXPECT_FALSE(Contains(text, "Pinging")) << text;
  EXPECT_TRUE(Contains(text, "Reply")) << text;
  EXPECT_FALSE(Contains(text, "from")) << text;
  // Moving the cursor ends the selection, and the ping page must then give the same message as the
  // query results do.
  memo->moveCursor(QTextCursor::End);
  EXPECT_TRUE(Print(v, pwPingResults, prSelected).empty());
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing is selected for printing."});
}

TEST_F(MainPrintTest, TreeFullOrDisplayedAndModules) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  MIBTEST_REQUIRE_CORPUS();
  StoreSetup(pwArbor, prFullTree);
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // The module is loaded past the window, so the lists and then the tree are rebuilt by hand
  // before anything is printed.
  mibtest::LoadOnly(kSnmpV2Mib);
  TMainMibParts &parts = w.MibParts();
  parts.RefreshLists();
  parts.Arbor().InitializeArborView();
  parts.ExpandAll(false);
  const kx::qt::TreeItem root = parts.Arbor().Root();
  // Everything was collapsed just before, so only the level below the root is displayed. That is
  // why sysDescr must appear in the full print and be missing from the displayed one.
  w.TreeView()->Expand(root);

  std::string text = Print(v, pwArbor, prFullTree);
  EXPECT_TRUE(Contains(text, "MIB Tree")) << text;
  EXPECT_TRUE(Contains(text, "MIB modules:")) << text;
  EXPECT_TRUE(Contains(text, "SNMPv2-MIB")) << text;
  EXPECT_TRUE(Contains(text, "MIB tree (full):")) << text;
  EXPECT_TRUE(Contains(text, "sysDescr")) << text;
  text = Print(v, pwArbor, prDisplayedTree);
  EXPECT_TRUE(Contains(text, "MIB tree (dislpayed):")) << text;
  EXPECT_FALSE(Contains(text, "sysDescr")) << text;
  EXPECT_TRUE(Contains(text, "MIB Tree")) << text;

  // The loaded modules with their details, all or the selected one.
  text = Print(v, pwMibModules, prAll);
  EXPECT_TRUE(Contains(text, "MIB Modules")) << text;
  for (const char *part : {"Root OID:", "Nodes:", "Size:", "Path:", "SNMPv2-SMI", "SNMPv2-MIB"})
    EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
  w.LoadedModulesList()->clearSelection();
  EXPECT_TRUE(Print(v, pwMibModules, prSelected).empty());
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing is selected for printing."});
  // A refill of the lists still pending rebuilds the rows and with them the
  // selection: the row is selected again until a print has it.
  const bool printed = RunUntil(
      [&] {
        // Looked up anew on each pass, since a refill may move the row. A negative result means it
        // is not there yet, and the wait goes on.
        const int row = w.LoadedModulesList()->FindRow(QStringLiteral("SNMPv2-TC"));
        if (row < 0) return false;
        // Selects only when nothing is selected, so a selection that is still in place is left as
        // it is.
        if (w.LoadedModulesList()->SelectedRows().empty()) w.LoadedModulesList()->SelectRow(row);
        text = Print(v, pwMibModules, prSelected);
        return Contains(text, "SNMPv2-TC");
      },
      10000);
  EXPECT_TRUE(printed) << text << "\nmessages: " << ::testing::PrintToString(messages_)
                       << "\nselected rows: " << w.LoadedModulesList()->SelectedRows().size();
  // This module was in the print of all modules, so its absence shows that only the selected row
  // was printed.
  EXPECT_FALSE(Contains(text, "SNMPv2-SMI")) << text;

  // An empty tree is nothing to print.
  parts.Model().DeleteAllItems();
  // An empty subject gives another message than a missing selection, and again no preview.
  EXPECT_TRUE(Print(v, pwArbor, prFullTree).empty());
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing to print."});
}

}  // namespace
