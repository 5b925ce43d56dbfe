// The framework source view: a module in splitter panes, its print preview,
// the find and replace dialogs, the colour and style drop lists, the
// coloured log and the tip of the day.
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <filesystem>

#include "editor/KxEdit.h"
#include "editor/SourceDropLists.h"
#include "editor/SourceFindDialog.h"
#include "editor/SourceFrameworkView.h"
#include "editor/SourceSplitterWnd.h"
#include "editor/TipDlg.h"
#include "editortest/MibTestDoc.h"
#include "editortest/SourceFramework.h"
#include "kxdocview/PrintPreview.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"

using kx::editor::CKxEdit;
using kx::editor::CSourceColorControls;
using kx::editor::CSourceColorDropList;
using kx::editor::CSourceEditorState;
using kx::editor::CSourceFindDialog;
using kx::editor::CSourceFontStyleDropList;
using kx::editor::CSourceOwnerDrawList;
using kx::editor::CSourceSplitterWnd;
using kx::editor::CSourceTokenInfoTableMfc;
using kx::editor::CSourceViewMfc;
using kx::editor::CTipDlg;
using kx::editor::MarginShown;
using kx::editor::PrintLineNumbers;
using kx::editor::PrintWrapMark;
using kx::editor::RtfEscape;
using kx::editor::RtfHangingText;
using kx::editor::SourcePos;

namespace {

// Shows the source editor's windows on a real module from the MIB corpus, and its dialogs, lists
// and log on fixed sample text. Module files are looked up by name, the first corpus folder that
// has the file winning, and an empty path tells a screen to return null instead of a window. The
// splitter screen owns a document and three views of it, and the preview screen builds on a hidden
// one of these to have something to print. Editor options are shared state, so a screen that
// switches one on also has to see that it is switched off again.
std::string ModulePath(const char *name) {
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (std::filesystem::exists(std::filesystem::path(folder) / name))
      return (std::filesystem::path(folder) / name).string();
  return {};
}

// A window that holds a source document and the views of it in splitters.
class SplitterScreen : public QWidget {
 public:
  SplitterScreen() {
    setWindowTitle(QStringLiteral("SNMPv2-MIB.mib"));
    doc_ = std::make_unique<editortest::MibTestDoc>();
    (void)doc_->OnOpenDocument(ModulePath("SNMPv2-MIB.mib").c_str());
    // The frame is only scaffolding: it creates the splitter and the views, while the widget it
    // holds is what this window shows.
    frame_ = new editortest::SourceTestFrame(this);
    kx::docview::CreateContext context{QStringLiteral("CSourceViewMfc"), doc_.get(), nullptr};
    frame_->OnCreateClient(context);
    // With plain widget flags the frame is an ordinary child and not a window of its own.
    frame_->setWindowFlags(Qt::Widget);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding it to the layout makes this window the parent of the frame's widget. The frame no
    // longer owns it in Qt's sense, which is why the destructor deletes the two separately.
    layout->addWidget(frame_->widget());
    for (int pane = 0; pane < 3; ++pane) {
      CSourceViewMfc *view = frame_->View(pane);
      // Each of the three panes gets its initial update here, after OnCreateClient has made the
      // views.
      view->OnInitialUpdate();
      // A blinking caret would make the picture depend on the moment it is taken.
      view->Editor().SetCaretBlinking(false);
    }
    frame_->hide();
  }
  // The views go first, then the frame, and the document last, since members are destroyed after
  // this body. Left to Qt, the child widgets would be deleted only in the base destructor, when
  // the document they show was already gone.
  ~SplitterScreen() override {
    delete frame_->widget();
    delete frame_;
  }
  CSourceViewMfc *View(int pane) const { return frame_->View(pane); }
  editortest::MibTestDoc &Doc() { return *doc_; }

