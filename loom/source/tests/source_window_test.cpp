// The MIB source windows on real module sources: opening, editing and saving,
// the modified mark, Comment Out with its undo steps and its line limit, Goto,
// the error marker and its arrow, Clear All Markers, the colouring switch
// across Save As, Home, the caret in the status bar, and the file checksum.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_driver.h"
#include "editor/MibLex.h"
#include "editor/SourceFrameworkView.h"
#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "loomsource/FileCrc32.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/MibSourceView.h"
#include "loomsource/SourceWindowHost.h"
#include "loomsource/TokenColors.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using kx::editor::SourcePos;
using loom::CMibSourceDoc;
using loom::CMibSourceFrame;
using loom::CMibSourceView;

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A main frame that shows what the source windows tell it.
class HostFrame : public kx::docview::MdiFrame, public loom::ISourceWindowHost {
 public:
  using MdiFrame::MdiFrame;
  void ShowCaretPosition(int line, int column, bool show) override {
    caretText = show ? QStringLiteral("Ln %1, Col %2").arg(line).arg(column) : QString();
  }
  void SetSourceIndicators() override { ++indicatorCalls; }
  QString caretText;
  int indicatorCalls = 0;
};

class SourceWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
    loom::RegisterMibSourceClasses();
    editorState_.SetOption(kx::editor::MarginShown, true);
    editorState_.SetOption(kx::editor::FixedMargin, true);
    app_ =
        std::make_unique<kx::docview::Application>(QStringLiteral("Korinex"), QStringLiteral("LoomSource"));
    app_->AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
        QString::fromLatin1(CMibSourceDoc::kDocString), QStringLiteral("CMibSourceDoc"),
        QStringLiteral("CMibSourceFrame"), QStringLiteral("CMibSourceView")));
    frame_ = new HostFrame(*app_);
    frame_->resize(900, 700);
    frame_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
    app_->CloseAllDocuments();
    QApplication::processEvents();
    delete frame_;
    app_.reset();
  }

  CMibSourceView *Open(const fs::path &path) {
    kx::docview::Document *doc = app_->OpenDocumentFile(QString::fromStdString(path.string()));
    if (!doc) return nullptr;
    QApplication::processEvents();
    auto *view = dynamic_cast<CMibSourceView *>(doc->Views().front());
    if (view) view->Editor().SetCaretBlinking(false);
    return view;
  }
  fs::path Write(const std::string &name, const std::string &text) {
    const fs::path path = env_.Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Line(CMibSourceDoc &doc, int line) {
    return std::string(doc.GetLine(line), static_cast<size_t>(doc.GetLineLength(line)));
  }
  static bool Enabled(CMibSourceView &view, int id) {
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(view, id, ui);
    return ui.Enabled().value_or(false);
  }

  kxtest::TempEnvironment env_;
  std::unique_ptr<kx::docview::Application> app_;
  kx::editor::CSourceEditorState editorState_;
  HostFrame *frame_ = nullptr;
};

// Real sources open and save their lines unchanged (the editor writes CR LF
// line ends); an edit shows " *" in the title until the save.
TEST_F(SourceWindows, RealSourcesOpenEditAndSave) {
  for (const char *name : {"SNMPv2-MIB.mib", "SNMP-FRAMEWORK-MIB.mib", "IF-MIB.txt"}) {
    SCOPED_TRACE(name);
    const fs::path path = env_.Path("src") / name;
    if (!fs::exists(path)) continue;
    std::string original = ReadFile(path);
    CMibSourceView *view = Open(path);
    ASSERT_NE(view, nullptr);
    CMibSourceDoc &doc = *view->GetMibDoc();
    EXPECT_TRUE(doc.Coloring());
    EXPECT_NE(doc.FileTime(), 0);
    view->Editor().MoveCaretTo(SourcePos(0, 0), 0);
    view->Editor().HandleText("-- edited\n");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().endsWith(QLatin1String(" *")));
    ASSERT_TRUE(doc.SaveSource(doc.GetPathName()));
    EXPECT_FALSE(view->GetParentFrame()->windowTitle().endsWith(QLatin1String(" *")));
    std::string expected = "-- edited\n" + original;
    std::string crlf;
    for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadFile(path), crlf);
    doc.OnCloseDocument();
    QApplication::processEvents();
  }
}

