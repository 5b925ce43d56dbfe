// The notes editor: documents, views, frames, the options sheet and the
// main frame with its bar, menus and commands.
#include "notes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxqt/IconSet.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/ProgressDlg.h"
#include "kxui/SizingBar.h"
#include "kxui/StaticInfo.h"
#include "kxui/StaticLink.h"

namespace notes {

using namespace kx::docview;

void RegisterNotesClasses() {
  // The static's initializer runs once per process, so creating a second application object does
  // not register the classes again.
  static const bool registered = [] {
    // A document is handed over as a unique_ptr, so the caller owns it. The two windows below are
    // created with a parent, which deletes them as Qt children.
    RegisterDocumentClass(QStringLiteral("NoteDocument"), [] { return std::make_unique<NoteDocument>(); });
    RegisterWindowClass(QStringLiteral("NoteView"), [](QWidget *parent) { return new NoteView(parent); });
    RegisterWindowClass(QStringLiteral("NoteFrame"), [](QWidget *parent) { return new NoteFrame(parent); });
    return true;
  }();
  (void)registered;
}

void NoteDocument::SetText(const QString &text, View *sender) {
  // Equal text changes nothing: the document does not become modified and no view is told.
  if (text == text_) return;
  text_ = text;
  SetModifiedFlag(true);
  // The sender goes along so that the view that made the edit can recognize its own change and
  // leave its editor alone.
  UpdateAllViews(sender, kHintText);
}

// Sets the text without marking the document modified or updating views, unlike SetText. It
// accepts any bytes: invalid UTF-8 turns into replacement characters and is not reported as a
// failure.
bool NoteDocument::ReadFrom(const QByteArray &bytes) {
  text_ = QString::fromUtf8(bytes);
  return true;
}

bool NoteDocument::WriteTo(QByteArray &bytes) const {
  bytes = text_.toUtf8();
  return true;
}

NoteView::NoteView(QWidget *parent) : View(parent), editor_(new QPlainTextEdit(this)) {
  SetContent(editor_);
  EnablePrintCommands();
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    // Passes typing on to the document. It is skipped while OnUpdate fills the editor, and while
    // the view has no note.
    if (!loading_ && Note()) Note()->SetText(editor_->toPlainText(), this);
  });
  // Answers for the overwrite pane from this view's editor, so the pane follows whichever note
  // view is active.
  OnUpdateCommand(ID_INDICATOR_OVR, [this](kx::qt::CommandUi &ui) { ui.Enable(editor_->overwriteMode()); });
}

// Null while no document is attached or when it is of another class, so callers have to check.
NoteDocument *NoteView::Note() const {
  return dynamic_cast<NoteDocument *>(GetDocument());
}

void NoteView::OnInitialUpdate() {
  View::OnInitialUpdate();
}

void NoteView::OnUpdate(View *sender, LPARAM, QObject *) {
  // Counts every call, including those that leave the editor as it is.
  ++updates_;
  // The sender's editor already holds the text. Setting it again would move the cursor to the
  // start and clear the undo history at each keystroke.
  if (sender == this || !Note()) return;
  // setPlainText emits textChanged before it returns. The flag keeps that signal from being taken
  // for typing and sent back to the document.
  loading_ = true;
  editor_->setPlainText(Note()->Text());
  loading_ = false;
}

int NoteView::PageCount() const {
  const int lines = Note() ? static_cast<int>(Note()->Text().split(QLatin1Char('\n')).size()) : 1;
  // Rounds up: with 50 lines per page, 101 lines give (101 + 49) / 50 = 3 pages. Empty text splits
  // into one empty line and so still fills one page. linesPerPage_ must not be zero.
  return std::max(1, (lines + linesPerPage_ - 1) / linesPerPage_);
}

bool NoteView::OnPreparePrinting(kx::qt::PrintJob &job) {
  // The page range and the name are set before the dialog opens so that it can use them. Its
  // result decides whether the job goes on.
  job.Info().maxPage = PageCount();
  job.Info().documentName = Note() ? Note()->GetTitle() : QString();
  return job.ShowPrintDialog();
}

void NoteView::OnPrepareDC(QPainter &, kx::qt::PrintInfo *info) {
  // Only ever clears the flag, and only for a page past the last. Info may be null when the
  // painter is not prepared for printing.
  if (info && info->currentPage > PageCount()) info->continuePrinting = false;
}

