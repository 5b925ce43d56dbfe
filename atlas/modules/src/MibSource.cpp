// Atlas's MIB source lexer, document, frame and view.
#include "atlasmodules/MibSource.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "atlasmodules/ModuleCommands.h"
#include "atlassettings/AtlasSettings.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/Application.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/MessageBox.h"
#include "kxui/GotoLineDlg.h"

namespace atlas {

using kx::editor::SourcePos;

// ---------------------------------------------------------------------------
// Lexer

CAtlasMibLex::CAtlasMibLex() {
  (void)kx::editor::AddWordList(kx::editor::kMibReservedWordList, &reservedWords);
}

// The base lexer finds the token and fills start and length; only the returned kind is changed, so
// token boundaries stay those of CMIBLex.
int CAtlasMibLex::NextToken(int &start, int &length) {
  const int kind = CMIBLex::NextToken(start, length);
  // The reserved words take the library's keyword look.
  return kind == kx::editor::TOKEN_MIB_RESERVED ? kx::editor::TOKEN_RESERVED : kind;
}

// The lexer is built on the first call, and each CMibSourceDoc gets this same object through
// Lexer(), so any state kept in it is shared by all open sources.
CAtlasMibLex &GetAtlasMibLexer() {
  static CAtlasMibLex lexer;
  return lexer;
}

namespace {

// Entry 32 of a table that lacks it: blue.
void GrowTokenTable(kx::editor::CSourceTokenInfoTableMfc &table) {
  constexpr int kEntries = 33;
  // A table that already has 33 entries is left alone, so an entry 32 read from the profile keeps
  // its colours. A shorter one must be resized before At(32) is touched, because index 32 exists
  // only from size 33 on.
  if (table.GetSize() >= kEntries) return;
  table.SetSize(kEntries);
  // The colour is written as 0x00BBGGRR, so FF in the third byte from the right is blue, not red.
  table.At(32).SetForeground(0x00FF0000, false, true);
  table.At(32).SetForeground(0x00FF0000, true, true);
}

}  // namespace

kx::editor::CSourceTokenInfoTableMfc &AtlasTokenColors() {
  // The table is allocated once and never deleted, so the returned reference stays valid until the
  // process ends, even for code that runs during static destruction.
  static kx::editor::CSourceTokenInfoTableMfc *table = [] {
    auto *made = new kx::editor::CSourceTokenInfoTableMfc;
    GrowTokenTable(*made);
    return made;
  }();
  return *table;
}

void LoadAtlasTokenColors(kx::editor::ISourceProfile &profile) {
  kx::editor::CSourceTokenInfoTableMfc &table = AtlasTokenColors();
  // Each start reads the profile over the library's defaults, never over
  // what an earlier read left.
  table = kx::editor::CSourceTokenInfoTableMfc();
  table.LoadProfile(profile);
  // Growing comes last because the assignment above replaced the whole table, and the loaded
  // profile may also leave fewer than 33 entries.
  GrowTokenTable(table);
}

bool HasMibExtension(const QString &path) {
  static const QStringList kExtensions = {QStringLiteral("mib"), QStringLiteral("smi"), QStringLiteral("mi2"),
                                          QStringLiteral("sm2"), QStringLiteral("my")};
  // suffix() is the text behind the last dot: "IF.v2.MIB" gives "MIB" and matches, "if.mib.txt"
  // gives "txt" and does not. A name without a dot gives an empty suffix, which is not in the
  // list.
  return kExtensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// Document

CMibSourceDoc::CMibSourceDoc() {
  OnCommand(kx::docview::ID_FILE_SAVE, [this] { (void)DoFileSave(); });
  OnUpdateCommand(kx::docview::ID_FILE_SAVE, [this](kx::qt::CommandUi &ui) { ui.Enable(IsModified()); });
}

void CMibSourceDoc::SetPathName(const QString &path, bool addToRecentFiles) {
  CMibSourceDocBase::SetPathName(path, addToRecentFiles);
  // This runs on each path change, so a document renamed from notes.txt to notes.mib gains
  // colouring, and loses it on the way back.
  SetColoring(HasMibExtension(path));
}

namespace {

// The file's last-modification time in nanoseconds; 0 when there is no
// file of that name to read it from.
int64_t FileTime(const char *path) {
  struct stat st;
  // A null or empty path, a failed stat and anything but a regular file, such as a directory, all
  // give 0, which OnSaveDocument takes as "unknown" and does not compare.
  if (!path || !*path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Seconds are widened to 64 bits before the multiplication: 5 s and 20 ns give 5000000020.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

bool CMibSourceDoc::OnOpenDocument(const char *path) {
  if (!CMibSourceDocBase::OnOpenDocument(path)) return false;
  // The time is recorded only after a successful open; a failed one returns earlier and leaves the
  // former value.
  fileTime_ = FileTime(path);
  return true;
}

bool CMibSourceDoc::OnSaveDocument(const char *path) {
  // Atlas does not watch its files: a save over the opened file checks that
  // nobody else wrote it meanwhile ("Edit with Anvil" hands it to Loom).
  const int64_t now = FileTime(path);
  // The question needs two known times that differ, in either direction, so a file replaced by an
  // older copy counts as changed too. Saving under another path does not ask, and neither does
  // saving a file that has since been deleted, since its time is 0.
  if (fileTime_ != 0 && now != 0 && now != fileTime_ && GetPathName() == QString::fromUtf8(path)) {
    const QString file = QString::fromUtf8(path);
    const bool overwrite =
        confirmOverwrite
            ? confirmOverwrite(file)
            : kx::qt::MessageBox(QApplication::activeWindow(),
                                 QStringLiteral("File %1 has been changed by another application "
                                                "since it was opened. Do you want to overwrite it?")
                                     .arg(file),
                                 QStringLiteral("File changed"),
                                 kx::qt::MB_YESNO | kx::qt::MB_ICONWARNING) == kx::qt::IDYES;
    // Refusing leaves before anything is written and keeps the old fileTime_, so the next save
    // asks again.
    if (!overwrite) return false;
  }
  if (!CMibSourceDocBase::OnSaveDocument(path)) return false;
  // Without taking the new time, this document's own write would look like a foreign change at the
  // next save.
  fileTime_ = FileTime(path);
  return true;
}

// ---------------------------------------------------------------------------
// Frame

CMibSourceFrame::CMibSourceFrame(QWidget *parent)
    : CMibSourceFrameBase(QString::fromLatin1(CMibSourceView::kRuntimeClassName), parent) {}

CMibSourceView *CMibSourceFrame::SourceView() const {
  // The result is null when the frame has no view or its first view is of another class.
  return dynamic_cast<CMibSourceView *>(FirstView());
}

// ---------------------------------------------------------------------------
// View

CMibSourceView::CMibSourceView(QWidget *parent) : CMibSourceViewBase(parent, kMarginChars, ID_SOURCE_FIND_NEXT) {
  // Without an application object there is no profile to read, and the member's initial value,
  // read-only, stands.
  if (auto *app = kx::docview::Application::Instance())
    readOnly_ = ReadSetting(app->GetProfile(), settings::kReadOnlySource) != 0;
  MapBookmarkCommands(ID_SOURCE_TOGGLE_BOOKMARK, 32784, 32786, 32788);
  using kx::qt::CommandUi;
  // The lambda reads readOnly_ at each update, so these three commands follow a later toggle
  // without being mapped again.
  for (int id : {int(ID_SOURCE_REPLACE), int(ID_SOURCE_PASTE), int(ID_SOURCE_CUT)})
    OnUpdateCommand(id, [this](CommandUi &ui) { ui.Enable(!readOnly_); });
  OnCommand(ID_SOURCE_GOTO, [this] {
    int line = 0;
    bool ok = false;
    // A set askGotoLine replaces the dialog entirely; either way the caret moves only when the
    // answer was accepted.
    if (askGotoLine) {
      ok = askGotoLine(line);
    } else {
      kx::ui::CGotoLineDlg dialog(QStringLiteral("Go To"), this);
      ok = dialog.exec() == QDialog::Accepted;
      line = dialog.m_nLine;
    }
    if (ok) GoToLineNumber(line);
  });
  OnCommand(ID_SOURCE_READ_ONLY, [this] { OnToggleReadOnly(); });
  OnUpdateCommand(ID_SOURCE_READ_ONLY, [this](CommandUi &ui) {
    ui.Enable(true);
    ui.SetCheck(readOnly_);
  });
  OnCommand(ID_SOURCE_EDIT_WITH_ANVIL, [this] { (void)OnEditWithCompiler(); });
  OnUpdateCommand(ID_SOURCE_EDIT_WITH_ANVIL, [](CommandUi &ui) { ui.Enable(true); });
}

CMibSourceDoc *CMibSourceView::GetMibDoc() const {
  return dynamic_cast<CMibSourceDoc *>(GetDocument());
}

void CMibSourceView::OnInitialUpdate() {
  CMibSourceViewBase::OnInitialUpdate();
  // The constructor chose the mode for the view alone; here it is copied to the document, which
  // keeps a flag of its own.
  if (CMibSourceDoc *doc = GetMibDoc()) doc->readOnly = readOnly_ ? 1 : 0;
  UpdateTitle();
}

void CMibSourceView::UpdateTitle() {
  CMibSourceDoc *doc = GetMibDoc();
  if (!doc) return;
  QString title = doc->GetTitle();
  const QString suffix = QString::fromLatin1(kReadOnlySuffix);
  if (readOnly_) {
    // A second update does not add the mark again.
    if (!title.endsWith(suffix)) title += suffix;
  } else if (const qsizetype bracket = title.lastIndexOf(QLatin1Char('[')); bracket >= 0) {
    // In "IF-MIB.mib [read-only]" the '[' is at index 11, so the title is cut to 10 characters,
    // "IF-MIB.mib", dropping the blank as well. The lower bound of 0 covers a '[' at the very
    // start.
    title.truncate(std::max<qsizetype>(bracket - 1, 0));
  }
  doc->SetTitle(title);
}

void CMibSourceView::OnToggleReadOnly() {
  // The view's flag, the document's flag and the title have to agree. The flag flips first because
  // UpdateTitle reads it. The stored preference is not written, so a new view starts from the
  // setting again.
  readOnly_ = !readOnly_;
  if (CMibSourceDoc *doc = GetMibDoc()) doc->readOnly = readOnly_ ? 1 : 0;
  UpdateTitle();
}

QString CMibSourceView::AnvilProgram() {
  QString program;
  if (auto *app = kx::docview::Application::Instance())
    program = ReadSetting(app->GetProfile(), settings::kAnvilPath);
  // Only the configured path is tested for being an existing file. The fallback is returned
  // unchecked, so a missing loom shows up as a failed start in OnEditWithCompiler.
  if (program.isEmpty() || !QFileInfo(program).isFile())
    program = QCoreApplication::applicationDirPath() + QStringLiteral("/loom");
  return program;
}

bool CMibSourceView::OnEditWithCompiler() {
  CMibSourceDoc *doc = GetMibDoc();
  if (!doc) return false;
  // The other program reads the file from disk, so unsaved edits must be written first. When that
  // save fails or is declined, nothing is started and no error text is shown from here.
  if (doc->IsModified() && !doc->DoFileSave()) return false;
  // The program gets its arguments as a vector: no command text, no shell,
  // so a path with blanks or quotes arrives as it stands.
  const QString program = AnvilProgram();
  // Loom reads the text behind the last comma of its file argument as a
  // line number: a path that holds a comma gets line 0 behind it, or Loom
  // would open the path cut at that comma.
  QString file = doc->GetPathName();
  // For example, "/mibs/a,b.mib" is passed as "/mibs/a,b.mib,0".
  if (file.contains(QLatin1Char(','))) file += QStringLiteral(",0");
  const QStringList arguments = {QStringLiteral("-e"), file};
  // startDetached reports only whether the program could be started; it then runs independently,
  // and nothing here waits for it or learns how it ended.
  const bool started = startProgram ? startProgram(program, arguments) : QProcess::startDetached(program, arguments);
  if (!started) {
    if (showError)
      showError(QString::fromLatin1(kAnvilErrorText));
    else
      kx::qt::MessageBox(this, QString::fromLatin1(kAnvilErrorText), QStringLiteral("Atlas"), kx::qt::MB_OK);
  }
  return started;
}

ISourceStatusHost *CMibSourceView::Host() const {
  kx::docview::ChildFrame *frame = GetParentFrame();
  // The result is null when the view has no parent frame or the main frame does not implement
  // ISourceStatusHost, so callers must test it.
  return frame ? dynamic_cast<ISourceStatusHost *>(frame->GetMDIFrame()) : nullptr;
}

void CMibSourceView::ShowCaret(bool show) {
  if (ISourceStatusHost *host = Host()) {
    const SourcePos caret = Editor().Caret();
    host->SetLineColumnIndicator((static_cast<qint64>(caret.line) << 32) | static_cast<uint32_t>(caret.col), show);
  }
}

const kx::editor::CSourceTokenInfo *CMibSourceView::GetTokenInfo(int kind) {
  // The shared table goes first, so colours loaded from the profile win; the library's answer
  // serves only kinds that the table lacks.
  if (const kx::editor::CSourceTokenInfo *record = AtlasTokenColors().Find(kind)) return record;
  return CMibSourceViewBase::GetTokenInfo(kind);
}

kx::editor::CSourceTokenInfo *CMibSourceView::GetDefaultTokenInfo() {
  // Record 0 of the shared table serves as the default look.
  if (kx::editor::CSourceTokenInfo *record = AtlasTokenColors().Find(0)) return record;
  return CMibSourceViewBase::GetDefaultTokenInfo();
}

void CMibSourceView::SetCaretPosition(SourcePos pos) {
  CMibSourceViewBase::SetCaretPosition(pos);
  // The base call has to come first because ShowCaret reads the caret back from the editor. The
  // focus test keeps a caret moved in a background view from overwriting the position shown for
  // the focused one.
  if (HasSourceFocus()) ShowCaret(true);
}

void CMibSourceView::OnSourceFocus(bool gained) {
  // Losing the focus changes nothing here; the panes keep their content until something else sets
  // them.
  if (!gained) return;
  if (ISourceStatusHost *host = Host()) host->SetEditorIndicators();
  ShowCaret(true);
}

QMenu *CMibSourceView::CreateContextMenu() {
  static const FrameMenuItem kItems[] = {
      {ID_SOURCE_CUT, "Cu&t\tCtrl+X", false},
      {ID_SOURCE_COPY, "&Copy\tCtrl+C", false},
      {ID_SOURCE_PASTE, "&Paste\tCtrl+V", true},
      {ID_SOURCE_SELECT_ALL, "&Select All\tCtrl+A", true},
      {ID_SOURCE_FIND, "&Find...\tCtrl+F", false},
      {ID_SOURCE_REPLACE, "&Replace...\tCtrl+H", true},
      {ID_SOURCE_EDIT_WITH_ANVIL, "Edit with &Anvil", true},
      {ID_SOURCE_READ_ONLY, "R&ead-Only", true, true},
      {ID_SOURCE_TOGGLE_BOOKMARK, "&Toggle Bookmark\tF9", false},
  };
  return CreateFrameCommandMenu(kItems);
}

void RegisterAtlasSourceClasses() {
  // The initializer of the static runs once, so further calls register nothing again.
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QString::fromLatin1(CMibSourceDoc::kRuntimeClassName),
                                       [] { return std::make_unique<CMibSourceDoc>(); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibSourceFrame::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibSourceFrame(parent); });
    // CMibSourceFrame names its view by this same kRuntimeClassName text, so the registered name
    // and the one the frame passes must stay equal.
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibSourceView::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibSourceView(parent); });
    return true;
  }();
  (void)registered;
}

}  // namespace atlas
