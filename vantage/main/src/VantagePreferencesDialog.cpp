// The preferences dialog as the main window's "Preferences..." command: one
// dialog for the run (it remembers the page last left), owned by the window
// and removed before the settings it edits.
#include "main/Vantage.h"
#include "prefdialog/FormPreferences.h"

void TZormVT32::InstallPreferencesDialog() {
  seams_.showPreferences = [this](QWidget *) {
    if (!FPreferencesForm) {
      FPreferencesForm = new TFormPreferences(preferences_, TPreferencesDialogServices{}, this);
    }
    return RunDialog(*FPreferencesForm) == QDialog::Accepted;
  };
}

void TZormVT32::RemovePreferencesDialog() {
  delete FPreferencesForm;
  FPreferencesForm = nullptr;
}
