// The grid of the table window: every cell record placed by its column and
// instance, in the column arrangement (a row per instance) or mirrored (a
// column per instance); instances keep their places between renders, and
// instances without any value left are removed.
#include <algorithm>

#include "mibnode/SnmpValueToText.h"
#include "table/TableModel.h"
#include "table/TableSort.h"

namespace {

// Both placeholder texts count as no value. RemoveEmptyInstances relies on this to decide whether
// an instance still has anything to show.
bool IsEmptyText(const std::string &text) {
  return text == kNotAvailable || text == kNotAccessible;
}

// The 1-based position of column number c among the layout's columns; 0
// for a column the module does not define (an agent may implement one of
// another revision), which has no place in the grid.
size_t ColumnPosition(const TTableLayout &layout, uint32_t c) {
  const auto &columns = layout.columns;
  // The direct hit serves tables numbered 1, 2, 3 without gaps; the scan serves the rest. With
  // sub-identifiers 1, 2, 4, column 2 is found at once, while column 4 exceeds the size of 3 and
  // the scan returns position 3.
  if (c >= 1 && c <= columns.size() && columns[c - 1].nSubId == c) return c;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].nSubId == c) return i + 1;
  return 0;
}

std::string DottedText(const smiUINT32 *ids, size_t count) {
  return InstanceDisplayText(ids, count, false);
}

}  // namespace

std::string RenderCellValue(const smiOID &oid, const smiVALUE &value, bool extended) {
  // The syntax is worked out (it records InetAddressType values for the
  // InetAddress cells that follow); the object's name is not needed.
  std::string syntax, text;
  SnmpValueToText(oid, value, nullptr, &syntax, &text, nullptr, extended);
  return text;
}

// Empties the grid and lays down its fixed part. In the column arrangement that is the header
// line, and rows come with the instances; mirrored, it is one row per column, and headers come
// with the instances. Element 0 of the headers is the corner caption in both.
void TTableGrid::Build(const TTableLayout &layout, TTableVisualisationDirection direction) {
  headers_.clear();
  rows_.clear();
  instances_.clear();
  byInstance_.clear();
  direction_ = tvdEntryNone;
  if (!layout.Valid() || direction == tvdEntryNone) return;
  if (direction == tvdEntryColumn) {
    headers_.push_back("Instance");
    for (const TTableColumnRecord &c : layout.columns) headers_.push_back(c.sCaption);
  } else {
    headers_.push_back("Object");
    for (const TTableColumnRecord &c : layout.columns) {
      TTableGridRow row;
      row.caption = c.sCaption;
      row.image = kMirroredRowImage;
      rows_.push_back(std::move(row));
    }
  }
  // Set last, so that an invalid layout leaves the direction at tvdEntryNone, on which Render
  // returns at once.
  direction_ = direction;
}

// The map holds positions in instances_, so it must be rebuilt after anything that shifts them.
// Only an append can do with adding its single entry.
void TTableGrid::Reindex() {
  byInstance_.clear();
  for (size_t i = 0; i < instances_.size(); ++i) byInstance_[instances_[i].sInstance] = static_cast<int>(i);
}

int TTableGrid::FindInstance(const std::string &dotted) const {
  auto it = byInstance_.find(dotted);
  return it == byInstance_.end() ? -1 : it->second;
}

int TTableGrid::InsertPosition(const std::string &dotted, const std::string &previous) const {
  // A new instance goes after the instance placed just before it. A walk
  // goes column by column, so an instance that sorts before that one is
  // the first of a later column which the earlier columns lack: it is
  // placed from the start instead. Lower instances are then passed over,
  // so that a sparse column's instances land in instance order rather
  // than all after the last instance of the previous column.
  int after = previous.empty() ? -1 : FindInstance(previous);
  // Example: the first column gave instances 1 and 3, and the next column starts with 2. As 2
  // sorts before the previous 3, the search restarts at 0, passes 1 and stops at position 1,
  // between the two.
  if (after >= 0 && CompareInstanceTexts(dotted, previous) < 0) after = -1;
  int at = after + 1;
  const int count = static_cast<int>(instances_.size());
  while (at < count && CompareInstanceTexts(instances_[at].sInstance, dotted) < 0) ++at;
  return at;
}

