// Atlas's MIB source windows in a document/view program of their own,
// offscreen: colouring by extension, the lexer's kinds, the read-only mode
// and its title, Go To, "Edit with &Anvil" with a stand-in program, and the
// views' background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atlasmodules/MibSource.h"
#include "atlasmodules/ModuleCommands.h"
#include "editor/SourceEditorState.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Colors.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::CMibSourceDoc;
using atlas::CMibSourceView;

// A main frame that shows what the source views tell it.
class HostFrame : public kx::docview::MdiFrame, public atlas::ISourceStatusHost {
 public:
  using MdiFrame::MdiFrame;
  void SetLineColumnIndicator(qint64 position, bool show) override {
    caret = show ? QStringLiteral("Ln %1, Col %2").arg((position >> 32) + 1).arg((position & 0xFFFFFFFF) + 1)
                 : QString();
  }
  void SetEditorIndicators() override { ++indicatorCalls; }
  QString caret;
  int indicatorCalls = 0;
};

// Reads bytes as they are, so CR LF pairs survive the comparison. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kinds of the tokens of one line, as (text, kind) pairs without blanks.
std::vector<std::pair<std::string, int>> Tokens(CMibSourceDoc &doc, int line) {
  kx::editor::CSourceLex *lex = doc.GetLexer();
  std::vector<std::pair<std::string, int>> tokens;
  if (!lex) return tokens;
  // The lexer works line by line: BeginLine sets it on the line, NextToken then gives start and
  // length within that line's text until it returns 0, and EndLine closes the line.
  lex->BeginLine(&doc, line);
  const char *text = doc.GetLine(line);
  for (int start = 0, length = 0, kind; (kind = lex->NextToken(start, length)) != 0;)
    if (kind != kx::editor::TOKEN_SPACE) tokens.emplace_back(std::string(text + start, length), kind);
  (void)lex->EndLine();
  return tokens;
}

