// Forge's source views, spelling dialogs and list controls: the source
// preview of a corpus module, the Node Preview bar on both pages, the
// consistency report, the editable, empty and title-tip lists, the
// correction, options and lexicon dialogs and the busy animation.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/SourceViewWidget.h"
#include "forgechecks/MessageLog.h"
#include "kxdocview/Application.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgespelling/SpellDialogs.h"
#include "forgespelling/Ssce.h"
#include "forgeviews/EditableListCtrl.h"
#include "forgeviews/ListCtrls.h"
#include "forgeviews/LogListCtrl.h"
#include "forgeviews/SourceDlg.h"
#include "forgeviews/SourceEditCtrl.h"
#include "forgeviews/StatusbarAnimate.h"
#include "kxui/ToolTipCtrl.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"

namespace {

using namespace forge::views;

// Tries the corpus folders in the order given and returns the bytes of the first match. With no
// match the caller still gets a small module text, so a screen can be built without the corpus.
std::string CorpusText(const char *file) {
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    const std::filesystem::path path = std::filesystem::path(folder) / file;
    if (!std::filesystem::exists(path)) continue;
    // Binary mode keeps the file's line ends as they are; text mode on Windows would turn CRLF
    // into LF.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  return "SAMPLE-MIB DEFINITIONS ::= BEGIN\r\nEND\r\n";
}

// A log as a check leaves it: bookkeeping entries, then the messages.
forge::MessageLog &SampleLog() {
  static forge::MessageLog log;
  // Callers share this one static log, so it is emptied before it is filled. Without that the
  // second call would return 16 entries instead of 8.
  log.Clear();
  log.Append(0, nullptr, 0, 0);
  log.Append(0, nullptr, 42, 0);
  log.Append(1, "Module contains 12 objects, 2 notifications and 1 textual convention.", 0, 0);
  log.Append(2, "ifSpeedHigh: DESCRIPTION clause is empty.", 0, 0);
  log.Append(3, "Two nodes with the same name: ifIndex", 0, 0);
  log.Append(2, "ifAdminStatus: DEFVAL is not one of the enumerated values.", 0, 0);
  log.Append(3, "ifEntry: INDEX object ifType is not a column of this table.", 0, 0);
  log.Append(1, "Consistency check complete: 2 errors, 2 warnings.", 0, 0);
  return log;
}

// A frame whose Node Preview bar floats alone, showing one of its pages.
std::unique_ptr<QWidget> PreviewBarScreen(int page) {
  // The gallery's Forge application when one is up, else one of its own.
  auto *app = dynamic_cast<forge::shell::CForgeApp *>(kx::docview::Application::Instance());
  if (app == nullptr) app = new forge::shell::CForgeApp;  // lives as long as the gallery
  auto frame = std::make_unique<forge::shell::CMainFrame>(*app);
  forge::shell::CPreviewBar *bar = frame->NodePreviewBar();
  const std::string text = CorpusText("SNMPv2-MIB.mib");
  const size_t start = text.find("sysDescr OBJECT-TYPE");
  // Looking from start on skips a closing that stands earlier in the file. If start is npos this
  // search gives npos too, and the whole text is shown. The closing is 16 characters long, so with
  // start 100 and end 400 the excerpt is 316 characters and includes it.
  const size_t end = text.find("::= { system 1 }", start);
  bar->Preview()->GetEditDoc()->SetReadOnlyText(
      "-- Imported FROM SNMPv2-MIB\r\n\r\n-- 1.3.6.1.2.1.1.1\r\n" +
      (start != std::string::npos && end != std::string::npos ? text.substr(start, end + 16 - start) : text));
  // The bar gets a pointer, which stays valid because the log is static.
  bar->SetLogData(&SampleLog());
  bar->SelectPage(page);
  // The bar as it lies docked in the frame: the picture is the bar's.
  frame->resize(900, 640);
  frame->show();
  // Layout and paint events still waiting are handled here, so that the bar has its docked size
  // when it is grabbed.
  QApplication::processEvents();
  auto picture = std::make_unique<QLabel>();
  // The pixmap is a copy of the bar's looks, which lets the frame be destroyed below while the
  // label lives on.
  picture->setPixmap(bar->grab());
  picture->resize(picture->pixmap().size());
  frame->hide();
  // A document still marked as modified could ask to be saved when it is closed. The loop covers
  // the application's whole document list, including documents that were open before this call.
  for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
  app->CloseAllDocuments();
  frame.reset();
  return picture;
}

}  // namespace

KX_SCREEN(CSourceDlg, 720, 520) {
  static const std::string text = CorpusText("SNMPv2-MIB.mib");
  auto dlg = std::make_unique<CSourceDlg>(text, QStringLiteral("SNMPv2-MIB"));
  // The anchor comes first, because the selection is extended from it.
  dlg->SourceView()->Editor().SetAnchor(0, 4);
  dlg->SourceView()->Editor().ExtendSelection(30, 4);
  // Runs after the selection is made, so that the commands' state can take it into account.
  dlg->UpdateCommands();
  return dlg;
}

