// Forge's conformance windows: the AGENT-CAPABILITIES and MODULE-COMPLIANCE
// clause dialogs and the three pages of the conformance wizard over a small
// SMIv1 module.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <memory>

#include "forgeconformance/CapabilityDialogs.h"
#include "forgeconformance/ComplianceDialogs.h"
#include "forgeconformance/ConformanceWizard.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeshell/ForgeImages.h"
#include "kxqt/ImageList.h"
#include "screens/Gallery.h"

namespace {

using namespace forge;
using namespace forge::conformance;

// An SMIv1 module: an enterprise node with objects of three STATUS
// classes, a table and a trap.
struct SampleModule {
  // Builds the tree from the top down, since each insertion needs the id of a parent that is
  // already there. The version is set before the first component goes in.
  SampleModule() {
    ComponentTree &tree = *doc.GetTreeView();
    tree.SetSmiVersion(kSmiV1, true);
    tree.GetRootComponent()->SetModuleName("ACME-SYSTEM-MIB");
    // The one imported node: it gives the module's own objects a parent without being defined by
    // the module itself.
    ItemId enterprises =
        Put(tree.GetRootItem(), kKindOidNode, "enterprises", "1.3.6.1.4.1", kCreationImported);
    acme = Put(enterprises, kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    Object(acme, kKindScalar, "acmeUpTime", "1.3.6.1.4.1.9999.1", kStatusMandatory);
    Object(acme, kKindScalar, "acmeLoad", "1.3.6.1.4.1.9999.2", kStatusMandatory);
    Object(acme, kKindScalar, "acmeOldCounter", "1.3.6.1.4.1.9999.3", kStatusDeprecated);
    ItemId table = Object(acme, kKindTable, "acmePortTable", "1.3.6.1.4.1.9999.4", kStatusMandatory);
    ItemId row = Object(table, kKindRow, "acmePortEntry", "1.3.6.1.4.1.9999.4.1", kStatusMandatory);
    Object(row, kKindColumn, "acmePortSpeed", "1.3.6.1.4.1.9999.4.1.2", kStatusMandatory);
    Object(row, kKindColumn, "acmePortName", "1.3.6.1.4.1.9999.4.1.3", kStatusOptional);
    // The trap goes into the tree's trap folder instead of below acme, and it has no OID to set.
    Put(tree.GetTrapFolder(), kKindTrap, "acmePortDown", nullptr);
  }
  // Creates a component, fills it in and hands it to the tree. The name, OID and module have to be
  // set before the insertion, because the pointer is moved away there; afterwards the component is
  // reached through the returned id.
  ItemId Put(ItemId parent, int kind, const char *name, const char *oid, int creation = kCreationDefined) {
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, kFormViewFromKind);
    c->SetName(name);
    if (oid != nullptr) c->SetOidString(oid);
    if (creation == kCreationImported) c->SetModuleName("RFC1155-SMI");
    return doc.GetTreeView()->InsertComponent(std::move(c), parent, kInsertLast, true, true, true).item;
  }
  // Inserts through Put and then fetches the component back from the tree to add what only object
  // types have. The id is returned even if the component turns out to be of another class, and
  // then the status and access are simply not set.
  ItemId Object(ItemId parent, int kind, const char *name, const char *oid, int status) {
    ItemId item = Put(parent, kind, name, oid);
    if (auto *object = dynamic_cast<CObjectTypeComponent *>(doc.GetTreeView()->GetTreeItemComponent(item))) {
      object->SetStatus(status);
      // In SMI, tables and rows are not accessible themselves; only scalars and columns carry
      // values that can be read.
      object->SetAccess(kind == kKindTable || kind == kKindRow ? kAccessNotAccessible : kAccessReadOnly);
    }
    return item;
  }
  CForgeDoc doc;
  ItemId acme = kNoItem;
};

// Built on the first call and then shared by the conformance screens, so a change made through one
// dialog shows up in the others. As the object is never deleted, pointers to its tree stay valid.
SampleModule &Sample() {
  static SampleModule *sample = new SampleModule;  // lives as long as the gallery
  return *sample;
}

// Sets only the tree; the other members of the context keep their defaults.
ClauseContext Context() {
  ClauseContext context;
  context.tree = Sample().doc.GetTreeView();
  return context;
}

// The position is looked up in the sample's SMIv1 type list, so the name has to be one that
// version knows: INTEGER and OCTET STRING are, Integer32 is not.
std::unique_ptr<CSyntax> Syntax(const char *type) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(Sample().doc.GetTreeView()->FindBaseTypeIndex(type), kSyntaxSimple, type);
  return syntax;
}