void NoteView::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  // Lines are laid out in screen pixels and printed at their size on screen.
  MapScreenToPrinter(painter, info);
  QFont font(QStringLiteral("DejaVu Sans"));
  // The size is in pixels, not points, because the mapping above already scales screen pixels to
  // the printer; points would be scaled by the resolution as well.
  font.setPixelSize(12);
  painter.setFont(font);
  const QStringList lines = Note() ? Note()->Text().split(QLatin1Char('\n')) : QStringList();
  // Pages count from 1: with 50 lines per page, page 2 starts at index 50.
  const int first = (info.currentPage - 1) * linesPerPage_;
  const int lineHeight = 16;
  painter.drawText(QPoint(0, lineHeight),
                   QStringLiteral("%1 - page %2").arg(Note()->GetTitle()).arg(info.currentPage));
  // The title's baseline is at 16 and the first line's at 16 * 3 = 48, which leaves one blank line
  // between them. The second condition ends a last page that is not full.
  for (int i = 0; i < linesPerPage_ && first + i < lines.size(); ++i)
    painter.drawText(QPoint(0, lineHeight * (i + 3)), lines[first + i]);
}

GeneralPage::GeneralPage()
    : PropertyPage(QStringLiteral("General")),
      wrap_(new QCheckBox(QStringLiteral("&Wrap long lines"), this)) {
  auto *layout = new QVBoxLayout(this);
  auto *title = new kx::ui::CStaticInfo(this);
  title->setText(QStringLiteral("How notes are shown"));
  title->SetBold(true);
  layout->addWidget(title);
  layout->addWidget(wrap_);
  layout->addStretch(1);
  auto *app = Application::Instance();
  // With no stored value the box is checked, as the default is 1; with no application it is
  // unchecked. The value is set before the signal is connected, so loading it does not mark the
  // page as modified.
  wrap_->setChecked(app && app->GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Wrap"), 1) != 0);
  connect(wrap_, &QCheckBox::toggled, this, [this] { SetModified(); });
}

bool GeneralPage::OnApply() {
  ++applied_;
  // Stores 1 or 0, which the constructor reads back as nonzero or zero. Without an application
  // there is no profile and nothing is stored.
  if (auto *app = Application::Instance())
    (void)app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Wrap"),
                               wrap_->isChecked() ? 1 : 0);
  return true;
}

PrintingPage::PrintingPage() : PropertyPage(QStringLiteral("Printing")), lines_(new QSpinBox(this)) {
  auto *layout = new QFormLayout(this);
  // The range comes before the value because a spin box clamps to its current range, 0 to 99 by
  // default: a stored 150 would become 99. A stored 500 shows as 200.
  lines_->setRange(10, 200);
  auto *app = Application::Instance();
  lines_->setValue(app ? app->GetProfileInt(QStringLiteral("Settings"), QStringLiteral("LinesPerPage"), 50)
                       : 50);
  layout->addRow(QStringLiteral("&Lines per page:"), lines_);
  connect(lines_, &QSpinBox::valueChanged, this, [this] { SetModified(); });
}

bool PrintingPage::OnApply() {
  ++applied_;
  if (auto *app = Application::Instance())
    (void)app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("LinesPerPage"), lines_->value());
  return true;
}

