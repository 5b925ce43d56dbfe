// The two windows of the enterprise-number list: the parser dialog that
// fills the list from the local copy one record per idle turn, and the
// download dialog that fetches a fresh copy of IANA's file.
#pragma once

#include <QString>
#include <fstream>
#include <memory>

#include "forgewizards/IanaVendors.h"
#include "kxdocview/DialogBase.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QFile;

namespace kx::docview {
class Profile;
}

namespace forge {

class HttpTransfer;

inline constexpr char kIanaDefaultUrl[] = "https://www.iana.org/assignments/enterprise-numbers.txt";

// "IANA Numbers Path" when it names an existing file, else the default path.
QString EffectiveIanaNumbersPath(const kx::docview::Profile &profile);

// Empties the list and fills it again from the effective path through the
// parser dialog (modal over PARENT).
void LoadIanaVendorList(QWidget *parent, const kx::docview::Profile &profile);

class CParseIanaVendrosFile : public kx::docview::CDialogBase {
 public:
  CParseIanaVendrosFile(IanaVendorList &list, const QString &path, QWidget *parent = nullptr);
  ~CParseIanaVendrosFile() override;

  int exec() override;
  // The Cancel path, also taken at the end of the file: sorts what was read
  // and closes.
  void reject() override;
  QProgressBar *Progress() const { return progress_; }

 private:
  void OnKickIdle();

  IanaVendorList &list_;
  std::ifstream file_;
  std::unique_ptr<IanaRecordReader> reader_;
  QProgressBar *progress_;
  QTimer *idle_;
};

class CDownloadFileIana : public kx::docview::CDialogBase {
 public:
  CDownloadFileIana(const kx::docview::Profile &profile, QWidget *parent = nullptr);
  ~CDownloadFileIana() override;

  int exec() override;
  // Button 2 and Escape: IDOK after a completed download ("Close"), else the
  // transfer stops and the dialog ends with IDCANCEL.
  void reject() override;

  QString Status() const;
  QPushButton *Button() const { return button_; }
  QProgressBar *Progress() const { return progress_; }
  // Where the download goes (known once it has started).
  QString TargetPath() const { return target_; }
  // The transfer's progress: the status text and the bar.
  void OnProgress(qint64 received, qint64 total);

 private:
  void Start();
  void OnFinished(bool ok, const QString &why);
  void Fail(const QString &why);
  void DropTemporary();

  const kx::docview::Profile &profile_;
  QLabel *status_;
  QProgressBar *progress_;
  QPushButton *button_;
  // The transfer, from the download module (kept until the dialog ends).
  std::unique_ptr<HttpTransfer> transfer_;
  bool transferring_ = false;
  std::unique_ptr<QFile> temporary_;
  QString target_;
  bool cancelled_ = false;
};

}  // namespace forge
