// The import of compiled modules from the MIB database into a document:
// one database node becomes one component, a whole module becomes a new
// document, and a type or trap is found by name while a SYNTAX resolves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "forgemodel/ForgeDocument.h"
#include "vault/vault.h"

namespace forge {

// Reads a database text through get (length in, needed length out on 204):
// a first try with 5120 bytes and, when too small, one more of the size
// asked for. false when the text cannot be read. (Short texts are read
// through a smaller buffer first, with the same outcome.)
bool ReadDatabaseText(const std::function<BOOL(DWORD *length, char *buffer)> &get, std::string *text);
// Line ends become CR LF; the indentation of the first indented line after
// the first is taken off that line and, as far as it goes, off every later one.
std::string NormalizeImportedText(const std::string &text);

class ModuleImporter {
 public:
  // The text of the question asked when a module's SMI version cannot be
  // told; the document's questions answer it (Yes SMIv2, No SMIv1, Cancel).
  static constexpr const char *kVersionQuestion =
      "Could not determine the SMI version of %s MIB module. Please select the SMI version.";

  explicit ModuleImporter(CForgeDoc &document) : document_(document) {}

  // Fills the new, empty document from the loaded compiled module; 1 on success.
  int ImportModule(const std::string &module);

  // The same import in slices, for a caller that keeps its window alive in
  // between: BeginModule reads the module and settles its SMI version (1 to
  // go on, 0 when the import ends there, as ImportModule's 0);
  // ContinueModule converts and places components until sliceOver() answers
  // true (at least one step is taken) and answers true once every component
  // is in; FinishModule then does what ImportModule does last and answers 1.
  // The document ends exactly as after ImportModule.
  int BeginModule(const std::string &module);
  bool ContinueModule(const std::function<bool()> &sliceOver);
  int FinishModule();
  // Steps taken so far and the steps expected (a node, type or trap each).
  int StepsDone() const { return stepsDone_; }
  int StepsExpected() const { return stepsExpected_; }
  // Converts one database node of the construct into *component (made when
  // create is set, else filled); 1 on success. A failure leaves no
  // half-filled component behind. A node taken only as the place of the
  // module's own nodes (asPlace) whose kind the document's SMI version lacks
  // (an imported MODULE-IDENTITY or OBJECT-IDENTITY above an SMIv1 module's
  // nodes) becomes an OBJECT IDENTIFIER node, which both versions have.
  int ImportDatabaseNode(hVltNode node, int construct, std::unique_ptr<CComponentNode> *component,
                         const std::string &module, bool create, bool asPlace = false);
  // Imports the node NAME of the loaded module MODULE as an imported
  // component and places it by its OID: 1 placed, 0 when it is not in the
  // database or has no place (no parent, or its OID taken).
  int ImportNodeByName(const std::string &module, const std::string &name);
  // ImportNodeByName into a document, through one importer for all the
  // calls: its questions answered once stay answered.
  [[nodiscard]] static std::function<bool(CForgeDoc &, const std::string &, const std::string &)>
  NodeImporter();
  // Looks "MODULE.SmiTrapType.NAME" (construct 9), ".SmiTextualConvention."
  // (11) or ".SmiTypeAssignment." (12) up and converts the node found.
  int ImportByName(const std::string &name, int construct, std::unique_ptr<CComponentNode> *component,
                   const std::string &module, bool create);
  // A SYNTAX from a node or, when element is given, from a list element.
  int ImportSyntax(hVltNode node, std::unique_ptr<CSyntax> *syntax, const std::string &module,
                   hVltList element, bool write);
  // 0 SMIv1, 1 SMIv2, -1 undecided.
  int DetectSmiVersion(const std::string &module);
  // 0 placed, 1 no OID, 2 no parent, 3 duplicate OID (reported).
  int FindParentByOid(const CComponentNode &component, ItemId *parent, ItemId *after);
  int FindTrapPosition(int number, const char *enterprise, ItemId *parent, ItemId *after);

  // The nodes the import could not convert or place: the name and why.
  const std::vector<std::string> &Failures() const { return failures_; }

 private:
  int Ask(const std::string &text, const char *caption, int icon, int buttons);
  void Report(const std::string &text, const char *caption, int icon);
  // The OBJECT-TYPE clauses; its SYNTAX resolves in the module as loaded.
  bool ReadObjectType(hVltNode node, CComponentNode &component, const std::string &module);
  bool ResolveTypeName(hVltNode node, const std::string &module, const std::string &name, bool write,
                       hVltList element, int *position, std::string *found);
  ItemId InsertAt(std::unique_ptr<CComponentNode> component, ItemId parent, ItemId after);
  // The item of the OID among the last placed item and its ancestors.
  ItemId FindAmongLastAncestors(const smiOID &oid) const;
  // Whether a node of the OID goes after every child of the parent, known
  // from the parent's children being in rising OID order up to the last one.
  bool FollowsOrderedChildren(ItemId parent, const smiOID &oid);

  // One step of the sliced import; false once every component is in.
  bool ImportNextNode();
  bool ImportNextType();
  bool ImportNextVersionEntry();

  CForgeDoc &document_;
  // The whole-module import under way: the name it was loaded under, the
  // module's own name, the name its nodes are held under, the next database
  // node of the pre-order walk, the type assignments and the traps (SMIv1)
  // or textual conventions (SMIv2) still to come.
  enum class Phase { kNodes, kTypes, kVersionEntries, kPlaced };
  struct ModuleRun {
    std::string module, own, held;
    int version = kSmiNotSet;
    bool error = false;
    Phase phase = Phase::kNodes;
    hVltNode node = nullptr;
    std::vector<std::string> types, versionEntries;
    size_t next = 0;
  };
  ModuleRun run_;
  int stepsDone_ = 0;
  int stepsExpected_ = 0;
  // The item placed last: the database hands out nodes in tree order, so
  // the parent of the next node is nearly always on its ancestor chain.
  ItemId lastPlaced_ = kNoItem;
  // Per parent, the child up to which its children were seen in rising OID
  // order (all of them, none without an OID): appending in OID order, as the
  // database hands nodes out, then costs one comparison a node.
  std::unordered_map<ItemId, ItemId> orderedThrough_;
  bool warnMissing_ = true;
  bool warnBase_ = true;
  std::vector<std::string> failures_;
  std::string reason_;
};

}  // namespace forge
