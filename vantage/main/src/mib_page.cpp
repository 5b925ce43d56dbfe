// The main window's MIB page: the live search box, the loaded modules above,
// the registered modules and the module groups below, and the row of
// buttons that loads, unloads and refreshes. The lists show what the MIB
// parts hold (filtered by an active search); every load or unload goes
// through them and ends with one rebuild of the tree. Rows are dragged
// between the lists to load or unload them.
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "MainImages.h"
#include "main/MainMibParts.h"
#include "main/MibPageLayout.h"
#include "main/Vantage.h"
#include "preferences/PreferencesDlg.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/LiveSearch.h"

namespace {

// Picture numbers of the button image list.
enum : int { kRefreshImage = 1, kUnloadImage = 2, kLoadImage = 3, kUnloadAllImage = 4, kLoadAllImage = 5 };
// Picture numbers of the tree's image list used by the rows.
enum : int { kModuleImage = 16, kNoModulesImage = 12, kGroupImage = 31 };
// The data role holding the entry a row shows (module or group index).
constexpr int kEntryRole = Qt::UserRole + 1;

// A module list: drags its rows under its own name, takes drops from the
// lists it is told, and paints its empty area striped when a search found
// nothing in it.
class TMibModuleListView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

  std::vector<QString> acceptFrom;  // object names of the lists it takes rows from
  std::function<void()> dropped;
  // A double-click while the list has no rows.
  std::function<void()> emptyDoubleClick;
  bool striped = false;

 protected:
  QStringList mimeTypes() const override { return {QString::fromUtf8(kMibListDragFormat)}; }
  QMimeData *mimeData(const QList<QTreeWidgetItem *> &) const override {
    auto *data = new QMimeData;
    data->setData(QString::fromUtf8(kMibListDragFormat), objectName().toUtf8());
    return data;
  }
  void dragEnterEvent(QDragEnterEvent *event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent *event) override { Accept(event); }
  void dropEvent(QDropEvent *event) override {
    if (!Accepts(event)) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (dropped) dropped();
  }
  void mouseDoubleClickEvent(QMouseEvent *event) override {
    if (topLevelItemCount() == 0 && emptyDoubleClick) {
      emptyDoubleClick();
      return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
  }
  void paintEvent(QPaintEvent *event) override {
    QTreeWidget::paintEvent(event);
    if (!striped) return;
    int top = 0;
    if (topLevelItemCount() > 0) top = visualItemRect(topLevelItem(topLevelItemCount() - 1)).bottom() + 1;
    QPainter painter(viewport());
    const QRect empty(0, std::max(top, 0), viewport()->width(), viewport()->height() - std::max(top, 0));
    painter.fillRect(empty, QBrush(palette().color(QPalette::Midlight), Qt::BDiagPattern));
  }

 private:
  [[nodiscard]] bool Accepts(const QDropEvent *event) const {
    const QMimeData *data = event->mimeData();
    if (!data || !data->hasFormat(QString::fromUtf8(kMibListDragFormat))) return false;
    const QString from = QString::fromUtf8(data->data(QString::fromUtf8(kMibListDragFormat)));
    // A drag from another program that names one of these lists is not ours.
    if (event->source() && event->source()->objectName() != from) return false;
    return std::find(acceptFrom.begin(), acceptFrom.end(), from) != acceptFrom.end();
  }
  template <typename Event>
  void Accept(Event *event) {
    if (Accepts(event)) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
    } else {
      event->ignore();
    }
  }
};

TMibModuleListView *ModuleList(QWidget *parent, const QString &name, const QStringList &headers) {
  auto *list = new TMibModuleListView(parent);
  list->setObjectName(name);
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->setDragEnabled(true);
  list->setAcceptDrops(true);
  list->setDragDropMode(QAbstractItemView::DragDrop);
  list->setDefaultDropAction(Qt::CopyAction);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  list->header()->setSectionsClickable(true);
  return list;
}

std::vector<std::string> SelectedTexts(const QTreeWidget *list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) names.push_back(list->topLevelItem(i)->text(0).toStdString());
  return names;
}