// A file changed on disk that cannot be loaded again (its long line not
// wrapped, a NUL byte in it) leaves the text that was shown, marked
// modified: the reload had left one empty line or a cut-off text, which a
// save then wrote over the file.
TEST_F(SourceWindows, AFailedReloadKeepsTheTextShown) {
  const struct {
    const char *name;
    std::string changed;
  } cases[] = {
      {"refused wrap", "A DEFINITIONS ::= BEGIN\n" + std::string(2000, 'x') + "\nEND\n"},
      {"NUL byte", std::string("A DEFINITIONS ::= BEGIN\nx\0y\nEND\n", 32)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Write("reload.mib", "A DEFINITIONS ::= BEGIN\nEND\n");
    CMibSourceView *view = Open(path);
    ASSERT_NE(view, nullptr);
    CMibSourceDoc &doc = *view->GetMibDoc();
    view->Editor().MoveCaretTo(SourcePos(0, 1), 0);
    view->Editor().HandleText("-- mine\n");
    Write("reload.mib", c.changed);
    EXPECT_FALSE(doc.ReloadFile());
    ASSERT_EQ(doc.GetLineCount(), 4);
    EXPECT_EQ(Line(doc, 0), "A DEFINITIONS ::= BEGIN");
    EXPECT_EQ(Line(doc, 1), "-- mine");
    EXPECT_EQ(Line(doc, 2), "END");
    EXPECT_TRUE(doc.IsModified());
    // A file that loads replaces the text and is not modified.
    Write("reload.mib", "B DEFINITIONS ::= BEGIN\nEND\n");
    EXPECT_TRUE(doc.ReloadFile());
    EXPECT_EQ(Line(doc, 0), "B DEFINITIONS ::= BEGIN");
    EXPECT_FALSE(doc.IsModified());
    doc.OnCloseDocument();
    QApplication::processEvents();
  }
}

TEST_F(SourceWindows, CommentOutIsOneUndoStepPerLine) {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "line" + std::to_string(i) + "\n";
  CMibSourceView *view = Open(Write("c.mib", text));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  EXPECT_FALSE(Enabled(*view, loom::ID_MIB_COMMENT_OUT));
  // Lines 3 to 7 dragged from column 0 to column 0: lines 3 to 6 (2..5 from 0).
  view->Editor().SetAnchor(0, 2);
  view->Editor().ExtendSelection(0, 6);
  EXPECT_TRUE(Enabled(*view, loom::ID_MIB_COMMENT_OUT));
  view->CommentOut();
  for (int line = 0; line < 9; ++line)
    EXPECT_EQ(Line(doc, line).rfind("--", 0) == 0, line >= 2 && line <= 5) << line;
  doc.Undo();
  EXPECT_EQ(Line(doc, 5), "line5");
  EXPECT_EQ(Line(doc, 4), "--line4");
  // A selection inside one line changes nothing.
  view->Editor().SetAnchor(1, 7);
  view->Editor().ExtendSelection(3, 7);
  view->CommentOut();
  EXPECT_EQ(Line(doc, 7), "line7");
}

TEST_F(SourceWindows, CommentOutReportsLinesTooLong) {
  const std::string fits(1022, 'a');
  const std::string tooLong(1023, 'b');
  CMibSourceView *view = Open(Write("long.mib", fits + "\n" + tooLong + "\nshort\nend\n"));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  ASSERT_EQ(doc.GetLineLength(1), 1023);
  view->Editor().SetAnchor(0, 0);
  view->Editor().ExtendSelection(0, 3);
  QString shown;
  kxtest::WhenModalShown([&](QWidget *box) {
    shown = box->findChild<QWidget *>() ? box->windowTitle() + "|" : box->windowTitle();
    for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
    box->close();
  });
  view->CommentOut();
  EXPECT_TRUE(shown.startsWith(QLatin1String("Error"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QString::fromLatin1(loom::kCommentTooLongText))) << shown.toStdString();
  EXPECT_EQ(Line(doc, 0), "--" + fits);
  EXPECT_EQ(Line(doc, 1), tooLong);
  EXPECT_EQ(Line(doc, 2), "--short");
}

TEST_F(SourceWindows, GotoAndTheErrorMarker) {
  CMibSourceView *view = Open(env_.Path("src/SNMPv2-MIB.mib"));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  view->GoToLineNumber(0);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(0, 0));
  view->GoToLineNumber(40);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(0, 39));

  EXPECT_FALSE(Enabled(*view, loom::ID_MIB_CLEAR_MARKERS));
  view->MarkErrorLine(2);
  EXPECT_EQ(view->MarkedLine(), 2);
  EXPECT_EQ(doc.ErrorMarker(2), 1);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(0, 2));
  EXPECT_TRUE(Enabled(*view, loom::ID_MIB_CLEAR_MARKERS));

  // The arrow in the margin: the polygon, and red pixels where it lies.
  EXPECT_EQ(CMibSourceView::ErrorArrow(30, 50),
            QPolygon({QPoint(6, 48), QPoint(15, 48), QPoint(15, 44), QPoint(24, 50), QPoint(15, 56),
                      QPoint(15, 52), QPoint(6, 52)}));
  view->Editor().MoveCaretTo(SourcePos(0, 0), 0);
  QApplication::processEvents();
  const QImage image = view->Editor().viewport()->grab().toImage();
  const int margin = view->Editor().MarginWidth() * view->Editor().CharWidth();
  const int middle = 2 * view->Editor().LineHeight() + view->Editor().LineHeight() / 2;
  const QPolygon arrow = CMibSourceView::ErrorArrow(margin, middle);
  const QPoint inside((arrow[0].x() + arrow[3].x()) / 2, middle);
  EXPECT_EQ(QColor(image.pixel(inside)), QColor(255, 0, 0));
  EXPECT_NE(QColor(image.pixel(QPoint(inside.x(), middle + view->Editor().LineHeight()))), QColor(255, 0, 0));
  // Without the margin the whole line is drawn white on red.
  editorState_.SetOption(kx::editor::MarginShown, false);
  view->Editor().viewport()->repaint();
  const QImage plain = view->Editor().viewport()->grab().toImage();
  EXPECT_EQ(QColor(plain.pixel(QPoint(plain.width() - 5, middle))), QColor(255, 0, 0));
  EXPECT_NE(QColor(plain.pixel(QPoint(plain.width() - 5, middle + view->Editor().LineHeight()))),
            QColor(255, 0, 0));
  editorState_.SetOption(kx::editor::MarginShown, true);

  // Clearing keeps the line remembered; the command forgets it.
  view->ClearErrorMarker();
  EXPECT_EQ(doc.ErrorMarker(2), 0);
  EXPECT_TRUE(Enabled(*view, loom::ID_MIB_CLEAR_MARKERS));
  view->MarkErrorLine(3);
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, loom::ID_MIB_CLEAR_MARKERS));
  EXPECT_EQ(doc.ErrorMarker(3), 0);
  EXPECT_FALSE(Enabled(*view, loom::ID_MIB_CLEAR_MARKERS));

  // A line past the end marks nothing; the caret goes to the last line.
  const int count = doc.GetLineCount();
  view->MarkErrorLine(count + 5);
  EXPECT_EQ(doc.GetLineCount(), count);
  EXPECT_EQ(view->Editor().Caret().line, count - 1);
}

