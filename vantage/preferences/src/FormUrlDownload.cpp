// The download window's transfer and progress texts.
#include "preferences/FormUrlDownload.h"

#include "preferences/PreferencesEnvironment.h"

TFormUrlDownload::TFormUrlDownload(IPreferencesEnvironment &environment) : environment_(environment) {}

void TFormUrlDownload::FormShow() {
  Caption = "Downloading URL From Internet ...";
  ShowProgressText("Initializing " + sFUrl + " ...", 0);
}

void TFormUrlDownload::ShowProgressText(const std::string &text, uint64_t position) {
  LabelProgress = bAbortIt ? text + " - Download is aborted" : text;
  ProgressPosition = position;
}

void TFormUrlDownload::ButtonAbortClick() {
  bAbortIt = true;
  bFDownloading = false;
}

// The earlier file is not deleted first: the transfer replaces it only with
// a complete new one. The wait ends with the transfer, without pauses.
void TFormUrlDownload::RunTransfer() {
  bFDownloading = true;
  bFDownloadSucceeded = false;
  TUrlDownloadResult result = ExecuteUrlDownload(
      sFUrl, sFFileName, environment_.DownloadLimits(),
      [this](uint64_t progress, uint64_t progressMax, TUrlDownloadStatus status, const std::string &,
             bool &cancel) { DownloadProgress(progress, progressMax, status, cancel); });
  if (!result.succeeded) {
    sFErrorMessage = result.errorMessage.empty() ? "Unknown error" : result.errorMessage;
    bFDownloadSucceeded = false;
    bFError = true;
    environment_.ShowMessage(TMessageKind::Error, sFErrorMessage);
  }
  bFDownloading = false;
}

void TFormUrlDownload::DownloadProgress(uint64_t progress, uint64_t progressMax, TUrlDownloadStatus status,
                                        bool &cancel) {
  ProgressMax = progressMax;
  ProgressPosition = progress;
  // Pending window messages, the Abort button's among them.
  environment_.ProcessMessages();
  cancel = bAbortIt;
  switch (status) {
    case dsBeginDownloadData:
    case dsDownloadingData:
      ShowProgressText("Downloading " + sFUrl + " ...", progress);
      bFDownloadSucceeded = false;
      break;
    case dsEndDownloadData:
      Caption = "Finished Downloading URL From Internet.";
      ShowProgressText("Finished " + sFUrl + ".", progress);
      bFDownloadSucceeded = true;
      break;
    default:
      break;
  }
}
