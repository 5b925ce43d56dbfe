// Forge's source views: the SMI lexer and its reserved words, the source
// preview dialog (read-only text, toolbar, copy, printing to PDF) and the
// docked view's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/SourceUi.h"
#include "editor/SourceViewWidget.h"
#include "forgeviews/SourceDlg.h"
#include "forgeviews/SourceEditCtrl.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/IconSet.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::views {
namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// The tokens of every line of a coloured document.
std::vector<Tokens> Lex(const std::string &text) {
  // Without the list loaded, OBJECT-TYPE would come back as a plain word. This is an EXPECT
  // because the ASSERT macros return without a value and so cannot be used in a function that
  // returns one.
  EXPECT_TRUE(LoadForgeReservedWords());
  CSourceEditCtrlDoc doc;
  doc.SetReadOnlyText(text);
  std::vector<Tokens> lines;
  // GetForgeLexer hands out a reference to a lexer that is used by the other tests too, so loaded
  // words stay loaded. Lines go through it in ascending order, since a string left open on one
  // line decides how the next one starts.
  CSourceEditCtrlLex &lexer = GetForgeLexer();
  for (int line = 0; line < doc.GetLineCount(); ++line) {
    lexer.BeginLine(&doc, line);
    Tokens tokens;
    int start = 0, length = 0;
    // NextToken returns the kind and fills in the token's start and length within the line. It is
    // called until it gives TOKEN_END, which is not recorded.
    for (int kind; (kind = lexer.NextToken(start, length)) != kx::editor::TOKEN_END;)
      tokens.emplace_back(kind, std::string(doc.GetLine(line) + start, static_cast<size_t>(length)));
    lexer.EndLine();
    lines.push_back(tokens);
  }
  return lines;
}

// The kinds as the plain numbers that NextToken returns, named here to keep the expected tokens
// readable.
constexpr int kSpace = 1, kOther = 2, kNumber = 3, kWord = 5, kString = 6, kComment = 7, kQuoted = 9,
              kReserved = 10;

TEST(ForgeLexer, TokensOfTheSmiText) {
  // Seven line ends make eight lines, the last one without a line end of its own.
  const std::vector<Tokens> lines = Lex(
      "ifIndex OBJECT-TYPE -- the index\n"
      "    DESCRIPTION \"A value -- not a comment\n"
      "     still the string\n"
      "\"\n"
      "    DEFVAL { '0A'H } object-type textual-convention TEXTUAL-CONVENTION\n"
      "x 'open\n"
      "y '\n"
      "_a-b 42 \xC3\xA9");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], (Tokens{{kWord, "ifIndex"}, {kSpace, " "}, {kReserved, "OBJECT-TYPE"}, {kSpace, " "},
                              {kComment, "-- the index"}}));
  // The string runs over the lines until its closing quote, "--" inside it.
  EXPECT_EQ(lines[1], (Tokens{{kSpace, "    "}, {kReserved, "DESCRIPTION"}, {kSpace, " "},
                              {kString, "\"A value -- not a comment"}}));
  EXPECT_EQ(lines[2], (Tokens{{kString, "     still the string"}}));
  EXPECT_EQ(lines[3], (Tokens{{kString, "\""}}));
  // The quoted token stops at its closing quote, so the H after it is a word by itself. Reserved
  // words match in upper case only: textual-convention stays a plain word, TEXTUAL-CONVENTION does
  // not.
  EXPECT_EQ(lines[4],
            (Tokens{{kSpace, "    "}, {kReserved, "DEFVAL"}, {kSpace, " "}, {kOther, "{"}, {kSpace, " "},
                    {kQuoted, "'0A'"}, {kWord, "H"}, {kSpace, " "}, {kOther, "}"}, {kSpace, " "},
                    {kWord, "object-type"}, {kSpace, " "}, {kWord, "textual-convention"}, {kSpace, " "},
                    {kReserved, "TEXTUAL-CONVENTION"}}));
  // A single quote that is not closed on its line takes the rest of that line as one token of kind
  // kOther. Unlike a double quote it does not run on: the next line starts afresh with the word
  // "y".
  EXPECT_EQ(lines[5], (Tokens{{kWord, "x"}, {kSpace, " "}, {kOther, "'open"}}));
  EXPECT_EQ(lines[6], (Tokens{{kWord, "y"}, {kSpace, " "}, {kOther, "'"}}));
  // A word may begin with an underscore and contain hyphens. The two bytes of the UTF-8 letter at
  // the end stay together in one token.
  EXPECT_EQ(lines[7], (Tokens{{kWord, "_a-b"}, {kSpace, " "}, {kNumber, "42"}, {kSpace, " "}, {kOther, "\xC3\xA9"}}));
}

