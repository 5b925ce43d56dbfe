// CScanSourceDlg: the dialog behind Batch Compile (mode 1), Scan For Source
// Files (mode 2) and Scan For Database Files (mode 3). It asks for a folder
// or a folder with a file mask and the run's options, remembers them per
// mode and keeps the shared folder history; the command reads its options.
#pragma once

#include <QRect>
#include <map>

#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/ScanOptions.h"

class QComboBox;

namespace loom {

// Folders the browse button starts from when the folder box is empty.
struct ScanFolders {
  QString source;
  QString database;
  QString program;
};

class CScanSourceDlg : public CLoomDialog {
 public:
  static constexpr int kMinTrackWidth = 350;
  static constexpr int kMinTrackHeight = 200;

  CScanSourceDlg(QWidget *parent, int mode, CProfile profile, ScanFolders folders);
  ~CScanSourceDlg() override;

  // The fields, valid after OK.
  const CScanOptions &Options() const { return options_; }

  void OnBrowseFolder();
  void OnDefault();
  void EnableOverwrite(bool on);
  // record: remembers each control's place and its margins to the client
  // area's right and bottom edges; otherwise moves them to the new size.
  void LayoutControls(bool record);

  void accept() override;
  // The mode's own size (the controls are placed by hand, not by a layout).
  [[nodiscard]] QSize sizeHint() const override { return modeSize_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  struct Recorded {
    QRect rect;
    int right = 0;
    int bottom = 0;
  };
  void BuildControls();
  void FieldsToControls();
  void ControlsToFields();
  void EnableOkButton();
  void ApplyModeLayout();

  CScanOptions options_;
  CProfile profile_;
  ScanFolders folders_;
  QComboBox *folderBox_ = nullptr;
  std::map<int, Recorded> layout_;
  QSize modeSize_;
};

}  // namespace loom
