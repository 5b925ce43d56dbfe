/*
 * Ties the new-module and consistency wizards to commands of the main window and of a single tree
 * view. The main window's handlers look up the active tree at each call, while the popup's
 * handlers stay bound to the view they were registered for. One predicate both enables a
 * consistency command and guards its handler, so the two cannot disagree. A finished repair marks
 * the document modified and repaints the tree.
 */
#include "forgeshell/WizardCommands.h"

#include <QMessageBox>
#include <QPointer>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentTree.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgewizards/ConsistencyWizard.h"
#include "forgewizards/NewModuleWizard.h"
#include "kxdocview/CommandIds.h"

namespace forge::shell {

namespace {

// With no active child window, or one of another type, the cast gives null, so callers must test
// the result.
ForgeView *ActiveTreeView(CMainFrame &frame) {
  auto *child = dynamic_cast<ForgeFrame *>(frame.MDIGetActive());
  return child != nullptr ? child->TreeView() : nullptr;
}

// True also guarantees a non-null view and editor, which the consistency command relies on when it
// dereferences both.
bool HasBrokenNames(ForgeView *view) {
  if (view == nullptr || view->Editor() == nullptr) return false;
  const CBrokenMibInfo *broken = view->Editor()->Document().GetBrokenInfo();
  return broken != nullptr && broken->GetRecordCount() > 0;
}

void AfterRepair(ForgeView &view) {
  if (ForgeDocument *doc = view.Doc()) doc->SetModifiedFlag(true);
  view.RepaintTree();
}

// Makes the new document and fills it with the chosen skeleton; made is its
// window.
bool CreateNewModule(CMainFrame &frame, const SkeletonChoice &choice, QPointer<ForgeFrame> &made) {
  ForgeDocument *doc = frame.NewDocument(kSmiV2);
  ForgeView *view = ActiveTreeView(frame);
  if (doc == nullptr || view == nullptr || view->Editor() == nullptr) return false;
  // Taken while the new document's window is the active one; the caller activates it again after
  // the wizard closes.
  made = dynamic_cast<ForgeFrame *>(frame.MDIGetActive());
  std::string error;
  ItemId shown = CreateSkeletonDocument(*view->Editor(), choice, &error);
  doc->SetTitle(QString::fromStdString(choice.moduleName));
  // A skeleton without an item to show does not undo the document: it keeps its title, is marked
  // modified, and the result is still true.
  if (shown == kNoItem && !error.empty())
    QMessageBox::warning(&frame, QStringLiteral("Error"), QString::fromStdString(error));
  if (shown != kNoItem) view->SelectItem(shown);
  doc->SetModifiedFlag(true);
  return true;
}

}  // namespace

void RegisterWizardCommands(CMainFrame &frame) {
  frame.OnCommand(ID_NEW_WIZARD, [&frame] {
    ForgeOptions &options = frame.Options();
    // Declared before the wizard, whose callback fills it by reference. As a QPointer it turns
    // null if the window is destroyed before the wizard returns.
    QPointer<ForgeFrame> made;
    CNewMibModuleWizard wizard(
        &frame, &frame.App().GetProfile(), options.runWizardAtStartup != 0,
        [&frame](bool run) {
          // Saved as soon as the wizard reports the choice, whatever result DoModal later gives.
          frame.Options().runWizardAtStartup = run ? 1 : 0;
          (void)frame.SaveOptionPage(kForgePage);
        },
        [&frame, &made](const SkeletonChoice &choice) { return CreateNewModule(frame, choice, made); },
        IanaVendorList::Instance());
    // Help only while the manual can be shown.
    if (frame.CanShowManual(QStringLiteral(".pdf")))
      wizard.SetManualHelp([&frame](const QString &topic) { frame.ShowManualTopic(topic); });
    (void)wizard.DoModal();
    // The module was made while the wizard held the keyboard: the main window
    // takes it back and the new module's tree has the focus.
    if (made != nullptr) {
      frame.activateWindow();
      frame.MDIActivate(made);
      if (ForgeView *view = made->TreeView()) view->setFocus();
    }
  });
  frame.OnCommand(ID_CONSISTENCY_WIZARD, [&frame] {
    ForgeView *view = ActiveTreeView(frame);
    if (!HasBrokenNames(view)) return;
    CBrokenTaWizard wizard(&frame, *view->Editor());
    if (wizard.DoModal() == kx::docview::ID_WIZFINISH) AfterRepair(*view);
  });
  frame.OnUpdateCommand(ID_CONSISTENCY_WIZARD,
                        [&frame](kx::qt::CommandUi &ui) { ui.Enable(HasBrokenNames(ActiveTreeView(frame))); });
}

void RegisterViewWizardCommands(ForgeView &view) {
  // The item must lie below the invalid-type folder; the folder itself does not count. Both
  // handlers copy this lambda, but the view is held by reference and must outlive them.
  auto selectedBroken = [&view] {
    TreeEditor *editor = view.Editor();
    if (editor == nullptr) return false;
    const ComponentTree &tree = editor->Tree();
    ItemId folder = tree.GetInvalidTypeFolder();
    ItemId item = view.SelectedItem();
    return folder != kNoItem && item != folder && tree.IsInSubtree(item, folder) && tree.GetInvalidTypeCount() > 0;
  };
  view.OnCommand(ID_CONSISTENCY_WIZARD_POPUP, [&view, selectedBroken] {
    if (!selectedBroken()) return;
    // Unlike the main window's command, this passes the selected item to the wizard.
    CBrokenTaWizard wizard(&view, *view.Editor(), view.SelectedItem());
    if (wizard.DoModal() == kx::docview::ID_WIZFINISH) AfterRepair(view);
  });
  view.OnUpdateCommand(ID_CONSISTENCY_WIZARD_POPUP,
                       [selectedBroken](kx::qt::CommandUi &ui) { ui.Enable(selectedBroken()); });
}

}  // namespace forge::shell
