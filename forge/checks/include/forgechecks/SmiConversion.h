// The SMI conversion command: translates the module of one document into
// the other SMI version in a new document, component by component, after
// an optional consistency check. The SMIv1-to-SMIv2 direction can place a
// MODULE-IDENTITY and generated conformance statements that a conformance
// provider (the wizard in the windows, a script in tests) supplies.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forgechecks/CheckDriver.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ImportEquData.h"

namespace forge {

// Where imported items live in each version, keyed by the item's name.
using ImportEquivalenceTable = std::map<std::string, CImportEquData>;

// The table a fresh installation starts with: the SMIv1 and SMIv2 homes of
// the standard nodes and textual conventions.
ImportEquivalenceTable BuiltInImportEquivalences();

// What the conformance wizard hands back after it ended.
struct ConformanceAnswer {
  // False when the wizard was cancelled: the conversion stops.
  bool finished = true;
  // The first page: the new module's name and the box that declines the
  // MODULE-IDENTITY and the conformance statements.
  std::string moduleName;
  bool doNotCreate = false;
  // The second page: the OBJECT IDENTIFIER item of the source tree that
  // becomes the MODULE-IDENTITY (kNoItem: none chosen).
  ItemId node = kNoItem;
  // The third page: the OBJECT-GROUPs of current, deprecated and obsolete
  // objects, the NOTIFICATION-GROUP and the MODULE-COMPLIANCE; null where
  // the page made none.
  std::unique_ptr<CComponentNode> objectGroups[3];
  std::unique_ptr<CComponentNode> notificationGroup;
  std::unique_ptr<CComponentNode> compliance;
};

class ConformanceProvider {
 public:
  virtual ~ConformanceProvider() = default;
  // Runs over the source document with the first page's name preset.
  virtual void Run(const CForgeDoc &source, const std::string &presetModuleName,
                   ConformanceAnswer *answer) = 0;
};

// What the wizard's third page generates from the source's own objects and
// traps: OBJECT-GROUPs of current, deprecated and obsolete objects (by
// STATUS), a NOTIFICATION-GROUP of the traps and a MODULE-COMPLIANCE whose
// MODULE clause, for moduleName, makes every generated group mandatory;
// null where nothing was made. The members' source items are listed for a
// preview.
struct GeneratedConformance {
  std::unique_ptr<CComponentNode> objectGroups[3];
  std::vector<ItemId> objectMembers[3];
  std::unique_ptr<CComponentNode> notificationGroup;
  std::vector<ItemId> notificationMembers;
  std::unique_ptr<CComponentNode> compliance;
};
void GenerateConformanceStatements(const CForgeDoc &source, const ForgeOptions &options,
                                   const std::string &moduleName, GeneratedConformance *made);

// "Remove Hypens": the new name of each of the source's own components that
// loses hyphens. A name without them that another component has, or that an
// earlier one in tree order took, keeps its hyphens (and is not listed), so
// that no two components end with one name.
[[nodiscard]] std::map<std::string, std::string> NamesWithoutHyphens(const ComponentTree &source);

// Whether a source node may become the MODULE-IDENTITY: an OBJECT
// IDENTIFIER the module defines that is not one of the nodes SNMPv2-SMI
// itself defines (an SMIv1 module such as RFC1213-MIB defines mib-2, which
// an SMIv2 module imports and must not define again).
bool CanBecomeModuleIdentity(const CComponentNode *component);
// The node the wizard proposes: the first such node in tree order, or kNoItem.
ItemId ProposedModuleIdentityNode(const CForgeDoc &source);
// The name the conformance nodes are made from: the MODULE-IDENTITY's name
// without hyphens, which SMIv2 names may not hold.
std::string ConformanceNodeStem(const std::string &identityName);

// The wizard finished as its pages propose, without asking: the preset
// module name, statements wanted, the proposed node, the generated
// statements. forgetool converts with it.
class ProposedConformance : public ConformanceProvider {
 public:
  explicit ProposedConformance(const ForgeOptions &options) : options_(options) {}
  void Run(const CForgeDoc &source, const std::string &presetModuleName, ConformanceAnswer *answer) override;

