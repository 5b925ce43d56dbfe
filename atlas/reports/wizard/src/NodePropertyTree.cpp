// The node-property check tree and its wizard page. A kind's mark always
// follows its properties; the marks live in the item records and show as
// the items' images.
#include "atlasreportwizard/NodePropertyTree.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "atlascustomrepui/CustomMIBRepDlg.h"
#include "kxqt/MessageBox.h"

namespace atlas {

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

// Draws the tree's images, keeps a two-level check tree of definition kinds and their properties,
// and runs the wizard page that shows it. A check value is 0 for ticked, 1 for empty and 2 for
// partly ticked. It is kept in records_ beside the model, so a change has to reach both. The page
// fills the tree from a saved scheme when the user picks one, and writes the ticked codes back to
// the template on Next or Save As. The tree must be built before it is read or marked.
constexpr int kImageCount = 60;

QImage Blank() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void DrawFolder(QPainter &p, bool open) {
  p.setPen(QColor(150, 110, 30));
  p.setBrush(QColor(240, 200, 90));
  p.drawRect(1, 4, 13, 9);
  p.drawRect(1, 2, 5, 2);
  if (open) {
    p.setBrush(QColor(250, 225, 140));
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  }
}

// A check box: empty, ticked, or ticked on grey for a part.
void DrawCheck(QPainter &p, int state) {
  p.setPen(QColor(80, 80, 80));
  p.setBrush(state == kImagePartlyChecked ? QColor(205, 205, 205) : QColor(Qt::white));
  p.drawRect(2, 2, 11, 11);
  if (state == kImageUnchecked) return;
  p.setPen(QPen(state == kImagePartlyChecked ? QColor(110, 110, 110) : QColor(20, 20, 20), 2));
  p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(6, 11), QPoint(11, 4)}));
}

}  // namespace

void LoadNodePropertyImages(kx::qt::ImageList &list) {
  list = kx::qt::ImageList(16, 16);
  // The position in the list is what the kImage constants refer to, so undrawn indexes still get a
  // blank picture. With a gap left out, the pictures behind it would move down and the marks would
  // show the wrong one.
  for (int index = 0; index < kImageCount; ++index) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == kImageFolder || index == kImageFolderOpen) DrawFolder(p, index == kImageFolderOpen);
    if (index >= kImageUnchecked && index <= kImagePartlyChecked) DrawCheck(p, index);
    p.end();
    (void)list.Add(image);
  }
}

// ---------------------------------------------------------------------------
// The tree

CDocWCustomTreeCtrl::CDocWCustomTreeCtrl(QWidget *parent) : TreeView(parent) {
  setObjectName(QStringLiteral("Tree1051"));
  LoadNodePropertyImages(images_);
  SetTreeModel(&model_);
  SetImageLists(&images_);
  setRootIsDecorated(true);
  setHeaderHidden(true);
}

CDocWCustomTreeCtrl::~CDocWCustomTreeCtrl() {
  // model_ is a member and is destroyed before the TreeView base, so the view is detached first
  // and is not left holding a dead model.
  SetTreeModel(nullptr);
}

// Adds the item and its record together, both marked empty, so picture and record agree from the
// start. The code is a definition kind on the first level and a property code on the second.
TreeItem CDocWCustomTreeCtrl::Insert(TreeItem parent, const QString &text, int32_t code) {
  kx::qt::TreeItemData data;
  data.text = text;
  data.image = kImageUnchecked;
  data.selectedImage = kImageUnchecked;
  const TreeItem item = model_.AppendItem(parent, data);
  records_[item] = CDocWTreeItemData{code, 1};
  return item;
}

void CDocWCustomTreeCtrl::BuildTree() {
  // The records are keyed by model items, so they are emptied along with the model. Pointers
  // handed out by Record are dead after this.
  model_.DeleteAllItems();
  records_.clear();
  kx::qt::TreeItemData root;
  root.text = QStringLiteral("Types");
  root.image = kImageFolder;
  root.selectedImage = kImageFolderOpen;
  // The root gets no record. Record returns null for it, which is how clicks and menu commands on
  // it leave the marks alone.
  root_ = model_.AppendItem(kx::qt::kTreeRoot, root);
  for (int32_t kind : OfferedDefinitionKinds()) {
    const TreeItem item = Insert(root_, QString::fromStdString(DefinitionKindTreeLabel(kind)), kind);
    for (int32_t code : OfferedNodeProperties(kind)) {
      std::string label;
      CDocWizardTemplate::GetNodePropertyLabel(code, label);
      Insert(item, QString::fromStdString(label), code);
    }
  }
}

