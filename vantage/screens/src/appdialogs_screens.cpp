// Vantage's application dialogs: the time-progress dialog, the tip of the
// day (found and not found), the About dialogs with the welcome mode, and
// the support dialog with its report.
#include <QLabel>

#include "appdialogs/AboutDialogs.h"
#include "appdialogs/FormSupport.h"
#include "appdialogs/FormTimeProgress.h"
#include "appdialogs/TipDay.h"
#include "platform/folders.h"
#include "screens/Gallery.h"

namespace {

TAboutTexts ScreenAboutTexts() {
  TIdentityProbes probes = SystemIdentityProbes();
  probes.fileVersion = [] { return std::optional<std::string>("14.0.0.5"); };
  return BuildAboutTexts(probes);
}

}  // namespace

KX_SCREEN(TFormTimeProgressDlg, 0, 0) {
  auto dialog = std::make_unique<TFormTimeProgressDlg>(nullptr);
  dialog->SetTitle("Update Status");
  dialog->LabelDialog->setText("Checking for Korinex Vantage 2016 updates");
  for (int i = 0; i < 8; ++i) dialog->TimerTick();
  return dialog;
}

KX_SCREEN(TTipOfTheDay, 0, 0) {
  // The tips file the build places beside the programs, as beside Vantage.
  return std::make_unique<TTipOfTheDay>(nullptr, kx::ExecutableDir() + "/Vantage.tip");
}

KX_SCREEN(TTipOfTheDay_NotFound, 0, 0) {
  return std::make_unique<TTipOfTheDay>(nullptr, "/opt/korinex/vantage/Vantage.tip");
}

KX_SCREEN(TFormAboutDialogEx2, 0, 0) {
  return std::make_unique<TFormAboutDialogEx2>(nullptr, ScreenAboutTexts());
}

KX_SCREEN(TFormAboutDialogEx2_Welcome, 0, 0) {
  auto dialog = std::make_unique<TFormAboutDialogEx2>(nullptr, ScreenAboutTexts());
  (void)dialog->SetStartupAboutDialog();
  return dialog;
}

KX_SCREEN(TFormAboutDialogEx, 0, 0) {
  return std::make_unique<TFormAboutDialogEx>(nullptr, ScreenAboutTexts());
}

KX_SCREEN(TFormSupport, 760, 520) {
  TSupportDialogSeams seams;
  seams.startupTimeZone = [] {
    return std::optional(TTimeZoneFacts{TTimeZoneFacts::Standard, -60, 0, -3600});
  };
  return std::make_unique<TFormSupport>(nullptr, ScreenAboutTexts(), nullptr, seams);
}
