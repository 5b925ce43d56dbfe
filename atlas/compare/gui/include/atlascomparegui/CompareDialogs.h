// The compare window's dialogs: picking the two database files, with the
// two path histories, and the ignore options.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "atlascompare/IgnoreFilter.h"
#include "kxqt/FileDialogs.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kx::docview {
class Profile;
}

namespace atlas {

// "Select SMIDB database files": two editable combo boxes with their
// histories ("ComboBox Left Scan", "ComboBox Right Scan", values "0" to "9").
class CMibCompareOpenSMIDB : public kx::docview::CDialogBase {
 public:
  static constexpr int kHistorySize = 10;

  explicit CMibCompareOpenSMIDB(kx::docview::Profile &profile, QWidget *parent = nullptr);

  QString LeftPath() const { return left_; }
  QString RightPath() const { return right_; }
  QComboBox *LeftBox() const { return leftBox_; }
  QComboBox *RightBox() const { return rightBox_; }
  QPushButton *OkButton() const { return ok_; }
  QPushButton *LeftBrowseButton() const { return leftBrowse_; }
  QPushButton *RightBrowseButton() const { return rightBrowse_; }

  // The file dialog of the browse buttons and the same-path question (true:
  // go on); tests answer in their place.
  std::function<QString(const kx::qt::FileDialogRequest &request)> chooseFile;
  std::function<bool(const QString &question)> confirmSamePath;

  void accept() override;

 private:
  void LoadHistory(QComboBox *box, const QString &section);
  void SaveHistory(QComboBox *box, const QString &section);
  void Browse(QComboBox *box);
  void UpdateOk();

  kx::docview::Profile &profile_;
  QComboBox *leftBox_, *rightBox_;
  QPushButton *leftBrowse_, *rightBrowse_, *ok_;
  QString left_, right_;
};

// "Ignore Options": six check boxes with Select All and Deselect All.
class CCompareIgnoreOptDlg : public kx::docview::CDialogBase {
 public:
  explicit CCompareIgnoreOptDlg(QWidget *parent = nullptr);

  // The values exchanged with the check boxes (0 when constructed).
  CompareIgnoreOptions values;

  int DoModal();
  QCheckBox *Box(int controlId) const;
  void OnSelectAll(bool on);

  void accept() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void ShowValues();
  QCheckBox *name_, *access_, *status_, *syntax_, *reference_, *description_;
};

}  // namespace atlas