 private:
  ForgeOptions options_;
};

// Texts of the conversion's own messages.
constexpr const char *kDroppedTrapText = "TRAP-TYPE \"%s\" was not converted: ENTERPRISE \"%s\" not found.";
constexpr const char *kUnimportedIndexText =
    "Row \"%s\": its INDEX item \"%s\" is defined in module \"%s\" and must be imported from there.";
constexpr const char *kNotPlacedText =
    "The SMI conversion failed: \"%s\" could not be placed under \"%s\". The new document was closed.";
constexpr const char *kNotNumberedText =
    "The SMI conversion failed: \"%s\" could not be numbered. The new document was closed.";
constexpr const char *kNotMadeText =
    "The SMI conversion failed: \"%s\" could not be made. The new document was closed.";

class CSmiConverter {
 public:
  using DocumentFactory = std::function<std::unique_ptr<CForgeDoc>()>;

  // driver, equivalences and provider may be null: then nothing is shown,
  // no equivalence applies and no conformance statements are generated.
  CSmiConverter(CForgeDoc &source, const ForgeOptions &options, CheckDriver *driver,
                const ImportEquivalenceTable *equivalences, ConformanceProvider *provider);

  // The command: the check when asked for, a new document from the factory
  // (a plain document without one), the conversion by the source's
  // version. The new document, or null when the check was declined or the
  // conversion failed (the partly built document is discarded).
  std::unique_ptr<CForgeDoc> OnSmiConversion(const DocumentFactory &factory = nullptr);

  // The two directions into an empty document; 1 on success, else 0.
  int ConvertToSmiV1(CForgeDoc &target);
  int ConvertToSmiV2(CForgeDoc &target);

  // Imports an item of another module into the converted document (placed
  // by its OID, as an imported component); true once the document has it.
  // SMIv1 has no AUGMENTS: a row that augmented another module's row is
  // indexed by that row's INDEX items, which the module must then import.
  using IndexImporter =
      std::function<bool(CForgeDoc &target, const std::string &module, const std::string &name)>;
  void SetIndexImporter(IndexImporter importer) { indexImporter_ = std::move(importer); }

  // The options as the run left them (the "Conversion completed" box can
  // switch its dialog off).
  const ForgeOptions &Options() const { return options_; }
  // "TRAP-TYPE ... was not converted" texts of the last run.
  const std::vector<std::string> &DroppedTraps() const { return dropped_; }
  // The text of the last failure; empty when none named a component.
  const std::string &Failure() const { return failure_; }

 private:
  struct Walk;
  int ConvertNodeToSmiV1(Walk &walk, ItemId item, ItemId newParent);
  int ConvertNodeToSmiV2(Walk &walk, ItemId item, ItemId newParent);
  using OneRule = int (CSmiConverter::*)(Walk &, ItemId, ItemId, ItemId *);
  int ConvertNodes(Walk &walk, ItemId item, ItemId newParent, OneRule rule);
  std::unique_ptr<CComponentNode> ConvertObjectType(Walk &walk, const CComponentNode &from,
                                                    int targetVersion);
  int ConvertOneToSmiV1(Walk &walk, ItemId item, ItemId newParent, ItemId *made);
  int ConvertOneToSmiV2(Walk &walk, ItemId item, ItemId newParent, ItemId *made);
  int ConvertTrapToNotification(Walk &walk, const CComponentNode &trap, ItemId *made);
  int ConvertComponentSyntax(Walk &walk, CComponentNode *component, int direction);
  void ApplyEquivalence(CComponentNode &component, int targetVersion) const;
  // The equivalences for an imported component, else the hyphen rule.
  void NameForSmiV2(Walk &walk, CComponentNode &component) const;
  [[nodiscard]] std::string SmiV2Name(Walk &walk, const std::string &name) const;
  // Hangs a new component in as the parent's first or last child; 0 with
  // the failure named when the tree refuses it.
  int Place(Walk &walk, std::unique_ptr<CComponentNode> component, ItemId parent, ItemId after, bool addType,
            ItemId *made);
  // A converted component named for the target version and placed last.
  int PlaceConverted(Walk &walk, const CComponentNode &from, std::unique_ptr<CComponentNode> to,
                     ItemId parent, ItemId *made);
  int Renumber(Walk &walk, ItemId item, int number);
  int PlaceConformance(Walk &walk, ConformanceAnswer &answer);
  void ImportIndexItems(Walk &walk);
  void Fail(const std::string &text);

  CForgeDoc &source_;
  ForgeOptions options_;
  CheckDriver *driver_;
  const ImportEquivalenceTable *equivalences_;
  ConformanceProvider *provider_;
  std::vector<std::string> dropped_;
  std::string failure_;
  IndexImporter indexImporter_;
};

}  // namespace forge