TEST(ForgeLexer, ReservedWordsAreExactlyTheList) {
  ASSERT_TRUE(LoadForgeReservedWords());
  // A second load changes nothing.
  ASSERT_TRUE(LoadForgeReservedWords("EXTRA"));
  CSourceEditCtrlLex &lexer = GetForgeLexer();
  std::istringstream words(kForgeReservedWordList);
  size_t count = 0;
  for (std::string word; words >> word; ++count) {
    EXPECT_TRUE(lexer.IsReservedWord(word.c_str(), static_cast<int>(word.size()))) << word;
    std::string lower = word;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(lexer.IsReservedWord(lower.c_str(), static_cast<int>(lower.size()))) << lower;
  }
  // Also keeps the loop above honest: with an empty word list it would check nothing and pass.
  EXPECT_EQ(count, 55u);
  // Near misses: "OBJECT-" and "MAX" are only beginnings of longer names, "NOTIFICATION-TYPES" has
  // a letter too many, and "SEQUENCE OF" is two words in one. "EXTRA" shows that the second load
  // was ignored.
  for (const char *other : {"EXTRA", "Counter32", "OBJECT-", "MAX", "NOTIFICATION-TYPES", "SEQUENCE OF"})
    EXPECT_FALSE(lexer.IsReservedWord(other, static_cast<int>(std::strlen(other)))) << other;
}

// Records the editor's messages.
class RecordingUi : public kx::editor::ISourceUi {
 public:
  // Registers itself for the whole process, and the destructor puts null back rather than an
  // earlier receiver. So only one may exist at a time, and it should be created before the dialog
  // whose messages it takes, to be destroyed after it.
  RecordingUi() { kx::editor::SetSourceUi(this); }
  ~RecordingUi() override { kx::editor::SetSourceUi(nullptr); }
  // Answers as Cancel would, so a question neither stops the test nor lets the editor go ahead.
  bool AskOkCancel(const char *text) override {
    messages.emplace_back(text);
    return false;
  }
  void ShowMessage(const char *text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

// The text of the first SNMPv2-MIB.mib found in the corpus folders, or an empty string when no
// folder has one; the callers assert that it is not empty. Read in binary to keep the line ends as
// they are in the file.
std::string ModuleText() {
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    std::filesystem::path path = std::filesystem::path(folder) / "SNMPv2-MIB.mib";
    if (std::filesystem::exists(path)) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
    }
  }
  return {};
}

// The export preview of a large module: its CR LF line ends go and every
// line keeps its text, in one pass over the text (the preview of a module
// of 25,000 objects used to freeze the window while the line ends were
// erased one by one).
TEST(SourceDlg, LargeCrLfTextKeepsEveryLine) {
  constexpr int kLines = 200000;
  std::string text;
  for (int i = 0; i < kLines; ++i) text += "t" + std::to_string(i) + "C1 OBJECT-TYPE\r\n";
  text += "last\rline";  // a lone carriage return goes too
  CSourceEditCtrlDoc doc;
  doc.SetReadOnlyText(text);
  // Each of the 200000 lines ends in CR LF, and the text after the last one makes one line more.
  // The carriage return inside "last\rline" must not start another.
  ASSERT_EQ(doc.GetLineCount(), kLines + 1);
  for (int i : {0, 1, kLines / 2, kLines - 1})
    EXPECT_EQ(std::string(doc.GetLine(i)), "t" + std::to_string(i) + "C1 OBJECT-TYPE") << i;
  EXPECT_EQ(std::string(doc.GetLine(kLines)), "lastline");
}