void SetStriped(QTreeWidget *list, bool striped) {
  if (auto *view = dynamic_cast<TMibModuleListView *>(list)) view->striped = striped;
}

}  // namespace

QWidget *TZormVT32::BuildMibPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *searchRow = new QHBoxLayout;
  mibPage_.SearchEdit = new TButtonedEdit(page);
  mibPage_.SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  mibPage_.PanelSearchStatus = new QLabel(page);
  mibPage_.PanelSearchStatus->setObjectName(QStringLiteral("PanelSearchStatus"));
  mibPage_.PanelSearchStatus->setMinimumWidth(Scale(140));
  searchRow->addWidget(mibPage_.SearchEdit, 1);
  searchRow->addWidget(mibPage_.PanelSearchStatus);
  layout->addLayout(searchRow);

  auto *panel = new TMibListsPanel(page, &MIBSplitterTop_, Scale(60));
  mibPage_.listsPanel = panel;
  layout->addWidget(panel, 1);
  auto *loaded = new QGroupBox(QStringLiteral(" &Loaded MIB modules "), panel);
  auto *loadedLayout = new QVBoxLayout(loaded);
  ListViewLoadedMibModules =
      ModuleList(loaded, QStringLiteral("ListViewLoadedMibModules"),
                 {QStringLiteral("Module identity"), QStringLiteral("Root OID"), QStringLiteral("Nodes"),
                  QStringLiteral("Size"), QStringLiteral("Path")});
  ListViewLoadedMibModules->setColumnWidth(0, Scale(120));
  loadedLayout->addWidget(ListViewLoadedMibModules);

  auto *divider = new TMibListSplitterPanel(panel);
  auto *buttons = new QHBoxLayout(divider);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  const kx::qt::ImageList images = MainImageList(QStringLiteral("BUTTONS_IMAGE_LIST_MODERN"));
  auto button = [&](int image, const char *hint, std::function<void()> click) {
    auto *b = new QToolButton(divider);
    b->setAutoRaise(true);
    if (image < images.Count()) b->setIcon(images.Icon(image));
    b->setToolTip(QString::fromUtf8(hint));
    connect(b, &QToolButton::clicked, this, std::move(click));
    buttons->addWidget(b);
    return b;
  };
  button(kRefreshImage, "Refresh Contents of the MIB Module Lists", [this] { mibParts_->RefreshLists(); });
  SpeedButtonLoadModule = button(kLoadImage, "Load Selected MIB Modules", [this] { LoadSelectedModules(); });
  SpeedButtonLoadAllModule =
      button(kLoadAllImage, "Load All Available MIB Modules", [this] { LoadAllModules(); });
  button(kUnloadImage, "Unload Selected MIB Modules", [this] { UnloadSelectedModules(); });
  button(kUnloadAllImage, "Unload All MIB Modules", [this] {
    TMibModuleLists &lists = mibParts_->Lists();
    (void)lists.UnLoadModules(lists.Loaded(), true, true);
  });
  buttons->addStretch(1);

  PageControlMibs = new QTabWidget(panel);
  ListViewRegisteredMibModules = ModuleList(PageControlMibs, QStringLiteral("ListViewRegisteredMibModules"),
                                            {QStringLiteral("Module identity")});
  ListViewRegisteredMibModules->setColumnWidth(0, Scale(200));
  PageControlMibs->addTab(ListViewRegisteredMibModules, QStringLiteral("MIB M&odules"));
  ListViewRegisteredMibGroups = ModuleList(PageControlMibs, QStringLiteral("ListViewRegisteredMibGroups"),
                                           {QStringLiteral("Group"), QStringLiteral("Members")});
  ListViewRegisteredMibGroups->setColumnWidth(0, Scale(160));
  // The columns keep the widths their texts give them.
  ListViewRegisteredMibGroups->header()->setStretchLastSection(false);
  PageControlMibs->addTab(ListViewRegisteredMibGroups, QStringLiteral("MIB &Groups"));
  panel->SetParts(loaded, divider, PageControlMibs);
  connect(PageControlMibs, &QTabWidget::currentChanged, this, [this] { MibTabChanged(); });

  // Drops: the loaded list takes modules and groups, the registered list
  // takes loaded modules.
  auto *loadedView = static_cast<TMibModuleListView *>(ListViewLoadedMibModules);
  loadedView->acceptFrom = {ListViewRegisteredMibModules->objectName(),
                            ListViewRegisteredMibGroups->objectName()};
  loadedView->dropped = [this] { LoadSelectedModules(); };
  auto *registeredView = static_cast<TMibModuleListView *>(ListViewRegisteredMibModules);
  registeredView->acceptFrom = {ListViewLoadedMibModules->objectName()};
  registeredView->dropped = [this] { UnloadSelectedModules(); };

  // Double-clicks load what is below and unload what is above.
  connect(ListViewRegisteredMibModules, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (mibParts_->Lists().RegisteredPlaceholderShown())
      ButtonRunMibCompilerClick();
    else
      LoadSelectedModules();
  });
  connect(ListViewRegisteredMibGroups, &QTreeWidget::itemDoubleClicked, this,
          [this] { LoadSelectedModules(); });
  // With no group to load, the double-click starts the compiler instead.
  static_cast<TMibModuleListView *>(ListViewRegisteredMibGroups)->emptyDoubleClick = [this] {
    ButtonRunMibCompilerClick();
  };
  connect(ListViewLoadedMibModules, &QTreeWidget::itemDoubleClicked, this,
          [this] { UnloadSelectedModules(); });
  for (QTreeWidget *list :
       {ListViewLoadedMibModules, ListViewRegisteredMibModules, ListViewRegisteredMibGroups})
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &p) { MibListPopup(list, p); });
  connect(ListViewLoadedMibModules->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    loadedSortAscending_ = column == loadedSortColumn_ ? !loadedSortAscending_ : true;
    loadedSortColumn_ = column;
    ListViewLoadedMibModules->header()->setSortIndicatorShown(true);
    ListViewLoadedMibModules->header()->setSortIndicator(
        column, loadedSortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    mibParts_->Lists().SortLoaded(column, loadedSortAscending_);
    mibPage_.search->UpdateMibModules(true);
  });
  connect(ListViewRegisteredMibModules->header(), &QHeaderView::sectionClicked, this, [this] {
    QHeaderView *header = ListViewRegisteredMibModules->header();
    registeredSortAscending_ = header->isSortIndicatorShown() ? !registeredSortAscending_ : true;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, registeredSortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    mibParts_->Lists().SortRegistered(registeredSortAscending_);
    mibPage_.search->UpdateMibModules(true);
  });
  connect(ListViewRegisteredMibGroups->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortMibGroups(column); });
  connect(ListViewRegisteredMibGroups, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem *item, int column) {
            if (mibPage_.filling || column != 0) return;
            ListViewRegisteredMibGroupsEdited(ListViewRegisteredMibGroups->indexOfTopLevelItem(item),
                                              item->text(0).toStdString());
          });
  BindMibModulesLiveSearch();
  return page;
}

