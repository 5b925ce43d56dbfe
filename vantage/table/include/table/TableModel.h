// The table window's data without a window: the columns of a conceptual
// table as the MIB database describes them, the cells a walk retrieved (one
// record per received binding, owning its OID and values), the instances
// shown, and the grid the list view shows, in either arrangement (one row
// per instance, or mirrored: one row per column).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "vault/vault.h"

constexpr DWORD kTableInstanceSignature = 0x1984FFBB;
constexpr DWORD kTableColumnSignature = 0x1984FFCC;

enum TTableVisualisationDirection { tvdEntryColumn, tvdEntryRow, tvdEntryNone };

// The texts of cells without a value.
inline constexpr char kNotAvailable[] = "Not available";
inline constexpr char kNotAccessible[] = "Not accessible";
// Images of the shared small image list.
constexpr int kInstanceRowImage = 42;
constexpr int kMirroredRowImage = 20;
constexpr int kMissingValueOverlay = 2;

struct TTableInstanceRecord {
  DWORD m_dwSignature = kTableInstanceSignature;
  std::string sInstance;  // dotted sub-identifiers
  int32_t nReserved = 0;
  int32_t nRowGroup = 0;  // 0 retrieved, else the add-row group
};

struct TTableColumnRecord {
  DWORD m_dwSignature = kTableColumnSignature;
  std::string sName;
  uint32_t nSubId = 0;
  bool bIndex = false;
  bool bImplied = false;
  hVltNode hNode = nullptr;
  LONG nAccess = -1;     // maximum access, -1 unknown
  std::string sCaption;  // name with its marks
};

// The cell records of one window, in arrival order. Each record owns its
// engine descriptors and is freed with its signature cleared.
class TTableCells {
 public:
  TTableCells() = default;
  ~TTableCells() { Clear(); }
  TTableCells(const TTableCells &) = delete;
  TTableCells &operator=(const TTableCells &) = delete;

  // Takes over the OID and value (both left empty).
  TSnmpTableEntryDescriptor *Append(smiOID *oid, smiVALUE *value);
  void Clear();
  void Swap(TTableCells &other) noexcept { cells_.swap(other.cells_); }
  // Removes (and frees) the records of a row group above 0, or all added rows with group -1.
  void RemoveRowGroup(int32_t group);
  [[nodiscard]] size_t size() const { return cells_.size(); }
  [[nodiscard]] TSnmpTableEntryDescriptor *operator[](size_t i) const { return cells_[i].get(); }
  [[nodiscard]] bool Contains(const TSnmpTableEntryDescriptor *record) const;

  static void FreeRecord(TSnmpTableEntryDescriptor *record);

 private:
  struct Deleter {
    void operator()(TSnmpTableEntryDescriptor *p) const;
  };
  std::vector<std::unique_ptr<TSnmpTableEntryDescriptor, Deleter>> cells_;
};

// The display options of the window.
struct TTableDisplayOptions {
  bool bPrintInstanceAsText = false;
  bool bSmartInstanceAsText = false;
  bool bObjectsIncludeNumbers = false;
  bool bMarkIndexes = false;
  bool bMarkImplied = false;
  bool bExtendedValueInformation = false;
};

// The table's columns as the MIB database gives them.
struct TTableLayout {
  hVltNode hRoot = nullptr;
  hVltNode hEntry = nullptr;
  uint32_t dwOidPrefixSize = 0;  // length of the entry's OID
  std::vector<TTableColumnRecord> columns;
  std::vector<int> notAccessible;  // 0-based column positions
  // Set when smart instance text applies (an index of a string syntax).
  bool bStringIndex = false;
  [[nodiscard]] bool Valid() const { return hEntry != nullptr; }
  [[nodiscard]] bool IsNotAccessible(int position) const;
};

