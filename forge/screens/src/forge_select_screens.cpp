// Forge's node selection and Find dialogs, and the table editor's sheet on
// each of its kinds of page, over a small SMIv2 module with a table.
#include <QCoreApplication>
#include <QPainter>
#include <QTreeWidget>
#include <memory>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeselect/ArborFindDlg.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ForgeImages.h"
#include "forgetableedit/TableEdit.h"
#include "kxqt/ImageList.h"
#include "screens/Gallery.h"

namespace {

// A module of its own for each window: an enterprise node with scalars and
// an interface-like table.
struct Module : forge::forms::FormHost, forge::select::FindHost {
  // Each OID extends its parent's by one number: acmePortSpeed is 1.3.6.1.4.1.9999.3.1.3, that is
  // column 3 of entry 1 of table 3 under acme. Parents are put in first, because their item ids
  // are needed for the children.
  Module() {
    document.SetSmiVersion(forge::kSmiV2);
    acme = Put(tree().GetRootItem(), forge::kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    Put(acme, forge::kKindScalar, "acmeSerialNumber", "1.3.6.1.4.1.9999.1", "DisplayString");
    Put(acme, forge::kKindScalar, "acmeUptime", "1.3.6.1.4.1.9999.2", "TimeTicks");
    table = Put(acme, forge::kKindTable, "acmePortTable", "1.3.6.1.4.1.9999.3");
    row = Put(table, forge::kKindRow, "acmePortEntry", "1.3.6.1.4.1.9999.3.1");
    Put(row, forge::kKindColumn, "acmePortIndex", "1.3.6.1.4.1.9999.3.1.1", "Integer32");
    Put(row, forge::kKindColumn, "acmePortName", "1.3.6.1.4.1.9999.3.1.2", "DisplayString");
    Put(row, forge::kKindColumn, "acmePortSpeed", "1.3.6.1.4.1.9999.3.1.3", "Gauge32");
    auto *r = dynamic_cast<forge::CObjectTypeComponent *>(tree().GetTreeItemComponent(row));
    // The table and the row are passed to Put without a type, so it leaves their description,
    // status and access unset; these are filled in here. SMIv2 requires not-accessible for both
    // tables and rows.
    r->InsertIndex("acmePortIndex", -1);
    r->SetDescription("A port of the device.");
    r->SetStatus(forge::kStatusCurrent);
    r->SetAccess(forge::kAccessNotAccessible);
    auto *t = dynamic_cast<forge::CObjectTypeComponent *>(tree().GetTreeItemComponent(table));
    t->SetDescription("The ports of the device, one row each.");
    t->SetStatus(forge::kStatusCurrent);
    t->SetAccess(forge::kAccessNotAccessible);
    // The provider belongs to the dialog class and not to one dialog, so each new Module sets it
    // again. The lambda captures nothing and stays usable after the Module is gone.
    forge::select::CIndexSelectionDlg::SetIconProvider([](int image, int overlay) {
      const kx::qt::ImageList &images = forge::shell::ComponentImages();
      if (overlay == 0) return images.Icon(image);
      // The overlay is painted onto a copy of the picture, so the shared image list is not
      // changed. The painter is ended before the icon is made, since a pixmap should not be used
      // while a painter is still active on it.
      QPixmap picture = images.Pixmap(image);
      QPainter painter(&picture);
      images.DrawOverlay(painter, overlay, QPoint(0, 0));
      painter.end();
      return QIcon(picture);
    });
  }
  // Creates a component, fills it and moves it into the tree as the last child of parent; the item
  // id returned is what callers use as the parent of the next level.
  forge::ItemId Put(forge::ItemId parent, int kind, const char *name, const char *oid, const char *type = nullptr) {
    auto c = forge::CreateComponent(kind, forge::kCreationDefined, forge::kFormViewFromKind);
    c->SetName(name);
    c->SetOidString(oid);
    // Syntax, access, status and description are set just for an object type that was given a type
    // name. Other kinds, and object types without a name, keep what the factory gave them.
    if (auto *object = dynamic_cast<forge::CObjectTypeComponent *>(c.get()); object != nullptr && type != nullptr) {
      auto syntax = std::make_unique<forge::CSyntax>();
      syntax->Set(tree().FindBaseTypeIndex(type), forge::kSyntaxSimple, type);
      object->SetSyntax(std::move(syntax));
      object->SetAccess(forge::kAccessReadOnly);
      object->SetStatus(forge::kStatusCurrent);
      object->SetDescription("A value of the device.");
    }
    return tree().InsertComponent(std::move(c), parent, forge::kInsertLast, true, true, true).item;
  }
  forge::ComponentTree &tree() { return *document.GetTreeView(); }
  forge::TreeEditor *HostEditor() override { return &editor; }
  const forge::ComponentTree &FindTree() const override { return *document.GetTreeView(); }
  // The Find dialog is told that the enterprise node is selected, and ShowFound ignores a hit, as
  // there is no main view to show it in.
  forge::ItemId FindSelectedItem() const override { return acme; }
  void ShowFound(forge::ItemId, int, int, bool) override {}
  forge::ForgeQuestions *FindQuestions() override { return &questions; }

  // The order of these members matters: document takes the address of questions, and editor takes
  // document, so each has to be built before the next and destroyed after it.
  forge::PolicyQuestions questions;
  forge::CForgeDoc document{&questions};
  forge::TreeEditor editor{document};
  forge::ItemId acme = forge::kNoItem, table = forge::kNoItem, row = forge::kNoItem;
};

class SelectionScreen : public forge::select::CIndexSelectionDlg {
 public:
  // The base class is built first, from references into the module, and the pointer is moved into
  // module_ afterwards. Moving a unique_ptr leaves the Module at its address, so those references
  // stay good.
  explicit SelectionScreen(std::unique_ptr<Module> module)
      : CIndexSelectionDlg(module->tree(), module->row, false, forge::select::kModeIndex), module_(std::move(module)) {}

