// The main window's MIB parts and their commands.
#include <QApplication>

#include "MainImages.h"
#include "common/StaticTypes.h"
#include "main/ArborReport.h"
#include "main/FormBookmarks.h"
#include "main/MainMibParts.h"
#include "main/Splash.h"
#include "preferences/PreferencesDlg.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/TaskMessages.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

QColor ColorOf(TColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::string BookmarksFile() {
  const std::string &root = GlobalParameters.szApplicationCurrentuserRootPath;
  return root.empty() ? std::string() : root + "/Bookmarks/Vantage.bkmx";
}

// The folder whose lock file guards the groups file: the "SMI Modules"
// folder, whose lock the other programs' group changes take too.
std::string GroupsLockFolder() {
  return GlobalParameters.szApplicationLocalMachineSmiModulesRootPath;
}

}  // namespace

TMainMibParts::TMainMibParts(TKxTreeView &view, TPreferencesDlg &preferences, Window window)
    : view_(view),
      preferences_(preferences),
      window_(std::move(window)),
      arbor_(std::make_unique<TMibArbor>(model_, &view)),
      bookmarks_(BookmarksFile()),
      groupsFile_(GlobalParameters.szMibGroupsFilePath, GroupsLockFolder()) {
  view_.SetTreeModel(&model_);
  bookmarks_.SetTree(arbor_.get());
  (void)bookmarks_.LoadFromFileXml();
  bookmarks_.saveFailed = [this](const std::string &message) {
    if (window_.error) window_.error(QString::fromStdString(message));
  };
  arbor_->markBookmarks = [this](TreeItem root) { bookmarks_.VisualMarkAllBookmarks(root, 3); };
  arbor_->processMessages = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  arbor_->moduleCounts = [this](int32_t *loaded, int32_t *registered) {
    *loaded = static_cast<int32_t>(lists_.Loaded().size());
    *registered = static_cast<int32_t>(lists_.Registered().size());
  };
  arbor_->splashText = [](const std::string &text) {
    if (IsSplashShown()) SplashSetStatus(text);
  };
  lists_.rebuildTree = [this] { arbor_->InitializeArborView(); };
  lists_.refreshAll = [this](bool fromDisk) { RefreshLists(fromDisk); };
  lists_.counters = &arbor_->Counters();
  lists_.processMessages = arbor_->processMessages;
  selectionChanged_ = QObject::connect(view_.selectionModel(), &QItemSelectionModel::currentChanged, &view_,
                                       [this] { ArborViewChange(); });
  ApplyPreferences();
}

TMainMibParts::~TMainMibParts() {
  QObject::disconnect(selectionChanged_);
  view_.SetImageLists(nullptr);
  view_.SetTreeModel(nullptr);
}

void TMainMibParts::ApplyPreferences() {
  TArborOptions &o = arbor_->options;
  const TPreferencesDlg &p = preferences_;
  o.showIcons = p.bShowMibIcons();
  if (images_.Count() == 0) {
    images_ = MainImageList(QStringLiteral("MIB_IMAGE_LIST_MODERN"));
    // The tree's marks: 1 on "No MIB modules loaded", 3 on bookmarked nodes.
    images_.SetOverlayImage(15, 1);
    images_.SetOverlayImage(12, 2);
    images_.SetOverlayImage(47, 3);
  }
  view_.SetImageLists(o.showIcons ? &images_ : nullptr);
  o.showTraps = p.bMibShowSnmpV1Traps();
  o.showTextualConventions = p.bMibShowTextualConventions();
  o.showTypeAssignments = p.bMibShowTypeAssignments();
  o.fullExpand = p.bMibFullExpandOnChange();
  o.nameWithOid = p.bArborShowNameWithOid();
  o.nameWithLastOidNumber = p.bArborShowNameWithLastOidNumber();
  o.oidsOnly = p.bArborShowOids();
  o.nameWithAccess = p.bArborShowNameWithAccess();
  o.nameWithLastOidNumberAndAccess = p.bArborShowNameWithLastOidNumberAndAccess();
  o.colorsEnabled = p.bArborColorsGroupBoxEnabled();
  const std::pair<TColor, bool> colors[] = {
      {p.nArborColorsReadOnly(), p.bArborColorsReadOnly()},
      {p.nArborColorsReadWrite(), p.bArborColorsReadWrite()},
      {p.nArborColorsWriteOnly(), p.bArborColorsWriteOnly()},
      {p.nArborColorsNotAccessible(), p.bArborColorsNotAccessible()},
      {p.nArborColorsReadCreate(), p.bArborColorsReadCreate()},
      {p.nArborColorsNotImplemented(), p.bArborColorsNotImplemented()},
      {p.nArborColorsAccessibleForNotify(), p.bArborColorsAccessibleForNotify()}};
  for (int i = 0; i < 7; ++i) {
    o.accessColor[i + 1] = ColorOf(colors[i].first);
    o.accessColorOn[i + 1] = colors[i].second;
  }
}