// The entry node of a table node, an entry node or a column (root's parent).
hVltNode FindTableEntryNode(hVltNode root);
// The first column of the root: an entry's first child, a table's first
// grandchild, a column itself, else none.
hVltNode FindFirstColumnNode(hVltNode root);
// Builds the columns for the root node; false (and an empty layout) when
// the root is no table, entry or column of a loaded module.
bool BuildTableLayout(hVltNode root, const TTableDisplayOptions &options, TTableLayout *layout);
// "(1, IDX, IMP)" marks of a column; empty without marks.
std::string ColumnMarks(const TTableColumnRecord &column, const TTableDisplayOptions &options);
// The shown text of an instance: dotted, or with instance text each
// sub-identifier 32..126 as its character and others as "."; a single 0
// stays dotted.
std::string InstanceDisplayText(const smiUINT32 *ids, size_t count, bool asText);

// One shown cell.
struct TTableGridCell {
  std::string text = kNotAvailable;
  TSnmpTableEntryDescriptor *record = nullptr;
};
struct TTableGridRow {
  std::string caption;
  int image = kInstanceRowImage;
  int overlay = -1;
  std::vector<TTableGridCell> cells;
};

// Renders a value for a cell (name, syntax and value texts of the binding).
using TCellRenderer = std::string (*)(const smiOID &oid, const smiVALUE &value, bool extended);
std::string RenderCellValue(const smiOID &oid, const smiVALUE &value, bool extended);

// The grid: headers and rows for one arrangement, kept between renders so
// that instance rows keep their places.
class TTableGrid {
 public:
  // Clears everything and lays out the headers (and mirrored rows).
  void Build(const TTableLayout &layout, TTableVisualisationDirection direction);
  // Places the records; bEditMode shows changed records' new values.
  void Render(const TTableLayout &layout, const TTableCells &cells, const TTableDisplayOptions &options,
              bool bEditMode, TCellRenderer renderer = RenderCellValue);
  // Appends an instance record (an added row) and its empty row or column.
  void AddInstance(const TTableLayout &layout, const std::string &dotted, int32_t rowGroup);
  void RemoveRowGroup(int32_t group);

  [[nodiscard]] TTableVisualisationDirection Direction() const { return direction_; }
  [[nodiscard]] const std::vector<std::string> &Headers() const { return headers_; }
  [[nodiscard]] std::vector<TTableGridRow> &Rows() { return rows_; }
  [[nodiscard]] const std::vector<TTableGridRow> &Rows() const { return rows_; }
  [[nodiscard]] const std::vector<TTableInstanceRecord> &Instances() const { return instances_; }
  // Rows (column arrangement) or instance columns (mirrored).
  [[nodiscard]] size_t InstanceCount() const { return instances_.size(); }
  // The record shown at a row and a column (column 0: captions), or none.
  [[nodiscard]] TSnmpTableEntryDescriptor *RecordAt(int row, int column) const;
  [[nodiscard]] std::string TextAt(int row, int column) const;
  // The row whose instance is dotted (column arrangement), -1 when none.
  [[nodiscard]] int FindInstance(const std::string &dotted) const;
  // Reorders rows and their instance records (column arrangement).
  void ApplyRowOrder(const std::vector<int> &order);

 private:
  // A new instance goes in instance order after the one placed before it,
  // or at the end (an added row).
  int PlaceInstanceRow(const TTableLayout &layout, const std::string &dotted, const std::string &shown,
                       const std::string &previous, bool atEnd);
  int PlaceInstanceColumn(const TTableLayout &layout, const std::string &dotted, const std::string &shown,
                          const std::string &previous, bool atEnd);
  // Where a new instance goes among the instances, given the one placed
  // just before it in this render.
  int InsertPosition(const std::string &dotted, const std::string &previous) const;
  void RemoveEmptyInstances(const TTableLayout &layout);
  void Reindex();

  TTableVisualisationDirection direction_ = tvdEntryNone;
  std::vector<std::string> headers_;
  std::vector<TTableGridRow> rows_;
  std::vector<TTableInstanceRecord> instances_;
  std::unordered_map<std::string, int> byInstance_;
};
