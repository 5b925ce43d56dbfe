// Start-up steps beside the main frame.
#include "forgeshell/StartupSteps.h"

#include "editor/TipDlg.h"
#include "forgeforms/MenuEdit.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/MainFrame.h"
#include "forgespelling/Ssce.h"
#include "forgeviews/SourceEditCtrl.h"
#include "kxqt/MessageBox.h"

namespace forge::shell {

bool InitEditorsAndSpelling(const char *reservedWords) {
  SSCE_SetRegTreeName(kSpellingKey);
  // Spell Check in the edits' menus and F7 in the clause tabs correct the
  // edit's whole text in place through the checker's dialog.
  forms::SetSpellCheckHandler([](QWidget *edit) { (void)SSCE_CheckCtrlDlgTmplt(edit, edit); });
  const bool loaded = reservedWords != nullptr ? views::LoadForgeReservedWords(reservedWords)
                                               : views::LoadForgeReservedWords();
  if (!loaded)
    (void)kx::qt::MessageBox(nullptr, QStringLiteral("Error loading reserved word files."),
                             QStringLiteral("VADURUR File Error"), kx::qt::MB_ICONWARNING);
  return loaded;
}

void RunStartupTips(CMainFrame &frame) {
  {
    kx::editor::CTipDlg tips(&frame);
    if (tips.showAtStartup != 0) (void)tips.ShowIfAvailable();
  }
  // The frame's options hold the value the Preferences page shows, with the
  // same default for a profile that never stored it.
  if (frame.Options().runWizardAtStartup == 1) (void)frame.ExecuteCommand(ID_NEW_WIZARD);
}

void ShowTipOfTheDay(CMainFrame &frame) {
  kx::editor::CTipDlg tips(&frame);
  (void)tips.ShowIfAvailable();
}

}  // namespace forge::shell