TEST_F(SourceWindows, ColouringStaysOffAcrossSaveAs) {
  CMibSourceView *view = Open(Write("color.mib", "A-MIB DEFINITIONS ::= BEGIN\nEND\n"));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, loom::ID_MIB_SYNTAX_COLORING));
  EXPECT_FALSE(doc.Coloring());
  EXPECT_EQ(doc.GetLexer(), nullptr);
  const QString other = QString::fromStdString(env_.Path("renamed.mib").string());
  ASSERT_TRUE(doc.SaveSource(other));
  EXPECT_EQ(doc.GetPathName(), other);
  EXPECT_FALSE(doc.Coloring());
  doc.OnCloseDocument();
  QApplication::processEvents();
  CMibSourceView *again = Open(other.toStdString());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->GetMibDoc()->Coloring());
}

TEST_F(SourceWindows, HomeTwiceAndTheCaretInTheStatusBar) {
  CMibSourceView *view = Open(Write("home.mib", "first\n    indented line\n"));
  ASSERT_NE(view, nullptr);
  view->Editor().setFocus();
  QApplication::processEvents();
  view->Editor().MoveCaretTo(SourcePos(10, 1), 0);
  EXPECT_EQ(frame_->caretText, QStringLiteral("Ln 2, Col 11"));
  QTest::keyClick(&view->Editor(), Qt::Key_Home);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(4, 1));
  QTest::keyClick(&view->Editor(), Qt::Key_Home);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(0, 1));
  QTest::keyClick(&view->Editor(), Qt::Key_Home);
  EXPECT_EQ(view->Editor().Caret(), SourcePos(4, 1));
  EXPECT_EQ(frame_->caretText, QStringLiteral("Ln 2, Col 5"));
  EXPECT_GE(frame_->indicatorCalls, 1);
  // A dialog taking the activation (Find, Go To) moves the caret: the pane
  // follows it.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(&view->Editor(), &away);
  view->Editor().MoveCaretTo(SourcePos(2, 0), 0);
  EXPECT_EQ(frame_->caretText, QStringLiteral("Ln 1, Col 3"));
}

