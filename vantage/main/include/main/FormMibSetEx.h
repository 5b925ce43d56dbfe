// The row-creation window: adds one row to a table of the agent with a
// single Set of the row's columns and its RowStatus column (createAndGo or
// createAndWait). The columns come from the loaded MIB modules: every
// read-create or read-write column of the table's entry.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class TAgent;
class TAgentProfile;
class TSnmpQuery;

// One column the window can set.
struct TRowColumn {
  std::string name;        // "vacmGroupName"
  std::string oid;         // its dotted OID
  std::string syntaxName;  // "SnmpAdminString", "RowStatus", ...
  unsigned syntax = 0;     // the base syntax code a Set sends
  int access = 0;          // 2 read-write, 5 read-create
  [[nodiscard]] bool IsRowStatus() const { return syntaxName == "RowStatus"; }
};

// The entry of the table that nodeOid names (the table, its entry or one of
// its columns) and its settable columns; false when the node is not in a
// table the loaded modules know.
bool RowCreationColumns(const std::string &nodeOid, std::string *entryName, std::vector<TRowColumn> *columns);

// The RowStatus values the window creates rows with.
inline constexpr int kRowStatusCreateAndGo = 4;
inline constexpr int kRowStatusCreateAndWait = 5;

class TFormMibSetEx : public QWidget {
 public:
  explicit TFormMibSetEx(QWidget *parent = nullptr);
  ~TFormMibSetEx() override;

  // The profile the Set goes out with and the agent behind the address box.
  std::unique_ptr<TAgentProfile> ap;
  std::unique_ptr<TAgent> Agent;

  // The table (or entry, or column) the row is added to.
  void SetMibNode(const std::string &oidText);
  // Sends the row: the instance, every column with a value and the
  // RowStatus column; false when the input was refused (status says why).
  bool ButtonSetClick();
  // Sets a column's value text by its name; false when it is no column here.
  bool SetColumnValue(const std::string &name, const std::string &value);
  void SetInstance(const std::string &instance);
  // kRowStatusCreateAndGo or kRowStatusCreateAndWait.
  void SetRowStatus(int status);

  [[nodiscard]] const std::vector<TRowColumn> &Columns() const { return columns_; }
  [[nodiscard]] std::string StatusText() const;
  [[nodiscard]] bool Pending() const { return pending_ != nullptr; }
  [[nodiscard]] QTreeWidget *ListView() const { return ListViewColumns; }

 private:
  void Status(const std::string &text);
  void Finish(TSnmpQuery *q, const std::string &status);
  void CancelPending();

  std::string entryName_;
  std::vector<TRowColumn> columns_;
  TSnmpQuery *pending_ = nullptr;

  QWidget *PanelToolBar = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QLineEdit *EditInstance = nullptr;
  QComboBox *ComboBoxRowStatus = nullptr;
  QPushButton *ButtonSet = nullptr;
  QTreeWidget *ListViewColumns = nullptr;
  QStatusBar *StatusBar1 = nullptr;
};