NotesMainFrame::NotesMainFrame(Application &app) : MdiFrame(app) {
  resize(900, 600);
  SetAcceptDropFiles(true);
  (void)SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_OVR});

  // The bar is created here, in the constructor, so that it exists when CreateMainFrame loads the
  // saved bar state.
  bar_ = new kx::ui::CKXSCBar;
  bar_->Create(QStringLiteral("Notes"), this, QSize(220, 200), TRUE, kNotesBarId, Qt::LeftDockWidgetArea);
  tabs_ = new kx::ui::CKXFlatTabCtrl(bar_, kx::ui::FTS_ARROWS);
  documents_ = new QListWidget;
  tabs_->AddTab(QStringLiteral("Documents"), documents_, FALSE);
  auto *about = new QWidget;
  auto *aboutLayout = new QVBoxLayout(about);
  auto *title = new kx::ui::CStaticInfo(about);
  title->setText(QStringLiteral("Korinex Notes"));
  aboutLayout->addWidget(title);
  title->SetFontSize(150);
  title->SetBold(true);
  auto *link = new kx::ui::CStaticLink(about);
  link->setText(QStringLiteral("https://example.com/korinex"));
  aboutLayout->addWidget(link);
  aboutLayout->addStretch(1);
  tabs_->AddTab(QStringLiteral("About"), about, FALSE);
  bar_->SetChild(tabs_);
  // A row is used as an index into the child frames, which works because FillDocumentList adds
  // them in that order. The check covers a list filled before a child was closed.
  connect(documents_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
    auto frames = ChildFrames();
    const int row = documents_->row(item);
    if (row >= 0 && row < static_cast<int>(frames.size())) MDIActivate(frames[static_cast<size_t>(row)]);
  });
  // Qt also sends this signal with a null window when no child is active any more, so closing the
  // last note refills the list too.
  connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this] { FillDocumentList(); });

  // The bar's hidden state is passed as the wish to show it, which makes the command a toggle.
  OnCommand(ID_NOTES_BAR, [this] { ShowControlBar(bar_, bar_->isHidden(), false); });
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the main
  // window is not on screen.
  OnUpdateCommand(ID_NOTES_BAR, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!bar_->isHidden()); });
  OnCommand(ID_NOTES_OPTIONS, [this] {
    GeneralPage general;
    PrintingPage printing;
    // The cast is unchecked: this frame must be created with a NotesApp. Both pages are locals of
    // the handler and live until the modal sheet has closed.
    static_cast<NotesApp &>(App()).RunOptions(general, printing);
  });
  OnCommand(ID_NOTES_WORD_COUNT, [this] { SetMessageText(QStringLiteral("%1 words").arg(CountWords())); });
  // Without an active document the command is disabled, so the count does not run from the menu.
  OnUpdateCommand(ID_NOTES_WORD_COUNT,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(GetActiveDocument() != nullptr); });
  OnCommand(ID_NOTES_CLOSE_ALL, [this] { (void)CloseAllChildren(true); });
  OnUpdateCommand(ID_NOTES_CLOSE_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(!ChildFrames().empty()); });

  SetDefaultMenuBuilder([this](QMenuBar *menuBar) { BuildMenu(menuBar); });
  BuildToolBar();
}

