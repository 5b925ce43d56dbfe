// The rows of the registered-module list: one per registered module that is
// not an alias, read from the registration library, with the module's name,
// its root OID ("Unknown" without one), its picture (compiled or not, an
// overlay without source) and the sort order shared by every list.
#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "loommodules/MibModules.h"
#include "loommodules/RootOidOrder.h"

namespace loom {

// Pictures of the rows.
enum ModuleImage { kImageCompiled = 0, kImageNoSource = 1, kImageNotCompiled = 2 };
inline constexpr int kOverlayNoSource = 3;
inline constexpr char kUnknownRootOid[] = "Unknown";

class CModuleRows : public QAbstractTableModel {
 public:
  // The role that gives a row's picture index and its overlay (0: none).
  static constexpr int kImageRole = Qt::UserRole + 1;
  static constexpr int kOverlayRole = Qt::UserRole + 2;

  explicit CModuleRows(QObject *parent = nullptr);
  ~CModuleRows() override;

  // Reads the registrations afresh (the registration library re-reads its
  // folder); false, with no rows, when it cannot.
  bool ReloadModules();
  // The row order of the shared sort state; column -1 keeps the column and
  // direction, the current column again turns the direction round.
  void SortByColumn(int column);
  static int SortColumn();
  static int SortDirection();

  [[nodiscard]] CMibModule *Record(int row) const;
  [[nodiscard]] int RowOf(const QString &name, Qt::CaseSensitivity cs) const;
  [[nodiscard]] int CompiledCount() const;
  // NAME's line shows DATABASE as its compiled database, the registrations
  // not read again (a save of many modules changes one line each); false
  // when the list holds no such module.
  bool SetDatabasePath(const std::string &name, const std::string &database);
  [[nodiscard]] CListOfMibModules &Records() { return records_; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  struct Row {
    CMibModule *record;
    RootOidKey key;
  };
  std::vector<Row> rows_;
  CListOfMibModules records_;
  bool loaded_ = false;
};

}  // namespace loom