void TZormVT32::BindMibModulesLiveSearch() {
  mibPage_.treeImages = MainImageList(QStringLiteral("MIB_IMAGE_LIST_MODERN"));
  mibPage_.MibModulesLiveSearch = new TLiveSearch(this);
  TLiveSearch &search = *mibPage_.MibModulesLiveSearch;
  mibPage_.search = std::make_unique<TMibModulesSearch>(search, mibParts_->Lists(), mibParts_->Groups());
  if (search.Initialize(mibPage_.SearchEdit, mibPage_.PanelSearchStatus)) {
    mibPage_.SearchEdit->setToolTip(QStringLiteral("Search MIB Modules and Groups"));
    search.SetBalloonHintImages(&mibPage_.treeImages);
    mibPage_.search->Initialize();
    (void)search.ReadRegIni(kMibSearchSection);
  }
  mibPage_.search->repaintLists = [this] { FillMibLists(); };
  mibParts_->Lists().updateViews = [this](bool restart) { mibPage_.search->UpdateMibModules(restart); };
  mibParts_->listsRefreshed = [this] { MibListsRefreshed(); };
}

void TZormVT32::MibListsRefreshed() {
  // The lists are in name order again: no column is marked as sorted.
  loadedSortColumn_ = -1;
  loadedSortAscending_ = true;
  registeredSortAscending_ = true;
  mibPage_.groupSortColumn = -1;
  mibPage_.groupSortAscending = true;
  for (QTreeWidget *list :
       {ListViewLoadedMibModules, ListViewRegisteredMibModules, ListViewRegisteredMibGroups}) {
    list->header()->setSortIndicatorShown(false);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->viewport()->update();
  }
  // The group columns fit their caption and every group's texts.
  std::vector<QString> names, members;
  for (const TMibGroup &group : mibParts_->Groups()) {
    names.push_back(QString::fromStdString(group.name));
    members.push_back(QString::fromStdString(group.MembersText()));
  }
  const QFontMetrics metrics = ListViewRegisteredMibGroups->fontMetrics();
  const QTreeWidgetItem *header = ListViewRegisteredMibGroups->headerItem();
  ListViewRegisteredMibGroups->setColumnWidth(0, PaddedColumnWidth(metrics, header->text(0), names));
  ListViewRegisteredMibGroups->setColumnWidth(1, PaddedColumnWidth(metrics, header->text(1), members));
}

