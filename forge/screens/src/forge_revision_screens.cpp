// Forge's revision windows: the lock confirmation, a revision's details,
// the revision list, the remove options, the REVISION clause list and its
// details, and the component tree comparing two revisions by colour.
#include <QCloseEvent>
#include <QMdiArea>
#include <QTreeWidget>
#include <memory>

#include "forgeforms/DescriptionBar.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/Questions.h"
#include "forgerevisions/RevisionClauseDialogs.h"
#include "forgerevisions/RevisionCommands.h"
#include "forgerevisions/RevisionDialogs.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgeshell/ViewRevisions.h"
#include "kxdocview/ChildFrame.h"
#include "screens/Gallery.h"

namespace {

using forge::COleDateTime;

// A document under revision control with three named revisions, the
// second one shown.
forge::CForgeDoc &RevisedDocument() {
  // The document is given the address of this object, so the questions must live at least as long.
  // Both are function statics: the document is built on the first call, then shared by the screens
  // that call this function, so a change one of them makes to it is seen by the next.
  static forge::PolicyQuestions questions;
  static forge::CForgeDoc *document = [] {
    auto *doc = new forge::CForgeDoc(&questions);
    doc->SetSmiVersion(forge::kSmiV2);
    forge::ComponentTree &tree = *doc->GetTreeView();
    const char *const names[] = {"Initial release", "Counters added", "Traps reworked"};
    const char *const comments[] = {"The module as first published.", "Octet and packet counters.",
                                    "Notifications replace the old traps."};
    // Revision numbers start at 1 while the two text arrays start at 0, hence the n - 1 below.
    for (uint16_t n = 1; n <= 3; ++n) {
      auto record = std::make_unique<forge::CRevisionControlItem>();
      record->SetNumber(n);
      record->SetName(names[n - 1]);
      record->SetDescription(comments[n - 1]);
      // The date is worked out from n: revision 1 gets 2026-03-11 10:15, revision 2 gets
      // 2026-06-12 11:15 and revision 3 gets 2026-09-13 12:15. Another revision in this loop would
      // need a new formula, since n = 5 gives month 15.
      record->SetDate(COleDateTime(2026, 3 * n, 10 + n, 9 + n, 15, 0));
      tree.AddRevisionRecord(std::move(record));
    }
    // 4 is one past the last record added above, the same number the CRevisionControlDlg screen
    // gives its dialog; 2 is the revision shown.
    tree.SetRevisionNumbers(4, 2);
    return doc;
  }();
  return *document;
}

// The main frame as the gallery shows it: closing saves no state.
class RevisionGalleryFrame : public forge::shell::CMainFrame {
 public:
  explicit RevisionGalleryFrame(forge::shell::CForgeApp &app) : CMainFrame(app), app_(app) {}

 protected:
  // Clears the modified flags before closing the documents, so that none of them is closed as a
  // modified one. The base class's closeEvent is not called, which is how its own handling is left
  // out, and the event is accepted in any case.
  void closeEvent(QCloseEvent *event) override {
    for (kx::docview::Document *doc : app_.AllDocuments()) doc->SetModifiedFlag(false);
    app_.CloseAllDocuments();
    event->accept();
  }

 private:
  forge::shell::CForgeApp &app_;
};

forge::shell::CForgeApp &RevisionApp() {
  (void)screens::CorpusModules();  // starts the engine that numbering needs
  // Created once and never deleted, so the reference that each RevisionGalleryFrame keeps in app_
  // stays valid for as long as the process runs.
  static auto *app = new forge::shell::CForgeApp;
  return *app;
}

}  // namespace

KX_SCREEN(CLockInformationDlg, 0, 0) {
  auto dialog = std::make_unique<forge::revisions::CLockInformationDlg>();
  using forge::revisions::RevisionCommands;
  dialog->SetTexts(QString::fromLatin1(RevisionCommands::kAddCaption),
                   QString::fromLatin1(RevisionCommands::kAddHeadline),
                   QString::fromLatin1(RevisionCommands::kAddBody));
  return dialog;
}

KX_SCREEN(CRevisionControlDlg, 0, 0) {
  auto dialog =
      std::make_unique<forge::revisions::CRevisionControlDlg>(*RevisedDocument().GetTreeView(), nullptr);
  // The shared document holds records 1 to 3, so 4 stands for a revision still to be added.
  dialog->SetNumber(4);
  dialog->SetName("Compliance statements");
  dialog->SetComment("Adds the MODULE-COMPLIANCE and its groups.");
  dialog->SetDate(COleDateTime(2026, 12, 16, 9, 30, 0));
  return dialog;
}

KX_SCREEN(CRevisionControlListDlg, 0, 0) {
  auto dialog = std::make_unique<forge::revisions::CRevisionControlListDlg>(
      *RevisedDocument().GetTreeView(), forge::revisions::kListMode, nullptr, nullptr);
  // Rows count from 0, so this makes the second row the current one.
  dialog->List()->setCurrentItem(dialog->List()->topLevelItem(1));
  return dialog;
}