// Returns the row of the instance, making it first if it is new. In this arrangement rows_ and
// instances_ run in parallel, so one index serves both, and each insertion or removal must touch
// both.
int TTableGrid::PlaceInstanceRow(const TTableLayout &layout, const std::string &dotted,
                                 const std::string &shown, const std::string &previous, bool atEnd) {
  int row = FindInstance(dotted);
  if (row >= 0) {
    // The instance is matched by its dotted text, so switching its display form changes the
    // caption here and leaves the row in its place.
    if (rows_[row].caption != shown) rows_[row].caption = shown;
    return row;
  }
  TTableGridRow fresh;
  fresh.caption = shown;
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    TTableGridCell cell;
    if (layout.IsNotAccessible(static_cast<int>(i))) cell.text = kNotAccessible;
    fresh.cells.push_back(cell);
  }
  TTableInstanceRecord record;
  record.sInstance = dotted;
  const int at = atEnd ? static_cast<int>(rows_.size()) : InsertPosition(dotted, previous);
  // An insertion before the end moves all later instances, so the whole map is rebuilt; the append
  // below adds one entry instead.
  if (at < static_cast<int>(rows_.size())) {
    rows_.insert(rows_.begin() + at, std::move(fresh));
    instances_.insert(instances_.begin() + at, std::move(record));
    Reindex();
    return at;
  }
  rows_.push_back(std::move(fresh));
  instances_.push_back(std::move(record));
  row = static_cast<int>(rows_.size()) - 1;
  byInstance_[dotted] = row;
  return row;
}

// The mirrored counterpart of PlaceInstanceRow. Instance i has its header at i + 1, after the
// corner caption, but its cells at i in each row. The result is the header position, so callers
// subtract 1 to reach a cell.
int TTableGrid::PlaceInstanceColumn(const TTableLayout &layout, const std::string &dotted,
                                    const std::string &shown, const std::string &previous, bool atEnd) {
  int index = FindInstance(dotted);
  if (index >= 0) {
    if (headers_[index + 1] != shown) headers_[index + 1] = shown;
    return index + 1;
  }
  index = atEnd ? static_cast<int>(instances_.size()) : InsertPosition(dotted, previous);
  headers_.insert(headers_.begin() + index + 1, shown);
  TTableInstanceRecord record;
  record.sInstance = dotted;
  instances_.insert(instances_.begin() + index, std::move(record));
  for (size_t r = 0; r < rows_.size(); ++r) {
    TTableGridCell cell;
    if (layout.IsNotAccessible(static_cast<int>(r))) cell.text = kNotAccessible;
    auto &cells = rows_[r].cells;
    // The position is capped at the row's length, so a row with fewer cells than there are
    // instances gets the new cell at its end.
    cells.insert(cells.begin() + std::min<size_t>(index, cells.size()), cell);
  }
  if (index + 1 == static_cast<int>(instances_.size()))
    byInstance_[dotted] = index;
  else
    Reindex();
  return index + 1;
}

// Places an instance without needing a record for it. New ones are appended in call order, not
// sorted in; one already present keeps its place and only takes the new group. Without a direction
// nothing is placed and the lookup finds nothing.
void TTableGrid::AddInstance(const TTableLayout &layout, const std::string &dotted, int32_t rowGroup) {
  if (direction_ == tvdEntryColumn)
    (void)PlaceInstanceRow(layout, dotted, dotted, std::string(), true);
  else if (direction_ == tvdEntryRow)
    (void)PlaceInstanceColumn(layout, dotted, dotted, std::string(), true);
  const int index = FindInstance(dotted);
  if (index >= 0) instances_[index].nRowGroup = rowGroup;
}

