// TFormAgentSnapshotFileEditorDlg: the modal editor of an ".asfx" snapshot
// file's bindings. It loads the file into the one-sided snapshot tree, lets
// the user change one binding at a time through the OID and value prompt,
// and on "Save..." rewrites the file (beside it, then renamed over it) when
// something was edited.
//
// Use: create it, set sFFileName, exec(); after QDialog::Accepted,
// bFFileModified tells whether the file was rewritten. EditSnapshotFile does
// all of it.
#pragma once

#include <QDialog>
#include <string>

#include "snapshot/AgentSnapshotFile.h"
#include "snapshotgui/SnapshotTree.h"

class QPushButton;
class QToolButton;

class TFormAgentSnapshotFileEditorDlg : public QDialog {
 public:
  explicit TFormAgentSnapshotFileEditorDlg(QWidget *owner = nullptr);
  ~TFormAgentSnapshotFileEditorDlg() override;

  std::string sFFileName;
  bool bFFileModified = false;

  // Loads sFFileName; false (and an empty tree) when it is no snapshot file.
  bool LoadFile();
  // Edits the selected binding through the prompt.
  void Edit();
  // Writes the file when edited and closes with OK; a failed write shows the
  // error and keeps the editor open with the edits.
  void Save();
  void SetCaption();

  [[nodiscard]] TSnapshotTree &Tree() { return tree_; }
  [[nodiscard]] TSnapshotTreeView *TreeView() const { return view_; }
  [[nodiscard]] QToolButton *SpeedButtonEdit() const { return edit_; }
  [[nodiscard]] QPushButton *ButtonSave() const { return save_; }
  [[nodiscard]] QPushButton *ButtonCancel() const { return cancel_; }
  [[nodiscard]] QAction *PopupMenuEdit() const { return menuEdit_; }
  [[nodiscard]] const TAgentSnapshotSide &Side() const { return side_; }
  // How often the load's progress moved.
  [[nodiscard]] int ProgressSteps() const { return progressSteps_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void SelectionChanged(kx::qt::TreeItem item);
  void RestoreSelection();
  [[nodiscard]] TSnmpAgentSnapshotDescriptor *EditableRecord() const;

  TAgentSnapshotSide side_;
  TSnapshotTree tree_{false};
  TSnapshotTreeView *view_ = nullptr;
  QToolButton *edit_ = nullptr;
  QPushButton *save_ = nullptr;
  QPushButton *cancel_ = nullptr;
  QAction *menuEdit_ = nullptr;
  bool shownOnce_ = false;
  int progressSteps_ = 0;
};

// Opens the editor modally over parent on a file; true when it closed with
// OK and the file was rewritten.
bool EditSnapshotFile(QWidget *parent, const std::string &path);