KX_SCREEN(CPreviewBar, 0, 0) {
  return PreviewBarScreen(0);
}

// PreviewBarScreen fills both the preview and the log before it picks a page, so the two bar
// screens differ just in the number passed.
KX_SCREEN(CPreviewBar_Report, 0, 0) {
  return PreviewBarScreen(1);
}

KX_SCREEN(CLogListCtrl, 620, 200) {
  auto list = std::make_unique<CLogListCtrl>();
  list->SetLog(&SampleLog());
  // Must follow SetLog: topLevelItem returns null for a row that does not exist yet.
  list->topLevelItem(2)->setSelected(true);
  return list;
}

namespace {

// Gives the list the page it has to be built on, without a document behind it: no column data,
// syntax edits reported as not made, and version and revisions fixed at 1.
class GalleryPage : public TableEditorPage {
 public:
  ColumnPageData *ColumnPage(int) override { return nullptr; }
  void SetModified() override {}
  bool EditSyntax(ColumnPageData &, QString *) override { return false; }
  int SmiVersion() const override { return 1; }
  int ShownRevision() const override { return 1; }
  int NextRevision() const override { return 1; }
};

class EditableListScreen : public QWidget {
 public:
  EditableListScreen() {
    auto *layout = new QVBoxLayout(this);
    list_ = new CColumnEditListCtrl(page_,
                                    {QStringLiteral("not-accessible"), QStringLiteral("read-only"),
                                     QStringLiteral("read-write"), QStringLiteral("read-create")},
                                    {QStringLiteral("current"), QStringLiteral("deprecated"), QStringLiteral("obsolete")});
    // Adding the list to the layout makes it a child of this widget, which then deletes it; list_
    // is just a way to reach it.
    layout->addWidget(list_);
    resize(560, 220);
    list_->resize(540, 200);
    // The five widths add up to 520, so the columns fit into the list's 540.
    list_->setColumnWidth(0, 200);
    list_->setColumnWidth(1, 110);
    list_->setColumnWidth(2, 90);
    list_->setColumnWidth(3, 80);
    list_->setColumnWidth(4, 40);
    list_->AddColumnRow({"ifIndex", "InterfaceIndex", "read-only", "current", "1", 1, 0});
    list_->AddColumnRow({"ifDescr", "DisplayString", "read-only", "current", "2", 0, 0});
    list_->AddColumnRow({"ifType", "IANAifType", "read-only", "current", "3", 0, 0});
    list_->AddColumnRow({"ifMtu", "Integer32", "read-only", "current", "4", 0, 0});
  }
  // Expects the widget to be shown already. Rows count from 0, so row 1 is ifDescr. The result of
  // BeginEdit is dropped: if no editor opens, the screen simply shows the plain list.
  void OpenEditor() {
    list_->topLevelItem(1)->setSelected(true);
    list_->SetEditCell(1, 0);
    (void)list_->BeginEdit();
  }

 private:
  GalleryPage page_;
  CColumnEditListCtrl *list_;
};

}  // namespace

KX_SCREEN(CEditableListCtrl, 560, 220) {
  auto screen = std::make_unique<EditableListScreen>();
  // Showing the widget activates its layout, so the cell has its final place before the editor is
  // opened over it.
  screen->show();
  screen->OpenEditor();
  return screen;
}

KX_SCREEN(CKxListCtrl, 420, 200) {
  // No rows are added, since the text passed here belongs to the list's empty state.
  auto list = std::make_unique<CKxListCtrl>(
      QStringLiteral("There are no MIB modules in the selected folder. Choose another folder or add modules to it."));
  list->setHeaderLabels({QStringLiteral("Module"), QStringLiteral("File")});
  list->header()->resizeSection(0, 180);
  return list;
}

