// The download window's rules without its widgets: the transfer it drives,
// the caption, progress text and bar it shows, Abort, and the result flags
// its caller reads. The wait of the caller ends when the transfer ends.
#pragma once

#include <cstdint>
#include <string>

#include "preferences/UrlDownload.h"

class IPreferencesEnvironment;

class TFormUrlDownload {
 public:
  explicit TFormUrlDownload(IPreferencesEnvironment &environment);

  std::string sFUrl;
  std::string sFFileName;
  bool bFDownloading = true;
  bool bFDownloadSucceeded = false;
  bool bFError = false;
  std::string sFErrorMessage;
  bool bAbortIt = false;

  // What the window shows.
  std::string Caption;
  std::string LabelProgress;
  uint64_t ProgressPosition = 0;
  uint64_t ProgressMax = 100;

  void FormShow();
  // The handler of the window's start message: runs the transfer to its end; a
  // failure is shown in an error box. bFDownloading is false afterwards.
  void RunTransfer();
  void ButtonAbortClick();

 private:
  void ShowProgressText(const std::string &text, uint64_t position);
  void DownloadProgress(uint64_t progress, uint64_t progressMax, TUrlDownloadStatus status, bool &cancel);

  IPreferencesEnvironment &environment_;
};
