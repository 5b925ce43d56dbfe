// The compare frame: tool bar, the splitter with the two views, the lines
// put into both trees, the navigation and expansion commands and the ignore
// options.
#include "atlascomparegui/CompareFrame.h"

#include <QAction>
#include <QMdiArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "atlascomparegui/CompareDialogs.h"
#include "kxdocview/Application.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/IconSet.h"

namespace atlas {

using kx::ui::HTREEITEM;

namespace {

// Builds the compare window and runs its commands. The document template creates the frame by
// class name, and OnCreateClient then adds the tool bar, the splitter and the two views.
// InsertPairTexts gives a result line an item in each tree and one shared record holding both
// handles, so a line found in one tree can be acted on in the other. Searching starts from the
// right tree's selection, expanding from the left's. Tool bar clicks and button states use the
// same update rules.
constexpr int kOverlayNone = 1;

}  // namespace

void LoadCompareImages(kx::qt::ImageList &list, int size) {
  // The pictures by index; an index the lines never use stays empty.
  static const std::pair<int, const char *> kPictures[] = {
      {0, "leaf"},         {1, "leaf-open"},     {2, "table"},        {3, "table-open"},
      {4, "column"},       {5, "column-open"},   {6, "table-row"},    {7, "table-row-open"},
      {15, "overlay-error"}, {18, "folder"},     {19, "folder-open"}, {20, "column"},
      {21, "column-open"}, {25, "bell-open"},    {26, "bell"},        {29, "bell"},
      {30, "tag"},         {31, "group"},        {32, "bell-group"},  {34, "type"},
      {35, "check-sheet"}, {36, "agent-sheet"},  {37, "module"},      {48, "type"},
  };
  list = kx::qt::ImageList(size, size);
  QImage blank(size, size, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  // Replace needs an existing picture, so the indexes 0 to 48 are filled with blanks first; 48 is
  // the highest index in the table. A larger index there needs a larger count here.
  for (int i = 0; i < 49; ++i) (void)list.Add(blank);
  for (const auto &[index, name] : kPictures) {
    QImage picture = kx::qt::RenderIcon(QString::fromLatin1(name), size);
    // A picture that cannot be drawn leaves its blank in place, so the other indexes do not shift.
    if (!picture.isNull()) (void)list.Replace(index, picture);
  }
  list.SetOverlayImage(15, kOverlayNone);
}

// The initializer of the static runs once, so both the template function and each new frame can
// call this freely.
void RegisterCompareClasses() {
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QString::fromLatin1(CMibCompareDoc::kRuntimeClassName),
                                       [] { return std::make_unique<CMibCompareDoc>(); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibCompareChildFrm::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibCompareChildFrm(parent); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibCompareView::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibCompareView(parent); });
    return true;
  }();
  (void)registered;
}

// A second call finds the template by its document name and returns the same one. The application
// owns it; the caller gets a plain pointer.
kx::docview::DocTemplate *RegisterCompareTemplate(kx::docview::Application &app) {
  RegisterCompareClasses();
  for (const auto &docTemplate : app.DocTemplates())
    if (docTemplate->GetDocString(kx::docview::DocTemplate::docName) == QLatin1String("MibCompare"))
      return docTemplate.get();
  app.AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
      QString::fromLatin1(CMibCompareDoc::kDocString), QString::fromLatin1(CMibCompareDoc::kRuntimeClassName),
      QString::fromLatin1(CMibCompareChildFrm::kRuntimeClassName),
      QString::fromLatin1(CMibCompareView::kRuntimeClassName)));
  // The template just added is the last in the list.
  return app.DocTemplates().back().get();
}

CMibCompareDoc *FindCompareDocument(const kx::docview::Application &app, const std::string &left,
                                    const std::string &right) {
  for (const auto &docTemplate : app.DocTemplates())
    for (kx::docview::Document *open : docTemplate->Documents()) {
      auto *doc = dynamic_cast<CMibCompareDoc *>(open);
      if (!doc) continue;
      // Each name may match either side, so asking for A and B also finds a document that holds B
      // and A.
      if ((doc->LeftName() == left || doc->RightName() == left) &&
          (doc->LeftName() == right || doc->RightName() == right))
        return doc;
    }
  return nullptr;
}

CMibCompareChildFrm::CMibCompareChildFrm(QWidget *parent) : kx::docview::ChildFrame(parent) {
  // OnCreateClient creates the views by class name, so the classes must be known even if no
  // template was registered.
  RegisterCompareClasses();
  setObjectName(QString::fromLatin1(kRuntimeClassName));
  MapCommands();
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    // The signal also comes for maximizing and minimizing; only a change of the active flag is
    // passed on.
    const bool was = before.testFlag(Qt::WindowActive), is = now.testFlag(Qt::WindowActive);
    if (was != is) OnMDIActivate(is);
  });
}