// Fills the clauses of a variation, with only the name and the access left to the caller. The
// default value 1 is given as an integer to fit the INTEGER syntax.
std::unique_ptr<CACVariationItem> Variation(const char *name, int access) {
  auto variation = std::make_unique<CACVariationItem>();
  variation->SetName(name);
  variation->SetSyntax(Syntax("INTEGER"));
  variation->SetAccess(access);
  variation->SetDefVal("1", kDefValInteger, 0);
  variation->AddCreationRequirement("acmePortSpeed");
  variation->SetDescription("Only the values up and down.");
  return variation;
}

// The two variations differ in access, which gives the list of a module two distinguishable rows.
std::unique_ptr<CACModuleItem> Supports(const char *module) {
  auto supports = std::make_unique<CACModuleItem>();
  supports->SetModuleName(module);
  supports->AddInclude("acmeSystemGroup");
  supports->AddInclude("acmePortGroup");
  supports->AddVariation(Variation("acmePortSpeed", kAccessReadOnly));
  supports->AddVariation(Variation("acmePortName", kAccessReadCreate));
  return supports;
}

// Only an object refinement gets a syntax and a minimum access. A group refinement stays at its
// type and name.
std::unique_ptr<CMCGroupItem> Refinement(const char *name, int type) {
  auto group = std::make_unique<CMCGroupItem>();
  group->SetItemType(type);
  group->SetName(name);
  if (type == CMCGroupItem::kObject) {
    group->SetSyntax(Syntax("INTEGER"));
    group->SetMinAccess(kAccessReadOnly);
  }
  return group;
}

// Adds one refinement of each type next to the mandatory groups, so both forms appear in the
// dialog.
std::unique_ptr<CMCModuleItem> ModuleClause(const char *module) {
  auto clause = std::make_unique<CMCModuleItem>();
  clause->SetModuleName(module);
  clause->AddMandatoryGroup("acmeSystemGroup");
  clause->AddMandatoryGroup("acmePortGroup");
  clause->AddGroupItem(Refinement("acmeTrapGroup", CMCGroupItem::kGroup));
  clause->AddGroupItem(Refinement("acmePortSpeed", CMCGroupItem::kObject));
  return clause;
}

// A dialog that owns the component it shows.
template <class Dialog, class Component>
class Owning : public Dialog {
 public:
  // The base dialog is built first, while the parameter still owns the component. Moving the
  // pointer into component_ afterwards changes the owner but not the object's address, so the
  // reference given to the dialog stays good.
  explicit Owning(std::unique_ptr<Component> component)
      : Dialog(Context(), false, *component), component_(std::move(component)) {}

 private:
  // The dialog was given only a reference, so this member is what keeps the component alive after
  // the screen function returns.
  std::unique_ptr<Component> component_;
};

template <class Dialog, class Item>
class OwningItem : public Dialog {
 public:
  // Works like Owning, for dialogs that take a pointer to their item: get() lends it to the base
  // class before the move hands over ownership.
  explicit OwningItem(std::unique_ptr<Item> item)
      : Dialog(Context(), false, item.get()), item_(std::move(item)) {}

 private:
  std::unique_ptr<Item> item_;
};

QIcon TreeIcon(int image) {
  return forge::shell::ComponentImages().Icon(image);
}