 private:
  std::unique_ptr<editortest::MibTestDoc> doc_;
  editortest::SourceTestFrame *frame_;
};

// The order of the members matters: the print client is built from pane 0 of the source, so the
// source must be declared before it, and it is destroyed after it.
class PreviewScreen : public QWidget {
 public:
  PreviewScreen() : source_(new SplitterScreen), client_(*source_->View(0)) {
    source_->hide();
    // The margins are in points, 72 to the inch, so 18 leaves a quarter of an inch on each side of
    // the A4 page.
    printer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(18, 18, 18, 18), QPageLayout::Point));
    preview_ = new kx::docview::PrintPreviewWindow(client_, printer_, QStringLiteral("SNMPv2-MIB.mib"), this);
    preview_->setWindowFlags(Qt::Widget);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);
  }
  // The preview uses the client and the printer, so it is deleted while both still exist. The two
  // print options are cleared only now because they have to hold for as long as the preview may
  // draw its pages.
  ~PreviewScreen() override {
    delete preview_;
    CSourceEditorState::Current().SetOption(PrintLineNumbers | PrintWrapMark, false);
  }

 private:
  std::unique_ptr<SplitterScreen> source_;
  kx::docview::ViewPrintClient client_;
  QPrinter printer_;
  kx::docview::PrintPreviewWindow *preview_;
};

// A COLORREF keeps red in its low byte, so 0xFF0000 is blue and 0x0000FF is red. The number of
// entries is passed separately to SetPalette, so the two must change together.
const COLORREF kPalette[16] = {0x800000, 0xFF0000, 0x808000, 0xFFFF00, 0x00FF00, 0x008000,
                               0x00FFFF, 0x0000FF, 0xFF00FF, 0x000080, 0x800080, 0xFFFFFF,
                               0xC0C0C0, 0x808080, 0x000000, 0x008080};

// The items of a list as its drop-down shows them.
class ItemColumn : public QWidget {
 public:
  // Takes its height from the list as it is now, so the list must be filled first; items added
  // later would not fit. The extra 2 is a one-pixel border at top and bottom: four items of 15
  // pixels give 62. The list is kept by reference and must outlive this widget.
  explicit ItemColumn(CSourceOwnerDrawList &list, int selected) : list_(list), selected_(selected) {
    setFixedSize(150, list.MeasureItem() * list.count() + 2);
  }

 protected:
  // The black fill stays visible only as the outline around the items. Row i starts at 1 + i * h,
  // so with 15-pixel items row 3 starts at 46 and ends just above the bottom border. A selected
  // index of -1 matches no row and highlights nothing.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const int h = list_.MeasureItem();
    for (int i = 0; i < list_.count(); ++i)
      list_.DrawItem(painter, QRect(1, 1 + i * h, width() - 2, h), i, i == selected_, i == selected_, true);
  }

 private:
  CSourceOwnerDrawList &list_;
  int selected_;
};

}  // namespace

KX_SCREEN(CSourceSplitterWnd, 900, 620) {
  if (ModulePath("SNMPv2-MIB.mib").empty()) return nullptr;
  // Switched on only while the screen is built and off again before returning, so that later
  // screens do not inherit it. The early return above comes before this line and so leaves nothing
  // to restore.
  CSourceEditorState::Current().SetOption(MarginShown, true);
  auto screen = std::make_unique<SplitterScreen>();
  screen->Doc().ToggleBookmark(9);
  // The anchor is set first, as the selection is then extended from it.
  screen->View(0)->Editor().SetAnchor(0, 12);
  screen->View(0)->Editor().ExtendSelection(0, 15);
  // The other two panes are scrolled to different places, so that one document is seen at three
  // positions.
  screen->View(1)->Editor().ScrollTo(SourcePos(0, 40));
  screen->View(2)->Editor().ScrollTo(SourcePos(0, 120));
  CSourceEditorState::Current().SetOption(MarginShown, false);
  return screen;
}

KX_SCREEN(CSourceViewMfc_PrintPreview, 760, 900) {
  if (ModulePath("SNMPv2-MIB.mib").empty()) return nullptr;
  // Unlike the margin option above, these stay on after this function returns; PreviewScreen's
  // destructor turns them off.
  CSourceEditorState::Current().SetOption(PrintLineNumbers | PrintWrapMark, true);
  return std::make_unique<PreviewScreen>();
}

KX_SCREEN(CSourceFindDialog_Find, 0, 0) {
  return std::make_unique<CSourceFindDialog>(true, QStringLiteral("sysObjectID"), QString(), true, false,
                                             false, nullptr);
}

KX_SCREEN(CSourceFindDialog_Replace, 0, 0) {
  // The first argument is false here and true for the find form; only this form is given a
  // replacement text.
  auto dialog = std::make_unique<CSourceFindDialog>(false, QStringLiteral("DisplayString"), QString(), true,
                                                    true, false, nullptr);
  dialog->SetReplaceText(QStringLiteral("SnmpAdminString"));
  return dialog;
}