CMibCompareChildFrm::~CMibCompareChildFrm() = default;

void CMibCompareChildFrm::MapCommands() {
  OnCommand(ID_COMPARE_EXPAND, [this] { ExpandOrCollapse(true); });
  // The argument is the state to look for: Expand needs something collapsed, and Collapse below
  // needs something expanded.
  OnUpdateCommand(ID_COMPARE_EXPAND, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpandOrCollapse(false)); });
  OnCommand(ID_COMPARE_COLLAPSE, [this] { ExpandOrCollapse(false); });
  OnUpdateCommand(ID_COMPARE_COLLAPSE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpandOrCollapse(true)); });
  OnCommand(ID_COMPARE_NEXT_DIFFERENCE, [this] { OnNextDifference(true); });
  OnUpdateCommand(ID_COMPARE_NEXT_DIFFERENCE,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(FindDifference(true) != nullptr); });
  OnCommand(ID_COMPARE_PREVIOUS_DIFFERENCE, [this] { OnNextDifference(false); });
  OnUpdateCommand(ID_COMPARE_PREVIOUS_DIFFERENCE,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(FindDifference(false) != nullptr); });
  OnCommand(ID_COMPARE_IGNORE_OPTIONS, [this] { OnIgnoreOptions(); });
  OnUpdateCommand(ID_COMPARE_IGNORE_OPTIONS, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
  OnCommand(ID_COMPARE_AGAIN, [this] { OnCompareAgain(); });
  OnUpdateCommand(ID_COMPARE_AGAIN, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
}

// The steps build on each other: the splitter needs its panes before the views, and the views must
// exist before they get images and roles. Returning false at any step reports that the window
// could not be made.
bool CMibCompareChildFrm::OnCreateClient(kx::docview::CreateContext &context) {
  auto *client = new QWidget(this);
  auto *layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolBar_ = new QToolBar(client);
  toolBar_->setObjectName(QStringLiteral("CompareToolBar"));
  toolBar_->setIconSize(QSize(20, 20));
  const struct {
    int id;
    const char *text;
    const char *icon;
  } kButtons[] = {{ID_COMPARE_NEXT_DIFFERENCE, "Next Difference", "next"},
                  {ID_COMPARE_PREVIOUS_DIFFERENCE, "Previous Difference", "previous"},
                  {0, nullptr, nullptr},
                  {ID_COMPARE_IGNORE_OPTIONS, "Ignore Options", "options"},
                  {ID_COMPARE_AGAIN, "Compare Again", "refresh"}};
  for (const auto &button : kButtons) {
    // An id of 0 marks a separator in the table.
    if (!button.id) {
      toolBar_->addSeparator();
      continue;
    }
    QAction *action = toolBar_->addAction(kx::qt::ProjectIcon(QString::fromLatin1(button.icon)),
                                          QString::fromLatin1(button.text));
    // UpdateToolBar reads the id back from here. Separators carry no data, which reads as 0, and
    // are skipped there.
    action->setData(button.id);
    action->setToolTip(QString::fromLatin1(button.text));
    // The copy is what the lambda keeps; the table is local and gone by the time of a click.
    const int id = button.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  layout->addWidget(toolBar_);

  splitter_ = new kx::docview::SplitterWindow(client);
  if (!splitter_->CreateStatic(1, 2)) return false;
  // Each pane is asked for at least 200 by 200, so a frame 300 wide still gives 200 rather than
  // 150.
  const QSize half(std::max(width() / 2, 200), std::max(height(), 200));
  const QString view = QString::fromLatin1(CMibCompareView::kRuntimeClassName);
  if (!splitter_->CreateView(0, 0, view, half, &context) || !splitter_->CreateView(0, 1, view, half, &context))
    return false;
  layout->addWidget(splitter_, 1);

  // Both trees are given the address of this one member, so it must live as long as they use it.
  LoadCompareImages(images_, 16);
  CMibCompareView *left = LeftView(), *right = RightView();
  if (!left || !right) return false;
  left->GetTreeCtrl().SetImageList(&images_);
  right->GetTreeCtrl().SetImageList(&images_);
  // Only the right tree scrolls; the left one follows it.
  (void)left->GetTreeCtrl().ModifyStyle(0, kx::ui::KXTVS_NOVSCROLL);
  if (left->GetTreeCtrl().VBar()) left->GetTreeCtrl().VBar()->hide();
  right->MakeRightSide();

  setWidget(client);
  SetActiveView(right);
  // The compare window's size, but never more than the main window's
  // document area: a larger window opens with part of it scrolled out of
  // sight there.
  QSize size(900, 560);
  if (auto *app = kx::docview::Application::Instance())
    if (kx::docview::MdiFrame *main = app->GetMainFrame(); main && main->MdiArea())
      size = size.boundedTo(main->MdiArea()->viewport()->size());
  // Width and height are limited separately: in a document area of 800 by 700 the window becomes
  // 800 by 560, with 400 for each pane.
  resize(size);
  splitter_->setSizes({size.width() / 2, size.width() / 2});
  UpdateToolBar();
  return true;
}

// Null until OnCreateClient has made the splitter, and also if the pane holds another kind of
// view, so callers check the result.
CMibCompareView *CMibCompareChildFrm::LeftView() const {
  return splitter_ ? dynamic_cast<CMibCompareView *>(splitter_->GetPane(0, 0)) : nullptr;
}

CMibCompareView *CMibCompareChildFrm::RightView() const {
  return splitter_ ? dynamic_cast<CMibCompareView *>(splitter_->GetPane(0, 1)) : nullptr;
}

// Adds one line to both trees under the same parent and returns its record, which the document
// owns. Nothing is inserted when neither side has text or a view is missing, and the result is
// then null.
CMibCompareNode *CMibCompareChildFrm::InsertPairTexts(CMibCompareDoc &doc, int code, const QString *leftText,
                                                      const QString *rightText, int leftImage, int leftSelected,
                                                      int rightImage, int rightSelected, hVltNode leftNode,
                                                      hVltNode rightNode, CMibCompareNode *parent, int overlay) {
  CMibCompareView *leftView = LeftView(), *rightView = RightView();
  if ((!leftText && !rightText) || !leftView || !rightView) return nullptr;
  kx::ui::CKXTreeCtrl &left = leftView->GetTreeCtrl(), &right = rightView->GetTreeCtrl();
  auto owned = std::make_unique<CMibCompareNode>();
  CMibCompareNode *record = owned.get();
  // The parent is looked up before it is used, so a null or already freed one sends the line to
  // the top level instead of being followed.
  const bool validParent = parent && doc.FromItemData(reinterpret_cast<DWORD_PTR>(parent)) == parent;
  const auto data = reinterpret_cast<DWORD_PTR>(record);
  // Both items carry the same record address as data, so either tree leads to the same line. A
  // side without text still gets an item, with an empty string.
  HTREEITEM leftItem = left.InsertItem(leftText ? *leftText : QString(), leftImage, leftSelected, data,
                                       validParent ? parent->leftItem : kx::ui::TviRoot(), kx::ui::TviLast());
  HTREEITEM rightItem = right.InsertItem(rightText ? *rightText : QString(), rightImage, rightSelected, data,
                                         validParent ? parent->rightItem : kx::ui::TviRoot(), kx::ui::TviLast());
  // The overlay number is stored from bit 8 of the item state upwards, so overlay 1 is set as
  // 0x100.
  if (overlay) {
    (void)left.SetItemState(leftItem, static_cast<UINT>(overlay) << 8, kx::ui::TVIS_OVERLAYMASK);
    (void)right.SetItemState(rightItem, static_cast<UINT>(overlay) << 8, kx::ui::TVIS_OVERLAYMASK);
  }
  // The missing side keeps its line, blank, so the trees stay aligned.
  if (code == CMP_LEFT_MISSING) (void)left.SetItemMark(leftItem, 1);
  if (code == CMP_RIGHT_MISSING) (void)right.SetItemMark(rightItem, 1);
  // The handles exist only after the inserts, so the record is completed here; children inserted
  // later read their parent items from it.
  record->code = code;
  record->leftNode = leftNode;
  record->rightNode = rightNode;
  record->leftItem = leftItem;
  record->rightItem = rightItem;
  // FromItemData recognizes the record only once the document holds it, so this must happen before
  // any child line is added. Moving the owner does not move the record, and the returned pointer
  // stays valid.
  doc.AdoptRecord(std::move(owned));
  return record;
}

HTREEITEM CMibCompareChildFrm::FindDifference(bool forward) const {
  CMibCompareView *right = RightView();
  CMibCompareDoc *doc = right ? right->GetCompareDoc() : nullptr;
  if (!doc) return nullptr;
  kx::ui::CKXTreeCtrl &tree = right->GetTreeCtrl();
  HTREEITEM start = tree.GetSelectedItem();
  // The search begins one step beyond the selection, otherwise a selected difference would be
  // found again and again.
  HTREEITEM item = forward ? right->NextItem(start) : right->PrevItem(start);
  for (; item; item = forward ? right->NextItem(item) : right->PrevItem(item)) {
    const CMibCompareNode *record = doc->FromItemData(tree.GetItemData(item));
    // Items without a valid record are passed over, as are lines with a code below CMP_NAME.
    if (record && record->code >= CMP_NAME) return item;
  }
  return nullptr;
}

// With no further difference the selection stays where it is; the search does not wrap round.
void CMibCompareChildFrm::OnNextDifference(bool forward) {
  HTREEITEM item = FindDifference(forward);
  CMibCompareView *right = RightView(), *left = LeftView();
  if (!item || !right || !left) return;
  (void)right->GetTreeCtrl().SelectItem(item);
  (void)right->GetTreeCtrl().EnsureVisible(item);
  left->GetTreeCtrl().update();
  right->GetTreeCtrl().update();
  // The selection has moved, so whether a next or previous difference remains must be worked out
  // again.
  UpdateToolBar();
}

bool CMibCompareChildFrm::CanExpandOrCollapse(bool expanded) const {
  CMibCompareView *right = RightView();
  if (!right) return false;
  kx::ui::CKXTreeCtrl &tree = right->GetTreeCtrl();
  HTREEITEM top = tree.GetSelectedItem();
  if (!top) return false;
  // The selected line and its descendants, in pre-order.
  for (HTREEITEM item = top; item;) {
    // Items without children are skipped, because they count as neither expanded nor collapsed.
    if (tree.ItemHasChildren(item) && ((tree.GetItemState(item) & kx::ui::TVIS_EXPANDED) != 0) == expanded)
      return true;
    if (HTREEITEM child = tree.GetChildItem(item)) {
      item = child;
      continue;
    }
    while (item != top && !tree.GetNextSiblingItem(item)) item = tree.GetParentItem(item);
    // The climb stops at the selected line, so its own siblings are not visited. If A holds B and
    // D, and B holds C, the order is A, B, C, D; from D the climb reaches A and the walk ends.
    item = item == top ? nullptr : tree.GetNextSiblingItem(item);
  }
  return false;
}

// The left tree's selected line gives the record, and its two handles let the same subtree change
// in both trees, which keeps the rows level. Without a record neither tree is touched.
void CMibCompareChildFrm::ExpandOrCollapse(bool expand) {
  CMibCompareView *left = LeftView(), *right = RightView();
  CMibCompareDoc *doc = left ? left->GetCompareDoc() : nullptr;
  if (!doc || !right) return;
  const CMibCompareNode *record =
      doc->FromItemData(left->GetTreeCtrl().GetItemData(left->GetTreeCtrl().GetSelectedItem()));
  if (!record) return;
  const UINT action = expand ? kx::ui::TVE_EXPAND : kx::ui::TVE_COLLAPSE;
  (void)left->GetTreeCtrl().ExpandSubtree(record->leftItem, action);
  (void)right->GetTreeCtrl().ExpandSubtree(record->rightItem, action);
  UpdateToolBar();
}

// The dialog works on a copy of the options, so Cancel keeps the old ones. OK compares again even
// if nothing was changed.
void CMibCompareChildFrm::OnIgnoreOptions() {
  QWidget *owner = this;
  if (auto *app = kx::docview::Application::Instance(); app && app->GetMainFrame()) owner = app->GetMainFrame();
  CCompareIgnoreOptDlg dialog(owner);
  dialog.values = options_;
  if (dialog.DoModal() != QDialog::Accepted) return;
  options_ = dialog.values;
  OnCompareAgain();
}

void CMibCompareChildFrm::OnCompareAgain() {
  // The filter is rebuilt from the stored options on each run. It is a member, so the codes passed
  // by address stay valid during the comparison. The first comparison, from SetModules, passes
  // null and uses no filter.
  filter_.Build(options_);
  CMibCompareView *left = LeftView();
  if (CMibCompareDoc *doc = left ? left->GetCompareDoc() : nullptr) (void)doc->RunCompare(&filter_.Codes());
}

// The rule is asked again at the moment of the click, since the button may show an older state. A
// command whose rule sets no state counts as enabled.
void CMibCompareChildFrm::RunCommand(int id) {
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(*this, id, ui);
  if (ui.Enabled().value_or(true)) (void)kx::docview::ExecuteRouted(*this, id);
  UpdateToolBar();
}

void CMibCompareChildFrm::UpdateToolBar() {
  // There is no tool bar before OnCreateClient has made it.
  if (!toolBar_) return;
  for (QAction *action : toolBar_->actions()) {
    const int id = action->data().toInt();
    if (!id) continue;
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(*this, id, ui);
    action->setEnabled(ui.Enabled().value_or(true));
  }
}

// Activation passes CLEAR as false with no line, which shows the left tree's selected one;
// deactivation passes true and empties the details.
void CMibCompareChildFrm::OnMDIActivate(bool active) {
  CMibCompareView *left = LeftView();
  if (CMibCompareDoc *doc = left ? left->GetCompareDoc() : nullptr) doc->ShowPairDetails(nullptr, !active);
}

}  // namespace atlas
