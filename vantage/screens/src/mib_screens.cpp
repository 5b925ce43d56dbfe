// The windows of Vantage's MIB helpers: the prompt before searching
// registered but unloaded modules, and the progress window of the search.
#include <memory>

#include "common/UnloadedMibResolving.h"
#include "mibgui/NotifyMessageDlg.h"
#include "screens/Gallery.h"
#include "vantagecontrols/SearchDlg.h"

KX_SCREEN(TNotifyMessageDlg, 0, 0) {
  TNotifyMessageDlg prompt;
  prompt.SetTitle(kLookupPromptTitle);
  prompt.SetCaption(
      QString::fromStdString(LookupPromptMessage("1.3.6.1.4.1.8072.1.2.1.1.5.0.10.1.3.6.1.2.1.1.127")));
  prompt.SetBitmap("REGISTERED_MIB_LOOKUP");
  prompt.CheckBoxChecked = true;
  return prompt.CreateWindow(nullptr);
}

KX_SCREEN(TSearchDlg, 0, 0) {
  auto dialog = std::make_unique<TSearchDlg>();
  dialog->nMaxModulesCount = 37;
  dialog->SetCaption(kSearchingCaption);
  dialog->SetProgress(14);
  return dialog;
}