 private:
  std::unique_ptr<Module> module_;
};

class FindScreen : public forge::select::CArborFindDlg {
 public:
  explicit FindScreen(std::unique_ptr<Module> module)
      : CArborFindDlg(*module, nullptr), module_(std::move(module)) {}

 private:
  std::unique_ptr<Module> module_;
};

// The sheet with its module and pages; page picks which page is shown
// (-1 the first column page).
class TableSheetScreen : public kx::docview::CTreePropSheet {
 public:
  explicit TableSheetScreen(int page) : CTreePropSheet(QStringLiteral("SNMP Table Edit")) {
    // Built in order of need: edit_ works on the module and its table, and the other two pages
    // work on edit_. Creating the Module also sets the icon provider, which the IconOf calls below
    // depend on.
    module_ = std::make_unique<Module>();
    edit_ = std::make_unique<forge::tableedit::CTableViewTableEditPP>(*module_, module_->table);
    table_ = std::make_unique<forge::tableedit::CTableViewTablePP>(*edit_);
    entry_ = std::make_unique<forge::tableedit::CTableViewEntryPP>(*edit_);
    ShowHelpButton(false);
    // The pages' pictures as the program's sheet gives them.
    edit_->SetIcon(forge::select::CIndexSelectionDlg::IconOf(2, 0));
    table_->SetIcon(forge::select::CIndexSelectionDlg::IconOf(forge::select::kImageRow, 0));
    entry_->SetIcon(forge::select::CIndexSelectionDlg::IconOf(0, 0));
    // These three pages get the numbers 0, 1 and 2 that the screens pass in. The column pages are
    // added after them, so their number does not shift the fixed ones; the first column's page is
    // looked up once it exists.
    AddPage(edit_.get());
    AddPage(table_.get());
    AddPage(entry_.get());
    (void)sizeHint();
    edit_->AddColumnPages();
    (void)SetActivePage(page >= 0 ? page : GetPageIndex(edit_->GetColumnData(1)));
    resize(700, 500);
  }
  // Takes the pages down before the sheet's own destructor runs, edit_ last because the other two
  // refer to it. The module, which edit_ uses, goes after this body as a member.
  ~TableSheetScreen() override {
    entry_.reset();
    table_.reset();
    edit_.reset();
  }

 private:
  std::unique_ptr<Module> module_;
  std::unique_ptr<forge::tableedit::CTableViewTableEditPP> edit_;
  std::unique_ptr<forge::tableedit::CTableViewTablePP> table_;
  std::unique_ptr<forge::tableedit::CTableViewEntryPP> entry_;
};

}  // namespace

KX_SCREEN(CIndexSelectionDlg, 560, 320) {
  auto dialog = std::make_unique<SelectionScreen>(std::make_unique<Module>());
  dialog->impliedShown = 1;
  dialog->AddSelectedItem("acmePortIndex");
  dialog->AddSelectedItem("ifIndex");  // no node of this module: shown with the overlay
  // Run after both index names are added, so the lists are filled with them in place; the
  // selection below needs the rows this call creates.
  dialog->Populate();
  dialog->Available()->topLevelItem(0)->setSelected(true);
  return dialog;
}

KX_SCREEN(CArborFindDlg, 0, 0) {
  auto dialog = std::make_unique<FindScreen>(std::make_unique<Module>());
  // The search values are set as plain members first, and Load is called last so that it finds
  // them.
  dialog->searchText = "acmePort";
  dialog->fieldDescription = true;
  dialog->Load();
  return dialog;
}

KX_SCREEN(CTableViewTableEditPP, 720, 520) { return std::make_unique<TableSheetScreen>(0); }
KX_SCREEN(CTableViewTablePP, 720, 520) { return std::make_unique<TableSheetScreen>(1); }
KX_SCREEN(CTableViewEntryPP, 720, 520) { return std::make_unique<TableSheetScreen>(2); }
// -1 asks for the page of the first column, whose number is looked up in the sheet instead of
// being fixed here.
KX_SCREEN(CTableViewColumnPP, 720, 520) { return std::make_unique<TableSheetScreen>(-1); }
