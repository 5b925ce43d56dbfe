// The query results page.
#include "atlasqueryui/MibQueryResultsView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QPainter>
#include <numeric>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ShellServices.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/IconSet.h"
#include "kxqt/MessageBox.h"
#include "kxqt/QtText.h"

namespace atlas {

// Painted by paintEvent in place of the list while nothingFound_ is set.
const char CMibQueryResultsView::kNoResults[] = "Search is complete. There are no results to display.";

namespace {

// One sort state for every results page of the program.
int gSortColumn = 0;
// Either 1 for ascending or -1 for descending. Sort multiplies the comparison result by it, so no
// other value may be stored here.
int gSortDirection = 1;

using kx::qt::Q;

}  // namespace

// Fills the list so that an image's position equals the icon number a QueryRow carries. The set is
// built on the first call, and later calls assign from that same set.
void LoadQueryNodeImages(kx::qt::ImageList &list) {
  // The project's icons by the query's image indexes; the rest are blank.
  static const std::map<int, const char *> kIcons = {
      {0, "leaf"},  {2, "table"},        {4, "leaf-open"},    {6, "table-row"}, {20, "column"},
      {26, "bell"}, {29, "bell-open"},   {30, "tag"},         {31, "group"},    {32, "bell-group"},
      {34, "type"}, {35, "check-sheet"}, {36, "agent-sheet"}, {37, "module"},   {48, "equals"},
  };
  // Drawn once for every results page of the program.
  static const kx::qt::ImageList drawn = [] {
    kx::qt::ImageList images(16, 16);
    // All 49 positions, 0 to 48, get an image, blank where kIcons has no entry. Skipping the gaps
    // would shift what follows: index 2 would land at position 1, and rows would show the wrong
    // picture.
    for (int index = 0; index < 49; ++index) {
      auto found = kIcons.find(index);
      QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      if (found != kIcons.end())
        image = kx::qt::ProjectIcon(QString::fromLatin1(found->second)).pixmap(16, 16).toImage();
      (void)images.Add(image);
    }
    return images;
  }();
  list = drawn;
}

CMibQueryResultsView::CMibQueryResultsView(QWidget *parent)
    : OwnerDataListView(parent), model_(new kx::qt::OwnerDataListModel(this)) {
  setObjectName(QStringLiteral("CMibQueryResultsView"));
  model_->SetColumns(
      {{QStringLiteral("Item"), 150}, {QStringLiteral("OID"), 150}, {QStringLiteral("Module"), 150}});
  // The model holds no cell text and asks for it by row number. Whoever changes rows_ must
  // therefore also give the model the new row count, as SetResults and DeleteResults do.
  model_->SetTextCallback([this](int row, int column) { return CellText(row, column); });
  // The node pictures are drawn with the first results (the pages stay empty
  // until a query runs, and the main frame makes two at its start).
  model_->SetImageList(&images_);
  model_->SetImageCallback(
      [this](int row) { return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].icon : -1; });
  SetListModel(model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColumnClickHandler([this](int column) { Sort(column); });
  // A new page starts with the sort order last chosen on another page, so its header must show
  // that order before there are rows.
  SetSortIndicator(gSortColumn, gSortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  // One shot for each start. ViewInGroup starts the timer after opening a new group, and starting
  // it while it runs begins the wait again.
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(kRefreshDelayMs);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { RefreshNodeProperties(); });
  // A replaceable hook: SaveCsv calls whatever is stored here and takes an empty string to mean
  // that the user cancelled.
  chooseCsvFile = [this](const QString &initialFolder) {
    kx::qt::FileDialogRequest request;
    request.save = true;
    request.initialDir = initialFolder;
    request.filter = QStringLiteral("CSV Files (*.CSV)|*.csv|All Files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("csv");
    request.flags = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_HIDEREADONLY;
    const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
    return result.ok && !result.files.isEmpty() ? result.files.first() : QString();
  };
  showError = [this](const QString &text) {
    (void)kx::qt::MessageBox(this, text, QStringLiteral("Atlas"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  };
}

CMibQueryResultsView::~CMibQueryResultsView() = default;

// Rows outside rows_ give empty text. Column 0 is the name, column 1 the OID, and any other column
// the module.
QString CMibQueryResultsView::CellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const QueryRow &r = rows_[row];
  return Q(column == 0 ? r.name : column == 1 ? r.oid : r.module);
}

// Empties the page without the "no results" text, since nothingFound_ is cleared too. The groups
// remembered in groups_ are kept, so later results can reuse them.
void CMibQueryResultsView::DeleteResults() {
  rows_.clear();
  count_ = 0;
  nothingFound_ = false;
  model_->SetRowCount(0);
  viewport()->update();
}

// Takes over the rows of a finished or cancelled run. The order matters: the old selection goes
// first, then the rows and the model's count change together, and only then can Sort work on
// matching row numbers.
void CMibQueryResultsView::SetResults(std::vector<QueryRow> rows, bool complete) {
  if (images_.Count() == 0) LoadQueryNodeImages(images_);
  // New rows: nothing of the last run stays selected.
  clearSelection();
  setCurrentIndex(QModelIndex());
  rows_ = std::move(rows);
  count_ = static_cast<int>(rows_.size());
  // A cancelled search is no complete one: the page stays empty rather
  // than saying the search found nothing.
  nothingFound_ = complete && rows_.empty();
  model_->SetRowCount(count_);
  // A negative column applies the shared sort state as it is, without turning the direction round.
  Sort(-1);
  ShowFoundCount();
  viewport()->repaint();
}

int CMibQueryResultsView::SortColumn() {
  return gSortColumn;
}

int CMibQueryResultsView::SortDirection() {
  return gSortDirection;
}

void CMibQueryResultsView::ResetSortState() {
  gSortColumn = 0;
  gSortDirection = 1;
}

// A click on the current sort column reverses the direction; a click on another column sorts by it
// ascending. With column 0 ascending, a click on 1 gives column 1 ascending, and a second click
// gives it descending.
void CMibQueryResultsView::Sort(int column) {
  if (column >= 0) {
    if (column == gSortColumn) {
      gSortDirection = -gSortDirection;
    } else {
      gSortColumn = column;
      gSortDirection = 1;
    }
  }
  // The selected rows and the current row stay with their definitions, so
  // that the commands after a sort act on the rows the user chose.
  std::vector<size_t> order(rows_.size());
  // Row numbers are sorted rather than the rows, because the old-to-new mapping is needed
  // afterwards to move the selection. The stable sort leaves rows that compare equal in their
  // previous order.
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return CompareRows(rows_[a], rows_[b], gSortColumn) * gSortDirection < 0;
  });
  std::vector<int> newRow(rows_.size());
  std::vector<QueryRow> sorted;
  sorted.reserve(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) {
    // order maps new to old and newRow is its inverse. With order {2, 0, 1}, old row 2 becomes row
    // 0, so newRow[2] is 0, newRow[0] is 1 and newRow[1] is 2.
    newRow[order[i]] = static_cast<int>(i);
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  // The selection still carries row numbers from before the sort, which is what newRow expects as
  // its index. It must be read here, before clearSelection discards it.
  const std::vector<int> selected = SelectedRows();
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  clearSelection();
  model_->RefreshRows(0, static_cast<int>(rows_.size()) - 1);
  const int count = static_cast<int>(rows_.size());
  // NoUpdate moves the current row without selecting it, so a current row that was not selected
  // stays that way.
  if (current >= 0 && current < count)
    selectionModel()->setCurrentIndex(model_->index(newRow[static_cast<size_t>(current)], 0),
                                      QItemSelectionModel::NoUpdate);
  QItemSelection selection;
  for (int row : selected)
    if (row >= 0 && row < count) {
      // One cell per row is enough, as the Rows flag below widens the selection to the full row.
      const QModelIndex at = model_->index(newRow[static_cast<size_t>(row)], 0);
      selection.select(at, at);
    }
  if (!selection.isEmpty())
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  SetSortIndicator(gSortColumn, gSortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CMibQueryResultsView::ShowFoundCount() {
  if (ShellServices *shell = Shell())
    (void)shell->SetStatusIndicators({QStringLiteral("Found: %1").arg(count_).toStdString()});
}

// Shares the viewport width equally: 600 pixels over three columns gives 200 each. While there is
// no width yet, columnsUnsized_ stays set and the next showEvent tries again.
void CMibQueryResultsView::SizeColumns() {
  const int width = viewport()->width();
  const int columns = model_->columnCount();
  if (width <= 0 || columns <= 0) return;
  for (int column = 0; column < columns; ++column) header()->resizeSection(column, width / columns);
  columnsUnsized_ = false;
}

// Decides both what the context menu greys out and what RunCommand accepts. Ids from
// ID_GROUP_FIRST up to kMaxGroupItems places on stand for open groups and need a selection;
// unknown ids are disabled.
bool CMibQueryResultsView::IsCommandEnabled(int id) const {
  const bool selected = !SelectedRows().empty();
  switch (id) {
    case ID_NEW_GROUP:
      return selected;
    case ID_VIEW_IN_GROUP:
      return SelectedRows().size() == 1;
    case ID_CSV_ALL:
    case ID_SELECT_ALL:
      return !rows_.empty();
    case ID_CSV_SELECTED:
      return selected;
    default:
      return id >= ID_GROUP_FIRST && id < ID_GROUP_FIRST + kMaxGroupItems && selected;
  }
}

bool CMibQueryResultsView::RunCommand(int id) {
  // Checked again here because the selection or the rows may differ from when the menu was built.
  if (!IsCommandEnabled(id)) return false;
  switch (id) {
    case ID_NEW_GROUP:
      AddToGroup(0);
      break;
    case ID_VIEW_IN_GROUP:
      ViewInGroup(-1);
      break;
    case ID_CSV_ALL:
      SaveCsv(false);
      break;
    case ID_CSV_SELECTED:
      SaveCsv(true);
      break;
    case ID_SELECT_ALL:
      selectAll();
      break;
    default: {
      // The k-th open group, counted again now.
      const MibQueryHost &host = QueryHost();
      const std::vector<QueryGroupInfo> groups =
          host.openGroups ? host.openGroups() : std::vector<QueryGroupInfo>{};
      const size_t k = static_cast<size_t>(id - ID_GROUP_FIRST);
      // The list of groups may have shrunk since the menu was made. With two groups left, k of 2
      // names none of them, and the command reports false.
      if (k >= groups.size()) return false;
      AddToGroup(groups[k].id);
      break;
    }
  }
  return true;
}

// Builds the menu for the present selection and open groups, so it has to be made anew for each
// showing. The caller owns it; each action leads back to RunCommand with its id.
std::unique_ptr<QMenu> CMibQueryResultsView::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("QueryResultsMenu"));
  auto add = [this](QMenu *to, int id, const QString &text) {
    QAction *action = to->addAction(text);
    action->setData(id);
    action->setEnabled(IsCommandEnabled(id));
    connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
    return action;
  };
  QMenu *groups = menu->addMenu(QStringLiteral("Add to MIB &Group"));
  add(groups, ID_NEW_GROUP, QStringLiteral("&New MIB Group"));
  const MibQueryHost &host = QueryHost();
  const std::vector<QueryGroupInfo> open =
      host.openGroups ? host.openGroups() : std::vector<QueryGroupInfo>{};
  if (!open.empty()) groups->addSeparator();
  // Item k gets the id ID_GROUP_FIRST + k, which RunCommand turns back into an index. The limit
  // keeps these ids inside the range that IsCommandEnabled accepts.
  for (size_t k = 0; k < open.size() && k < static_cast<size_t>(kMaxGroupItems); ++k) {
    QString title = Q(open[k].title);
    // Qt reads a single & in a menu text as a shortcut mark, so "R&D" is passed as "R&&D" to show
    // as written.
    add(groups, ID_GROUP_FIRST + static_cast<int>(k), title.replace(QLatin1Char('&'), QStringLiteral("&&")));
  }
  add(menu.get(), ID_VIEW_IN_GROUP, QStringLiteral("&View in MIB Group"));
  QMenu *csv = menu->addMenu(QStringLiteral("&Save to CSV"));
  add(csv, ID_CSV_ALL, QStringLiteral("&All"));
  add(csv, ID_CSV_SELECTED, QStringLiteral("S&elected"));
  menu->addSeparator();
  add(menu.get(), ID_SELECT_ALL, QStringLiteral("Select &All"));
  return menu;
}

// Group 0 asks for a new, empty group first, and nothing is added if the host opens none. The
// group is refreshed once after the loop rather than after each module.
void CMibQueryResultsView::AddToGroup(QueryGroupId group) {
  const MibQueryHost &host = QueryHost();
  if (!group) {
    group = host.openModuleInNewGroup ? host.openModuleInNewGroup(std::string(), false) : 0;
    if (!group) return;
  }
  for (int row : SelectedRows()) {
    const QueryRow &r = rows_[static_cast<size_t>(row)];
    if (r.module.empty()) break;
    if (host.addModuleToGroup) (void)host.addModuleToGroup(group, r.module, r.isFile);
  }
  if (host.refreshGroup) host.refreshGroup(group);
}

// Shows a row's definition in a group, reusing the one opened earlier for the same module where
// possible. A negative row means the first selected one; with no selection nothing happens.
void CMibQueryResultsView::ViewInGroup(int row) {
  if (row < 0) {
    const std::vector<int> selected = SelectedRows();
    if (selected.empty()) return;
    row = selected.front();
  }
  if (row >= static_cast<int>(rows_.size())) return;
  // A copy, not a reference, so r stays valid even if rows_ is replaced while the host calls below
  // run.
  const QueryRow r = rows_[static_cast<size_t>(row)];
  if (r.module.empty()) return;
  const MibQueryHost &host = QueryHost();
  QueryGroupId group = 0;
  auto found = groups_.find(r.module);
  if (found != groups_.end()) {
    // A group closed since, or one whose module was taken out, is forgotten.
    if (host.isGroupOpen && host.isGroupOpen(found->second) && host.groupShowsModule &&
        host.groupShowsModule(found->second, r.module))
      group = found->second;
    else
      groups_.erase(found);
  }
  const bool isNew = group == 0;
  if (isNew) {
    group = host.openModuleInNewGroup ? host.openModuleInNewGroup(r.module, r.isFile) : 0;
    if (!group) return;
    groups_[r.module] = group;
  }
  // The OID is preferred for the lookup; the name serves only when a row has no OID, and byName
  // tells the host which of the two it is given.
  const bool byName = r.oid.empty();
  if (r.oid.empty() && r.name.empty()) return;
  if (host.showInGroupTree) (void)host.showInGroupTree(group, byName ? r.name : r.oid, byName);
  if (isNew) {
    // Only a newly opened group gets the delayed refresh, which RefreshNodeProperties carries out
    // when the timer fires.
    pendingGroup_ = group;
    refreshTimer_.start();
  }
}

// The pending group is cleared before the host is called, so it is handled once. It is also
// checked for being open, as the user can close it during the delay.
void CMibQueryResultsView::RefreshNodeProperties() {
  const QueryGroupId group = pendingGroup_;
  pendingGroup_ = 0;
  const MibQueryHost &host = QueryHost();
  if (group && host.isGroupOpen && host.isGroupOpen(group) && host.refreshNodeProperties)
    host.refreshNodeProperties(group);
}

// Exports the rows in their current sorted order when all are wanted. With nothing to write it
// returns before any dialog appears.
void CMibQueryResultsView::SaveCsv(bool selectedOnly) {
  std::vector<QueryRow> chosen;
  if (selectedOnly) {
    for (int row : SelectedRows()) chosen.push_back(rows_[static_cast<size_t>(row)]);
  } else {
    chosen = rows_;
  }
  if (chosen.empty()) return;
  auto *app = kx::docview::Application::Instance();
  QString folder = app ? ReadSetting(app->GetProfile(), settings::kQueryCsvPath) : QString();
  // Nothing stored yet: the user's documents, not the program's folder.
  if (folder.isEmpty()) folder = QString::fromStdString(atlas::UserStartFolder());
  const QString path = chooseCsvFile ? chooseCsvFile(folder) : QString();
  if (path.isEmpty()) return;
  // The folder is stored before the file is written, so the next export starts there even if this
  // write fails.
  if (app) (void)WriteSetting(app->GetProfile(), settings::kQueryCsvPath, QFileInfo(path).absolutePath());
  std::string message;
  if (!atlas::SaveCsv(path.toStdString(), BuildCsv(chosen), message) && showError) showError(Q(message));
}

// While nothingFound_ is set the base class paints nothing; the message is drawn on a plain
// background instead, wrapped and kept 4 pixels from the edges.
void CMibQueryResultsView::paintEvent(QPaintEvent *event) {
  if (!nothingFound_) {
    OwnerDataListView::paintEvent(event);
    return;
  }
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  painter.fillRect(area, palette().color(QPalette::Base));
  painter.setPen(QColor(255, 0, 0));
  painter.setFont(font());
  painter.drawText(area.adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromLatin1(kNoResults));
}

void CMibQueryResultsView::contextMenuEvent(QContextMenuEvent *event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  // A menu opened from the keyboard has no meaningful mouse position, so it appears at the top
  // left corner of the list.
  const QPoint where = event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(0, 0))
                                                                      : event->globalPos();
  menu->exec(where);
}

void CMibQueryResultsView::mouseDoubleClickEvent(QMouseEvent *event) {
  // The base class handles the event first, so that ViewInGroup reads the selection afterwards. A
  // double click with no row selected does nothing more.
  OwnerDataListView::mouseDoubleClickEvent(event);
  ViewInGroup(-1);
}

void CMibQueryResultsView::showEvent(QShowEvent *event) {
  OwnerDataListView::showEvent(event);
  if (columnsUnsized_) SizeColumns();
  // The found count goes to the shell's status indicators, so each page puts its own number back
  // when it is shown again.
  ShowFoundCount();
}

}  // namespace atlas
