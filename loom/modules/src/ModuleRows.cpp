// The registered-module rows: reading the registrations and sorting.
#include "loommodules/ModuleRows.h"

#include <strings.h>

#include <algorithm>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "roster/roster.h"

namespace loom {

namespace {

// The process-wide sort state of every module list.
int g_sortColumn = 0;
// Either 1 for ascending or -1 for descending; the sort multiplies the comparison result by it.
int g_sortDirection = 1;

// One text item of the registration at INDEX; false when it has none.
bool EnumItem(int index, int item, std::string *text, int32_t *flags) {
  char buffer[256] = {};
  int32_t itemFlags = 0;
  if (!PrismEnumMibModule(index, item, buffer, sizeof buffer - 1, &itemFlags)) return false;
  if (flags) *flags = itemFlags;
  *text = buffer;
  return true;
}

}  // namespace

CModuleRows::CModuleRows(QObject *parent) : QAbstractTableModel(parent) {}
CModuleRows::~CModuleRows() = default;

int CModuleRows::SortColumn() {
  return g_sortColumn;
}
int CModuleRows::SortDirection() {
  return g_sortDirection;
}

// Rebuilds records and rows from the library inside a model reset. The rows hold plain pointers
// into records_, so both are cleared together, and a record pointer kept from before the call is
// dead. When the library cannot be read the reset still completes, the model is left empty and the
// result is false.
bool CModuleRows::ReloadModules() {
  beginResetModel();
  rows_.clear();
  records_.Clear();
  // The first reload finds the library without its list when nothing else
  // made it yet.
  bool read = PrismMibReInit() != 0;
  if (!read && !loaded_) read = PrismMibInit() != 0 || PrismMibReInit() != 0;
  // Set even when the read failed, so PrismMibInit is tried only in the first reload.
  loaded_ = true;
  if (read) {
    const int count = PrismGetNumberOfModules();
    // The list holds no aliases, so a name's record is found by its exact
    // name: a second registration of a name merges into the first as the
    // list's Add would, without a walk over the list for every name.
    std::unordered_map<std::string, CMibModule *> byName;
    byName.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      std::string name, text;
      int32_t flags = 0;
      // Entries without a name and aliases get no row, so the row count can be smaller than the
      // library's count, and a library index is not a row number.
      if (!EnumItem(i, ROSTER_ITEM_NAME, &name, &flags) || flags == ROSTER_ITEM_ALIAS || name.empty())
        continue;
      auto record = std::make_unique<CMibModule>(name);
      if (EnumItem(i, ROSTER_ITEM_SOURCE_PATH, &text, nullptr)) record->SetSourcePath(text);
      if (EnumItem(i, ROSTER_ITEM_DATABASE_PATH, &text, nullptr)) record->SetDatabasePath(text);
      if (EnumItem(i, ROSTER_ITEM_ROOT_OID, &text, nullptr)) record->SetRootOid(text);
      if (const auto found = byName.find(name); found != byName.end()) {
        record->CopyTo(*found->second);
        continue;
      }
      // The pointer is noted before the record is moved into the list; after the move, record is
      // empty.
      byName.emplace(name, record.get());
      records_.Insert(records_.Count(), std::move(record));
    }
    rows_.reserve(records_.Count());
    // A second pass, so that the flags and sort keys are taken from records into which later
    // duplicates have already been merged. The OID text is parsed once here and not again at each
    // comparison.
    for (size_t i = 0; i < records_.Count(); ++i) {
      CMibModule *record = records_.GetAt(i);
      record->compiled = !record->DatabasePath().empty();
      record->hasSource = !record->SourcePath().empty();
      rows_.push_back(Row{record, RootOidKey(record->RootOid())});
    }
  }
  endResetModel();
  return read;
}

