// A document with its tree editor hosting forms the way the tree view
// does: questions are answered by policy and kept, the dialogs of the
// "..." buttons are stand-ins that answer with set values, and a real
// Additional Properties bar holds the texts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "forgeforms/DescriptionBar.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/Syntax.h"
#include "forgetree/TreeEditor.h"

namespace forge::forms::test {

// The answers the dialogs would give.
class StandInDialogs : public FormDialogs {
 public:
  // Both outputs are filled before ok is returned, so an answer of false still carries names and
  // implied_; the caller has to look at the result before it uses them.
  bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected, int, int *implied,
                   std::vector<std::string> *chosen) override {
    lastMode = mode;
    lastReadOnly = readOnly;
    lastPreselected = preselected;
    *chosen = names;
    *implied = implied_;
    return ok;
  }
  // Hands out a copy and keeps its own syntax, so one prepared answer serves repeated calls.
  bool EditSyntax(const CSyntax *, bool readOnly, const std::string &, int *position,
                  std::unique_ptr<CSyntax> *result, std::string *text) override {
    lastReadOnly = readOnly;
    // Without a prepared syntax the answer is false even when ok is true, and the three outputs
    // stay as the caller set them. The test also guards the dereferences below.
    if (!syntax) return false;
    *position = syntax->GetBaseType();
    *result = syntax->CopyToNew();
    *text = syntax->TypeName();
    return ok;
  }
  bool EditDefval(const CSyntax *, bool readOnly, std::string *text, int *type, int *empty) override {
    lastReadOnly = readOnly;
    *text = defval;
    *type = defvalType;
    *empty = 0;
    return ok;
  }
  // Works on the component itself rather than on outputs: the items are added before ok is
  // returned, so they are there even when the answer is false.
  bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) override {
    lastReadOnly = readOnly;
    // A read-only call adds nothing. Otherwise each date in revisions gives one item, in list
    // order, and a second call would add them all again.
    if (!readOnly)
      for (const COleDateTime &date : revisions) {
        auto item = std::make_unique<CRevisionItem>();
        item->SetDate(date);
        item->SetDescription("A revision.");
        component.AddRevisionItem(std::move(item));
      }
    return ok;
  }
  bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &) override {
    lastReadOnly = readOnly;
    return ok;
  }
  bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &) override {
    lastReadOnly = readOnly;
    return ok;
  }

  // One result for all the dialogs; EditSyntax is the one that can answer false on its own.
  bool ok = true;
  std::vector<std::string> names;
  // The underscore keeps the member apart from the output parameter implied of SelectNodes.
  int implied_ = 0;
  std::unique_ptr<CSyntax> syntax;
  std::string defval;
  int defvalType = kDefValInteger;
  std::vector<COleDateTime> revisions;
  // What the latest call was given. Every dialog overwrites lastReadOnly, while lastMode and
  // lastPreselected come from SelectNodes alone.
  int lastMode = 0;
  bool lastReadOnly = false;
  std::vector<std::string> lastPreselected;
};

class Host : public FormHost {
 public:
  explicit Host(int version) {
    document.SetSmiVersion(version);
    bar.CreateContents();
  }
  TreeEditor *HostEditor() override { return &editor; }
  FormDialogs *Dialogs() override { return &dialogs; }
  const BarTexts *Bar() const override { return &bar; }
  void SelectItem(ItemId item) override { selected = item; }
  void RefreshDescriptionBar() override {
    const ComponentTree &tree = editor.Tree();
    // The last argument is true when the shown revision is not the next one to be numbered.
    bar.ShowComponent(selected, tree.GetTreeItemComponent(selected), true,
                      tree.GetShownRevision() != tree.GetNextRevisionNumber());
  }
  void RefreshPreviewBar() override { ++previewRefreshes; }