// The preview's buttons show the pictures of their own commands, the ones
// the main window shows for Copy and Print: Print shows no disk of Save.
TEST(SourceDlg, ToolbarButtonsShowTheirOwnPictures) {
  CSourceDlg dlg("A DEFINITIONS ::= BEGIN\r\nEND\r\n", QStringLiteral("A"));
  // QIcon has no comparison operator, so the icons are drawn at the same size and compared as
  // images.
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  const struct {
    int id;
    const char *icon;
  } rows[] = {{ID_SOURCE_SELECT_ALL, "check-all"}, {ID_SOURCE_COPY, "copy"}, {ID_SOURCE_PRINT, "print"}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.icon);
    ASSERT_NE(dlg.Action(row.id), nullptr);
    EXPECT_EQ(picture(dlg.Action(row.id)->icon()),
              picture(kx::qt::ProjectIcon(QString::fromLatin1(row.icon))));
  }
  // If different names gave the same picture, an empty one for instance, the loop above would
  // still pass. This check would not.
  EXPECT_NE(picture(dlg.Action(ID_SOURCE_PRINT)->icon()),
            picture(kx::qt::ProjectIcon(QStringLiteral("save"))));
}

TEST(SourceDlg, ReadOnlyPreviewWithToolbarAndCopy) {
  const std::string text = "TEST-MIB DEFINITIONS ::= BEGIN\r\nfoo OBJECT IDENTIFIER ::= { bar 1 }\r\nEND\r\n";
  // Declared before the dialog, so it is still registered while the dialog is being destroyed.
  RecordingUi ui;
  CSourceDlg dlg(text, QStringLiteral("TEST-MIB"));
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  EXPECT_EQ(dlg.windowTitle(), "TEST-MIB");
  auto &editor = dlg.SourceView()->Editor();
  EXPECT_EQ(dlg.SourceView()->GetEditDoc()->GetTextString({0, 0}, {3, 2}), "TEST-MIB DEFINITIONS ::= BEGIN\r\nfoo OBJECT IDENTIFIER ::= { bar 1 }\r\nEND");
  EXPECT_EQ(dlg.SourceView()->GetEditDoc()->readOnly, 1);
  // Typing changes nothing and shows nothing.
  editor.setFocus();
  QTest::keyClicks(&editor, "xyz");
  QTest::keyClick(&editor, Qt::Key_Delete);
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(dlg.SourceView()->GetEditDoc()->GetLine(0), std::string("TEST-MIB DEFINITIONS ::= BEGIN"));
  // The streamed front() is evaluated only when the check fails, and then the list has at least
  // one entry.
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  // The toolbar's fly-by texts and status prompts.
  EXPECT_EQ(dlg.Action(ID_SOURCE_SELECT_ALL)->toolTip(), "Select All");
  EXPECT_EQ(dlg.Action(ID_SOURCE_COPY)->toolTip(), "Copy");
  EXPECT_EQ(dlg.Action(ID_SOURCE_PRINT)->toolTip(), "Print");
  EXPECT_EQ(dlg.Action(ID_SOURCE_COPY)->statusTip(), "Copy the selection and put it on the Clipboard");
  EXPECT_EQ(dlg.StatusBar()->currentMessage(), "Ready");
  // Resting the mouse on a button shows its prompt in the dialog's status
  // bar; moving off brings "Ready" back.
  const struct {
    int id;
    const char *prompt;
  } hovered[] = {{ID_SOURCE_SELECT_ALL, "Select the entire document"},
                 {ID_SOURCE_COPY, "Copy the selection and put it on the Clipboard"},
                 {ID_SOURCE_PRINT, "Print the active document"}};
  // A button that an earlier test left pressed would make the moves a drag.
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (QGuiApplication::mouseButtons() & b) QTest::mouseRelease(&editor, b);
  for (const auto &h : hovered) {
    // An action has no place on the screen. The mouse has to go to the button that the toolbar
    // made for it.
    QWidget *button = dlg.ToolBar()->widgetForAction(dlg.Action(h.id));
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.StatusBar()->currentMessage() == h.prompt; }, 5000))
        << h.prompt << " / " << dlg.StatusBar()->currentMessage().toStdString();
    // Back over the editor after each button, so that the next prompt is seen to replace "Ready"
    // and not the prompt before it.
    QTest::mouseMove(&editor, editor.rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.StatusBar()->currentMessage() == "Ready"; }, 5000));
  }
  // Copy only with a selection: Ctrl+C without one leaves the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  dlg.UpdateCommands();
  EXPECT_FALSE(dlg.Action(ID_SOURCE_COPY)->isEnabled());
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
  // Brings the action's enabled state in line with the new selection before it is checked.
  dlg.UpdateCommands();
  EXPECT_TRUE(dlg.Action(ID_SOURCE_COPY)->isEnabled());
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_TRUE(mime->hasText());
  EXPECT_TRUE(mime->text().startsWith("TEST-MIB DEFINITIONS ::= BEGIN"));
  EXPECT_TRUE(mime->text().contains("foo OBJECT IDENTIFIER ::= { bar 1 }"));
  // Escape closes with Cancel, also from the source view, which has the focus.
  ASSERT_TRUE(editor.hasFocus());
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isVisible());
}