// Works in three steps: reset the cells but keep the instances, fill the cells from the records,
// then drop the instances left without a value. Keeping the instances through the reset is what
// holds their places from one render to the next.
void TTableGrid::Render(const TTableLayout &layout, const TTableCells &cells,
                        const TTableDisplayOptions &options, bool bEditMode, TCellRenderer renderer) {
  if (direction_ == tvdEntryNone) return;
  for (TTableGridRow &row : rows_) {
    row.overlay = -1;
    // The reset also drops the record pointers of the previous pass, so a cell points only to a
    // record met in this one.
    for (TTableGridCell &cell : row.cells) cell = TTableGridCell();
  }
  const uint32_t prefix = layout.dwOidPrefixSize;
  const size_t columnCount = layout.columns.size();
  std::string previous;
  for (size_t i = 0; i < cells.size(); ++i) {
    TSnmpTableEntryDescriptor *record = cells[i];
    if (!record || record->m_dwSignature != kSnmpTableEntrySignature) continue;
    const smiOID &oid = record->m_Oid;
    // Beyond the entry prefix an OID needs the column arc and at least one instance arc. With a
    // prefix of 9 arcs, an OID of 11 has its column number at index 9 and a single instance arc at
    // index 10; one of 10 arcs is skipped.
    if (oid.len <= prefix + 1) continue;
    const size_t position = ColumnPosition(layout, oid.ptr[prefix]);
    const smiUINT32 *ids = oid.ptr + prefix + 1;
    const size_t count = oid.len - prefix - 1;
    std::string dotted = DottedText(ids, count);
    // The shown form is for display only and cannot serve as the key: as text, the instances 1 and
    // 2 would both read as a single dot.
    const std::string shown = options.bPrintInstanceAsText ? InstanceDisplayText(ids, count, true) : dotted;
    // A changed value is shown in place of the agent's only while editing; outside edit mode the
    // record's own value appears again.
    const bool edited = bEditMode && record->m_bEditChanged;
    const std::string text =
        renderer(oid, edited ? record->m_EditValue : record->m_Value, options.bExtendedValueInformation);
    if (direction_ == tvdEntryColumn) {
      const int row = PlaceInstanceRow(layout, dotted, shown, previous, false);
      // Moved only after the call, which still reads both the instance and its predecessor by
      // reference.
      previous = std::move(dotted);
      // Position 0, a column unknown to the layout, writes no cell, though its instance has been
      // placed by now.
      if (position >= 1 && position <= columnCount) rows_[row].cells[position - 1] = {text, record};
    } else {
      const int column = PlaceInstanceColumn(layout, dotted, shown, previous, false);
      previous = std::move(dotted);
      if (position >= 1 && position <= rows_.size()) rows_[position - 1].cells[column - 1] = {text, record};
    }
  }
  RemoveEmptyInstances(layout);
}

// Drops each instance whose cells are all placeholders and rebuilds the parallel containers from
// the rest, in unchanged order.
void TTableGrid::RemoveEmptyInstances(const TTableLayout &layout) {
  if (direction_ == tvdEntryColumn) {
    std::vector<TTableGridRow> rows;
    std::vector<TTableInstanceRecord> instances;
    for (size_t r = 0; r < rows_.size(); ++r) {
      TTableGridRow &row = rows_[r];
      bool any = false, missing = false;
      for (size_t c = 0; c < row.cells.size(); ++c) {
        const bool hidden = layout.IsNotAccessible(static_cast<int>(c));
        // A column that cannot be read shows the placeholder for that, not the one for a missing
        // value, and so never raises the overlay.
        if (hidden && row.cells[c].text == kNotAvailable) row.cells[c].text = kNotAccessible;
        if (!hidden && row.cells[c].text == kNotAvailable) missing = true;
        if (!IsEmptyText(row.cells[c].text)) any = true;
      }
      if (!any) continue;
      // The overlay marks a row that has some value but lacks another in a readable column. A row
      // with an inaccessible index, one value and one gap gets it; with the gap filled it does
      // not.
      row.overlay = missing ? kMissingValueOverlay : -1;
      rows.push_back(std::move(row));
      instances.push_back(std::move(instances_[r]));
    }
    rows_ = std::move(rows);
    instances_ = std::move(instances);
  } else {
    // One flag per instance, gathered over all rows, since mirrored an instance is a column and a
    // value in a single row is enough to keep it. No overlay is set in this arrangement.
    std::vector<bool> keep(instances_.size(), false);
    for (size_t r = 0; r < rows_.size(); ++r)
      for (size_t c = 0; c < rows_[r].cells.size() && c < keep.size(); ++c) {
        TTableGridCell &cell = rows_[r].cells[c];
        if (layout.IsNotAccessible(static_cast<int>(r)) && cell.text == kNotAvailable)
          cell.text = kNotAccessible;
        // A "Not accessible" index cell holds no value: an instance gone
        // from the agent goes, as a row does in the column arrangement.
        if (!IsEmptyText(cell.text)) keep[c] = true;
      }
    std::vector<std::string> headers{headers_.empty() ? std::string("Object") : headers_[0]};
    std::vector<TTableInstanceRecord> instances;
    for (size_t c = 0; c < keep.size(); ++c)
      if (keep[c]) {
        // The corner caption is carried over first, hence the shift by one between an instance and
        // its header.
        headers.push_back(headers_[c + 1]);
        instances.push_back(std::move(instances_[c]));
      }
    for (TTableGridRow &row : rows_) {
      std::vector<TTableGridCell> kept;
      for (size_t c = 0; c < row.cells.size() && c < keep.size(); ++c)
        if (keep[c]) kept.push_back(std::move(row.cells[c]));
      row.cells = std::move(kept);
    }
    headers_ = std::move(headers);
    instances_ = std::move(instances);
  }
  Reindex();
}