KX_SCREEN(CRevisionControlRemoveDlg, 0, 0) {
  return std::make_unique<forge::revisions::CRevisionControlRemoveDlg>();
}

KX_SCREEN(CRevisionDlg, 0, 0) {
  static forge::CModuleIdentityComponent identity(forge::kKindModuleIdentity, forge::kCreationDefined,
                                                  forge::kFormViewFromKind);
  // The component is static and keeps its items between openings; without this test a second
  // opening would list six revisions in place of three.
  if (identity.GetRevisionItemCount() == 0) {
    const char *const texts[] = {"Initial version, published as RFC 9999.",
                                 "Added the counters of octets and packets.",
                                 "Notifications replace the traps."};
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_unique<forge::CRevisionItem>();
      // Gives 2022-02-07, 2024-05-08 and 2026-08-09, each at 12:00, for i = 0, 1 and 2.
      item->SetDate(COleDateTime(2022 + 2 * i, 2 + 3 * i, 7 + i, 12, 0, 0));
      item->SetDescription(texts[i]);
      identity.AddRevisionItem(std::move(item));
    }
  }
  auto dialog = std::make_unique<forge::revisions::CRevisionDlg>(false, identity);
  dialog->List()->setCurrentItem(dialog->List()->topLevelItem(1));
  return dialog;
}

KX_SCREEN(CRevisionDetailsDlg, 0, 0) {
  auto dialog = std::make_unique<forge::revisions::CRevisionDetailsDlg>(false);
  dialog->SetDate(COleDateTime(2026, 12, 16, 9, 30, 0));
  dialog->SetDescription("Added the counters of octets and packets received.");
  return dialog;
}

// Revision 1 held the table and the scalar; revision 2 added a second
// scalar, then the first scalar was edited: comparing the current state
// with revision 1 shows the addition in red and the edit in blue, every
// locked item with its lock mark.
KX_SCREEN(CForgeView_Compare, 640, 440) {
  forge::shell::CForgeApp &app = RevisionApp();
  auto frame = std::make_unique<RevisionGalleryFrame>(app);
  frame->NewDocument(forge::kSmiV2);
  auto *view = dynamic_cast<forge::shell::ForgeView *>(frame->GetActiveView());
  // If the active view is of another type, or has no editor or revisions, the building is skipped
  // and the frame is still shown as it is.
  if (view != nullptr && view->Editor() != nullptr && view->Revisions() != nullptr) {
    forge::TreeEditor &editor = *view->Editor();
    forge::ComponentTree &tree = editor.Tree();
    const forge::ItemId root = tree.GetRootItem();
    // What is dropped from here up to the first AddRevision is the content of revision 1. The
    // first scalar's id is kept because that same component is marked as edited further down.
    editor.DropPaletteKind(forge::kKindModuleIdentity, root, forge::kDropInto);
    editor.DropPaletteKind(forge::kKindTable, root, forge::kDropInto);
    const forge::ItemId scalar = editor.DropPaletteKind(forge::kKindScalar, root, forge::kDropInto);
    editor.DropPaletteKind(forge::kKindTextualConvention, tree.GetTcFolder(), forge::kDropInto);
    forge::RevisionControl &control = view->Revisions()->Control();
    forge::RevisionControl::NewRevision answers;
    answers.name = "Initial release";
    answers.when = COleDateTime(2026, 6, 1, 10, 0, 0);
    control.AddRevision(answers);
    // Dropped after revision 1 was recorded, so the comparison finds it as an addition. The flag
    // is then set by hand, before the second revision is recorded.
    editor.DropPaletteKind(forge::kKindScalar, root, forge::kDropInto);
    tree.SetModifiedAfterRevision(true);
    // The answers object is used again: name and date are replaced, and its other fields go into
    // revision 2 as they went into revision 1.
    answers.name = "Counters added";
    answers.when = COleDateTime(2026, 9, 1, 10, 0, 0);
    control.AddRevision(answers);
    // An edit after revision 2 keeps the state it had.
    if (forge::CComponentNode *component = tree.GetTreeItemComponent(scalar)) component->SaveRevision(2);
    // The revision to compare with is chosen first and the view told afterwards, so that it
    // updates with the choice already in place. Both revisions have to exist by this point.
    control.SetCompareRevision(1);
    view->Revisions()->RevisionStateChanged();
    view->Doc()->SetModifiedFlag(false);
    view->Tree()->expandAll();
  }
  // The tree is the subject: the bars stay closed.
  for (QWidget *bar : std::initializer_list<QWidget *>{frame->ComponentBar(), frame->NodePreviewBar(),
                                                       frame->AdditionalBar()})
    if (bar != nullptr) bar->hide();
  if (auto *child = frame->MDIGetActive()) child->showMaximized();
  frame->show();
  // Hands the frame over as a plain QWidget: release gives up ownership without destroying it, and
  // the new pointer takes it at once.
  return std::unique_ptr<QWidget>(frame.release());
}