TEST(SourceDlg, PrintingToAFileGivesThePdfOfTheSource) {
  const std::string text = ModuleText();
  ASSERT_FALSE(text.empty()) << "the MIB corpus is needed";
  kxtest::TempEnvironment env;
  CSourceDlg dlg(text, QStringLiteral("SNMPv2-MIB"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = env.Path("out.pdf").string();
  printer.setOutputFileName(QString::fromStdString(pdf));
  ASSERT_TRUE(dlg.PrintTo(printer));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // qpdf ends with 0 only when its check finds neither errors nor warnings.
  const kxtest::ProgramOutput check = kxtest::RunProgram({"/usr/bin/qpdf", "--check", pdf});
  EXPECT_EQ(check.exitCode, 0) << check.text;
  const std::string info = kxtest::RunProgram({"/usr/bin/pdfinfo", pdf}).text;
  const size_t title = info.find("Title:");
  ASSERT_NE(title, std::string::npos) << info;
  // pdfinfo fills the space between label and value with blanks. The search starts behind the six
  // characters of "Title:", skips the blanks, and the value then runs to the end of the line.
  const size_t value = info.find_first_not_of(' ', title + 6);
  EXPECT_EQ(info.substr(value, info.find('\n', value) - value), "SNMPv2-MIB") << info;
  // Every non-blank line of the source, in order, in the PDF's text.
  // Runs of blanks collapse: the layout of the PDF's text is not the source's.
  const auto collapse = [](const std::string &in) {
    std::string out;
    for (char c : in)
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
  };
  const std::string printed = collapse(kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf, "-"}).text);
  std::istringstream source(text);
  // at is where the previous match ended. Searching on from there enforces the order, and a line
  // that occurs twice in the source has to be found twice in the PDF.
  size_t at = 0, lines = 0;
  for (std::string line; std::getline(source, line);) {
    // getline removes only the LF, so the CR of a CR LF pair is still at the end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = collapse(line.substr(first, line.find_last_not_of(" \t") - first + 1));
    for (char &c : line)
      if (c == '\t') c = ' ';
    const size_t found = printed.find(line, at);
    ASSERT_NE(found, std::string::npos) << "line " << lines << ": " << line;
    at = found + line.size();
    ++lines;
  }
  // Makes sure that the loop has compared a substantial text and did not pass on a nearly empty
  // one.
  EXPECT_GT(lines, 100u);
}

// The print dialog offers no selection: with lines selected in the source,
// the whole module still prints.
TEST(SourceDlg, PrintingWithASelectionPrintsTheWholeSource) {
  const std::string text = ModuleText();
  ASSERT_FALSE(text.empty()) << "the MIB corpus is needed";
  kxtest::TempEnvironment env;
  CSourceDlg dlg(text, QStringLiteral("SNMPv2-MIB"));
  // Prints the same dialog with a fresh printer each time and returns the text taken from the PDF.
  // The check inside is an EXPECT, since the lambda returns a value.
  const auto print = [&](const std::string &name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = env.Path(name).string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    EXPECT_TRUE(dlg.PrintTo(printer));
    return kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf, "-"}).text;
  };
  // The reference is printed before anything is selected.
  const std::string all = print("all.pdf");
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  auto &editor = dlg.SourceView()->Editor();
  editor.setFocus();
  QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&editor, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(dlg.SourceView()->HasSelection());
  const std::string selected = print("selected.pdf");
  // The extracted texts are compared and not the files, because a PDF usually records when it was
  // made.
  EXPECT_EQ(selected, all);
  // Two empty texts would be equal as well, so some of the source has to be there.
  EXPECT_NE(selected.find("END"), std::string::npos);
}

