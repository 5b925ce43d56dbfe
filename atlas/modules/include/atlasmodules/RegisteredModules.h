// The rows of Atlas's registered-module list: one per registered module
// that is not an alias, read from the registration library, with the name,
// the root OID ("Unknown" for a module without database), the picture and
// the sort order that every list of the process shares.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "atlasmodules/MibModule.h"

namespace atlas {

// Pictures of the rows.
enum ModuleImage { kImageCompiled = 0, kImageNoSource = 1, kImageNotCompiled = 2 };
inline constexpr int kOverlayNoSource = 3;
inline constexpr char kUnknownRootOid[] = "Unknown";

class CRegisteredModules : public QAbstractTableModel {
 public:
  // A row's picture index and its overlay (0: none).
  static constexpr int kImageRole = Qt::UserRole + 1;
  static constexpr int kOverlayRole = Qt::UserRole + 2;

  explicit CRegisteredModules(QObject *parent = nullptr);

  // Reads the registrations into rows in name order and counts them.
  bool FillList();
  // Re-reads the registration folder, then FillList.
  bool Refresh();
  // The shared sort state: -1 re-applies it, the current column again
  // turns the direction round, another column sorts ascending.
  void SortByColumn(int column);
  static int SortColumn();
  static int SortDirection();

  [[nodiscard]] const CMibModule *Record(int row) const;
  // The first row whose name equals NAME exactly.
  [[nodiscard]] const CMibModule *FindModuleRecord(const std::string &name) const;
  [[nodiscard]] int RowOf(const std::string &name) const;
  [[nodiscard]] int RegisteredCount() const { return registered_; }
  [[nodiscard]] int GetCompiledCount() const { return compiled_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  std::vector<CMibModule> rows_;
  int registered_ = 0;
  int compiled_ = 0;
};

}  // namespace atlas