// A double click selects the word and leaves the caret at its end; the
// status bar shows that column, not the one clicked.
TEST_F(SourceWindows, DoubleClickedWordPutsItsEndInTheStatusBar) {
  CMibSourceView *view = Open(Write("word.mib", "first\n    indented line\n"));
  ASSERT_NE(view, nullptr);
  kx::editor::CSourceViewWidget &editor = view->Editor();
  editor.setFocus();
  QApplication::processEvents();
  const QPoint cell = editor.DisplayPosToPixel(SourcePos(6, 1)) + QPoint(1, editor.LineHeight() / 2);
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  EXPECT_EQ(frame_->caretText, QStringLiteral("Ln 2, Col 7"));
  QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  EXPECT_EQ(editor.SelectionStart(), SourcePos(4, 1));
  EXPECT_EQ(editor.SelectionEnd(), SourcePos(12, 1));
  EXPECT_EQ(editor.Caret(), SourcePos(12, 1));
  EXPECT_EQ(frame_->caretText, QStringLiteral("Ln 2, Col 13"));
}

// A comment draws in italic and a reserved word in bold on the screen, not
// only on paper: the first window makes the screen fonts of the styles.
TEST_F(SourceWindows, TokenStylesShowOnTheScreen) {
  CMibSourceView *view = Open(Write("styles.mib", "-- a comment\nOBJECT-TYPE\n"));
  ASSERT_NE(view, nullptr);
  kx::editor::CSourceTokenInfoTableMfc &table = loom::AppTokenColors().table;
  QWidget *viewport = view->Editor().viewport();
  auto line = [&](int number) {
    const int height = view->Editor().LineHeight();
    return viewport->grab(QRect(0, number * height, viewport->width(), height)).toImage();
  };
  struct Case {
    int kind;
    int line;
    int style;
  };
  // The MIB lexer reports its reserved words as a kind of its own.
  for (const Case &c : {Case{kx::editor::TOKEN_COMMENT, 0, kx::editor::STYLE_ITALIC},
                        Case{kx::editor::TOKEN_MIB_RESERVED, 1, kx::editor::STYLE_BOLD}}) {
    SCOPED_TRACE(c.kind);
    const int before = table.GetSize();
    if (table.GetSize() <= c.kind) table.SetSize(c.kind + 1);
    const int kind = c.kind;
    kx::editor::CSourceTokenInfoMfc saved;
    saved.CopyValues(table.At(kind));
    table.At(kind).SetStyle(c.style, false, true);
    view->Editor().ApplyHint(nullptr);
    const QImage styled = line(c.line);
    table.At(kind).SetStyle(kx::editor::STYLE_NORMAL, false, true);
    view->Editor().ApplyHint(nullptr);
    const QImage plain = line(c.line);
    EXPECT_NE(styled, plain);
    table.At(kind).CopyValues(saved);
    table.SetSize(before);
    view->Editor().ApplyHint(nullptr);
  }
}