// Gives a test a program with one document template for MIB sources and a main frame, so that
// files are opened through the application as in the real program.
class AtlasSourceWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template below names its document, frame and view classes by text, so the classes have
    // to be registered before a document is opened.
    atlas::RegisterAtlasSourceClasses();
    app_ = std::make_unique<kx::docview::Application>(QStringLiteral("Korinex"), QStringLiteral("AtlasSource"));
    app_->AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
        QString::fromLatin1(CMibSourceDoc::kDocString), QString::fromLatin1(CMibSourceDoc::kRuntimeClassName),
        QString::fromLatin1(atlas::CMibSourceFrame::kRuntimeClassName),
        QString::fromLatin1(CMibSourceView::kRuntimeClassName)));
    frame_ = new HostFrame(*app_);
    frame_->resize(900, 700);
    frame_->show();
    QApplication::processEvents();
  }
  // Tests leave typed text behind, so the modified flags are cleared before closing. Documents go
  // first, then the frame, then the application that the frame was built on.
  void TearDown() override {
    for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
    app_->CloseAllDocuments();
    QApplication::processEvents();
    delete frame_;
    app_.reset();
  }
  // Gives null when the file does not open or its first view is of another class. The caret's
  // blinking is turned off so that a picture of the view does not depend on the moment it is
  // taken.
  CMibSourceView *Open(const fs::path &path) {
    kx::docview::Document *doc = app_->OpenDocumentFile(QString::fromStdString(path.string()));
    if (!doc) return nullptr;
    QApplication::processEvents();
    auto *view = dynamic_cast<CMibSourceView *>(doc->Views().front());
    if (view) view->Editor().SetCaretBlinking(false);
    return view;
  }
  // The name may hold folders, which are created here. Binary mode keeps the line ends as written,
  // and the stream is closed before the path is returned.
  fs::path Write(const std::string &name, const std::string &text) {
    const fs::path path = env_.Path(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static bool Enabled(CMibSourceView &view, int id) {
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(view, id, ui);
    return ui.Enabled().value_or(false);
  }
  void SetSetting(const char *key, const QString &value) {
    ASSERT_TRUE(app_->WriteProfileString(QStringLiteral("Settings"), QString::fromLatin1(key), value));
  }

  static constexpr char kModule[] =
      "TEST-MIB DEFINITIONS ::= BEGIN\r\n"
      "  testObject OBJECT-TYPE\r\n"
      "    SYNTAX INTEGER\r\n"
      "    MAX-ACCESS read-only -- MAX-ACCESS inside a comment\r\n"
      "    STATUS current\r\n"
      "    DESCRIPTION \"text\"\r\n"
      "    ::= { test 1 }\r\n"
      "END\r\n";

  kxtest::TempEnvironment env_;
  kx::editor::CSourceEditorState editorState_;
  std::unique_ptr<kx::docview::Application> app_;
  HostFrame *frame_ = nullptr;
};

TEST_F(AtlasSourceWindows, ColouringFollowsTheExtensionAndKeywordsTakeTheLibraryLook) {
  CMibSourceView *view = Open(Write("module.txt", kModule));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  EXPECT_FALSE(doc.Coloring());
  EXPECT_EQ(doc.GetLexer(), nullptr);
  const fs::path renamed = env_.Path("module.my");
  // Saving under a name with a MIB extension changes the document's name, and the colouring is
  // decided again from it without reopening the file.
  ASSERT_TRUE(doc.DoSave(QString::fromStdString(renamed.string())));
  EXPECT_TRUE(doc.Coloring());
  EXPECT_EQ(ReadFile(renamed), kModule);

  using Kinds = std::vector<std::pair<std::string, int>>;
  // The same word appears twice in the line: in front it is reserved, behind the two dashes it is
  // part of one comment token that runs to the end of the line.
  EXPECT_EQ(Tokens(doc, 3), (Kinds{{"MAX-ACCESS", kx::editor::TOKEN_RESERVED},
                                  {"read-only", kx::editor::TOKEN_IDENTIFIER},
                                  {"--", kx::editor::TOKEN_COMMENT},
                                  {" MAX-ACCESS inside a comment", kx::editor::TOKEN_COMMENT}}));
  // Kind 10 in the library's keyword look: blue and bold.
  COLORREF colour = 0;
  int style = 0;
  ASSERT_TRUE(view->GetTokenInfo(kx::editor::TOKEN_RESERVED)->GetForeground(colour, false));
  ASSERT_TRUE(view->GetTokenInfo(kx::editor::TOKEN_RESERVED)->GetStyle(style, false));
  // A COLORREF holds blue in the third byte from the right, so this value is pure blue.
  EXPECT_EQ(colour, 0x00FF0000u);
  EXPECT_EQ(style, kx::editor::STYLE_BOLD);
  EXPECT_EQ(Tokens(doc, 2), (Kinds{{"SYNTAX", kx::editor::TOKEN_RESERVED}, {"INTEGER", kx::editor::TOKEN_RESERVED}}));
  EXPECT_EQ(Tokens(doc, 4)[1], (std::pair<std::string, int>{"current", kx::editor::TOKEN_IDENTIFIER}));
  // An identifier runs over a "--" inside it.
  EXPECT_TRUE(atlas::HasMibExtension("A.SMI"));
  // The last extension decides and its case does not matter: "A.SMI" counts, while "a.mib.txt" is
  // a text file.
  EXPECT_FALSE(atlas::HasMibExtension("a.mib.txt"));
}

TEST_F(AtlasSourceWindows, ReadOnlyMarksTheTitleAndDisablesEditing) {
  CMibSourceView *view = Open(Write("module.mib", kModule));
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  EXPECT_TRUE(view->IsReadOnly()) << "\"ReadOnly Source\" is 1 by default";
  EXPECT_EQ(doc.GetTitle(), "module.mib [read-only]");
  EXPECT_EQ(doc.readOnly, 1);
  for (int id : {atlas::ID_SOURCE_CUT, atlas::ID_SOURCE_PASTE, atlas::ID_SOURCE_REPLACE})
    EXPECT_FALSE(Enabled(*view, id)) << id;
  EXPECT_TRUE(Enabled(*view, atlas::ID_SOURCE_FIND));
  // The menu entry is a toggle, so its check mark is read as well as its enabled state.
  kx::qt::CommandUi check(atlas::ID_SOURCE_READ_ONLY);
  kx::docview::UpdateRouted(*view, atlas::ID_SOURCE_READ_ONLY, check);
  EXPECT_EQ(check.Checked().value_or(false), true);

  // Running the command again turns the mode round, which takes the mark off the title and opens
  // the editing commands.
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, atlas::ID_SOURCE_READ_ONLY));
  EXPECT_EQ(doc.GetTitle(), "module.mib");
  EXPECT_EQ(doc.readOnly, 0);
  for (int id : {atlas::ID_SOURCE_CUT, atlas::ID_SOURCE_PASTE, atlas::ID_SOURCE_REPLACE})
    EXPECT_TRUE(Enabled(*view, id)) << id;
  // Typing now changes the document; Save follows the modified state.
  EXPECT_FALSE(Enabled(*view, atlas::ID_SOURCE_SAVE));
  // Switching to writable changes no text, so Save stays disabled until a key has been typed into
  // the editor.
  view->Editor().setFocus();
  QTest::keyClicks(&view->Editor(), "x");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(Enabled(*view, atlas::ID_SOURCE_SAVE));

  // A title that holds a '[' loses everything from the blank before the last '['.
  doc.SetTitle(QStringLiteral("RFC [1213] copy [old]"));
  // The view is writable here, so the part in brackets is cut off and no new mark is put in its
  // place.
  view->UpdateTitle();
  EXPECT_EQ(doc.GetTitle(), "RFC [1213] copy");
}