namespace {

class TitleTipScreen : public QWidget {
 public:
  TitleTipScreen() {
    auto *layout = new QVBoxLayout(this);
    list_ = new CToolTipListCtrl;
    layout->addWidget(list_);
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("OID"), QStringLiteral("Description")});
    const char *rows[][3] = {
        {"sysDescr", "1.3.6.1.2.1.1.1", "A textual description of the entity."},
        {"sysObjectID", "1.3.6.1.2.1.1.2", "The vendor's authoritative identification of the network management subsystem."},
        {"sysUpTime", "1.3.6.1.2.1.1.3", "The time since the network management portion of the system was last re-initialized."},
        {"sysContact", "1.3.6.1.2.1.1.4", "The contact person for this managed node."},
    };
    for (const auto &r : rows)
      list_->addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(r[0]), QString::fromLatin1(r[1]),
                                                  QString::fromLatin1(r[2])}));
    list_->setColumnWidth(0, 110);
    list_->setColumnWidth(1, 110);
    // Narrower than the longer descriptions, so that the text is cut off and there is something
    // for the tip to show.
    list_->setColumnWidth(2, 180);
  }
  // The mouse resting on the cut-off description of the second row.
  void ShowTip() {
    list_->setFocus();
    // Row 1, column 2 is the description of sysObjectID. visualRect answers in viewport
    // coordinates, which is what a mouse event sent to the viewport needs.
    const QRect cell = list_->visualRect(list_->model()->index(1, 2));
    QMouseEvent move(QEvent::MouseMove, cell.center(), list_->viewport()->mapToGlobal(cell.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and has been handled when ShowTip returns.
    QApplication::sendEvent(list_->viewport(), &move);
  }
  // The tip is a window of its own: the picture draws it where it lies.
  void paintEvent(QPaintEvent *event) override { QWidget::paintEvent(event); }
  CToolTipListCtrl *List() const { return list_; }

 private:
  CToolTipListCtrl *list_;
};

// The list with its tip drawn in: the gallery takes one window's picture.
class TitleTipPicture : public QLabel {
 public:
  TitleTipPicture() {
    screen_ = new TitleTipScreen;
    screen_->resize(440, 160);
    screen_->show();
    QApplication::setActiveWindow(screen_);
    screen_->ShowTip();
    // grab draws the widget and its children. The tip is a separate window and is missing from
    // this picture until it is painted in below.
    QPixmap picture = screen_->grab();
    kx::ui::ToolTipCtrl *tip = screen_->List()->TitleTip();
    if (tip->isVisible()) {
      // The painter lives just in this block, so painting on the pixmap has ended before setPixmap
      // takes it. If no tip came up, the list is shown alone.
      QPainter painter(&picture);
      // A window's geometry is in global coordinates. With the screen's corner at (100, 100) and
      // the tip at (330, 150), the tip is drawn at (230, 50).
      painter.drawPixmap(screen_->mapFromGlobal(tip->geometry().topLeft()), tip->grab());
    }
    setPixmap(picture);
    resize(picture.size());
    tip->Hide();
    screen_->hide();
  }
  // The screen was made without a parent, so Qt's ownership does not delete it.
  ~TitleTipPicture() override { delete screen_; }

 private:
  TitleTipScreen *screen_;
};

}  // namespace

KX_SCREEN(CToolTipListCtrl, 0, 0) {
  return std::make_unique<TitleTipPicture>();
}

KX_SCREEN(CSpellDlg, 0, 0) {
  forge::spelling::SetDictionary({});
  // The dialog is given a reference and is shown after this function has returned, so the session
  // cannot be a local. The next call deletes the previous session, and a dialog made on it must be
  // gone by then.
  static forge::spelling::SpellSession *session = nullptr;
  delete session;
  session = new forge::spelling::SpellSession(forge::spelling::Engine(),
                                              "The nubmer of octets recieved on the interface.");
  return std::make_unique<forge::spelling::CSpellDlg>(*session);
}

KX_SCREEN(CSpellOptionsDlg, 0, 0) {
  return std::make_unique<forge::spelling::CSpellOptionsDlg>(forge::spelling::SpellOptions{false, true, false});
}

KX_SCREEN(CSpellLexDlg, 0, 0) {
  forge::spelling::SpellEngine &engine = forge::spelling::Engine();
  // The words go in before the dialog is built on the same engine, so they are there for it to
  // list. They stay in the engine after the dialog is closed.
  for (const char *word : {"ifIndex", "snmpwalk", "Korinex", "sysUpTime"}) engine.AddWord(word);
  auto dlg = std::make_unique<forge::spelling::CSpellLexDlg>(engine);
  return dlg;
}

KX_SCREEN(CStatusbarAnimate, 420, 60) {
  auto window = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(window.get());
  layout->addStretch();
  auto *bar = new QStatusBar;
  bar->setSizeGripEnabled(false);
  auto *ready = new QLabel(QStringLiteral("Ready"));
  // Stretch 1 gives this label the free width, which pushes the permanent widgets to the right
  // edge.
  bar->addWidget(ready, 1);
  auto *compiling = new QLabel(QStringLiteral("Compiling... "));
  bar->addPermanentWidget(compiling);
  auto *pane = new QLabel;
  // The pane has no text, so without a minimum width it could shrink to almost nothing and leave
  // the animation no room.
  pane->setMinimumWidth(24);
  bar->addPermanentWidget(pane);
  layout->addWidget(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *animate = new CStatusbarAnimate;
  window->resize(420, 60);
  window->show();
  // The pane's geometry is settled once the window is shown and its events are handled. The
  // callback below ignores its argument and returns that rectangle in the status bar's
  // coordinates.
  QApplication::processEvents();
  (void)animate->Create(bar, [pane](int) { return pane->geometry(); }, 5);
  return window;
}