// Saving opens a source to the installation's group only inside the shared
// "SMI Modules" folders; a user's own file keeps its mode.
TEST_F(SourceWindows, SavedModes) {
  auto mode = [](const fs::path &path) { return fs::status(path).permissions() & fs::perms::mask; };
  const fs::path own = Write("own.mib", "OWN-MIB DEFINITIONS ::= BEGIN\nEND\n");
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path sharedFolder = env_.Path("shared/SMI Modules/MIB Modules/SMI");
  fs::create_directories(sharedFolder);
  const fs::path shared = sharedFolder / "SHARED-MIB.mib";
  std::ofstream(shared) << "SHARED-MIB DEFINITIONS ::= BEGIN\nEND\n";
  fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write);
  for (const fs::path &path : {own, shared}) {
    CMibSourceView *view = Open(path);
    ASSERT_NE(view, nullptr);
    view->Editor().HandleText("-- x\n");
    ASSERT_TRUE(view->GetMibDoc()->SaveSource(view->GetMibDoc()->GetPathName()));
  }
  EXPECT_EQ(mode(own), fs::perms::owner_read | fs::perms::owner_write);
  const fs::perms group = mode(shared);
  EXPECT_NE(group & fs::perms::group_write, fs::perms::none);
  EXPECT_EQ(group & fs::perms::others_write, fs::perms::none);
}

TEST(FileCrc32, EqualsZlibOnEverySourceAndTheEdges) {
  kxtest::TempEnvironment env;
  ASSERT_GT(kxtest::CopyMibCorpus(env.Path("src")), 20u);
  std::ofstream(env.Path("empty"));
  std::string block(8192, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  std::ofstream(env.Path("blocks"), std::ios::binary) << block;
  std::vector<fs::path> files{env.Path("empty"), env.Path("blocks")};
  for (const auto &entry : fs::directory_iterator(env.Path("src"))) files.push_back(entry.path());
  for (const fs::path &file : files) {
    const std::string bytes = ReadFile(file);
    const uLong expected = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.data()),
                                 static_cast<uInt>(bytes.size()));
    uint32_t crc = 1;
    EXPECT_EQ(loom::FileCrc32(file.string(), crc), 0);
    EXPECT_EQ(crc, expected) << file;
  }
  uint32_t crc = 1;
  EXPECT_EQ(loom::FileCrc32(env.Path("missing").string(), crc), 0);
  EXPECT_EQ(crc, 0u);
  // The checked form tells a missing file and a failed read from an empty file.
  EXPECT_EQ(loom::ReadFileCrc32(env.Path("missing").string(), crc), loom::CrcRead::kCannotOpen);
  EXPECT_EQ(loom::ReadFileCrc32(env.Path("src").string(), crc), loom::CrcRead::kReadFailed);
  EXPECT_EQ(loom::FileCrc32(env.Path("src").string(), crc), 23);
  EXPECT_EQ(loom::ReadFileCrc32(env.Path("empty").string(), crc), loom::CrcRead::kOk);
  EXPECT_EQ(crc, 0u);
}

}  // namespace
