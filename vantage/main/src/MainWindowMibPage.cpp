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
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "MainImages.h"
#include "common/UnloadedMibResolving.h"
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

// The model of a module list: the owner-data model whose rows drag under
// the list's name, and which counts the texts its view asks for.
class TMibModuleListModel final : public kx::qt::OwnerDataListModel {
 public:
  explicit TMibModuleListModel(QWidget *list) : kx::qt::OwnerDataListModel(list), list_(list) {}

  // Mutable because data() is const and still has to count.
  mutable int64_t textRequests = 0;

  QVariant data(const QModelIndex &index, int role) const override {
    // Only display texts count, not pictures or alignment. RowText reads through this same path,
    // so measuring columns or searching for a row raises the count as well as painting does.
    if (role == Qt::DisplayRole) ++textRequests;
    return kx::qt::OwnerDataListModel::data(index, role);
  }
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags flags = kx::qt::OwnerDataListModel::flags(index);
    // An invalid index, such as the space below the last row, keeps the base flags, so no drag is
    // offered from there.
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
  }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  QStringList mimeTypes() const override { return {QString::fromUtf8(kMibListDragFormat)}; }
  QMimeData *mimeData(const QModelIndexList &) const override {
    auto *data = new QMimeData;
    // The payload is only the object name of the source list, not the dragged rows. The receiving
    // side checks that name, and its drop handler then reads the selection of the source list
    // itself.
    data->setData(QString::fromUtf8(kMibListDragFormat), list_->objectName().toUtf8());
    return data;
  }

 private:
  QWidget *list_;
};

// The columns but the last (which takes the rest) grow to show the caption
// and every row's text, up to limit; none shrinks.
void WidenColumnsToTheirTexts(TMibModuleListView &list, int limit) {
  // Asks for the text of each row in the measured columns, so the cost grows with the length of
  // the list. A list without rows is still measured by its captions.
  const QFontMetrics metrics = list.fontMetrics();
  const std::vector<kx::qt::ListColumn> &columns = list.Model().Columns();
  // With five columns c runs from 0 to 3 and the stretched fifth is left alone. The cast to int
  // keeps an empty column vector from wrapping around in the comparison.
  for (int c = 0; c + 1 < static_cast<int>(columns.size()); ++c) {
    std::vector<QString> texts;
    for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.RowText(row, c));
    const int width =
        std::min(PaddedColumnWidth(metrics, columns[static_cast<size_t>(c)].title, texts), limit);
    // Say the limit is 400: a text that needs 520 gives a width of 400, and a column the user has
    // pulled out to 450 stays at 450.
    if (list.columnWidth(c) < width) list.setColumnWidth(c, width);
  }
}

// Returns names instead of row numbers, because a load or unload changes the rows while the names
// stay valid. The result is a copy, so the lists may change while the caller still uses it.
std::vector<std::string> SelectedTexts(const TMibModuleListView *list) {
  std::vector<std::string> names;
  for (int row : list->SelectedRows()) names.push_back(list->RowText(row).toStdString());
  return names;
}

}  // namespace

// ---- the module list view -------------------------------------------------------

