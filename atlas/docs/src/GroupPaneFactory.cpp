// The property pane a group window makes: CMibGroupPropertyView, told the
// group's modules and selections through IGroupPropertyPane, and moving the
// window's MIB tree for the navigation links of its pages.
#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupHtmlView.h"
#include "atlasdocs/MibGroupPropertyView.h"
#include "atlasdocs/MibGroupViews.h"
#include "kxqt/TreeModel.h"

namespace atlas {

namespace {

using kx::qt::TreeItem;

// The window's MIB tree as the pane's links see it. The tree view is looked
// up on every call: the frame makes its views after its pane.
class GroupTreeNavigator : public IMibGroupTreeNavigator {
 public:
  // Only a reference is stored, so the frame has to outlive the navigator; no view is touched at
  // this point.
  explicit GroupTreeNavigator(CMibGroupChildFrame &frame) : frame_(frame) {}

  Item SelectedItem() const override {
    const kx::qt::TreeView *tree = Tree();
    return tree ? tree->CurrentItem() : 0;
  }
  // The four moves differ only in the TreeModel method handed to Step, which does the checks for
  // all of them.
  Item ParentItem(Item item) const override { return Step(item, &kx::qt::TreeModel::Parent); }
  Item FirstChildItem(Item item) const override { return Step(item, &kx::qt::TreeModel::FirstChild); }
  Item NextSiblingItem(Item item) const override { return Step(item, &kx::qt::TreeModel::NextSibling); }
  Item PrevSiblingItem(Item item) const override { return Step(item, &kx::qt::TreeModel::PrevSibling); }
  Item FindItemByOid(const std::string &oid) const override {
    CMibGroupTreeView *view = frame_.GetTreeView();
    return view ? view->FindItem(QString::fromStdString(oid), false) : 0;
  }
  // The root narrows the search to one category of the tree, so a name listed under two categories
  // still gives the item the link meant. Any root other than the two named ones means traps.
  Item FindItemByName(const std::string &name, NameRoot root) const override {
    CMibGroupTreeView *view = frame_.GetTreeView();
    if (!view) return 0;
    const TreeItem under = root == NameRoot::kTextualConventions ? view->GetTextualConventionRoot()
                           : root == NameRoot::kTypeAssignments  ? view->GetTypeAssignmentRoot()
                                                                 : view->GetTrapRoot();
    // Without a root item for the category there is nothing to search under, and 0 reports that no
    // item was found.
    if (under == kx::qt::kTreeNone) return 0;
    return view->FindItem(QString::fromStdString(name), true, under);
  }
  void SelectItem(Item item) override {
    if (CMibGroupTreeView *view = frame_.GetTreeView()) view->SelectItem(item);
  }
  void ShowSelectedItem() override {
    if (CMibGroupTreeView *view = frame_.GetTreeView()) view->ShowNodeProperties();
  }

 private:
  kx::qt::TreeView *Tree() const {
    CMibGroupTreeView *view = frame_.GetTreeView();
    return view ? view->GetTreeCtrl() : nullptr;
  }
  // An item number can outlive the row it stood for, so it is tested with IsValid before the model
  // method runs. A missing tree, a missing model, item 0 and a stale item all give 0.
  Item Step(Item item, TreeItem (kx::qt::TreeModel::*step)(TreeItem) const) const {
    const kx::qt::TreeView *tree = Tree();
    if (!tree || !tree->Model() || item == 0 || !tree->Model()->IsValid(item)) return 0;
    return (tree->Model()->*step)(item);
  }

  CMibGroupChildFrame &frame_;
};

// Joins the view to the interface the group window uses. The overrides share their names with the
// view's methods, so each call names the base class; an unqualified ShowNode here would call
// itself without end.
class PropertyPane : public CMibGroupPropertyView, public IGroupPropertyPane {
 public:
  PropertyPane(CMibGroupChildFrame &frame, QWidget *parent) : CMibGroupPropertyView(parent), navigator_(frame) {
    // Done in the constructor body because navigator_ is built after the base class. It is also
    // destroyed before the base, so the base's destructor must not follow this pointer.
    SetTree(&navigator_);
  }

  QWidget *Widget() override { return this; }
  void SetModules(const std::vector<std::string> &loadNames) override {
    (void)CMibGroupPropertyView::SetModules(loadNames);
  }
  void ShowModule(const std::string &loadName) override { CMibGroupPropertyView::ShowModule(loadName); }
  void ShowNode(hVltNode node) override { CMibGroupPropertyView::ShowNode(node); }
  void ShowBlank() override { HtmlView()->SetHtml(std::string()); }

 private:
  GroupTreeNavigator navigator_;
};

}  // namespace

// The result is a plain pointer from new, and the pane refers to FRAME through its navigator for
// as long as it lives.
IGroupPropertyPane *CreateGroupPropertyPane(CMibGroupChildFrame &frame, QWidget *parent) {
  return new PropertyPane(frame, parent);
}

}  // namespace atlas