KX_SCREEN(CSourceDropLists, 520, 420) {
  auto page = std::make_unique<QWidget>();
  page->setWindowTitle(QStringLiteral("MIB Editor"));
  auto *grid = new QGridLayout(page.get());
  auto *fore = new CSourceColorDropList(page.get());
  auto *back = new CSourceColorDropList(page.get());
  auto *style = new CSourceFontStyleDropList(page.get());
  style->AddStyleItems(QStringLiteral("Default\nNormal\nBold\nItalic"));
  auto *foreLabel = new QLabel(QStringLiteral("&Foreground:"), page.get());
  auto *backLabel = new QLabel(QStringLiteral("&Background:"), page.get());
  auto *styleLabel = new QLabel(QStringLiteral("Font &style:"), page.get());
  auto *controls = new CSourceColorControls;  // kept with the page
  // The controls object is not a child of the page, so nothing else would delete it. Tying it to
  // the page's destroyed signal lets it live as long as the page.
  QObject::connect(page.get(), &QObject::destroyed, [controls] { delete controls; });
  foreLabel->setBuddy(fore);
  backLabel->setBuddy(back);
  styleLabel->setBuddy(style);
  controls->SetControls(foreLabel, fore, backLabel, back, styleLabel, style);
  CSourceTokenInfoTableMfc defaults;
  controls->table = defaults.entries;
  controls->SetPalette(kPalette, 16);
  // The length is passed by hand in the next call, so an entry added here means changing the 9 as
  // well.
  const int map[] = {-1, -1, 3, 5, 6, 7, 9, 32, 33};
  controls->SetItemMap(map, 9);
  // Selected once the lists, table, palette and map are all in place.
  controls->SelectItem(5);
  grid->addWidget(foreLabel, 0, 0);
  grid->addWidget(fore, 0, 1);
  grid->addWidget(backLabel, 1, 0);
  grid->addWidget(back, 1, 1);
  grid->addWidget(styleLabel, 2, 0);
  grid->addWidget(style, 2, 1);
  // Both columns are made last, because they take the item count and the current index at
  // construction and do not follow later changes.
  grid->addWidget(new ItemColumn(*fore, fore->currentIndex()), 3, 1, Qt::AlignTop);
  grid->addWidget(new ItemColumn(*style, style->currentIndex()), 3, 0, Qt::AlignTop);
  // Row 3 takes all the spare height, which keeps the labelled lists together at the top.
  grid->setRowStretch(3, 1);
  return page;
}

KX_SCREEN(CKxEdit, 640, 360) {
  auto edit = std::make_unique<CKxEdit>();
  edit->setReadOnly(true);
  edit->SetTextFont("MS Sans Serif", 10);
  edit->SetDefaultFonts(0);
  edit->AppendRtfEx("Compiling SNMPv2-MIB.mib", 1, 1, 0, 0, 0);
  edit->AppendRtfEx("SNMPv2-MIB.mib(42): warning: description of sysORTable is empty", 1, 0, 0, 4, 0);
  edit->AppendRtfEx("RFC1213-MIB.mib(210): error: undefined type DisplayStrin", 1, 1, 0, 9, 0);
  std::string description;
  RtfHangingText(
      "sysDescr: A textual description of the entity.\r\n    This value should include the full "
      "name and version {1.0} of the system.",
      description, 1);
  edit->AppendRtfEx(description.c_str(), 1, 0, 1, 2, 0);
  std::string syntax;
  // Braces open and close groups in RTF, so plain text such as "{ system 1 }" has to be escaped
  // before it is appended as RTF.
  RtfEscape("    OBJECT IDENTIFIER ::= { system 1 }", syntax, 1);
  edit->AppendRtfEx(syntax.c_str(), 1, 0, 0, 6, 1);
  edit->AppendRtf("Done: 2 modules, 1 error, 1 warning.", 1, 1, 0, 0x008000);
  return edit;
}

KX_SCREEN(CTipDlg, 0, 0) {
  auto dialog = std::make_unique<CTipDlg>(nullptr, nullptr);
  dialog->tipText =
      "You can drag a selected block of text to another pane of the same module; hold Ctrl to copy it "
      "instead.^^Press F9 to toggle a bookmark.";
  // A caret stands for a line break in the tip text, replaced in place through the reference. The
  // pair in "instead.^^Press" becomes two newlines, which leaves a blank line between the two
  // tips.
  for (char &c : dialog->tipText)
    if (c == '^') c = '\n';
  return dialog;
}