TMibModuleListView::TMibModuleListView(QWidget *parent, const QString &name,
                                       std::vector<kx::qt::ListColumn> columns)
    : kx::qt::OwnerDataListView(parent) {
  // The object name is more than a label: it travels as the drag payload and is what acceptFrom is
  // compared with, so it must differ from list to list.
  setObjectName(name);
  auto *model = new TMibModuleListModel(this);
  model->SetColumns(std::move(columns));
  SetListModel(model);
  SetStripedEmptyArea(false);
  header()->setStretchLastSection(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // With a copy action the view does not remove the dragged rows from its model after the drop.
  // The rows move only because the load or unload changes the lists behind them.
  setDefaultDropAction(Qt::CopyAction);
  // No click or key opens an editor, not even in the group column that is marked editable; an edit
  // has to be started by code.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

TMibModuleListView::~TMibModuleListView() = default;

kx::qt::OwnerDataListModel &TMibModuleListView::Model() const {
  return *ListModel();
}

int TMibModuleListView::RowCount() const {
  return ListModel()->RowCount();
}

QString TMibModuleListView::RowText(int row, int column) const {
  // Goes through the model's text callback, so the result is the row as shown under an active
  // search. An invalid index yields an empty string.
  return ListModel()->index(row, column).data().toString();
}

// Compares the whole text with regard to case and returns the first match. A name that the active
// search hides is not found and gives -1.
int TMibModuleListView::FindRow(const QString &text) const {
  for (int row = 0; row < RowCount(); ++row)
    if (RowText(row) == text) return row;
  return -1;
}

bool TMibModuleListView::IsRowSelected(int row) const {
  // The whole row has to be selected. The selection model is checked first because a view has none
  // until a model is set.
  return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

// Makes the row current and selects it across its columns, which IsRowSelected relies on. With
// only set the earlier selection is dropped: if rows 1 and 2 are selected, selecting row 4 leaves
// just 4, otherwise 1, 2 and 4. A row outside the list changes nothing.
void TMibModuleListView::SelectRow(int row, bool only) {
  const QModelIndex index = ListModel()->index(row, 0);
  if (!index.isValid()) return;
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
  if (only) flags |= QItemSelectionModel::Clear;
  selectionModel()->setCurrentIndex(index, flags);
}

// The current row can be unselected, for instance after a Ctrl+click on it, so both conditions are
// tested. Without a current index row() is -1 and so is the result.
int TMibModuleListView::SelectedCurrentRow() const {
  const int row = currentIndex().row();
  return row >= 0 && IsRowSelected(row) ? row : -1;
}

int64_t TMibModuleListView::TextRequests() const {
  // The cast holds because the constructor installs a TMibModuleListModel. Setting a model of
  // another class on this view would break it.
  return static_cast<const TMibModuleListModel *>(ListModel())->textRequests;
}

bool TMibModuleListView::Accepts(const QDropEvent *event) const {
  const QMimeData *data = event->mimeData();
  if (!data || !data->hasFormat(QString::fromUtf8(kMibListDragFormat))) return false;
  const QString from = QString::fromUtf8(data->data(QString::fromUtf8(kMibListDragFormat)));
  // A drag from another program that names one of these lists is not ours.
  if (event->source() && event->source()->objectName() != from) return false;
  // A list whose acceptFrom is empty takes no drop. The page fills it for the loaded and the
  // registered list, and neither names itself, so rows dropped back on their own list are refused.
  return std::find(acceptFrom.begin(), acceptFrom.end(), from) != acceptFrom.end();
}

void TMibModuleListView::dragEnterEvent(QDragEnterEvent *event) {
  // Entering and moving follow the same test, so the cursor shows the same answer from the first
  // moment. The base handlers are not called, which keeps the view's own drop logic and its drop
  // indicator out of it.
  dragMoveEvent(event);
}

void TMibModuleListView::dragMoveEvent(QDragMoveEvent *event) {
  if (Accepts(event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TMibModuleListView::dropEvent(QDropEvent *event) {
  if (!Accepts(event)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The event is answered before the callback runs. Nothing is inserted into the model here: the
  // callback loads or unloads, and the new rows arrive through the refill of the lists.
  if (dropped) dropped();
}

void TMibModuleListView::mouseDoubleClickEvent(QMouseEvent *event) {
  // Qt emits doubleClicked only for a valid index, so a list without rows would never report the
  // click. The callback takes its place, and a list without one falls through to the base class.
  if (RowCount() == 0 && emptyDoubleClick) {
    emptyDoubleClick();
    return;
  }
  kx::qt::OwnerDataListView::mouseDoubleClickEvent(event);
}

void TMibModuleListView::paintEvent(QPaintEvent *event) {
  kx::qt::OwnerDataListView::paintEvent(event);
  // The stripes go on after the base class has painted the rows, with a painter opened only once
  // the base call has returned.
  if (!striped) return;
  int top = 0;
  // QRect::bottom() is the last pixel inside the rectangle, hence the + 1: a last row at y 40 with
  // height 20 has bottom 59, and the stripes start at 60. A last row scrolled out above gives a
  // negative value, which max turns into 0.
  if (RowCount() > 0) top = visualRect(ListModel()->index(RowCount() - 1, 0)).bottom() + 1;
  QPainter painter(viewport());
  const QRect empty(0, std::max(top, 0), viewport()->width(), viewport()->height() - std::max(top, 0));
  painter.fillRect(empty, QBrush(palette().color(QPalette::Midlight), Qt::BDiagPattern));
}

// Creates the widgets first, then the connections, and binds the search and the row callbacks
// last, since those use the finished lists. mibParts_ must exist before this is called, because
// the binding reads its lists and groups.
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
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // The order of these columns is fixed by the text callback in BindMibListRows, which maps
  // columns 1 to 4 to root OID, nodes, size and path. Sorting receives the same column numbers, so
  // a column added or moved here has to be followed there.
  ListViewLoadedMibModules = new TMibModuleListView(loaded, QStringLiteral("ListViewLoadedMibModules"),
                                                    {{QStringLiteral("Module identity"), Scale(120)},
                                                     {QStringLiteral("Root OID")},
                                                     {QStringLiteral("Nodes"), 100, right},
                                                     {QStringLiteral("Size"), 100, right},
                                                     {QStringLiteral("Path")}});
  loadedLayout->addWidget(ListViewLoadedMibModules);

  auto *divider = new TMibListSplitterPanel(panel);
  auto *buttons = new QHBoxLayout(divider);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  const kx::qt::ImageList images = MainImageList(QStringLiteral("BUTTONS_IMAGE_LIST_MODERN"));
  // Captures by reference, which is fine because the helper runs only while the page is built; the
  // click handler itself is moved into the connection. The returned pointer matters for the two
  // load buttons, whose hints change with the tab.
  auto button = [&](int image, const char *hint, std::function<void()> click) {
    auto *b = new QToolButton(divider);
    b->setAutoRaise(true);
    // A picture set with too few pictures leaves the button without an icon, but with its hint and
    // its action.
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
    // Cleared on each path that changes the loaded modules, since what was noted about OIDs that
    // did not resolve depends on which modules are loaded.
    UMibRes_->Clear();
    TMibModuleLists &lists = mibParts_->Lists();
    (void)lists.UnLoadModules(lists.Loaded(), true, true);
  });
  buttons->addStretch(1);

  PageControlMibs = new QTabWidget(panel);
  ListViewRegisteredMibModules =
      new TMibModuleListView(PageControlMibs, QStringLiteral("ListViewRegisteredMibModules"),
                             {{QStringLiteral("Module identity"), Scale(200)}});
  PageControlMibs->addTab(ListViewRegisteredMibModules, QStringLiteral("MIB M&odules"));
  // A group is renamed in place in its first column.
  ListViewRegisteredMibGroups =
      new TMibModuleListView(PageControlMibs, QStringLiteral("ListViewRegisteredMibGroups"),
                             {{QStringLiteral("Group"), Scale(160), Qt::AlignLeft | Qt::AlignVCenter, true},
                              {QStringLiteral("Members")}});
  // The columns keep the widths their texts give them.
  ListViewRegisteredMibGroups->header()->setStretchLastSection(false);
  PageControlMibs->addTab(ListViewRegisteredMibGroups, QStringLiteral("MIB &Groups"));
  panel->SetParts(loaded, divider, PageControlMibs);
  // Connected only after both tabs are in. Adding the first tab already emits currentChanged, and
  // MibTabChanged would then work with a group list that is not there yet.
  connect(PageControlMibs, &QTabWidget::currentChanged, this, [this] { MibTabChanged(); });

  // Drops: the loaded list takes modules and groups, the registered list
  // takes loaded modules.
  ListViewLoadedMibModules->acceptFrom = {ListViewRegisteredMibModules->objectName(),
                                          ListViewRegisteredMibGroups->objectName()};
  ListViewLoadedMibModules->dropped = [this] { LoadSelectedModules(); };
  ListViewRegisteredMibModules->acceptFrom = {ListViewLoadedMibModules->objectName()};
  ListViewRegisteredMibModules->dropped = [this] { UnloadSelectedModules(); };

  // Double-clicks load what is below and unload what is above.
  connect(ListViewRegisteredMibModules, &QAbstractItemView::doubleClicked, this, [this] {
    // The only row may be the placeholder that stands in when there are no compiled modules. It
    // names no module, so a double-click on it starts the compiler.
    if (mibParts_->Lists().RegisteredPlaceholderShown())
      ButtonRunMibCompilerClick();
    else
      LoadSelectedModules();
  });
  connect(ListViewRegisteredMibGroups, &QAbstractItemView::doubleClicked, this,
          [this] { LoadSelectedModules(); });
  // With no group to load, the double-click starts the compiler instead.
  ListViewRegisteredMibGroups->emptyDoubleClick = [this] { ButtonRunMibCompilerClick(); };
  connect(ListViewLoadedMibModules, &QAbstractItemView::doubleClicked, this,
          [this] { UnloadSelectedModules(); });
  for (TMibModuleListView *list :
       {ListViewLoadedMibModules, ListViewRegisteredMibModules, ListViewRegisteredMibGroups})
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint &p) { MibListPopup(list, p); });
  connect(ListViewLoadedMibModules->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    // Must run before the new column is stored, as it compares with the previous one. A click on
    // the sorted column reverses it and another column starts ascending: clicking 2, 2, 0 gives
    // ascending, descending, ascending.
    loadedSortAscending_ = column == loadedSortColumn_ ? !loadedSortAscending_ : true;
    loadedSortColumn_ = column;
    ListViewLoadedMibModules->header()->setSortIndicatorShown(true);
    ListViewLoadedMibModules->header()->setSortIndicator(
        column, loadedSortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    mibParts_->Lists().SortLoaded(column, loadedSortAscending_);
    // The views find their rows through the search, so it has to follow the new order of the
    // underlying list.
    mibPage_.search->UpdateMibModules(true);
  });
  connect(ListViewRegisteredMibModules->header(), &QHeaderView::sectionClicked, this, [this] {
    QHeaderView *header = ListViewRegisteredMibModules->header();
    // With a single column, a visible indicator is enough to tell that the list was sorted by a
    // click before. After a refresh hides it, the next click starts ascending again.
    registeredSortAscending_ = header->isSortIndicatorShown() ? !registeredSortAscending_ : true;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, registeredSortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    mibParts_->Lists().SortRegistered(registeredSortAscending_);
    mibPage_.search->UpdateMibModules(true);
  });
  connect(ListViewRegisteredMibGroups->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortMibGroups(column); });
  // The order counts: the row callbacks and FillMibLists use the search object that this call
  // creates.
  BindMibModulesLiveSearch();
  BindMibListRows();
  return page;
}

void TZormVT32::BindMibModulesLiveSearch() {
  // Kept as a member because the search hints and the list models are given its address; a local
  // list would leave them with a dangling pointer.
  mibPage_.treeImages = MainImageList(QStringLiteral("MIB_IMAGE_LIST_MODERN"));
  mibPage_.MibModulesLiveSearch = new TLiveSearch(this);
  TLiveSearch &search = *mibPage_.MibModulesLiveSearch;
  // Created before the edit field is attached and kept even if that fails, because the lists get
  // their row counts and indexes from it with or without a usable search box.
  mibPage_.search = std::make_unique<TMibModulesSearch>(search, mibParts_->Lists(), mibParts_->Groups());
  if (search.Initialize(mibPage_.SearchEdit, mibPage_.PanelSearchStatus)) {
    mibPage_.SearchEdit->setToolTip(QStringLiteral("Search MIB Modules and Groups"));
    search.SetBalloonHintImages(&mibPage_.treeImages);
    mibPage_.search->Initialize();
    (void)search.ReadRegIni(kMibSearchSection);
  }
  // These callbacks close the circle: the module lists report a change to the search through
  // updateViews, and the search has the views refilled through repaintLists.
  mibPage_.search->repaintLists = [this] { FillMibLists(); };
  mibParts_->Lists().updateViews = [this](bool restart) { mibPage_.search->UpdateMibModules(restart); };
  mibParts_->listsRefreshed = [this] { MibListsRefreshed(); };
}

void TZormVT32::MibListsRefreshed() {
  // OIDs no module resolved may be resolved by the modules now registered.
  UMibRes_->Clear();
  // The lists are in name order again: no column is marked as sorted.
  loadedSortColumn_ = -1;
  // With the sorted column at -1 no clicked column can match it, so the first click after a
  // refresh sorts ascending.
  loadedSortAscending_ = true;
  registeredSortAscending_ = true;
  mibPage_.groupSortColumn = -1;
  mibPage_.groupSortAscending = true;
  for (TMibModuleListView *list :
       {ListViewLoadedMibModules, ListViewRegisteredMibModules, ListViewRegisteredMibGroups}) {
    list->header()->setSortIndicatorShown(false);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->viewport()->update();
  }
  // The group columns fit their caption and every group's texts.
  std::vector<QString> names, members;
  // Measures all groups, not just those an active search shows, so the widths hold when the search
  // ends.
  for (const TMibGroup &group : mibParts_->Groups()) {
    names.push_back(QString::fromStdString(group.name));
    members.push_back(QString::fromStdString(group.MembersText()));
  }
  const QFontMetrics metrics = ListViewRegisteredMibGroups->fontMetrics();
  const std::vector<kx::qt::ListColumn> &header = ListViewRegisteredMibGroups->Model().Columns();
  // Sets the width outright, so a refresh can also narrow a column and replaces a width the user
  // chose. The loaded list differs: its columns only grow.
  ListViewRegisteredMibGroups->setColumnWidth(0, PaddedColumnWidth(metrics, header[0].title, names));
  ListViewRegisteredMibGroups->setColumnWidth(1, PaddedColumnWidth(metrics, header[1].title, members));
}

void TZormVT32::BindMibListRows() {
  // The rows come from the lists (through an active search) when the view
  // asks for them.
  TMibModuleListView *const views[] = {ListViewLoadedMibModules, ListViewRegisteredMibModules,
                                       ListViewRegisteredMibGroups};
  for (size_t i = 0; i < 3; ++i) {
    TMibModuleListView *list = views[i];
    list->Model().SetImageList(&mibPage_.treeImages);
    // The selection is remembered by name, because a row number points to another module after a
    // sort, a search or a load. A row with an empty text has no key and is not remembered.
    mibPage_.chosen[i] =
        std::make_unique<kx::qt::KeptSelection<QString>>(*list, [list](int row) -> std::optional<QString> {
          QString name = list->RowText(row);
          if (name.isEmpty()) return std::nullopt;
          return name;
        });
  }
  kx::qt::OwnerDataListModel &loaded = ListViewLoadedMibModules->Model();
  loaded.SetTextCallback([this](int row, int column) {
    TMibModuleLists &lists = mibParts_->Lists();
    // A row is a position in the view, not in the list. If a search shows only the third loaded
    // module, row 0 stands for index 2. A negative index means the row has no module, and the cell
    // stays empty.
    const int index = mibPage_.search->LoadedIndex(row);
    if (index < 0) return QString();
    const std::string &module = lists.Loaded()[static_cast<size_t>(index)];
    if (column == 0) return QString::fromStdString(module);
    const TModuleInfoTexts *info = lists.ColumnTexts(module);
    // A module without details still shows its name, which was returned above; the other cells
    // stay blank.
    if (!info) return QString();
    const std::string *texts[] = {&info->rootOid, &info->nodes, &info->size, &info->path};
    // Column 0 is already handled, so the array is shifted by one: column 1 reads texts[0] and
    // column 4 reads texts[3].
    return column <= 4 ? QString::fromStdString(*texts[column - 1]) : QString();
  });
  loaded.SetImageCallback([](int) { return int(kModuleImage); });

  kx::qt::OwnerDataListModel &registered = ListViewRegisteredMibModules->Model();
  registered.SetTextCallback([this](int row, int) {
    const TMibModuleLists &lists = mibParts_->Lists();
    // Tested before the index lookup, since the placeholder text is not an entry of the registered
    // list.
    if (lists.RegisteredPlaceholderShown())
      return row == 0 ? QString::fromUtf8(kNoCompiledModules) : QString();
    const int index = mibPage_.search->RegisteredIndex(row);
    return index < 0 ? QString() : QString::fromStdString(lists.Registered()[static_cast<size_t>(index)]);
  });
  registered.SetImageCallback([this](int) {
    return int(mibParts_->Lists().RegisteredPlaceholderShown() ? kNoModulesImage : kModuleImage);
  });

  kx::qt::OwnerDataListModel &groups = ListViewRegisteredMibGroups->Model();
  groups.SetTextCallback([this](int row, int column) {
    const int index = mibPage_.search->GroupIndex(row);
    if (index < 0) return QString();
    const TMibGroup &group = mibParts_->Groups()[static_cast<size_t>(index)];
    return QString::fromStdString(column == 0 ? group.name : group.MembersText());
  });
  groups.SetImageCallback([](int) { return int(kGroupImage); });
  // The rows are built again once the edit has ended: the model keeps no text.
  groups.SetEditCallback([this](int row, int column, const QString &text) {
    if (column == 0) ListViewRegisteredMibGroupsEdited(row, text.toStdString());
    return false;
  });
  FillMibLists();
}

void TZormVT32::FillMibLists() {
  // The search may ask for a repaint while the page is still being put together; until the lists
  // and the search exist there is nothing to fill.
  if (!ListViewLoadedMibModules || !mibPage_.search) return;
  const TMibModulesSearch &search = *mibPage_.search;
  const bool placeholder = mibParts_->Lists().RegisteredPlaceholderShown();
  ListViewLoadedMibModules->Model().SetRowCount(search.LoadedRows());
  // The placeholder takes one row at most, and none if the search reports no rows.
  ListViewRegisteredMibModules->Model().SetRowCount(placeholder ? std::min(search.RegisteredRows(), 1)
                                                                : search.RegisteredRows());
  ListViewRegisteredMibGroups->Model().SetRowCount(search.GroupRows());
  // The position in this array is also the number passed to Striped and the index into chosen, so
  // the order loaded, registered, groups must match the one in BindMibListRows.
  TMibModuleListView *lists[] = {ListViewLoadedMibModules, ListViewRegisteredMibModules,
                                 ListViewRegisteredMibGroups};
  const bool searching = mibPage_.MibModulesLiveSearch && mibPage_.MibModulesLiveSearch->IsSearchActive();
  for (int i = 0; i < 3; ++i) {
    lists[i]->striped = search.Striped(i);
    lists[i]->viewport()->update();
    // With every row shown, names that no row shows are gone from the list
    // and forgotten: a module unloaded and loaded again later does not come
    // back selected. A search only hides them.
    kx::qt::KeptSelection<QString> *chosen = mibPage_.chosen[static_cast<size_t>(i)].get();
    if (chosen) (void)chosen->Restore(!searching);
  }
  // Runs after the row counts are set, because it reads the texts of the new rows.
  WidenColumnsToTheirTexts(*ListViewLoadedMibModules, Scale(400));
}

void TZormVT32::SortMibGroups(int column) {
  mibPage_.groupSortAscending = column == mibPage_.groupSortColumn ? !mibPage_.groupSortAscending : true;
  mibPage_.groupSortColumn = column;
  ListViewRegisteredMibGroups->header()->setSortIndicatorShown(true);
  ListViewRegisteredMibGroups->header()->setSortIndicator(
      column, mibPage_.groupSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  // Sorts the group vector itself, so each index into it changes meaning, and the search must be
  // updated before a row is turned into a group again.
  const bool ascending = mibPage_.groupSortAscending;
  auto key = [column](const TMibGroup &g) {
    return QString::fromStdString(column == 0 ? g.name : g.MembersText());
  };
  std::stable_sort(mibParts_->Groups().begin(), mibParts_->Groups().end(),
                   [&](const TMibGroup &a, const TMibGroup &b) {
                     const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
                     // Both directions use a strict comparison, as std::stable_sort requires;
                     // negating the ascending result would claim that equal keys precede each
                     // other. Groups with equal keys keep their previous order either way. Case is
                     // ignored, so "beta" comes after "Alpha".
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
  TMibModuleListView *list = groups ? ListViewRegisteredMibGroups : ListViewRegisteredMibModules;
  list->setFocus();
  // Selects the first row if none is selected, so the load button has something to act on. An
  // existing selection is left as it is.
  if (list->SelectedRows().empty() && list->RowCount() > 0) list->SelectRow(0);
  if (groups) {
    // The preference is read each time the group tab is opened, so a changed setting shows at the
    // next switch.
    list->setAlternatingRowColors(preferences_.bUseAlternateLineColorInLists());
    list->viewport()->update();
  }
}

void TZormVT32::LoadSelectedModules() {
  UMibRes_->Clear();
  // The visible tab decides what is loaded. This also suits drops on the loaded list, since a drag
  // can only start from the tab in view.
  if (PageControlMibs->currentWidget() == ListViewRegisteredMibGroups) {
    std::vector<int> groups;
    for (int row : ListViewRegisteredMibGroups->SelectedRows())
      if (const int index = mibPage_.search->GroupIndex(row); index >= 0) groups.push_back(index);
    if (!groups.empty()) mibParts_->LoadGroups(groups);
    return;
  }
  // The placeholder row can be selected like any other, but its text must not be passed on as a
  // module name.
  if (mibParts_->Lists().RegisteredPlaceholderShown()) return;
  const std::vector<std::string> names = SelectedTexts(ListViewRegisteredMibModules);
  TMibModuleLists &lists = mibParts_->Lists();
  // A single name goes through the call for one module. Several names, and also an empty
  // selection, go through the list call, so the lists are updated for the set as a whole.
  if (names.size() == 1)
    (void)lists.LoadModule(names.front(), true);
  else
    (void)lists.LoadModules(names, true, true, true, false);
}

void TZormVT32::LoadAllModules() {
  UMibRes_->Clear();
  if (PageControlMibs->currentWidget() == ListViewRegisteredMibGroups) {
    std::vector<int> groups;
    // Goes over the rows shown, so under an active search only the matching groups are loaded. The
    // branch for modules below takes the whole registered list instead.
    for (int row = 0; row < ListViewRegisteredMibGroups->RowCount(); ++row)
      if (const int index = mibPage_.search->GroupIndex(row); index >= 0) groups.push_back(index);
    if (!groups.empty()) mibParts_->LoadGroups(groups);
    return;
  }
  TMibModuleLists &lists = mibParts_->Lists();
  // A vector of its own, so the names being loaded stay put while the load changes the lists.
  const std::vector<std::string> all = lists.Registered();
  (void)lists.LoadModules(all, true, true, false, false);
}

std::vector<std::string> TZormVT32::LoadedMibModules() const {
  // Before the MIB parts exist the answer is an empty list, so callers need no check of their own.
  return mibParts_ ? mibParts_->Lists().Loaded() : std::vector<std::string>();
}

void TZormVT32::UnLoadModules(const std::vector<std::string> &modules) {
  if (!mibParts_ || modules.empty()) return;
  UMibRes_->Clear();
  // The tree is built again once the profile's own modules are loaded.
  (void)mibParts_->Lists().UnLoadModules(modules, false, false);
}

void TZormVT32::LoadModules(const std::vector<std::string> &modules) {
  // Unlike UnLoadModules, an empty list is passed on: the unload before it leaves the tree as it
  // was, and rebuilding it is left to this call.
  if (!mibParts_) return;
  UMibRes_->Clear();
  (void)mibParts_->Lists().LoadModules(modules, true, true, true, false);
}

void TZormVT32::UnloadSelectedModules() {
  UMibRes_->Clear();
  // The names are copied out of the view first, since unloading removes the very rows they come
  // from.
  const std::vector<std::string> names = SelectedTexts(ListViewLoadedMibModules);
  TMibModuleLists &lists = mibParts_->Lists();
  if (names.size() == 1)
    (void)lists.UnLoadModule(names.front(), true);
  else
    (void)lists.UnLoadModules(names, true, false);
}