TEST_F(AtlasSourceWindows, SettingZeroOpensWritableAndGoToZeroGoesToTheFirstLine) {
  SetSetting(atlas::kReadOnlySourceValue, QStringLiteral("0"));
  ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QString::fromLatin1(atlas::kReadOnlySourceValue), 0));
  CMibSourceView *view = Open(Write("module.mib", kModule));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsReadOnly());
  EXPECT_EQ(view->GetMibDoc()->GetTitle(), "module.mib");

  const int last = view->GetMibDoc()->GetLineCount() - 1;
  for (auto [asked, line] : {std::pair{5, 4}, std::pair{0, 0}, std::pair{-3, 0}, std::pair{99, last}}) {
    // Stands in for the dialog. The value is captured under a name of its own because a structured
    // binding cannot be captured directly in C++17.
    view->askGotoLine = [asked = asked](int &value) {
      value = asked;
      return true;
    };
    ASSERT_TRUE(kx::docview::ExecuteRouted(*view, atlas::ID_SOURCE_GOTO));
    EXPECT_EQ(view->Editor().Caret().line, line) << asked;
    EXPECT_EQ(view->Editor().Caret().col, 0);
  }
  // The indicator is read after the pending events have run. It counts from one, hence last + 1.
  QApplication::processEvents();
  EXPECT_EQ(frame_->caret, QStringLiteral("Ln %1, Col 1").arg(last + 1));
  EXPECT_GE(frame_->indicatorCalls, 1);
}

TEST_F(AtlasSourceWindows, EditWithAnvilSavesFirstAndStartsTheProgramWithArguments) {
  // A stand-in that records its arguments, one a line.
  const fs::path record = env_.Path("args.txt");
  // The script collects the arguments in a .part file and renames it at the end, so the record
  // appears in one step and is complete once it exists. The blank in folder and name tests the
  // program's path too.
  const fs::path standIn = Write("bin dir/stand in", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                                         record.string() + ".part\"; done\nmv \"" + record.string() +
                                                         ".part\" \"" + record.string() + "\"\n");
  // Without the permission to execute, the script could not be started.
  fs::permissions(standIn, fs::perms::owner_all);
  SetSetting(atlas::kAnvilPathValue, QString::fromStdString(standIn.string()));
  const fs::path source = Write("my sources/module [v2].mib", kModule);
  CMibSourceView *view = Open(source);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, atlas::ID_SOURCE_READ_ONLY));
  view->Editor().setFocus();
  QTest::keyClicks(&view->Editor(), "-- edited");
  ASSERT_TRUE(view->GetMibDoc()->IsModified());

  QStringList errors;
  view->showError = [&](const QString &text) { errors << text; };
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, atlas::ID_SOURCE_EDIT_WITH_ANVIL));
  EXPECT_FALSE(view->GetMibDoc()->IsModified()) << "saved before the start";
  EXPECT_NE(ReadFile(source).find("-- edited"), std::string::npos);
  // The program runs apart from the test, so its record has to be waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 20000));
  EXPECT_EQ(ReadFile(record), "-e\n" + source.string() + "\n") << "the path with blanks arrives whole";
  EXPECT_TRUE(errors.isEmpty());

  // A program that cannot be started: the message, and nothing else.
  const fs::path notProgram = Write("not a program", "text");
  // The file exists, so the fallback for a missing path does not apply; it is plain text without
  // permission to execute and the start fails.
  SetSetting(atlas::kAnvilPathValue, QString::fromStdString(notProgram.string()));
  EXPECT_FALSE(view->OnEditWithCompiler());
  EXPECT_EQ(errors, QStringList{atlas::kAnvilErrorText});

  // A save that fails starts nothing.
  int starts = 0;
  // Counts the starts and reports success, so a start that should not happen would show in the
  // number.
  view->startProgram = [&](const QString &, const QStringList &) { return ++starts, true; };
  QTest::keyClicks(&view->Editor(), "y");
  fs::remove(source);
  // A folder now stands at the document's path, so the save before the start fails and the typed
  // text stays unsaved.
  fs::create_directory(source);  // nothing can be written there
  EXPECT_FALSE(view->OnEditWithCompiler());
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(view->GetMibDoc()->IsModified());

  // Loom splits its file argument at the last comma into file and line: a
  // path with a comma in it goes with line 0, so that Loom opens that file
  // and not the path cut at the comma.
  QStringList handed;
  // One comma in the folder and one in the file name. Cut at its last comma, a path ending in
  // "B,C-MIB.mib" would lose "C-MIB.mib"; with ",0" added, the last comma is the one before the
  // line number.
  for (const char *name : {"comma,folder/A-MIB.mib", "plain/B,C-MIB.mib"}) {
    SCOPED_TRACE(name);
    const fs::path withComma = Write(name, kModule);
    CMibSourceView *other = Open(withComma);
    ASSERT_NE(other, nullptr);
    // Takes the arguments and starts nothing. The hook belongs to the view, so it is set for each
    // newly opened one.
    other->startProgram = [&](const QString &, const QStringList &arguments) {
      handed = arguments;
      return true;
    };
    ASSERT_TRUE(other->OnEditWithCompiler());
    EXPECT_EQ(handed.join('|').toStdString(), "-e|" + withComma.string() + ",0");
  }

  // A missing "Anvil Path" falls back to loom beside the program.
  SetSetting(atlas::kAnvilPathValue, QString::fromStdString(env_.Path("missing").string()));
  EXPECT_EQ(CMibSourceView::AnvilProgram(), QCoreApplication::applicationDirPath() + "/loom");
}

