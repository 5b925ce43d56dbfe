// The registered-module rows: reading the registrations and sorting.
#include "atlasmodules/RegisteredModules.h"

#include <QIcon>
#include <algorithm>
#include <numeric>

#include "kxui/CommandMenu.h"
#include "platform/oid_order.h"
#include "roster/roster.h"

namespace atlas {

namespace {

// The process-wide sort state of every module list.
int g_sortColumn = 0;
// The value is 1 for ascending and -1 for descending, and SortByColumn multiplies the result of a
// comparison by it.
int g_sortDirection = 1;

// Names, paths and OIDs up to this length are read.
constexpr int kItemChars = 1024;

// Reads one item of one registration. When the library refuses, text and flags keep what they
// held, so callers that ignore the result are left with an empty string in a new record.
bool EnumItem(int index, int item, std::string *text, int32_t *flags) {
  // The buffer is one character longer than the length given to the library and starts out zeroed,
  // so a text of the full 1024 characters still ends in a terminator.
  std::vector<char> buffer(kItemChars + 1, '\0');
  int32_t itemFlags = 0;
  if (!PrismEnumMibModule(index, item, buffer.data(), kItemChars, &itemFlags)) return false;
  if (flags) *flags = itemFlags;
  *text = buffer.data();
  return true;
}

// Texts compared ignoring letter case, character by character.
int CompareNoCase(const std::string &a, const std::string &b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
}

// Returns a negative, zero or positive number. An unknown column makes all rows equal, and the
// stable sorts then leave their order as it was.
int CompareRows(const CMibModule &a, const CMibModule &b, int column) {
  switch (column) {
    case 0:
      return CompareNoCase(a.name, b.name);
    case 1:
      // Arc by arc: 1.3.6.1.2 comes before 1.3.6.1.10.
      return kx::CompareOidTexts(a.rootOid, b.rootOid);
    default:
      return 0;
  }
}

}  // namespace

CRegisteredModules::CRegisteredModules(QObject *parent) : QAbstractTableModel(parent) {}

int CRegisteredModules::SortColumn() {
  return g_sortColumn;
}
int CRegisteredModules::SortDirection() {
  return g_sortDirection;
}

// Rebuilds the rows between the two reset calls, so attached views drop their old indexes. The
// shared sort state is neither read nor changed here.
bool CRegisteredModules::FillList() {
  beginResetModel();
  rows_.clear();
  registered_ = compiled_ = 0;
  const int count = PrismGetNumberOfModules();
  for (int i = 0; i < count; ++i) {
    CMibModule record;
    int32_t flags = 0;
    // Aliases and entries without a readable name get no row and are not counted. A row number can
    // therefore differ from the library's index even before the sort.
    if (!EnumItem(i, ROSTER_ITEM_NAME, &record.name, &flags) || flags == ROSTER_ITEM_ALIAS) continue;
    ++registered_;
    (void)EnumItem(i, ROSTER_ITEM_SOURCE_PATH, &record.sourcePath, nullptr);
    // Compiled() is asked only after the database path was read, and a module whose path cannot be
    // read is left out of the count though it keeps its row.
    if (EnumItem(i, ROSTER_ITEM_DATABASE_PATH, &record.databasePath, nullptr) && record.Compiled()) ++compiled_;
    (void)EnumItem(i, ROSTER_ITEM_ROOT_OID, &record.rootOid, nullptr);
    rows_.push_back(std::move(record));
  }
  // The list's own order: by name, ascending.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const CMibModule &a, const CMibModule &b) { return CompareRows(a, b, 0) < 0; });
  endResetModel();
  return true;
}

bool CRegisteredModules::Refresh() {
  // A failed re-read leaves whatever the library then reports.
  (void)PrismMibReInit();
  return FillList();
}

void CRegisteredModules::SortByColumn(int column) {
  // A column that is already current flips the direction, and a new one starts ascending. From the
  // initial state, column 0 gives descending, and column 1 after that gives ascending. A negative
  // column sorts again by the present state.
  if (column >= 0) {
    g_sortDirection = column == g_sortColumn ? -g_sortDirection : 1;
    g_sortColumn = column;
  }
  const int by = g_sortColumn, direction = g_sortDirection;
  // Qt requires this signal before the rows move, so that views can store their positions as
  // persistent indexes, which are remapped below.
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Row numbers are sorted instead of the records, because the old positions are needed for the
  // remapping. Multiplying by the direction leaves ties at 0, so equal rows keep their relative
  // order in both directions.
  std::stable_sort(order.begin(), order.end(), [this, by, direction](size_t a, size_t b) {
    return CompareRows(rows_[a], rows_[b], by) * direction < 0;
  });
  // newRow is the inverse of order. If order is {2, 0, 1}, old row 2 moves to 0, old row 0 to 1
  // and old row 1 to 2, so newRow is {1, 2, 0}.
  std::vector<int> newRow(rows_.size());
  std::vector<CMibModule> sorted;
  sorted.reserve(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) {
    newRow[order[i]] = static_cast<int>(i);
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  // The selection and the current row move with their modules: the
  // commands that follow work on the modules chosen.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &index : before)
    after << this->index(newRow[static_cast<size_t>(index.row())], index.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The pointer refers into rows_, so it must not be kept across FillList or SortByColumn, which
// replace the contents.
const CMibModule *CRegisteredModules::Record(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

const CMibModule *CRegisteredModules::FindModuleRecord(const std::string &name) const {
  return Record(RowOf(name));
}

// The match is exact in letter case, unlike the sort by name. With no match the result is -1,
// which Record turns into null.
int CRegisteredModules::RowOf(const std::string &name) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].name == name) return static_cast<int>(i);
  return -1;
}

// A valid parent is a cell of the table, and cells have no children, so the count is 0 there as Qt
// expects of a flat model.
int CRegisteredModules::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CRegisteredModules::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant CRegisteredModules::data(const QModelIndex &index, int role) const {
  const CMibModule *record = Record(index.row());
  if (!record) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (index.column() == 0) return QString::fromStdString(record->name);
      // Only a compiled module shows its root OID.
      return record->Compiled() ? QString::fromStdString(record->rootOid) : QString::fromLatin1(kUnknownRootOid);
    case kImageRole:
      return record->Compiled() ? kImageCompiled : kImageNotCompiled;
    case kOverlayRole:
      return record->HasSource() ? 0 : kOverlayNoSource;
    case Qt::DecorationRole: {
      if (index.column() != 0) return {};
      // The icons are made at the first request and then shared by all models. The first index is
      // 1 for a compiled module, the second is 1 for one without source.
      static const QIcon icons[2][2] = {{kx::ui::ModuleListIcon(false, false), kx::ui::ModuleListIcon(false, true)},
                                        {kx::ui::ModuleListIcon(true, false), kx::ui::ModuleListIcon(true, true)}};
      return icons[record->Compiled() ? 1 : 0][record->HasSource() ? 0 : 1];
    }
    default:
      return {};
  }
}

QVariant CRegisteredModules::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral("Module") : QStringLiteral("Root OID");
}

Qt::ItemFlags CRegisteredModules::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Rows that are not compiled cannot begin a drag, which agrees with the check in
  // CModuleList::startDrag.
  if (const CMibModule *record = Record(index.row()); record && record->Compiled()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

}  // namespace atlas