TEST(SourceDlg, PrintingAPageRangePrintsOnlyThosePages) {
  const std::string text = ModuleText();
  ASSERT_FALSE(text.empty()) << "the MIB corpus is needed";
  kxtest::TempEnvironment env;
  CSourceDlg dlg(text, QStringLiteral("SNMPv2-MIB"));
  // A from of 0 leaves the printer at its default and prints everything. Otherwise pages from to
  // to are printed, counted from 1 with both ends included, so 2 and 3 give two pages.
  const auto print = [&](const std::string &name, int from, int to) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = env.Path(name).string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    if (from > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(from, to);
    }
    EXPECT_TRUE(dlg.PrintTo(printer));
    return pdf;
  };
  // first and last count the pages of the given file, not the page numbers printed on them.
  const auto pagesText = [](const std::string &pdf, int first, int last) {
    return kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", "-f", std::to_string(first), "-l",
                               std::to_string(last), pdf, "-"})
        .text;
  };
  const std::string all = print("all.pdf", 0, 0);
  ASSERT_NE(kxtest::RunProgram({"/usr/bin/pdfinfo", all}).text.find("Pages:"), std::string::npos);
  // The pages chosen in the print dialog, as they are in the whole document
  // (their page numbers included), and no other page.
  const std::string range = print("range.pdf", 2, 3);
  const std::string info = kxtest::RunProgram({"/usr/bin/pdfinfo", range}).text;
  // The blanks are pdfinfo's own padding, and the line end keeps a count such as 20 from matching.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  // Pages 1 and 2 of the short file are pages 2 and 3 of the full one.
  EXPECT_EQ(pagesText(range, 1, 2), pagesText(all, 2, 3));
  // Were neighbouring pages alike, the comparison above could not notice a range that is off by
  // one.
  EXPECT_NE(pagesText(all, 1, 1), pagesText(all, 2, 2));
}

TEST(DockedSourceView, CommandsOfThePreview) {
  // Allocated with new and not deleted here: the document is disposed of once its last view has
  // gone, so doc must not be used after view.reset() below.
  auto *docked = new CSourceEditCtrlDocDocked;  // goes with its last view
  CSourceEditCtrlDocDocked &doc = *docked;
  auto view = std::make_unique<CSourceEditCtrlViewDocked>();
  doc.AddView(static_cast<kx::docview::View *>(view.get()));
  view->OnInitialUpdate();
  // The second call is deliberate: a repeated initial update must do no harm.
  view->OnInitialUpdate();
  doc.SetReadOnlyText("ifIndex OBJECT-TYPE\r\n");
  kx::qt::CommandUi cut(kx::docview::ID_EDIT_CUT), paste(kx::docview::ID_EDIT_PASTE), expand(ID_FORGE_EXPAND_TREE);
  for (kx::qt::CommandUi *ui : {&cut, &paste, &expand}) {
    ASSERT_TRUE(view->OnCmdMsg(ui->Id(), kx::docview::CommandCode::kUpdate, ui));
    // Enabled() is an optional, so this tells a command that was switched off from one whose state
    // was not set at all.
    EXPECT_EQ(ui->Enabled(), std::optional<bool>(false));
  }
  // Save in the preview saves the active module document.
  int saved = 0;
  CSourceEditCtrlDocDocked::SetSaveActiveDocument([&] { ++saved; });
  EXPECT_TRUE(view->OnCmdMsg(kx::docview::ID_FILE_SAVE, kx::docview::CommandCode::kExecute, nullptr));
  EXPECT_EQ(saved, 1);
  // The handler is static and refers to the local variable saved. It has to be taken out before
  // the test returns, or a later Save would write to a variable that no longer exists.
  CSourceEditCtrlDocDocked::SetSaveActiveDocument({});
  view.reset();
  // Deferred deletions wait for an event loop, and none is running here. Sending them by hand lets
  // the document's disposal finish within this test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace forge::views