// Removes the instances of one group; a negative group also takes every positive one. So -1
// removes groups -1, 1 and 2 but leaves 0, while 2 removes group 2 alone.
void TTableGrid::RemoveRowGroup(int32_t group) {
  std::vector<int> order;
  for (size_t i = 0; i < instances_.size(); ++i)
    if (instances_[i].nRowGroup != group && !(group < 0 && instances_[i].nRowGroup > 0))
      order.push_back(static_cast<int>(i));
  if (direction_ == tvdEntryColumn) {
    // An order that leaves positions out works as a filter, so the same routine both sorts and
    // removes.
    ApplyRowOrder(order);
    return;
  }
  std::vector<std::string> headers{headers_[0]};
  std::vector<TTableInstanceRecord> instances;
  for (int c : order) {
    headers.push_back(headers_[c + 1]);
    instances.push_back(instances_[c]);
  }
  for (TTableGridRow &row : rows_) {
    std::vector<TTableGridCell> kept;
    for (int c : order)
      if (c < static_cast<int>(row.cells.size())) kept.push_back(row.cells[c]);
    row.cells = std::move(kept);
  }
  headers_ = std::move(headers);
  instances_ = std::move(instances);
  Reindex();
}

// The order lists old positions in their new sequence: {2, 0} over rows A, B, C leaves C, A. Rows
// are moved out, so a position may appear only once and must exist. It fits the column arrangement
// alone, where rows and instances share their index.
void TTableGrid::ApplyRowOrder(const std::vector<int> &order) {
  std::vector<TTableGridRow> rows;
  std::vector<TTableInstanceRecord> instances;
  for (int i : order) {
    rows.push_back(std::move(rows_[i]));
    instances.push_back(std::move(instances_[i]));
  }
  rows_ = std::move(rows);
  instances_ = std::move(instances);
  Reindex();
}

// Column 0 is the caption and has no record; cell c - 1 belongs to column c. The signature is
// tested again here, so a caller gets either a record that carries it or null.
TSnmpTableEntryDescriptor *TTableGrid::RecordAt(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1) return nullptr;
  const auto &cells = rows_[row].cells;
  if (column - 1 >= static_cast<int>(cells.size())) return nullptr;
  TSnmpTableEntryDescriptor *record = cells[column - 1].record;
  return record && record->m_dwSignature == kSnmpTableEntrySignature ? record : nullptr;
}

// Unlike RecordAt, this also serves column 0, the caption. A row out of range, or a column past
// the row's cells, gives an empty text.
std::string TTableGrid::TextAt(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  if (column == 0) return rows_[row].caption;
  const auto &cells = rows_[row].cells;
  return column - 1 < static_cast<int>(cells.size()) ? cells[column - 1].text : std::string();
}