// Gives null for an item without a record and for one the model no longer knows. The pointer leads
// into records_, so SetItemCheck changes what an earlier result shows.
const CDocWTreeItemData *CDocWCustomTreeCtrl::Record(TreeItem item) const {
  auto found = records_.find(item);
  return found != records_.end() && model_.IsValid(item) ? &found->second : nullptr;
}

int32_t CDocWCustomTreeCtrl::GetItemCheck(TreeItem item) const {
  if (item == kTreeNone) return -1;
  const CDocWTreeItemData *record = Record(item);
  return record ? record->m_nCheck : -1;
}

// Changes the record alone. The picture and the parent's mark stay behind until UpdateCheckImage
// runs for the item.
int32_t CDocWCustomTreeCtrl::SetItemCheck(TreeItem item, int32_t check) {
  auto found = records_.find(item);
  if (item == kTreeNone || found == records_.end()) return 0;
  found->second.m_nCheck = check;
  return 1;
}

// Shows the item's recorded mark, then works out the parent kind's mark afresh from its children
// and stores and shows that too. It has to run after SetItemCheck, as it reads the new value.
void CDocWCustomTreeCtrl::UpdateCheckImage(TreeItem item) {
  if (const CDocWTreeItemData *record = Record(item)) {
    // Indexed by the check value: 0 picks the ticked box, 1 the empty one, 2 the grey one. A value
    // outside that range leaves the picture as it is.
    static constexpr int kImages[] = {kImageChecked, kImageUnchecked, kImagePartlyChecked};
    if (record->m_nCheck >= 0 && record->m_nCheck <= 2)
      model_.SetImages(item, kImages[record->m_nCheck], kImages[record->m_nCheck]);
  }
  const TreeItem parent = model_.Parent(item);
  if (parent == kTreeNone || model_.Parent(parent) == kTreeNone) return;
  int children = 0, checked = 0;
  for (TreeItem child = model_.FirstChild(parent); child != kTreeNone; child = model_.NextSibling(child)) {
    if (const CDocWTreeItemData *record = Record(child)) {
      ++children;
      checked += record->m_nCheck == 0;
    }
  }
  // With five properties, none ticked gives 1 (empty), five ticked give 0 (ticked) and three
  // ticked give 2 (partly).
  const int32_t state = checked == 0 ? 1 : checked == children ? 0 : 2;
  SetItemCheck(parent, state);
  const int image = state == 0 ? kImageChecked : state == 1 ? kImageUnchecked : kImagePartlyChecked;
  model_.SetImages(parent, image, image);
}

// Marks the item and its children alike. Each child's update recounts the kind, so in mid-loop the
// kind may pass through 2, but the last child brings it to the wanted mark. The closing update
// shows the item itself and, for a property, recounts its kind.
int32_t CDocWCustomTreeCtrl::SetCheckWithChildren(TreeItem item, int32_t check) {
  if (item == kTreeNone || !Record(item)) return 0;
  SetItemCheck(item, check);
  for (TreeItem child = model_.FirstChild(item); child != kTreeNone; child = model_.NextSibling(child)) {
    if (!Record(child)) continue;
    SetItemCheck(child, check);
    UpdateCheckImage(child);
  }
  UpdateCheckImage(item);
  return 1;
}

// Here 1 means tick, whereas a check value of 1 means empty, so the argument is turned round: 1
// becomes check 0, any other value check 1.
void CDocWCustomTreeCtrl::SetAllChecks(int32_t select) {
  if (root_ == kTreeNone) return;
  for (TreeItem kind = model_.FirstChild(root_); kind != kTreeNone; kind = model_.NextSibling(kind))
    SetCheckWithChildren(kind, select == 1 ? 0 : 1);
}

// A click on a partly ticked kind ticks it fully, because 2 is treated like 1. With four ticked
// properties, clicking one empties it and turns the kind to 2; clicking the kind then ticks all
// four.
int32_t CDocWCustomTreeCtrl::ToggleCheck(TreeItem item) {
  if (item == kTreeNone) return 0;
  const CDocWTreeItemData *record = Record(item);
  if (!record) return 1;  // the root
  const bool isKind = model_.Parent(item) == root_;
  if (isKind) {
    SetCheckWithChildren(item, record->m_nCheck == 0 ? 1 : 0);
  } else {
    SetItemCheck(item, record->m_nCheck == 0 ? 1 : 0);
  }
  UpdateCheckImage(item);
  return 1;
}

