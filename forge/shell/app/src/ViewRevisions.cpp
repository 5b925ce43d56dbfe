// Revision control in the component tree view.
#include "forgeshell/ViewRevisions.h"

#include "forgemodel/ComponentKinds.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgerevisions/RevisionClauseDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "kxqt/TreeModel.h"

namespace forge::shell {

namespace {
// The MODULE-IDENTITY form's button beside its revisions.
constexpr int kRevisionsButton = 1066;

// Null when the view has no parent frame or its MDI frame is of another class, so callers test the
// result before using it.
CMainFrame *MainFrameOf(const ForgeView &view) {
  return view.GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(view.GetParentFrame()->GetMDIFrame())
                                          : nullptr;
}
}  // namespace

// The view must have its editor by now: the control and the commands are bound to that editor and
// its tree. The commands call back through this object for options, dialogs and the document's
// state.
ViewRevisions::ViewRevisions(ForgeView &view)
    : view_(view), control_(*view.Editor()), commands_(control_, view.Editor()->Tree(), *this) {
  view_.Editor()->Tree().AddObserver(this);
  RegisterCommands();
  control_.UpdateLockOverlays();
  RefreshColours();
}

// The tree is reached through the editor, so the observer is taken off only while the view still
// has one.
ViewRevisions::~ViewRevisions() {
  if (view_.Editor() != nullptr) view_.Editor()->Tree().RemoveObserver(this);
}

// The handlers hold this object and a reference to its control, so they may run only while it
// lives. The update handlers ask the control afresh each time and keep no state.
void ViewRevisions::RegisterCommands() {
  const RevisionControl &c = control_;
  view_.OnCommand(ID_REVISION_ADD, [this] { (void)commands_.Add(); });
  view_.OnUpdateCommand(ID_REVISION_ADD, [&c](kx::qt::CommandUi &ui) {
    ui.Enable(c.CanAdd());
    ui.SetText(QString::fromLatin1(c.AddCommandText()));
  });
  view_.OnCommand(ID_REVISION_LIST, [this] { commands_.List(); });
  view_.OnCommand(ID_REVISION_SWITCH, [this] { (void)commands_.SwitchTo(); });
  view_.OnCommand(ID_REVISION_REMOVE, [this] { (void)commands_.Remove(); });
  for (int id : {ID_REVISION_LIST, ID_REVISION_SWITCH, ID_REVISION_REMOVE})
    view_.OnUpdateCommand(id, [&c](kx::qt::CommandUi &ui) { ui.Enable(c.CanListSwitchOrRemove()); });
  view_.OnCommand(ID_REVISION_COMPARE, [this] { (void)commands_.Compare(); });
  view_.OnUpdateCommand(ID_REVISION_COMPARE, [&c](kx::qt::CommandUi &ui) { ui.Enable(c.CanCompare()); });
  view_.OnCommand(ID_REVISION_EXIT_COMPARE, [this] { (void)commands_.ExitCompare(); });
  view_.OnUpdateCommand(ID_REVISION_EXIT_COMPARE,
                        [&c](kx::qt::CommandUi &ui) { ui.Enable(c.CanExitCompare()); });
}

// The range is tested before the cast, which would wrap: 65537 would become revision 1. Zero and
// negative numbers are ignored.
void ViewRevisions::OnRevisionBox(int number) {
  if (number > 0 && number <= 0xFFFF) (void)commands_.SwitchTo(static_cast<uint16_t>(number));
}

void ViewRevisions::ApplyColour(ItemId item) {
  const kx::qt::TreeItem handle = view_.HandleOf(item);
  if (handle == kx::qt::kTreeNone) return;
  // The colour is read as 0xRRGGBB with the top byte ignored: 0xFF8000 gives red 255, green 128,
  // blue 0. An item with no colour is passed an invalid QColor, not skipped.
  const std::optional<uint32_t> colour = control_.ItemColour(item);
  (void)view_.Model()->SetTextColor(handle, colour ? QColor::fromRgb(*colour) : QColor());
}

void ViewRevisions::RefreshColours() {
  const ComponentTree &tree = view_.Editor()->Tree();
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false))
    ApplyColour(item);
}

void ViewRevisions::UpdateTitle() {
  ForgeDocument *doc = view_.Doc();
  if (doc == nullptr || view_.Editor()->Tree().GetRootComponent() == nullptr) return;
  std::string title = control_.Title();
  // A leading character 1 makes the text the title itself; without one the
  // document takes its module name.
  if (!title.empty()) title[0] = '\x01';
  doc->Model().SetTitle(title.empty() ? nullptr : title.c_str());
  // Read back from the model, since with a null title the text comes from there and not from the
  // control.
  doc->SetTitle(QString::fromStdString(doc->Model().GetTitle()));
}

revisions::DialogPlacements *ViewRevisions::Placements() {
  CMainFrame *frame = MainFrameOf(view_);
  return frame != nullptr ? dynamic_cast<CForgeApp *>(&frame->App()) : nullptr;
}

QWidget *ViewRevisions::DialogParent() {
  return &view_;
}

// Without a main frame the options are this object's own, and SaveOptions then stores nothing.
ForgeOptions &ViewRevisions::Options() {
  CMainFrame *frame = MainFrameOf(view_);
  return frame != nullptr ? frame->Options() : fallbackOptions_;
}

void ViewRevisions::SaveOptions() {
  if (CMainFrame *frame = MainFrameOf(view_)) (void)frame->SaveOptionPage(kOptionsPage);
}

ForgeQuestions *ViewRevisions::Questions() {
  return view_.Doc() != nullptr ? view_.Doc()->Model().Questions() : nullptr;
}

void ViewRevisions::ApplyPendingEdits() {
  view_.PromptApplyChanges(true);
}

bool ViewRevisions::DocumentModified() const {
  return view_.Doc() != nullptr && view_.Doc()->IsModified();
}

void ViewRevisions::SetDocumentModified(bool modified) {
  if (view_.Doc() != nullptr) view_.Doc()->SetModifiedFlag(modified);
}

// Marks, colours and title are renewed from the control before the revision box is refilled. The
// selection is then settled again though the item may be the same, so that its form shows the
// current revision's contents.
void ViewRevisions::RevisionStateChanged() {
  control_.UpdateLockOverlays();
  RefreshColours();
  UpdateTitle();
  if (CMainFrame *frame = MainFrameOf(view_)) frame->FillRevisionBox(&view_.Editor()->Tree(), true);
  view_.OnSelectionSettled();
  view_.RepaintTree();
}

bool ViewRevisions::Has(int button) const {
  return button == kRevisionsButton;
}

// Runs modally and returns true only when the dialog is accepted. The placements, which may be
// null, are set before it opens.
bool ViewRevisions::EditRevisions(bool readOnly, CModuleIdentityComponent &component) {
  revisions::CRevisionDlg dialog(readOnly, component, nullptr, &view_);
  dialog.SetPlacements(Placements());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace forge::shell
