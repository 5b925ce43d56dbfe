// Find and Find Next over the view's tree, and Edit Table.
#include "forgeshell/ViewFind.h"

#include <QPainter>
#include <QTextCursor>

#include "forgeclauses/ClauseDialogs.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeselect/ArborFindDlg.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeImages.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/OpenRoad.h"
#include "forgetableedit/TableEdit.h"
#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/ImageList.h"

namespace forge::shell {
namespace {

// The tree as the search sees it; the match is selected and marked in its
// page of the Additional Properties bar.
class ViewFindHost : public select::FindHost {
 public:
  explicit ViewFindHost(ForgeView &view) : view_(view) {}
  const ComponentTree &FindTree() const override { return view_.Editor()->Tree(); }
  ItemId FindSelectedItem() const override { return view_.SelectedItem(); }
  void ShowFound(ItemId item, int page, int position, bool sameItem) override {
    if (!sameItem) {
      view_.SelectItem(item);
      view_.OnSelectionSettled();
    }
    auto *frame = view_.GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(view_.GetParentFrame()->GetMDIFrame())
                                                    : nullptr;
    forms::CDescriptionBar *bar = frame != nullptr ? frame->AdditionalBar() : nullptr;
    if (bar == nullptr || page < 0 || position < 0) return;
    // The match is as long as the search text in the clause's bytes.
    const size_t length = dialog != nullptr ? dialog->searchText.size() : 0;
    (void)bar->SelectShownBytes(page, static_cast<size_t>(position), length);
  }
  ForgeQuestions *FindQuestions() override { return view_.Doc() != nullptr ? view_.Doc()->Model().Questions() : nullptr; }
  const select::CArborFindDlg *dialog = nullptr;

 private:
  ForgeView &view_;
};

// The view's Find dialog, made on first use and parented to the view.
class ViewFindDlg : public select::CArborFindDlg {
 public:
  ViewFindDlg(ForgeView &view, ViewFindHost *host, const kx::docview::Profile *profile)
      : CArborFindDlg(*host, profile, &view), host_(host) {
    host_->dialog = this;
  }
  ~ViewFindDlg() override { delete host_; }
  ViewFindHost *Host() const { return host_; }

 private:
  ViewFindHost *host_;
};

ViewFindDlg *FindDialogOf(ForgeView &view) {
  // Looked up by its C++ type: these classes carry no meta-object of their
  // own, so a Qt cast would take any dialog child of the view (the balloon
  // beside "Invalid or missing items") for the Find dialog.
  for (QObject *child : view.children())
    if (auto *dialog = dynamic_cast<ViewFindDlg *>(child)) return dialog;
  const kx::docview::Profile *profile =
      kx::docview::Application::Instance() != nullptr ? &kx::docview::Application::Instance()->GetProfile() : nullptr;
  return new ViewFindDlg(view, new ViewFindHost(view), profile);
}

}  // namespace

void RegisterFindAndTableCommands(ForgeView &view) {
  // The selection dialog's rows use the component strip.
  select::CIndexSelectionDlg::SetIconProvider([](int image, int overlay) {
    const kx::qt::ImageList &images = ComponentImages();
    if (overlay == 0) return images.Icon(image);
    QPixmap picture = images.Pixmap(image);
    QPainter painter(&picture);
    images.DrawOverlay(painter, overlay, QPoint(0, 0));
    painter.end();
    return QIcon(picture);
  });
  // Its placement is kept with the program's other window placements.
  select::CIndexSelectionDlg::SetPlacementKeeper(
      {[](const QString &name) -> std::optional<QByteArray> {
         auto *app = dynamic_cast<CForgeApp *>(kx::docview::Application::Instance());
         return app != nullptr ? app->DialogPlacement(name) : std::nullopt;
       },
       [](const QString &name, const QByteArray &placement) {
         if (auto *app = dynamic_cast<CForgeApp *>(kx::docview::Application::Instance()))
           app->KeepDialogPlacement(name, placement);
       }});
  auto hasTree = [&view] { return view.Editor() != nullptr; };
  view.OnCommand(kx::docview::ID_EDIT_FIND, [&view] {
    if (view.Editor() == nullptr) return;
    ViewFindDlg *dialog = FindDialogOf(view);
    (void)dialog->RunFind();
  });
  view.OnUpdateCommand(kx::docview::ID_EDIT_FIND, [hasTree](kx::qt::CommandUi &ui) { ui.Enable(hasTree()); });
  view.OnCommand(ID_FIND_NEXT, [&view] {
    if (view.Editor() == nullptr) return;
    ViewFindDlg *dialog = FindDialogOf(view);
    dialog->RunFindNext();
  });
  view.OnUpdateCommand(ID_FIND_NEXT, [hasTree](kx::qt::CommandUi &ui) { ui.Enable(hasTree()); });
  view.OnCommand(ID_EDIT_TABLE, [&view] {
    if (view.Editor() == nullptr || !tableedit::CanEditTable(*view.Editor(), view.SelectedItem())) return;
    // The form's unapplied changes are applied or dropped first: the form
    // shows the table as the editor leaves it.
    view.PromptApplyChanges(false);
    // The column pages open the clause dialogs of this view while the
    // modal editor runs.
    const clauses::ClauseView clauseView{view.Editor(), view.SelectedItem()};
    tableedit::TableEditDialogs &dialogs = tableedit::EditorDialogs();
    const tableedit::TableEditDialogs before = dialogs;
    if (!dialogs.editSyntax)
      dialogs.editSyntax = [&view, clauseView](const CSyntax &current, int *position,
                                               std::unique_ptr<CSyntax> *result) {
        clauses::SyntaxChoice choice;
        if (!clauses::RunSyntaxDialog(&current, false, clauseView, std::string(), &choice, &view)) return false;
        *position = choice.position;
        *result = std::move(choice.syntax);
        return true;
      };
    if (!dialogs.editDefval)
      dialogs.editDefval = [&view, clauseView](const CSyntax &syntax, std::string *text, int *type, int *empty) {
        return clauses::RunDefvalDialog(&syntax, false, clauseView, text, type, empty, &view);
      };
    (void)tableedit::EditTable(view, view.SelectedItem(), &view);
    dialogs = before;
    if (view.Doc() != nullptr) view.Doc()->SetModifiedFlag(true);
    view.RepaintTree();
    // The edited item was selected already: its form, preview and texts are
    // shown again, else an Apply of the old form would undo the editor's.
    view.OnSelectionSettled();
  });
  view.OnUpdateCommand(ID_EDIT_TABLE, [&view, hasTree](kx::qt::CommandUi &ui) {
    ui.Enable(hasTree() && tableedit::CanEditTable(*view.Editor(), view.SelectedItem()));
  });
}

}  // namespace forge::shell
