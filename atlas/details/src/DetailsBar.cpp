// The main frame's "Details" bar.
#include "atlasdetails/DetailsBar.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeView>

#include "atlasdetails/DetailsView.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/Notify.h"
#include "kxdocview/Profile.h"
#include "kxdocview/View.h"
#include "kxui/FlatTabCtrl.h"

namespace atlas {

// Builds the details bar's tabs and fills its two compare panes. A pair of nodes goes through the
// active compare document, which writes RTF bodies between a shared header and trailer, and the
// result goes to the panes. Alongside this the bar keeps one width for the left pane while docked
// and one while floating; load, dock changes, resizes and the splitter's setters all work on these
// two numbers. Create has to succeed before the panes exist, and InitPaneWidths counts on
// LoadState having run, because it fills in only a docked width that is still -1.
ICompareDetailsSource::~ICompareDetailsSource() = default;

// The outer RTF group stays open here, so this text is valid only once kRtfTrailer closes it.
// Bodies in between can use \f0 Arial, \f1 Courier New and the colours \cf1 red, \cf2 blue and
// \cf3 grey. The final space ends \fs20, so that the first body character isn't read as part of
// that control word.
const char CDetailsBar::kRtfHeader[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f1\\fmodern\\fprq1\\fcharset238{\\*\\fname "
    "Courier New;}Courier New CE;}{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}}{\\colortbl "
    ";\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red128\\green128\\blue128;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
const char CDetailsBar::kRtfTrailer[] = " \\par}";
// A complete document that needs neither header nor trailer. Its tables differ from the header's:
// here \f1 is Arial and \cf2 is green, so formatting can't be copied from one to the other
// unchanged.
const char CDetailsBar::kNoInformation[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset238{\\*\\fname "
    "Courier New;}Courier New CE;}{\\f1\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}}{\\colortbl "
    ";\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\\viewkind4\\uc1\\pard\\cf0\\f1\\fs20\\cf2 No "
    "information.\\cf0\\f1\\par}";

namespace {

constexpr char kDockedValue[] = "Splitter CXCur Docked";
constexpr char kFloatingValue[] = "Splitter CXCur Floating";
constexpr int kFirstPaneId = 0xE900;

kx::docview::Profile *AppProfile() {
  auto *app = kx::docview::Application::Instance();
  return app ? &app->GetProfile() : nullptr;
}

// A function-local static is built on first use, so a factory can be installed even during static
// initialisation.
CDetailsBar::QueryListFactory &ListFactory() {
  static CDetailsBar::QueryListFactory factory;
  return factory;
}

// A factory that is missing or returns null falls back to a plain tree view. The id, name and
// selection settings below are applied in both cases.
QTreeView *MakeQueryList(QWidget *parent, int id, const char *name) {
  QTreeView *list = ListFactory() ? ListFactory()(parent) : nullptr;
  if (!list) list = new QTreeView(parent);
  list->setObjectName(QString::fromLatin1(name));
  kx::docview::SetControlId(list, id);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setFrameShape(QFrame::NoFrame);  // no client edge
  return list;
}

}  // namespace

// Create reads the factory, so a change affects only bars created afterwards; an empty factory
// brings back plain lists.
void CDetailsBar::SetQueryListFactory(QueryListFactory factory) {
  ListFactory() = std::move(factory);
}

CDetailsBar::CDetailsBar(QWidget *parent) : CKXSCBar(parent) {
  activeCompareDocument = [this] { return DefaultCompareDocument(); };
  // Floating to docked applies the docked width, docked to floating the
  // floating one.
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) { ApplyPaneWidth(floating ? 1 : 2); });
}

CDetailsBar::~CDetailsBar() = default;

BOOL CDetailsBar::Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper,
                         int id, Qt::DockWidgetArea area) {
  if (!CKXSCBar::Create(title, frame, defaultSize, hasGripper, id, area)) return FALSE;
  tabs_ = new kx::ui::CKXFlatTabCtrl(this);
  tabs_->setObjectName(QStringLiteral("DetailsTabs"));
  kx::docview::SetControlId(tabs_, kTabControlId);
  SetChild(tabs_);

  splitter_ = new kx::ui::CSizeSplitterWnd(tabs_);
  splitter_->setObjectName(QStringLiteral("CompareSplitter"));
  if (!splitter_->CreateStatic(1, 2, kFirstPaneId)) return FALSE;
  auto *left = new CDetailsView;
  left->setObjectName(QStringLiteral("LeftDetails"));
  auto *right = new CDetailsView;
  right->setObjectName(QStringLiteral("RightDetails"));
  if (!splitter_->AttachPane(0, 0, left) || !splitter_->AttachPane(0, 1, right)) return FALSE;
  // A starting split only: a bar 501 wide gives 250 to each column. ApplyPaneWidth replaces it
  // once a width is known.
  const int half = std::max(0, width() / 2);
  splitter_->SetColumnInfo(0, half, 0);
  splitter_->SetColumnInfo(1, half, 0);
  // The left pane keeps its width when the bar is resized; the right one
  // takes what is left.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  CDetailsView::SetTabStops(left);
  CDetailsView::SetTabStops(right);

  query1_ = MakeQueryList(tabs_, kQueryList1Id, "QueryResults1");
  query2_ = MakeQueryList(tabs_, kQueryList2Id, "QueryResults2");

  if (!tabs_->AddTab(QStringLiteral("MIB Compare"), splitter_, TRUE) ||
      !tabs_->AddTab(QStringLiteral("MIB Query 1"), query1_, FALSE) ||
      !tabs_->AddTab(QStringLiteral("MIB Query 2"), query2_, FALSE))
    return FALSE;
  return TRUE;
}

// Null until Create has made the splitter; the callers in this class accept that.
CDetailsView *CDetailsBar::GetLeftPane() const {
  return splitter_ ? dynamic_cast<CDetailsView *>(splitter_->GetPane(0, 0)) : nullptr;
}

CDetailsView *CDetailsBar::GetRightPane() const {
  return splitter_ ? dynamic_cast<CDetailsView *>(splitter_->GetPane(0, 1)) : nullptr;
}

// Casts across to the interface, so an active document of another kind gives null, just like
// having no frame or child. The panes then show the "No information." text.
ICompareDetailsSource *CDetailsBar::DefaultCompareDocument() const {
  kx::docview::MdiFrame *frame = GetFrame();
  kx::docview::ChildFrame *child = frame ? frame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<ICompareDetailsSource *>(child->GetActiveDocument()) : nullptr;
}

void CDetailsBar::ShowCompareDetails(hVltNode left, hVltNode right) {
  std::string leftText, rightText;
  ComposeCompareTexts(activeCompareDocument ? activeCompareDocument() : nullptr, left, right, leftText, rightText);
  SetCompareTexts(leftText, rightText);
}

// Both strings are overwritten. With a null left node and a right node that the handler writes,
// the left header and trailer are discarded for kNoInformation, while the right text keeps header,
// body and trailer.
void CDetailsBar::ComposeCompareTexts(ICompareDetailsSource *document, hVltNode left, hVltNode right,
                                      std::string &leftText, std::string &rightText) {
  leftText = kRtfHeader;
  rightText = kRtfHeader;
  bool written = false;
  // This test keeps the source's precondition that at least one node is set.
  if ((left || right) && document)
    written = document->WriteCompareDetails(left, right, leftText, rightText, document->GetShowDetailsMode());
  leftText += kRtfTrailer;
  rightText += kRtfTrailer;
  // Without a handler for the pair's kind (or without a compare document)
  // there is nothing to tell on either side.
  if (!left || !written) leftText = kNoInformation;
  if (!right || !written) rightText = kNoInformation;
}

void CDetailsBar::SetCompareTexts(const std::string &leftRtf, const std::string &rightRtf) {
  CDetailsView::SetRtfText(GetLeftPane(), leftRtf.empty() ? std::string(kNoInformation) : leftRtf);
  CDetailsView::SetRtfText(GetRightPane(), rightRtf.empty() ? std::string(kNoInformation) : rightRtf);
}

void CDetailsBar::ApplyPaneWidth(int mode) {
  if (!splitter_) return;
  bool floating = mode == 1;
  if (mode == 0) floating = IsBarFloating();
  const int width = floating ? floatingWidth_ : dockedWidth_;
  // -1 means no width is known, so the divider stays where it is.
  if (width == -1) return;
  splitter_->SetColumnInfo(0, width, 0);
  splitter_->SetColumnInfo(1, 0, 0);
  splitter_->RecalcLayout();
}

void CDetailsBar::InitPaneWidths() {
  // The first query list's columns share its width.
  if (query1_ && query1_->model()) {
    // Integer division: 401 pixels over 4 columns gives 100 each, with 1 left over.
    QHeaderView *header = query1_->header();
    const int columns = header->count();
    for (int c = 0; columns > 0 && c < columns; ++c) header->resizeSection(c, query1_->viewport()->width() / columns);
  }
  if (dockedWidth_ == -1 && !IsBarFloating() && splitter_) {
    // Set directly, not through SetDockedSplitterWidth, which would clear the flag and stop the
    // divider following later resizes.
    halfUntilMoved_ = true;
    dockedWidth_ = contentsRect().width() / 2;
    ApplyPaneWidth(2);
  }
}

void CDetailsBar::resizeEvent(QResizeEvent *event) {
  CKXSCBar::resizeEvent(event);
  // While the flag holds, growing the contents from 600 to 800 moves the divider from 300 to 400.
  if (halfUntilMoved_ && !IsBarFloating() && splitter_) {
    dockedWidth_ = contentsRect().width() / 2;
    ApplyPaneWidth(2);
  }
}

// A missing docked value stays -1 as the signal for InitPaneWidths, whereas a missing floating
// value becomes 100 at once. Without a profile both widths keep their current values.
void CDetailsBar::LoadState(const QString &profileName) {
  CKXSCBar::LoadState(profileName);
  if (kx::docview::Profile *profile = AppProfile()) {
    const QString section = StateSection(profileName);
    dockedWidth_ = profile->GetInt(section, QString::fromLatin1(kDockedValue), -1);
    floatingWidth_ = profile->GetInt(section, QString::fromLatin1(kFloatingValue), -1);
    if (floatingWidth_ == -1) floatingWidth_ = kDefaultFloatingWidth;
  }
  ApplyPaneWidth(0);
}

// An unset docked width is written as -1 and so reads back as unset. Visibility is taken from
// isHidden, which reports the bar's own hidden state, not that of a hidden parent window.
void CDetailsBar::SaveState(const QString &profileName) {
  CKXSCBar::SaveState(profileName);
  kx::docview::Profile *profile = AppProfile();
  if (!profile) return;
  const QString section = StateSection(profileName);
  (void)profile->WriteInt(section, QString::fromLatin1(kDockedValue), dockedWidth_);
  (void)profile->WriteInt(section, QString::fromLatin1(kFloatingValue), floatingWidth_);
  (void)WriteSetting(*profile, settings::kShowDetailsBar, isHidden() ? 0 : 1);
}

// With the focus in the right pane, Copy acts on that pane's selection. A command the focused pane
// doesn't handle goes on to the base bar.
bool CDetailsBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  for (CDetailsView *pane : {GetLeftPane(), GetRightPane()})
    if (pane && kx::docview::HasCommandFocus(pane) && pane->OnCmdMsg(id, code, ui)) return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

}  // namespace atlas