void TZormVT32::FillMibLists() {
  if (!ListViewLoadedMibModules || !mibPage_.search) return;
  TMibModuleLists &lists = mibParts_->Lists();
  const TMibModulesSearch &search = *mibPage_.search;
  const kx::qt::ImageList &icons = mibPage_.treeImages;
  auto icon = [&](int image) { return image < icons.Count() ? icons.Icon(image) : QIcon(); };
  mibPage_.filling = true;
  ListViewLoadedMibModules->clear();
  QList<QTreeWidgetItem *> rows;
  for (int row = 0; row < search.LoadedRows(); ++row) {
    const int index = search.LoadedIndex(row);
    if (index < 0) continue;
    const std::string &module = lists.Loaded()[static_cast<size_t>(index)];
    auto *item = new QTreeWidgetItem({QString::fromStdString(module)});
    item->setIcon(0, icon(kModuleImage));
    item->setData(0, kEntryRole, index);
    if (TModuleInfoTexts info; GetExtendedModuleInfo(module, &info)) {
      item->setText(1, QString::fromStdString(info.rootOid));
      item->setText(2, QString::fromStdString(info.nodes));
      item->setText(3, QString::fromStdString(info.size));
      item->setText(4, QString::fromStdString(info.path));
      item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
      item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    rows.push_back(item);
  }
  ListViewLoadedMibModules->addTopLevelItems(rows);

  ListViewRegisteredMibModules->clear();
  rows.clear();
  if (lists.RegisteredPlaceholderShown() && search.RegisteredRows() > 0) {
    auto *item = new QTreeWidgetItem({QString::fromUtf8(kNoCompiledModules)});
    item->setIcon(0, icon(kNoModulesImage));
    rows.push_back(item);
  } else {
    for (int row = 0; row < search.RegisteredRows(); ++row) {
      const int index = search.RegisteredIndex(row);
      if (index < 0) continue;
      auto *item =
          new QTreeWidgetItem({QString::fromStdString(lists.Registered()[static_cast<size_t>(index)])});
      item->setIcon(0, icon(kModuleImage));
      item->setData(0, kEntryRole, index);
      rows.push_back(item);
    }
  }
  ListViewRegisteredMibModules->addTopLevelItems(rows);

  ListViewRegisteredMibGroups->clear();
  rows.clear();
  const std::vector<TMibGroup> &groups = mibParts_->Groups();
  for (int row = 0; row < search.GroupRows(); ++row) {
    const int index = search.GroupIndex(row);
    if (index < 0) continue;
    const TMibGroup &group = groups[static_cast<size_t>(index)];
    auto *item = new QTreeWidgetItem(
        {QString::fromStdString(group.name), QString::fromStdString(group.MembersText())});
    item->setIcon(0, icon(kGroupImage));
    item->setData(0, kEntryRole, index);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    rows.push_back(item);
  }
  ListViewRegisteredMibGroups->addTopLevelItems(rows);
  SetStriped(ListViewLoadedMibModules, search.Striped(0));
  SetStriped(ListViewRegisteredMibModules, search.Striped(1));
  SetStriped(ListViewRegisteredMibGroups, search.Striped(2));
  for (QTreeWidget *list :
       {ListViewLoadedMibModules, ListViewRegisteredMibModules, ListViewRegisteredMibGroups})
    list->viewport()->update();
  mibPage_.filling = false;
}

void TZormVT32::SortMibGroups(int column) {
  mibPage_.groupSortAscending = column == mibPage_.groupSortColumn ? !mibPage_.groupSortAscending : true;
  mibPage_.groupSortColumn = column;
  ListViewRegisteredMibGroups->header()->setSortIndicatorShown(true);
  ListViewRegisteredMibGroups->header()->setSortIndicator(
      column, mibPage_.groupSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  const bool ascending = mibPage_.groupSortAscending;
  auto key = [column](const TMibGroup &g) {
    return QString::fromStdString(column == 0 ? g.name : g.MembersText());
  };
  std::stable_sort(mibParts_->Groups().begin(), mibParts_->Groups().end(),
                   [&](const TMibGroup &a, const TMibGroup &b) {
                     const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
                     return ascending ? c < 0 : c > 0;
                   });
  mibPage_.search->UpdateMibModules(true);
}

void TZormVT32::MibTabChanged() {
  const bool groups = PageControlMibs->currentWidget() == ListViewRegisteredMibGroups;
  SpeedButtonLoadModule->setToolTip(groups ? QStringLiteral("Load Selected Groups of MIB Modules")
                                           : QStringLiteral("Load Selected MIB Modules"));
  SpeedButtonLoadAllModule->setToolTip(groups ? QStringLiteral("Load All Groups of MIB Modules")
                                              : QStringLiteral("Load All Available MIB Modules"));
  QTreeWidget *list = groups ? ListViewRegisteredMibGroups : ListViewRegisteredMibModules;
  list->setFocus();
  if (list->selectedItems().isEmpty() && list->topLevelItemCount() > 0)
    list->topLevelItem(0)->setSelected(true);
  if (groups) {
    list->setAlternatingRowColors(preferences_.bUseAlternateLineColorInLists());
    list->viewport()->update();
  }
}

void TZormVT32::LoadSelectedModules() {
  if (PageControlMibs->currentWidget() == ListViewRegisteredMibGroups) {
    std::vector<int> groups;
    for (int i = 0; i < ListViewRegisteredMibGroups->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *item = ListViewRegisteredMibGroups->topLevelItem(i);
      if (item->isSelected()) groups.push_back(item->data(0, kEntryRole).toInt());
    }
    if (!groups.empty()) mibParts_->LoadGroups(groups);
    return;
  }
  if (mibParts_->Lists().RegisteredPlaceholderShown()) return;
  const std::vector<std::string> names = SelectedTexts(ListViewRegisteredMibModules);
  TMibModuleLists &lists = mibParts_->Lists();
  if (names.size() == 1)
    (void)lists.LoadModule(names.front(), true);
  else
    (void)lists.LoadModules(names, true, true, true, false);
}

void TZormVT32::LoadAllModules() {
  if (PageControlMibs->currentWidget() == ListViewRegisteredMibGroups) {
    std::vector<int> groups;
    for (int i = 0; i < ListViewRegisteredMibGroups->topLevelItemCount(); ++i)
      groups.push_back(ListViewRegisteredMibGroups->topLevelItem(i)->data(0, kEntryRole).toInt());
    if (!groups.empty()) mibParts_->LoadGroups(groups);
    return;
  }
  TMibModuleLists &lists = mibParts_->Lists();
  const std::vector<std::string> all = lists.Registered();
  (void)lists.LoadModules(all, true, true, false, false);
}

void TZormVT32::UnloadSelectedModules() {
  const std::vector<std::string> names = SelectedTexts(ListViewLoadedMibModules);
  TMibModuleLists &lists = mibParts_->Lists();
  if (names.size() == 1)
    (void)lists.UnLoadModule(names.front(), true);
  else
    (void)lists.UnLoadModules(names, true, false);
}