TreeItem CDocWCustomTreeCtrl::FindKind(int32_t code) const {
  if (root_ == kTreeNone) return kTreeNone;
  for (TreeItem kind = model_.FirstChild(root_); kind != kTreeNone; kind = model_.NextSibling(kind))
    if (const CDocWTreeItemData *record = Record(kind); record && record->m_nCode == code) return kind;
  return kTreeNone;
}

TreeItem CDocWCustomTreeCtrl::FindProperty(TreeItem kind, int32_t code) const {
  for (TreeItem item = model_.FirstChild(kind); item != kTreeNone; item = model_.NextSibling(item))
    if (const CDocWTreeItemData *record = Record(item); record && record->m_nCode == code) return item;
  return kTreeNone;
}

void CDocWCustomTreeCtrl::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    const kx::qt::TreeHit hit = HitTest(event->position().toPoint());
    // The flags are compared whole, so a hit on the expand button or the indent does not toggle.
    // The press still goes on to TreeView below.
    if (hit.item != kTreeNone &&
        (hit.flags == kx::qt::TVHT_ONITEMICON || hit.flags == kx::qt::TVHT_ONITEMLABEL))
      ToggleCheck(hit.item);
  } else if (event->button() == Qt::RightButton) {
    // Cleared at each right press, so a mark left by an earlier press cannot swallow the request
    // that belongs to this one.
    menuShownByPress_ = false;
    const kx::qt::TreeHit hit = HitTest(event->position().toPoint());
    if (hit.item != kTreeNone &&
        (hit.flags & (kx::qt::TVHT_ONITEMICON | kx::qt::TVHT_ONITEMLABEL | kx::qt::TVHT_ONITEMINDENT |
                      kx::qt::TVHT_ONITEMBUTTON | kx::qt::TVHT_ONITEMRIGHT | kx::qt::TVHT_ONITEMSTATEICON))) {
      // The menu commands act on the current item, so the clicked one is selected before the menu
      // opens.
      SelectItem(hit.item);
      // The window system follows this press with a context-menu request
      // (on the press or on the release, by platform); the menu is open
      // already, so that request is the same click and opens nothing more.
      menuShownByPress_ = true;
      event->accept();
      ShowContextMenu(event->globalPosition().toPoint());
      return;
    }
  }
  TreeView::mousePressEvent(event);
}

void CDocWCustomTreeCtrl::contextMenuEvent(QContextMenuEvent *event) {
  event->accept();
  // The mark is used up by one mouse request. A request from the keyboard, or from a right click
  // on empty space, gets past this test and opens the menu.
  if (event->reason() == QContextMenuEvent::Mouse && menuShownByPress_) {
    menuShownByPress_ = false;
    return;
  }
  ShowContextMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : QPoint(-1, -1));
}

void CDocWCustomTreeCtrl::ShowContextMenu(const QPoint &point) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("Menu176"));
  QAction *select = menu.addAction(QStringLiteral("&Select"));
  QAction *unselect = menu.addAction(QStringLiteral("&Unselect"));
  const QPoint at = point == QPoint(-1, -1) ? viewport()->mapToGlobal(QPoint(0, 0)) : point;
  QAction *chosen = menu.exec(at);
  if (chosen == select) OnCmdMsg(kCmdSelect);
  if (chosen == unselect) OnCmdMsg(kCmdUnselect);
}

bool CDocWCustomTreeCtrl::OnCmdMsg(int command) {
  if (command != kCmdSelect && command != kCmdUnselect) return false;
  const TreeItem item = CurrentItem();
  if (item != kTreeNone) SetCheckWithChildren(item, command == kCmdSelect ? 0 : 1);
  return true;
}

// ---------------------------------------------------------------------------
// The page

