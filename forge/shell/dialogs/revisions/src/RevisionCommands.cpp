// Tools > Revisions: the dialogs asked in turn, then the revision control
// of the tree carries out the answers.
#include "forgerevisions/RevisionCommands.h"

#include "forgemodel/ForgeOptions.h"
#include "forgemodel/Questions.h"
#include "forgerevisions/RevisionDialogs.h"
#include "forgetree/RevisionControl.h"

namespace forge::revisions {

// Runs the revision commands as short chains of questions: a test of the control's state, where
// needed a warning that the user can switch off, then a modal dialog, and the change itself only
// after that dialog is accepted. A command that returns false has changed no revision. Adding,
// editing and removing mark the document modified, while switching puts the earlier flag back.
// RevisionStateChanged comes at the end of a chain, so that the host sees the finished state.
bool RevisionCommands::Confirm(int &option, const char *caption, const char *headline, const char *body) {
  if (option != 1) return true;
  CLockInformationDlg dialog(host_.DialogParent());
  dialog.SetTexts(QString::fromLatin1(caption), QString::fromLatin1(headline), QString::fromLatin1(body));
  const bool ok = dialog.exec() == QDialog::Accepted;
  // The tick counts after Cancel too: the option is cleared and saved at once, and later calls
  // return true at the first test without asking.
  if (dialog.DoNotShow()) {
    option = 0;
    host_.SaveOptions();
  }
  return ok;
}

bool RevisionCommands::Add() {
  if (!control_.CanAdd()) return false;
  // A next number of 0 means that no revision was added yet, so the first one gets the lock
  // warning in place of the no-change question.
  if (control_.GetNextRevisionNumber() == 0) {
    if (!Confirm(host_.Options().showLockMessage, kAddCaption, kAddHeadline, kAddBody)) return false;
  } else if (control_.AsksNoChangeQuestion()) {
    ForgeQuestions *questions = host_.Questions();
    // Without a question service the answer counts as Yes and the command goes on.
    const int answer = questions != nullptr
                           ? questions->Ask(Question{RevisionControl::kNoChangeQuestion, "Forge",
                                                     QuestionIcon::kInformation, QuestionButtons::kYesNo})
                           : kAnswerYes;
    if (answer != kAnswerYes) return false;
  }
  // This has already run when the dialog below is cancelled; Cancel does not take it back.
  host_.ApplyPendingEdits();
  CRevisionControlDlg dialog(tree_, host_.Questions(), host_.DialogParent());
  dialog.SetPlacements(host_.Placements());
  dialog.SetNumber(control_.NumberOfNewRevision());
  // A first revision that is cancelled leaves no number behind: the number
  // is only taken by AddRevision.
  if (dialog.exec() != QDialog::Accepted) return false;
  RevisionControl::NewRevision answers;
  answers.name = dialog.Name();
  answers.comment = dialog.Comment();
  answers.when = dialog.GetRevisionDate();
  answers.updateModuleIdentity = dialog.UpdateModuleIdentity();
  (void)control_.AddRevision(answers);
  // The window's document, which asks before closing, changed too.
  host_.SetDocumentModified(true);
  host_.RevisionStateChanged();
  return true;
}

void RevisionCommands::List() {
  // The callback marks the document at each accepted Edit, while the list is still open, so the
  // result of exec() is not needed.
  CRevisionControlListDlg dialog(
      tree_, kListMode, host_.Questions(), [this] { host_.SetDocumentModified(true); }, host_.DialogParent());
  dialog.SetPlacements(host_.Placements());
  (void)dialog.exec();
  host_.RevisionStateChanged();
}

bool RevisionCommands::SwitchTo() {
  if (control_.GetNextRevisionNumber() == 0) return false;
  CRevisionControlListDlg dialog(tree_, kSwitchMode, host_.Questions(), {}, host_.DialogParent());
  dialog.SetPlacements(host_.Placements());
  if (dialog.exec() != QDialog::Accepted) return false;
  return SwitchTo(dialog.Result());
}

bool RevisionCommands::SwitchTo(uint16_t number) {
  // With next number 3 and revision 1 shown, 2 and 3 pass, 3 being the row listed as Current; 0, 1
  // and 4 are refused.
  if (number == kNoRevision || number == 0 || number > control_.GetNextRevisionNumber() ||
      number == control_.GetShownRevision())
    return false;
  // Showing another revision is no change of the document.
  const bool modified = host_.DocumentModified();
  control_.SwitchToRevision(number);
  host_.SetDocumentModified(modified);
  host_.RevisionStateChanged();
  return true;
}

bool RevisionCommands::Compare() {
  if (!control_.CanCompare()) return false;
  CRevisionControlListDlg dialog(tree_, kCompareMode, host_.Questions(), {}, host_.DialogParent());
  dialog.SetPlacements(host_.Placements());
  // The base of a comparison has to be older than the shown revision: with 3 shown, 1 and 2 pass.
  // OK without a selected row gives kNoRevision and ends here as well.
  if (dialog.exec() != QDialog::Accepted || dialog.Result() == kNoRevision ||
      dialog.Result() >= control_.GetShownRevision())
    return false;
  (void)control_.SetCompareRevision(dialog.Result());
  host_.RevisionStateChanged();
  return true;
}

bool RevisionCommands::ExitCompare() {
  // Compare revision 0 stands for no comparison, so a second call finds nothing to end and returns
  // false.
  if (control_.GetCompareRevision() == 0) return false;
  (void)control_.SetCompareRevision(0);
  host_.RevisionStateChanged();
  return true;
}

bool RevisionCommands::Remove() {
  if (control_.GetNextRevisionNumber() == 0) return false;
  if (!Confirm(host_.Options().showRemoveRevisionMessage, kRemoveCaption, kRemoveHeadline, kRemoveBody))
    return false;
  CRevisionControlListDlg dialog(tree_, kRemoveMode, host_.Questions(), {}, host_.DialogParent());
  dialog.SetPlacements(host_.Placements());
  // OK without a selected row gives kNoRevision and counts as a cancel, so the options are not
  // asked.
  bool chosen = dialog.exec() == QDialog::Accepted && dialog.Result() != kNoRevision;
  if (chosen) {
    // The options have no Cancel button, but Escape and the close box still
    // end them: that leaves the revisions as they were.
    CRevisionControlRemoveDlg options(host_.DialogParent());
    chosen = options.exec() == QDialog::Accepted;
    if (chosen) {
      // Value() is 1 for the revert choice, so the second argument is true only if the tree is to
      // go back with the revision.
      control_.RemoveRevision(dialog.Result(), options.Value() == 1);
      host_.SetDocumentModified(true);
    }
  }
  // The revision box is refilled whatever the list answered.
  host_.RevisionStateChanged();
  return chosen;
}

}  // namespace forge::revisions