void TMainMibParts::RefreshLists() {
  // Ctrl held at this moment makes the database read the registrations afresh.
  RefreshLists(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void TMainMibParts::RefreshLists(bool fromDisk) {
  lists_.Refresh(fromDisk);
  groups_ = groupsFile_.Read();
  // The group rows follow the file (and an active search runs again).
  if (lists_.updateViews) lists_.updateViews(true);
  if (listsRefreshed) listsRefreshed();
}

void TMainMibParts::StartUpLoad(const std::vector<std::string> &modules, bool splash) {
  quiet_ = true;
  RefreshLists();
  (void)lists_.LoadModules(modules, false, false, false, splash);
  arbor_->InitializeArborView();
  quiet_ = false;
}

void TMainMibParts::LoadGroups(const std::vector<int> &groups) {
  bool any = false;
  for (int g : groups) {
    if (g < 0 || static_cast<size_t>(g) >= groups_.size()) continue;
    (void)lists_.LoadModules(groups_[static_cast<size_t>(g)].members, false, false, true, false);
    any = true;
  }
  if (any) arbor_->InitializeArborView();
}

std::string TMainMibParts::SelectedOid() const {
  return arbor_->OidText(view_.CurrentItem());
}

void TMainMibParts::ArborViewChange() {
  if (window_.setStatusText && !quiet_) window_.setStatusText(arbor_->StatusText(view_.CurrentItem()));
}

TreeItem TMainMibParts::InsertTreePath(const std::vector<std::pair<std::string, uint32_t>> &path) {
  TreeItem parent = arbor_->Root();
  if (parent == kTreeNone) {
    kx::qt::TreeItemData root;
    root.text = QStringLiteral("MIB Tree");
    root.data = 0xFFFFFFFFu;
    root.image = 18, root.selectedImage = 19;
    parent = model_.AppendItem(kx::qt::kTreeRoot, root);
  }
  for (const auto &[name, arc] : path) {
    TreeItem found = kTreeNone;
    for (TreeItem c = model_.FirstChild(parent); c != kTreeNone && found == kTreeNone;
         c = model_.NextSibling(c))
      if (model_.Item(c)->data == arc) found = c;
    if (found == kTreeNone) {
      kx::qt::TreeItemData d;
      d.text = QString::fromStdString(name);
      d.data = arc;
      found = model_.AppendItem(parent, d);
    }
    parent = found;
  }
  view_.SelectItem(parent);
  view_.EnsureVisible(parent);
  return parent;
}

void TMainMibParts::GoToItem(TreeItem item) {
  view_.SelectItem(item);
  if (window_.showQueryPage) window_.showQueryPage();
  view_.EnsureVisible(item);
  view_.setFocus();
}

// ---- commands ------------------------------------------------------------------

void TMainMibParts::EditBookmarksExecute() {
  TFormBookmarks form(
      bookmarks_, *arbor_, [this](TreeItem item) { GoToItem(item); },
      window_.parent ? window_.parent() : nullptr);
  if (window_.information) form.messageRunner = window_.information;
  (void)ShowModalWithParent(&form, window_.parent ? window_.parent() : nullptr, poOwnerFormCenter);
}

void TMainMibParts::EditBookmarkToggleExecute() {
  const TreeItem item = view_.CurrentItem();
  if (item != kTreeNone) bookmarks_.ToggleBookmark(item, 3);
}

void TMainMibParts::GotoBookmark(bool next) {
  TreeItem at = kTreeNone;
  int index = -1;
  const bool found = next ? bookmarks_.GotoNextBookmark(arbor_->Root(), view_.CurrentItem(), &at, &index)
                          : bookmarks_.GotoPrevBookmark(arbor_->Root(), view_.CurrentItem(), &at, &index);
  if (found && at != kTreeNone)
    GoToItem(at);
  else if (window_.information)
    window_.information(QStringLiteral("No more bookmarks."));
}

void TMainMibParts::EditBookmarkNextExecute() {
  GotoBookmark(true);
}
void TMainMibParts::EditBookmarkPrevExecute() {
  GotoBookmark(false);
}

void TMainMibParts::PropertiesTreeInfoExecute() {
  TFormArborReport report(ArborReportRows(arbor_->Counters(), model_.Count(), lists_.Loaded()),
                          window_.parent ? window_.parent() : nullptr);
  (void)ShowModalWithParent(&report, window_.parent ? window_.parent() : nullptr, poOwnerFormCenter);
}

void TMainMibParts::ExpandAll(bool expand) {
  const TreeItem item = view_.CurrentItem();
  if (item == kTreeNone) return;
  std::vector<TreeItem> stack = {item};
  while (!stack.empty()) {
    const TreeItem at = stack.back();
    stack.pop_back();
    view_.Expand(at, expand);
    for (TreeItem c = model_.FirstChild(at); c != kTreeNone; c = model_.NextSibling(c))
      if (model_.FirstChild(c) != kTreeNone) stack.push_back(c);
  }
  view_.EnsureVisible(item);
}