CDocWStep2Dlg::CDocWStep2Dlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(171, QStringLiteral("Report Wizard - HTML Report Node Properties"), context, parent) {
  auto *grid = new QGridLayout(this);
  auto *text = new QLabel(
      QStringLiteral(
          "Specify the properties of MIB objects (nodes) that you want to inlude into the report. After "
          "selecting a desired set of node properties, you can save this configuration for future use by "
          "clicking the \"Save As\" button."),
      this);
  text->setWordWrap(true);
  grid->addWidget(text, 0, 0, 1, 3);
  schemes_ = new QComboBox(this);
  schemes_->setObjectName(QStringLiteral("Combo1062"));
  saveAs_ = new QPushButton(QStringLiteral("&Save As..."), this);
  saveAs_->setObjectName(QStringLiteral("Button1060"));
  delete_ = new QPushButton(QStringLiteral("&Delete"), this);
  delete_->setObjectName(QStringLiteral("Button1061"));
  grid->addWidget(schemes_, 1, 0);
  grid->addWidget(saveAs_, 1, 1);
  grid->addWidget(delete_, 1, 2);
  tree_ = new CDocWCustomTreeCtrl(this);
  grid->addWidget(tree_, 2, 0, 3, 1);
  selectAll_ = new QPushButton(QStringLiteral("S&elect All"), this);
  selectAll_->setObjectName(QStringLiteral("Button1079"));
  unselectAll_ = new QPushButton(QStringLiteral("&Unselect All"), this);
  unselectAll_->setObjectName(QStringLiteral("Button1080"));
  grid->addWidget(selectAll_, 2, 1, 1, 2);
  grid->addWidget(unselectAll_, 3, 1, 1, 2);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);
  for (QPushButton *button : {saveAs_, delete_, selectAll_, unselectAll_}) button->setAutoDefault(false);

  connect(selectAll_, &QPushButton::clicked, this, &CDocWStep2Dlg::OnSelectAll);
  connect(unselectAll_, &QPushButton::clicked, this, &CDocWStep2Dlg::OnUnselectAll);
  // activated comes from the user's choice alone, so selecting an entry in code does not overwrite
  // the marks in the tree.
  connect(schemes_, &QComboBox::activated, this, [this](int) { OnSchemeSelChange(); });
  connect(saveAs_, &QPushButton::clicked, this, &CDocWStep2Dlg::OnSaveScheme);
  connect(delete_, &QPushButton::clicked, this, &CDocWStep2Dlg::OnDeleteScheme);
}

QPushButton *CDocWStep2Dlg::Button(int id) const {
  for (QPushButton *button : {saveAs_, delete_, selectAll_, unselectAll_})
    if (button->objectName() == QStringLiteral("Button%1").arg(id)) return button;
  return nullptr;
}

// Runs once per page, so marks the user has set survive leaving the page and coming back. At first
// everything is ticked.
void CDocWStep2Dlg::OnInitDialog() {
  tree_->BuildTree();
  tree_->SetAllChecks(1);
}

bool CDocWStep2Dlg::OnSetActive() {
  // The base call comes first because on the first visit it builds the tree, whose root is
  // expanded next.
  CDocWizardPage::OnSetActive();
  tree_->Expand(tree_->Root());
  SetButtons(kx::docview::PSWIZB_BACK | kx::docview::PSWIZB_NEXT);
  FillSchemeList();
  SelectSchemeIndex(m_nSchemeIndex);
  return true;
}

// The box is sorted and the template's list need not be, so the entry is matched by its text and
// not its index. Of schemes with equal names the first is found.
const CDocWScheme *CDocWStep2Dlg::SchemeOfEntry(int index) const {
  if (!m_pTemplate || index < 0 || index >= schemes_->count()) return nullptr;
  const std::string name = schemes_->itemText(index).toStdString();
  for (const CDocWScheme &scheme : m_pTemplate->m_arrSchemes)
    if (scheme.m_strName == name) return &scheme;
  return nullptr;
}