  ComponentTree &tree() { return *document.GetTreeView(); }
  ItemId root() { return tree().GetRootItem(); }
  // A component put in place directly (no numbering).
  ItemId Put(ItemId parent, int kind, const char *name, const char *oid = nullptr,
             int creation = kCreationDefined) {
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, kFormViewFromKind);
    // Name, OID and module name have to be set before the insertion, because the move leaves c
    // empty.
    c->SetName(name);
    if (oid != nullptr) c->SetOidString(oid);
    if (creation == kCreationImported) c->SetModuleName("OTHER-MIB");
    ItemId item = tree().InsertComponent(std::move(c), parent, kInsertLast, true, true, true).item;
    // A failed insertion is recorded but does not stop the test: the caller then gets kNoItem
    // back.
    EXPECT_NE(item, kNoItem);
    return item;
  }
  CComponentNode *C(ItemId item) { return tree().GetTreeItemComponent(item); }
  template <typename T>
  T *As(ItemId item) {
    // Null when the component is of another type, so callers that use the result directly must
    // know the item's kind.
    return dynamic_cast<T *>(C(item));
  }
  std::vector<std::string> Children(ItemId parent) {
    std::vector<std::string> names;
    // Direct children only, in sibling order; an item without children gives an empty list.
    for (ItemId at = tree().GetFirstChild(parent); at != kNoItem; at = tree().GetNextSibling(at))
      names.push_back(tree().GetText(at));
    return names;
  }
  std::vector<std::string> Asked() {
    std::vector<std::string> texts;
    for (const Question &q : questions.Asked()) texts.push_back(q.text);
    return texts;
  }
  // The form of the item as the frame makes it after a selection.
  std::unique_ptr<CMibFormBaseView> Form(ItemId item) {
    // The selection comes first because the refresh reads it, and the bar shows the item before
    // its form is created.
    selected = item;
    RefreshDescriptionBar();
    std::unique_ptr<CMibFormBaseView> form(CreateFormView(FormViewOfComponent(C(item)), *this, item));
    // The bar gets a plain pointer while the caller owns the form, so the form has to live as long
    // as the bar may ask for it. A later call of Form replaces the locator.
    bar.formLocator = [f = form.get()] { return f; };
    form->resize(500, 400);
    return form;
  }

  // The order of these members matters: the document takes the address of questions and the editor
  // takes the document, so each must be built before the next and destroyed after it.
  PolicyQuestions questions;
  CForgeDoc document{&questions};
  TreeEditor editor{document};
  StandInDialogs dialogs;
  CDescriptionBar bar;
  ItemId selected = kNoItem;
  int previewRefreshes = 0;
};

// A SMIv2 module's usual start: an enterprise node with a scalar, a table
// with its row and columns, and a textual convention.
struct V2Module {
  explicit V2Module(Host &h) {
    // Parents go in before their children, since each Put needs the parent's item. The children of
    // acme take the numbers 1, 2, 5 and 7, which leaves gaps at 3, 4 and 6.
    acme = h.Put(h.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    first = h.Put(acme, kKindScalar, "firstValue", "1.3.6.1.4.1.9999.1");
    second = h.Put(acme, kKindScalar, "secondValue", "1.3.6.1.4.1.9999.2");
    fifth = h.Put(acme, kKindScalar, "fifthValue", "1.3.6.1.4.1.9999.5");
    table = h.Put(acme, kKindTable, "fooTable", "1.3.6.1.4.1.9999.7");
    row = h.Put(table, kKindRow, "fooEntry", "1.3.6.1.4.1.9999.7.1");
    column = h.Put(row, kKindColumn, "fooIndex", "1.3.6.1.4.1.9999.7.1.1");
    // Only the scalars and the column get a syntax here. Each has its own object, as SetSyntax
    // takes it over by move.
    for (ItemId item : {first, second, fifth, column}) {
      auto *object = h.As<CObjectTypeComponent>(item);
      auto syntax = std::make_unique<CSyntax>();
      syntax->SetBaseType(kTypeInteger32, kSyntaxSimple, h.tree().GetTypeList());
      object->SetSyntax(std::move(syntax));
      object->SetAccess(kAccessReadOnly);
      object->SetStatus(kStatusCurrent);
    }
    for (ItemId item : {table, row}) {
      h.As<CObjectTypeComponent>(item)->SetAccess(kAccessNotAccessible);
      h.As<CObjectTypeComponent>(item)->SetStatus(kStatusCurrent);
    }
    // The index refers to the column by name, so this text and the name given to the column above
    // have to change together.
    h.As<CObjectTypeComponent>(row)->InsertIndex("fooIndex", -1);
  }
  ItemId acme, first, second, fifth, table, row, column;
};

}  // namespace forge::forms::test
