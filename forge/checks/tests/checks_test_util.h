// Documents built through the model for the check and conversion tests,
// and the check's messages as comparable lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgechecks/ConsistencyCheck.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "writer_test_util.h"

namespace forgetest {

// Finds the type's index in the document's own type list, so the syntax is meant for that
// document. The caller owns the result until it is moved into an object.
inline std::unique_ptr<forge::CSyntax> SyntaxOf(const forge::CForgeDoc &doc, const char *name,
                                                int kind = forge::kSyntaxSimple) {
  auto syntax = std::make_unique<forge::CSyntax>();
  syntax->Set(forge::FindTypeIndex(doc.GetTypeList(), name), kind, name);
  return syntax;
}

// Adds the ranges in the order given and without sorting, so a test can build overlapping or
// descending lists on purpose.
inline std::unique_ptr<forge::CSyntax> Ranged(const forge::CForgeDoc &doc, const char *name,
                                              std::vector<std::pair<int, int>> ranges) {
  auto syntax = SyntaxOf(doc, name, forge::kSyntaxRange);
  for (auto [lo, hi] : ranges) syntax->AddRange(lo, hi);
  return syntax;
}

// Keeps the order of the items, which matters for BITS, where each position is compared with the
// one before it.
inline std::unique_ptr<forge::CSyntax> Enumerated(const forge::CForgeDoc &doc, const char *name,
                                                  std::vector<std::pair<const char *, int>> items) {
  auto syntax = SyntaxOf(doc, name, forge::kSyntaxEnum);
  for (auto [label, number] : items) syntax->AddEnum(label, number);
  return syntax;
}

// A document of one version with iso.org.dod.internet.private.enterprises
// imported and a node "acme" (enterprises 9999) defined in the module.
struct CheckDoc {
  // Members are built in this order and destroyed in reverse. The document takes the address of
  // questions, and the checker takes the document and the driver, so each must be declared after
  // what it uses.
  forge::PolicyQuestions questions;
  forge::CForgeDoc doc{&questions};
  forge::RecordingDriver driver;
  forge::CForgeChecker checker{doc, &driver};
  forge::ItemId enterprises = forge::kNoItem, acme = forge::kNoItem;

  // Builds the imported path and then acme, so that a test can add objects right after
  // construction.
  explicit CheckDoc(int version, const char *module = "TEST-MIB") {
    using namespace forge;
    doc.SetSmiVersion(version);
    ComponentTree &tree = *doc.GetTreeView();
    tree.GetRootComponent()->SetModuleName(module);
    const char *smi = version == kSmiV2 ? "SNMPv2-SMI" : "RFC1155-SMI";
    ItemId at = tree.GetRootItem();
    const std::pair<const char *, int> path[] = {{"iso", 1},      {"org", 3},     {"dod", 6},
                                                 {"internet", 1}, {"private", 4}, {"enterprises", 1}};
    for (auto [name, arc] : path) {
      // Each node goes under the item in at, which then receives the new node's item. After the
      // last round at is enterprises.
      CComponentNode *c = Node<CComponentNode>(doc, at, kKindOidNode, name, arc, &at);
      // Marks the path nodes as imported from the SMI module of the chosen version, which leaves
      // acme as the one node made here that isn't an import.
      c->SetCreationType(kCreationImported);
      c->SetModuleName(smi);
    }
    enterprises = at;
    // The full path of acme is 1.3.6.1.4.1.9999.
    Node<CComponentNode>(doc, enterprises, kKindOidNode, "acme", 9999, &acme);
  }
  forge::ComponentTree &Tree() { return *doc.GetTreeView(); }
  bool V2() const { return doc.GetSmiVersion() == forge::kSmiV2; }

  // An OBJECT-TYPE under parent, valid for the version unless changed.
  forge::CObjectTypeComponent *Object(forge::ItemId parent, int kind, const char *name, int arc,
                                      std::unique_ptr<forge::CSyntax> syntax, int access,
                                      forge::ItemId *item = nullptr) {
    using namespace forge;
    auto *o = Node<CObjectTypeComponent>(doc, parent, kind, name, arc, item);
    // A null syntax is skipped and leaves the object without one, as Table does for both the table
    // and its row.
    if (syntax) o->SetSyntax(std::move(syntax));
    o->SetAccess(access);
    // The status word depends on the version: current in SMIv2, mandatory in SMIv1.
    o->SetStatus(V2() ? kStatusCurrent : kStatusMandatory);
    o->SetDescription("An object.");
    return o;
  }
  // Integer32 is refused by CheckSyntax in SMIv1, hence INTEGER there. The range 1..10 holds
  // neither zero nor negative values, so the scalar can also serve as an index without a range
  // message.
  forge::CObjectTypeComponent *Scalar(const char *name, int arc, forge::ItemId *item = nullptr) {
    return Object(acme, forge::kKindScalar, name, arc, Ranged(doc, V2() ? "Integer32" : "INTEGER", {{1, 10}}),
                  forge::kAccessReadOnly, item);
  }
  // A table at acme.arc with its row (arc 1) and no columns.
  forge::CObjectTypeComponent *Table(const char *name, int arc, forge::ItemId *table, forge::ItemId *row,
                                     const char *rowName) {
    using namespace forge;
    // The table's item is written first and then read as the row's parent, so the table pointer
    // must not be null. The component returned is the row's, not the table's.
    Object(acme, kKindTable, name, arc, nullptr, kAccessNotAccessible, table);
    return Object(*table, kKindRow, rowName, 1, nullptr, kAccessNotAccessible, row);
  }

  // The messages as "SEVERITY text @item ~related" (item and related by name).
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (const forge::CLogData *m : checker.Log().Messages()) lines.push_back(Line(*m));
    return lines;
  }
  std::string Line(const forge::CLogData &m) const {
    // The item and related parts are added only when set, so a message without an item ends after
    // its text.
    std::string line = std::string(forge::SeverityWord(m.severity)) + " " + m.text;
    if (m.item != forge::kNoItem) line += " @" + Name(m.item);
    if (m.relatedItem != forge::kNoItem) line += " ~" + Name(m.relatedItem);
    return line;
  }
  std::string Name(forge::ItemId item) const {
    const forge::CComponentNode *c = doc.GetTreeView()->GetTreeItemComponent(item);
    // An item without a component gives "?", which keeps the line readable instead of failing on a
    // null pointer.
    return c != nullptr ? c->GetName() : "?";
  }
  // Runs the check on each call, so finish building the document first.
  std::vector<std::string> Check() {
    checker.CheckModule(nullptr, nullptr);
    return Messages();
  }
  // The messages whose text contains part.
  std::vector<std::string> Check(const std::string &part) {
    std::vector<std::string> found;
    // Runs the whole check and then searches the finished lines, so part can also match the
    // severity word or a name such as "@acme". An empty part keeps every line.
    for (const std::string &line : Check())
      if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
  }
};

}  // namespace forgetest