TEST_F(AtlasSourceWindows, SaveAsksBeforeWritingOverAnotherProgramsChanges) {
  const fs::path source = Write("module.mib", kModule);
  CMibSourceView *view = Open(source);
  ASSERT_NE(view, nullptr);
  CMibSourceDoc &doc = *view->GetMibDoc();
  QStringList asked;
  bool allow = false;
  // Stands in for the question to the user. It reads allow by reference, so the answer can be
  // changed between two saves.
  doc.confirmOverwrite = [&](const QString &path) {
    asked << path;
    return allow;
  };
  ASSERT_TRUE(kx::docview::ExecuteRouted(*view, atlas::ID_SOURCE_READ_ONLY));
  view->Editor().setFocus();
  QTest::keyClicks(&view->Editor(), "x");
  ASSERT_TRUE(doc.IsModified());

  // Another program (Loom after "Edit with Anvil") writes the file; the
  // time is set apart from the opening's so that the test does not hang on
  // the file system's clock resolution.
  const std::string theirs = "THEIRS DEFINITIONS ::= BEGIN\r\nEND\r\n";
  std::ofstream(source, std::ios::binary | std::ios::trunc) << theirs;
  fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(5));

  // Refused: the other program's text stays and the document stays modified.
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(asked, QStringList{QString::fromStdString(source.string())});
  EXPECT_EQ(ReadFile(source), theirs);
  EXPECT_TRUE(doc.IsModified());

  // Allowed: the save goes ahead, and the next one does not ask again.
  allow = true;
  EXPECT_TRUE(doc.DoFileSave());
  // One question from the refused save and one from the allowed save.
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(ReadFile(source).substr(0, 1), "x");
  EXPECT_FALSE(doc.IsModified());
  // Typed behind the x, so the file begins with "xy" after a save that should find no change but
  // its own.
  QTest::keyClicks(&view->Editor(), "y");
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(asked.size(), 2) << "a save of its own is no outside change";
  EXPECT_EQ(ReadFile(source).substr(0, 2), "xy");
}

TEST_F(AtlasSourceWindows, ViewsKeepTheWindowColourRightOfTheText) {
  CMibSourceView *view = Open(Write("module.mib", kModule));
  ASSERT_NE(view, nullptr);
  QApplication::processEvents();
  // Takes the viewport as it is drawn, without the frame and the scroll bars around it.
  const QImage image = view->Editor().viewport()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QColor window = kx::qt::ColorFromRef(0x80000000u | 5);
  // Far right of the first line, and below the last one.
  EXPECT_EQ(image.pixelColor(image.width() - 3, 5).rgb(), window.rgb());
  // Eight short lines of text reach neither the right edge nor the bottom of the view, so both
  // points lie on background.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3).rgb(), window.rgb());
}

}  // namespace
