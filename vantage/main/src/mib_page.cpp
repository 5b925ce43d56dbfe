// The main window's MIB page: the loaded modules above, the registered
// modules and the module groups below, and the row of buttons that loads,
// unloads and refreshes. The lists show what the MIB parts hold; every load
// or unload goes through them and ends with one rebuild of the tree.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "MainImages.h"
#include "main/MainMibParts.h"
#include "main/Vantage.h"

namespace {

// Picture numbers of the button image list.
enum : int { kRefreshImage = 1, kUnloadImage = 2, kLoadImage = 3, kUnloadAllImage = 4, kLoadAllImage = 5 };

QTreeWidget *ModuleList(QWidget *parent, const QStringList &headers) {
  auto *list = new QTreeWidget(parent);
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->header()->setSectionsClickable(true);
  return list;
}

std::vector<std::string> SelectedTexts(const QTreeWidget *list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) names.push_back(list->topLevelItem(i)->text(0).toStdString());
  return names;
}

}  // namespace

QWidget *TZormVT32::BuildMibPage() {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *loaded = new QGroupBox(QStringLiteral(" &Loaded MIB modules "), page);
  auto *loadedLayout = new QVBoxLayout(loaded);
  ListViewLoadedMibModules =
      ModuleList(loaded, {QStringLiteral("Module identity"), QStringLiteral("Root OID"),
                          QStringLiteral("Nodes"), QStringLiteral("Size"), QStringLiteral("Path")});
  ListViewLoadedMibModules->setObjectName(QStringLiteral("ListViewLoadedMibModules"));
  ListViewLoadedMibModules->setColumnWidth(0, Scale(120));
  loadedLayout->addWidget(ListViewLoadedMibModules);
  layout->addWidget(loaded, 1);

  auto *buttons = new QHBoxLayout;
  const kx::qt::ImageList images = MainImageList(QStringLiteral("BUTTONS_IMAGE_LIST_MODERN"));
  auto button = [&](int image, const char *hint, std::function<void()> click) {
    auto *b = new QToolButton(page);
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
  layout->addLayout(buttons);

  PageControlMibs = new QTabWidget(page);
  ListViewRegisteredMibModules = ModuleList(PageControlMibs, {QStringLiteral("Module identity")});
  ListViewRegisteredMibModules->setObjectName(QStringLiteral("ListViewRegisteredMibModules"));
  ListViewRegisteredMibModules->setColumnWidth(0, Scale(200));
  PageControlMibs->addTab(ListViewRegisteredMibModules, QStringLiteral("MIB M&odules"));
  ListViewRegisteredMibGroups =
      ModuleList(PageControlMibs, {QStringLiteral("Group"), QStringLiteral("Modules")});
  ListViewRegisteredMibGroups->setObjectName(QStringLiteral("ListViewRegisteredMibGroups"));
  ListViewRegisteredMibGroups->setColumnWidth(0, Scale(160));
  PageControlMibs->addTab(ListViewRegisteredMibGroups, QStringLiteral("MIB &Groups"));
  layout->addWidget(PageControlMibs, 1);
  connect(PageControlMibs, &QTabWidget::currentChanged, this, [this] { MibTabChanged(); });

  // Double-clicks load what is below and unload what is above.
  connect(ListViewRegisteredMibModules, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!mibParts_->Lists().RegisteredPlaceholderShown()) LoadSelectedModules();
  });
  connect(ListViewRegisteredMibGroups, &QTreeWidget::itemDoubleClicked, this,
          [this] { LoadSelectedModules(); });
  connect(ListViewLoadedMibModules, &QTreeWidget::itemDoubleClicked, this,
          [this] { UnloadSelectedModules(); });
  connect(ListViewLoadedMibModules->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    loadedSortAscending_ = column == loadedSortColumn_ ? !loadedSortAscending_ : true;
    loadedSortColumn_ = column;
    mibParts_->Lists().SortLoaded(column, loadedSortAscending_);
    FillMibLists();
  });
  connect(ListViewRegisteredMibModules->header(), &QHeaderView::sectionClicked, this, [this] {
    registeredSortAscending_ = !registeredSortAscending_;
    mibParts_->Lists().SortRegistered(registeredSortAscending_);
    FillMibLists();
  });
  mibParts_->Lists().updateViews = [this](bool) { FillMibLists(); };
  return page;
}

void TZormVT32::FillMibLists() {
  if (!ListViewLoadedMibModules) return;
  TMibModuleLists &lists = mibParts_->Lists();
  ListViewLoadedMibModules->clear();
  QList<QTreeWidgetItem *> rows;
  for (const std::string &module : lists.Loaded()) {
    auto *row = new QTreeWidgetItem({QString::fromStdString(module)});
    if (TModuleInfoTexts info; GetExtendedModuleInfo(module, &info)) {
      row->setText(1, QString::fromStdString(info.rootOid));
      row->setText(2, QString::fromStdString(info.nodes));
      row->setText(3, QString::fromStdString(info.size));
      row->setText(4, QString::fromStdString(info.path));
      row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
      row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    rows.push_back(row);
  }
  ListViewLoadedMibModules->addTopLevelItems(rows);

  ListViewRegisteredMibModules->clear();
  rows.clear();
  if (lists.RegisteredPlaceholderShown()) {
    rows.push_back(new QTreeWidgetItem({QString::fromUtf8(kNoCompiledModules)}));
  } else {
    for (const std::string &module : lists.Registered())
      rows.push_back(new QTreeWidgetItem({QString::fromStdString(module)}));
  }
  ListViewRegisteredMibModules->addTopLevelItems(rows);

  ListViewRegisteredMibGroups->clear();
  rows.clear();
  for (const TMibGroup &group : mibParts_->Groups())
    rows.push_back(new QTreeWidgetItem(
        {QString::fromStdString(group.name), QString::fromStdString(group.MembersText())}));
  ListViewRegisteredMibGroups->addTopLevelItems(rows);
}

void TZormVT32::MibTabChanged() {
  const bool groups = PageControlMibs->currentWidget() == ListViewRegisteredMibGroups;
  SpeedButtonLoadModule->setToolTip(groups ? QStringLiteral("Load Selected Groups of MIB Modules")
                                           : QStringLiteral("Load Selected MIB Modules"));
  SpeedButtonLoadAllModule->setToolTip(groups ? QStringLiteral("Load All Groups of MIB Modules")
                                              : QStringLiteral("Load All Available MIB Modules"));
}

void TZormVT32::LoadSelectedModules() {
  if (PageControlMibs->currentWidget() == ListViewRegisteredMibGroups) {
    std::vector<int> groups;
    for (int i = 0; i < ListViewRegisteredMibGroups->topLevelItemCount(); ++i)
      if (ListViewRegisteredMibGroups->topLevelItem(i)->isSelected()) groups.push_back(i);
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
    std::vector<int> groups(mibParts_->Groups().size());
    for (size_t i = 0; i < groups.size(); ++i) groups[i] = static_cast<int>(i);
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
  else if (!names.empty())
    (void)lists.UnLoadModules(names, true, false);
}
