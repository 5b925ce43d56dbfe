// The info window properties dialog ("Info Window Properties"): the query
// set as a list with add, edit, delete and moves, query-set files, the
// default and factory sets, and the CSV log file name.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "infoquery/InfoProperties.h"
#include "vantagegui/OldFileFormats.h"

class QLineEdit;
class QMouseEvent;
class QPoint;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAgentProfile;
class TDropSeparator;
class TFormStartStopConditionDlg;

class TFormInfoProperties : public QDialog {
 public:
  explicit TFormInfoProperties(QWidget *owner = nullptr);
  ~TFormInfoProperties() override;

  void SetQueryList(const TQueryEntryList &list);
  [[nodiscard]] const TQueryEntryList &GetQueryList() const { return model_.QueryList(); }
  [[nodiscard]] TInfoPropertiesModel &Model() { return model_; }
  void SetLogFileName(const std::string &name);
  [[nodiscard]] const std::string &LogFileName() const { return sFLogFileName; }
  [[nodiscard]] const std::string &FileName() const { return model_.FileName(); }
  // The program's information folder ("default.mqsx").
  std::string sInfoFolder;
  // The info window's agent, handed on to the start/stop condition dialog.
  std::unique_ptr<TAgentProfile> ap;

  void ButtonAddClick();
  void ButtonEditClick();
  void ButtonDeleteClick();
  void MoveUpClick();
  void MoveDownClick();
  void ButtonSaveClick();
  // Browse beside the log file name.
  void ButtonBrowseLogFileClick();
  void ButtonLoadClick();
  void ButtonDefaultClick();
  void ButtonFactoryClick();
  void VisualizeQueryList();

  // Seams the tests answer: the condition dialog (true on OK), the file
  // chosen for save or load (empty: cancelled), the save question on close
  // (QMessageBox::Yes, No or Cancel) and messages.
  std::function<bool(TFormStartStopConditionDlg *dialog)> RunCondition;
  std::function<std::string(bool save)> ChooseFile;
  // The log file chosen with Browse (empty: cancelled), from the one shown.
  std::function<std::string(const std::string &current)> ChooseLogFile;
  // The old-format notices and questions of Save and Load (none: the boxes).
  std::function<int(const kx::qt::TaskDialogSpec &spec)> OldFormatDialogs;
  std::function<int()> AskSave;

  [[nodiscard]] QTreeWidget *List() const { return ListViewOidSets; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void done(int result) override;

 private:
  void BuildWindow();
  void MarkModified();
  void Select(int row);
  [[nodiscard]] int Selected() const;
  void UpdateEntryButtons();
  void Message(const std::string &text, bool error);
  void ReportOidTextError(const std::string &start, const std::string &range);
  // Dragging an entry inside the list: the press remembers the source, a
  // move over an entry starts the drag and shows the separator at the
  // target's upper or lower half, the release moves the entry there.
  bool ViewportMouse(QMouseEvent *mouse);
  QTreeWidgetItem *DropTargetAt(int y, bool *above) const;
  void DragMove(const QPoint &at);
  void DragEnd();

  TInfoPropertiesModel model_;
  std::string sFLogFileName;
  QTreeWidget *ListViewOidSets = nullptr;
  QLineEdit *LogFileEdit = nullptr;
  QPushButton *ButtonEdit = nullptr;
  QPushButton *ButtonDelete = nullptr;
  QToolButton *SpeedButtonMoveUp = nullptr;
  QToolButton *SpeedButtonMoveDown = nullptr;
  bool asking_ = false;
  TDropSeparator *separator_ = nullptr;
  int dragSource_ = -1;
  bool dragging_ = false;
  int dropTarget_ = -1;
  bool dropAbove_ = true;
};