void CDocWStep2Dlg::FillSchemeList() {
  // With no schemes the box is left as it is, so a caller that removes the last one must take its
  // row out itself, as OnDeleteScheme does.
  if (!m_pTemplate || m_pTemplate->m_arrSchemes.empty()) return;
  QStringList names;
  for (const CDocWScheme &scheme : m_pTemplate->m_arrSchemes)
    names << QString::fromStdString(scheme.m_strName);
  std::stable_sort(names.begin(), names.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  const QSignalBlocker block(schemes_);
  schemes_->clear();
  schemes_->addItems(names);
  schemes_->setCurrentIndex(-1);
}

void CDocWStep2Dlg::SelectSchemeIndex(int index) {
  const QSignalBlocker block(schemes_);
  schemes_->setCurrentIndex(index >= 0 && index < schemes_->count() ? index : -1);
  m_nSchemeIndex = index;
}

// Takes the first entry that begins with the name, ignoring case. The sorting in FillSchemeList
// puts a name before longer ones it begins, so "Base" is met before "Base 2".
void CDocWStep2Dlg::SelectSchemeByName(const QString &name) {
  if (name.isEmpty()) return;
  for (int index = 0; index < schemes_->count(); ++index) {
    if (schemes_->itemText(index).startsWith(name, Qt::CaseInsensitive)) {
      SelectSchemeIndex(index);
      return;
    }
  }
}

int32_t CDocWStep2Dlg::ApplySchemeToTree(const CDocWScheme *scheme) {
  kx::qt::TreeModel &model = tree_->Tree();
  const TreeItem root = tree_->Root();
  if (!scheme || root == kTreeNone || model.FirstChild(root) == kTreeNone) return 0;
  for (TreeItem kind = model.FirstChild(root); kind != kTreeNone; kind = model.NextSibling(kind)) {
    const CDocWTreeItemData *record = tree_->Record(kind);
    if (!record) continue;
    const CDocWCustomInfo *entry = nullptr;
    for (const CDocWCustomInfo &info : scheme->m_arrEntries) {
      if (info.m_nKind == record->m_nCode) {
        entry = &info;
        break;
      }
    }
    // A kind the scheme does not mention is cleared, so marks from the scheme shown before do not
    // linger.
    if (!entry) {
      tree_->SetCheckWithChildren(kind, 1);
      continue;
    }
    for (TreeItem item = model.FirstChild(kind); item != kTreeNone; item = model.NextSibling(item)) {
      const CDocWTreeItemData *property = tree_->Record(item);
      if (!property) continue;
      const bool listed = std::find(entry->m_arrProperties.begin(), entry->m_arrProperties.end(),
                                    property->m_nCode) != entry->m_arrProperties.end();
      tree_->SetCheckWithChildren(item, listed ? 0 : 1);
    }
  }
  return 1;
}

void CDocWStep2Dlg::OnSchemeSelChange() {
  const int index = schemes_->currentIndex();
  const CDocWScheme *scheme = SchemeOfEntry(index);
  if (!scheme) return;
  ApplySchemeToTree(scheme);
  m_nSchemeIndex = index;
}

void CDocWStep2Dlg::OnDeleteScheme() {
  const int index = schemes_->currentIndex();
  const CDocWScheme *scheme = SchemeOfEntry(index);
  if (!scheme) return;
  if (!m_pTemplate->DeleteScheme(scheme->m_strName)) return;
  const QSignalBlocker block(schemes_);
  schemes_->removeItem(index);
  schemes_->setCurrentIndex(-1);
  update();
  m_nSchemeIndex = -1;
}

void CDocWStep2Dlg::OnSaveScheme() {
  const QString proposed = m_nSchemeIndex >= 0 ? schemes_->itemText(m_nSchemeIndex) : QString();
  std::optional<QString> name;
  if (context_.askSchemeName) {
    name = context_.askSchemeName(this, proposed);
  } else {
    CSaveSchemeDlg dialog;
    dialog.m_strSchemeName = proposed;
    if (dialog.DoModal() == kx::qt::IDOK) name = dialog.m_strSchemeName;
  }
  if (!name || name->isEmpty() || !m_pTemplate) return;
  // SaveScheme gets just the name, so the tree's marks must be in the template by then.
  CopyTreeToSelection();
  m_pTemplate->SaveScheme(name->toStdString());
  FillSchemeList();
  SelectSchemeByName(*name);
}

int32_t CDocWStep2Dlg::CopyTreeToSelection() {
  kx::qt::TreeModel &model = tree_->Tree();
  const TreeItem root = tree_->Root();
  if (!m_pTemplate || root == kTreeNone || model.FirstChild(root) == kTreeNone) return 0;
  m_pTemplate->ClearNodeProperties();
  for (TreeItem kind = model.FirstChild(root); kind != kTreeNone; kind = model.NextSibling(kind)) {
    const CDocWTreeItemData *record = tree_->Record(kind);
    // A partly ticked kind is kept as well: with two of four properties ticked its check is 2, and
    // its entry lists those two codes.
    if (!record || record->m_nCheck == 1) continue;
    CDocWCustomInfo info;
    info.m_nKind = record->m_nCode;
    for (TreeItem item = model.FirstChild(kind); item != kTreeNone; item = model.NextSibling(item))
      if (const CDocWTreeItemData *property = tree_->Record(item); property && property->m_nCheck != 1)
        info.m_arrProperties.push_back(property->m_nCode);
    m_pTemplate->m_arrNodeProperties.push_back(std::move(info));
  }
  return 1;
}

int CDocWStep2Dlg::OnWizardNext() {
  if (!CopyTreeToSelection()) return kStay;
  if (m_pTemplate->m_arrNodeProperties.empty()) {
    Message(QStringLiteral("Please specify the Custom node information."),
            kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    return kStay;
  }
  return GoTo(m_pTemplate->m_bHtmlReportOnly ? 191 : 172);
}

int CDocWStep2Dlg::OnWizardBack() {
  return GoTo(170);
}

}  // namespace atlas