void NotesMainFrame::BuildMenu(QMenuBar *menuBar) {
  QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
  file->addAction(CreateAction(ID_FILE_NEW, QStringLiteral("&New\tCtrl+N"), file, QKeySequence::New,
                               QStringLiteral("Create a new note")));
  file->addAction(CreateAction(ID_FILE_OPEN, QStringLiteral("&Open...\tCtrl+O"), file, QKeySequence::Open,
                               QStringLiteral("Open an existing note")));
  file->addAction(CreateAction(ID_FILE_CLOSE, QStringLiteral("&Close"), file, {},
                               QStringLiteral("Close the active note")));
  file->addAction(CreateAction(ID_FILE_SAVE, QStringLiteral("&Save\tCtrl+S"), file, QKeySequence::Save,
                               QStringLiteral("Save the active note")));
  file->addAction(CreateAction(ID_FILE_SAVE_AS, QStringLiteral("Save &As..."), file));
  file->addSeparator();
  file->addAction(
      CreateAction(ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P"), file, QKeySequence::Print));
  file->addAction(CreateAction(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view"), file));
  file->addAction(CreateAction(ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup..."), file));
  file->addSeparator();
  // Takes four consecutive ids from the first one on. The number matches the four entries that
  // NotesApp loads, so change both together.
  for (int i = 0; i < 4; ++i)
    file->addAction(CreateAction(ID_FILE_MRU_FILE1 + i, QStringLiteral("Recent File"), file));
  file->addSeparator();
  file->addAction(CreateAction(ID_APP_EXIT, QStringLiteral("E&xit"), file));
  QMenu *edit = menuBar->addMenu(QStringLiteral("&Edit"));
  edit->addAction(CreateAction(ID_NOTES_WORD_COUNT, QStringLiteral("&Word Count"), edit));
  QMenu *view = menuBar->addMenu(QStringLiteral("&View"));
  view->addAction(CreateAction(ID_NOTES_BAR, QStringLiteral("&Notes"), view));
  view->addAction(CreateAction(ID_VIEW_STATUS_BAR, QStringLiteral("&Status Bar"), view));
  view->addSeparator();
  view->addAction(CreateAction(ID_NOTES_OPTIONS, QStringLiteral("&Options...\tCtrl+R"), view));
  QMenu *window = menuBar->addMenu(QStringLiteral("&Window"));
  window->addAction(CreateAction(ID_WINDOW_NEW, QStringLiteral("&New Window"), window));
  window->addAction(CreateAction(ID_WINDOW_CASCADE, QStringLiteral("&Cascade"), window));
  window->addAction(CreateAction(ID_WINDOW_TILE_HORZ, QStringLiteral("&Tile"), window));
  window->addAction(CreateAction(ID_WINDOW_ARRANGE, QStringLiteral("&Arrange Icons"), window));
  window->addAction(CreateAction(ID_NOTES_CLOSE_ALL, QStringLiteral("Close &All"), window));
  SetWindowMenu(window);
}

void NotesMainFrame::BuildToolBar() {
  QToolBar *bar = addToolBar(QStringLiteral("Standard"));
  // Qt finds a toolbar by its object name when a main window's state is saved and restored, so the
  // name has to stay the same and be unique.
  bar->setObjectName(QStringLiteral("Toolbar"));
  struct Button {
    int id;
    const char *icon;
    const char *text;
  } buttons[] = {{ID_FILE_NEW, "new", "New"},       {ID_FILE_OPEN, "open", "Open"},
                 {ID_FILE_SAVE, "save", "Save"},    {ID_FILE_PRINT, "print", "Print"},
                 {ID_NOTES_BAR, "window", "Notes"}, {ID_NOTES_OPTIONS, "options", "Options"}};
  // The buttons carry the same command ids as the menu items, so one handler and one update rule
  // serve both.
  for (const auto &b : buttons) {
    QAction *action = CreateAction(b.id, QString::fromLatin1(b.text), bar);
    action->setIcon(kx::qt::ProjectIcon(QString::fromLatin1(b.icon)));
    bar->addAction(action);
  }
}

void NotesMainFrame::FillDocumentList() {
  documents_->clear();
  // Keeps the order of ChildFrames, on which activating a row depends; sorting the list would open
  // the wrong note.
  for (ChildFrame *frame : ChildFrames()) documents_->addItem(frame->windowTitle());
}

int NotesMainFrame::CountWords() {
  auto *view = dynamic_cast<NoteView *>(GetActiveView());
  // The command is enabled for any active document, so a view of another class can get here; it
  // counts as 0 words.
  if (!view) return 0;
  kx::ui::CProgressDlg progress(this);
  progress.SetText(QStringLiteral("Counting the words of %1...").arg(view->Note()->GetTitle()));
  progress.ShowCancelButton(1);
  progress.show();
  const QTextDocument *text = view->Editor()->document();
  // A range of 0 to 0 would make the bar a busy indicator, so the maximum is at least 1.
  progress.Progress()->setRange(0, std::max(1, text->blockCount()));
  int words = 0, done = 0;
  // Works paragraph by paragraph and tests for Cancel before each. After a cancel the words
  // counted so far are returned, not 0.
  for (QTextBlock block = text->begin(); block.isValid() && !progress.IsCancelled(); block = block.next()) {
    // Only spaces separate words, and empty parts are dropped: "a  b" gives 2, while two words
    // joined by a tab count as one.
    words += static_cast<int>(block.text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    progress.Progress()->setValue(++done);
    // Lets the dialog repaint and receive the click on Cancel; without it the loop would block
    // both until the end.
    QApplication::processEvents();
  }
  progress.ShowCancelButton(0);
  progress.hide();
  return words;
}

void NotesMainFrame::closeEvent(QCloseEvent *event) {
  // The base class decides first, as it may refuse to close. The bars are saved only when the
  // window really closes.
  MdiFrame::closeEvent(event);
  if (event->isAccepted()) kx::ui::CKXSCBar::GlobalSaveState(this, QStringLiteral("Bars"));
}

NotesApp::NotesApp() : Application(QStringLiteral("Korinex"), QStringLiteral("Notes")) {
  // The classes are registered before the template, which refers to them by name alone. The three
  // names below must match the registered strings exactly; the compiler cannot check them.
  RegisterNotesClasses();
  AddDocTemplate(std::make_unique<DocTemplate>(
      QStringLiteral("\nNote\nNote\nText notes (*.txt)\n.txt\nNotes.Document\nNote"),
      QStringLiteral("NoteDocument"), QStringLiteral("NoteFrame"), QStringLiteral("NoteView")));
  LoadStdProfileSettings(4);
}

NotesMainFrame *NotesApp::CreateMainFrame() {
  // The constructor has to finish first, since it creates the bar whose state is loaded next. The
  // key is the one closeEvent saves under.
  auto *frame = new NotesMainFrame(*this);
  (void)kx::ui::CKXSCBar::GlobalLoadState(frame, QStringLiteral("Bars"));
  return frame;
}

// The sheet gets pointers to the caller's pages, which must stay alive until this returns. As the
// caller holds them, it can still read their state after the sheet has closed.
int NotesApp::RunOptions(GeneralPage &general, PrintingPage &printing) {
  PropertySheet sheet(QStringLiteral("Options"), GetMainFrame());
  sheet.AddPage(&general);
  sheet.AddPage(&printing);
  return sheet.DoModal();
}

}  // namespace notes