// A column of -1 repeats the current order; the current column flips direction; another column
// starts ascending. From column 0 ascending, SortByColumn(0) gives descending and SortByColumn(1)
// then gives column 1 ascending.
void CModuleRows::SortByColumn(int column) {
  if (column >= 0) {
    g_sortDirection = column == g_sortColumn ? -g_sortDirection : 1;
    g_sortColumn = column;
  }
  const int sortColumn = g_sortColumn, direction = g_sortDirection;
  auto compare = [sortColumn](const Row &a, const Row &b) {
    if (sortColumn == 0) return kx::AsciiCaseCompare(a.record->Name().c_str(), b.record->Name().c_str());
    if (sortColumn == 1) return a.key.Compare(b.key);
    return 0;
  };
  Q_EMIT layoutAboutToBeChanged();
  // The selection and the current row stay on their modules (Delete and
  // Properties act on the selected one).
  const QModelIndexList before = persistentIndexList();
  std::vector<CMibModule *> held;
  held.reserve(static_cast<size_t>(before.size()));
  // The indexes are turned into records while their row numbers still match; after the sort the
  // numbers point at other modules.
  for (const QModelIndex &index : before) held.push_back(Record(index.row()));
  // Rows that compare equal keep their previous relative order in both directions, because a zero
  // times -1 is still zero. Sorting by name and then by root OID thus leaves equal OIDs in name
  // order.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](const Row &a, const Row &b) { return compare(a, b) * direction < 0; });
  std::unordered_map<const CMibModule *, int> rowOf;
  for (size_t i = 0; i < rows_.size(); ++i) rowOf.emplace(rows_[i].record, static_cast<int>(i));
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const auto found = rowOf.find(held[static_cast<size_t>(i)]);
    // Each index moves to its record's new row and keeps its column. The two lists must match
    // entry by entry for the call below.
    after.push_back(found == rowOf.end() ? QModelIndex() : index(found->second, before[i].column()));
  }
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged();
}

// Any row outside the list gives null, including the -1 of an invalid index; data() relies on
// this. The model owns the record, and the pointer lasts until the next reload.
CMibModule *CModuleRows::Record(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].record : nullptr;
}

// Walks the rows in their present order and returns the first match, or -1. The result holds until
// the next sort or reload.
int CModuleRows::RowOf(const QString &name, Qt::CaseSensitivity cs) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (QString::compare(QString::fromStdString(rows_[i].record->Name()), name, cs) == 0)
      return static_cast<int>(i);
  return -1;
}

// Updates one module in place, without a reload, so selection and order stay. Only the model
// changes: nothing is registered here. False means the name is unknown.
bool CModuleRows::SetDatabasePath(const std::string &name, const std::string &database) {
  CMibModule *record = records_.Find(name);
  if (!record) return false;
  record->SetDatabasePath(database);
  // The flag is a stored copy of "has a database path", so it has to be recomputed whenever the
  // path changes; the icon and CompiledCount() read the flag.
  record->compiled = !record->DatabasePath().empty();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].record != record) continue;
    const int row = static_cast<int>(i);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    break;
  }
  return true;
}

int CModuleRows::CompiledCount() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const Row &r) { return r.record->compiled; }));
}

int CModuleRows::rowCount(const QModelIndex &parent) const {
  // The table is flat: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CModuleRows::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant CModuleRows::data(const QModelIndex &index, int role) const {
  const CMibModule *record = Record(index.row());
  if (!record) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == 0) return QString::fromStdString(record->Name());
      return record->RootOid().empty() ? QString::fromLatin1(kUnknownRootOid)
                                       : QString::fromStdString(record->RootOid());
    case kImageRole:
      return record->compiled ? kImageCompiled : kImageNotCompiled;
    case kOverlayRole:
      return record->hasSource ? 0 : kOverlayNoSource;
    default:
      return {};
  }
}

QVariant CModuleRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral("Module") : QStringLiteral("Root OID");
}

Qt::ItemFlags CModuleRows::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

}  // namespace loom
