// The tip of the day: one tip at a time from the text file named like the
// program with the extension ".tip" beside it, the place of the next tip and
// the start-up choice remembered in the program's profile section "Tip".
#pragma once

#include <QImage>
#include <cstdio>
#include <string>

#include "editor/Export.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kx::docview {
class Profile;
}

namespace kx::editor {

class KXUI_API CTipDlg : public kx::docview::CDialogBase {
 public:
  static constexpr const char *kSection = "Tip";
  static constexpr int kIdFrame = 1052;
  static constexpr int kIdTipText = 1004;
  static constexpr int kIdPicture = 103;
  static constexpr int kIdStartup = 1001;
  static constexpr int kIdNextTip = 1002;

  // The profile defaults to the application's.
  explicit CTipDlg(QWidget *parent = nullptr, kx::docview::Profile *profile = nullptr);
  ~CTipDlg() override;

  // Runs the dialog when the tips file is open; otherwise only beeps.
  int ShowIfAvailable();
  void OnNextTip();
  void OnOK();
  // Reads the next tip from the open file.
  void GetNextTipString(std::string &tip);

  // The file beside the program: its path without the extension, then ".tip".
  [[nodiscard]] static std::string TipsFilePath();
  // The creation time of a file as the profile keeps it ("Wed Jan 02 02:03:55 1980").
  [[nodiscard]] static std::string FileTimeStamp(const std::string &path);

  [[nodiscard]] bool HasTipsFile() const { return tipsFile_ != nullptr; }
  [[nodiscard]] QCheckBox *StartupBox() const { return startup_; }
  [[nodiscard]] QPushButton *NextButton() const { return next_; }

  std::string tipText;
  int showAtStartup = 1;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void accept() override;

 private:
  void OpenTipsFile();
  void PaintTip(QPainter &painter);
  void ShowTroubleMessage();

  kx::docview::Profile *profile_;
  QImage bulbBitmap_;
  QFont dialogFont_;
  FILE *tipsFile_ = nullptr;
  QLabel *frame_;
  QLabel *tipArea_;
  QLabel *picture_;
  QCheckBox *startup_;
  QPushButton *next_;
  QPushButton *close_;
};

}  // namespace kx::editor