// The wizard's sheet on one of its pages.
class GalleryWizard : public kx::docview::PropertySheet {
 public:
  // The pages are members of the sheet and are added by address, so the sheet does not have to
  // create or delete them. The wanted page is only remembered here and reached once the sheet is
  // shown.
  explicit GalleryWizard(int page)
      : PropertySheet(QStringLiteral("Conformance wizard")),
        page2(Sample().doc, TreeIcon),
        page3(Sample().doc, ForgeOptions(), page2, TreeIcon) {
    page1.SetModuleName("ACME-SYSTEM-MIB-V2");
    // Page 3 gets a function instead of a copy of the name, so it sees what page 1 holds at the
    // time it asks.
    page3.SetModuleNameSource([this] { return page1.ModuleName(); });
    // The order of adding gives the page indexes 0 to 2 that SetActivePage and the screens at the
    // end use.
    AddPage(&page1);
    AddPage(&page2);
    AddPage(&page3);
    SetWizardMode();
    ShowHelpButton(false);
    page_ = page;
  }
  // The pages are stepped through once the sheet shows, as the Next button does.
  void setVisible(bool visible) override {
    // The base call comes first, so the sheet is already showing when the pages are changed.
    PropertySheet::setVisible(visible);
    // Hiding the sheet or showing it again also comes through here. Without this test a later show
    // would throw the user back through the pages.
    if (!visible || stepped_) return;
    // Set before the loop, so that a further show during a page change would not start the
    // stepping again.
    stepped_ = true;
    // Goes through the pages in between instead of jumping: for page_ 2 it activates 1 and then 2,
    // so page 2 has been active before page 3, which refers to it. For page_ 0 the loop does
    // nothing.
    for (int i = 1; i <= page_; ++i) SetActivePage(i);
  }
  CConfWizPage1 page1;
  // Has to stay declared before page3: members are built in the order of declaration, and page3 is
  // handed a reference to this one.
  CConfWizPage2 page2;
  CConfWizPage3 page3;

 private:
  int page_ = 0;
  bool stepped_ = false;
};

}  // namespace

KX_SCREEN(CACModuleDlg, 0, 0) {
  // The component is complete before the dialog is built, since Owning passes it to the dialog's
  // constructor straight away.
  auto component = std::make_unique<CAgentCapabilitiesComponent>(kKindAgentCapabilities, kCreationDefined, 0);
  component->AddModule(Supports("ACME-SYSTEM-MIB"));
  component->AddModule(Supports("IF-MIB"));
  return std::make_unique<Owning<CACModuleDlg, CAgentCapabilitiesComponent>>(std::move(component));
}

KX_SCREEN(CACModuleDetailsDlg, 0, 0) {
  return std::make_unique<OwningItem<CACModuleDetailsDlg, CACModuleItem>>(Supports("ACME-SYSTEM-MIB"));
}

KX_SCREEN(CACVariationDlg, 0, 0) {
  auto variation = Variation("acmePortName", kAccessReadCreate);
  // A write syntax different from the INTEGER syntax set by Variation makes the two
  // distinguishable on the screen.
  variation->SetWriteSyntax(Syntax("OCTET STRING"));
  // This dialog takes over the variation itself, so it needs no OwningItem around it.
  return std::make_unique<CACVariationDlg>(Context(), false, std::move(variation));
}

KX_SCREEN(CMCModuleDlg, 0, 0) {
  auto component = std::make_unique<CModuleComplianceComponent>(kKindModuleCompliance, kCreationDefined, 0);
  component->AddModule(ModuleClause("ACME-SYSTEM-MIB"));
  component->AddModule(ModuleClause("IF-MIB"));
  return std::make_unique<Owning<CMCModuleDlg, CModuleComplianceComponent>>(std::move(component));
}

KX_SCREEN(CMCModuleDetailsDlg, 0, 0) {
  return std::make_unique<OwningItem<CMCModuleDetailsDlg, CMCModuleItem>>(ModuleClause("ACME-SYSTEM-MIB"));
}

KX_SCREEN(CMCGroupDlg, 0, 0) {
  // The object type is chosen because its refinement also has a syntax and a minimum access to
  // show.
  return std::make_unique<CMCGroupDlg>(Context(), false, Refinement("acmePortSpeed", CMCGroupItem::kObject));
}

KX_SCREEN(CConfWizPage1, 0, 0) {
  return std::make_unique<GalleryWizard>(0);
}
KX_SCREEN(CConfWizPage2, 0, 0) {
  return std::make_unique<GalleryWizard>(1);
}
KX_SCREEN(CConfWizPage3, 0, 0) {
  // The argument is an index from 0, so 2 opens the third page after stepping through the second.
  return std::make_unique<GalleryWizard>(2);
}
