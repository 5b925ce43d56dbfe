// The main window's MIB tree: the loaded modules' OID tree mirrored from the
// MIB database into a tree model ("MIB Tree"), with the optional branches of
// SNMPv1 traps, textual conventions and type assignments; the per-item node
// data (construct kind and access, looked up by item while painting), the
// counters and timings of the last rebuild, the look-ups by name and by OID,
// the status-panel text of an item and the command states it gives.
#pragma once

#include <QColor>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "common/MibNodeHelpers.h"
#include "common/StringList.h"
#include "kxqt/TreeModel.h"
#include "vault/vault.h"

namespace kx::qt {
class TreeView;
}

// ---- node data ---------------------------------------------------------------

// Max-access names (index = code, 0 empty) and the marks of the labels.
[[nodiscard]] const char *MibAccessName(int code);
[[nodiscard]] const char *MibAccessMark(int code);

// What the tree keeps of an item that stands for a database node.
struct TKxArborDataDescriptor {
  std::string sFName;
  kx::qt::TreeItem hFTvNode = kx::qt::kTreeNone;
  uint32_t nFLastOidNumber = 0;
  int32_t nFNodeType = 0;
  int32_t nFMaxAccess = 0;
};

// The counters and timings of the last rebuild (milliseconds).
struct TArborViewNodesCunters {
  int32_t nFAllNodes = 0;
  int32_t nFArborViewHelperNodes = 0;
  int32_t nFArborViewNodes = 0;
  int32_t nFNodesObjectIdentifier = 0;
  int32_t nFNodesObjectType = 0;
  int32_t nFNodesObjectTypeTable = 0;
  int32_t nFNodesObjectTypeEntry = 0;
  int32_t nFNodesModuleIdentity = 0;
  int32_t nFNodesObjectIdentity = 0;
  int32_t nFNodesObjectGroup = 0;
  int32_t nFNodesModuleCompliance = 0;
  int32_t nFNodesAgentCapabilities = 0;
  int32_t nFNodesNotificationType = 0;
  int32_t nFNodesNotificationGroup = 0;
  int32_t nFNodesTrapType = 0;
  int32_t nFNodesTypeAssignment = 0;
  int32_t nFNodesTextualConventions = 0;
  int32_t nFTrapEnterpriseNodes = 0;
  int32_t nFTrapModuleNodes = 0;
  int32_t nFObjectTypeNodes = 0;
  int32_t nFAllMibModules = 0;
  int32_t nFLoadedMibModules = 0;
  int32_t nFRegisteredMibModules = 0;
  double doubleFLastInitAllTime = 0;
  double doubleFLastInitMibTime = 0;
  double doubleFLastInitTrapTime = 0;
  double doubleFLastInitTcTime = 0;
  double doubleFLastInitTaTime = 0;
  double doubleFLastLoadTimeMs = 0;
  double doubleFLastLoadInitializeArborViewTimeMs = 0;
  double doubleFLastUnLoadTimeMs = 0;
  double doubleFLastUnLoadInitializeArborViewTimeMs = 0;

  // Zeroes everything but the four load and unload timings.
  void ResetRebuild();
};

// An integer item of a node; -1 when the database refuses.
[[nodiscard]] int32_t MibNodeIntValue(hVltNode node, int item);
// A string item of a node of any length; empty when there is none.
[[nodiscard]] std::string MibNodeStringValue(hVltNode node, int item);
// The generic and specific trap numbers of a TRAP-TYPE node.
bool MibTrapNumbers(hVltNode node, int32_t *generic, int32_t *specific);
// The VARIABLES of a TRAP-TYPE and the OBJECTS of a NOTIFICATION-TYPE: names
// appended with their nodes (none when a name does not map); false when the
// node has no such list.
bool MibTrapVariableList(hVltNode node, TStringList &list);
bool MibNotificationObjectList(hVltNode node, TStringList &list);

// ---- options and the tree --------------------------------------------------

// The preferences the tree reads ("Preferences\MIB Tree").
struct TArborOptions {
  bool showIcons = true;
  bool showTraps = true;
  bool showTextualConventions = true;
  bool showTypeAssignments = true;
  bool fullExpand = false;
  bool nameWithOid = false;
  bool nameWithLastOidNumber = false;
  bool oidsOnly = false;
  bool nameWithAccess = false;
  bool nameWithLastOidNumberAndAccess = false;
  bool colorsEnabled = false;
  // Per access code 1..7: colour and its switch.
  QColor accessColor[8];
  bool accessColorOn[8] = {};
};

// Image numbers other code recognises items by.
enum TArborImage : int {
  aiBranchRoot = 18,
  aiTrapModule = 16,
  aiEnterprise = 27,
  aiTrap = 26,
  aiTextualConvention = 34,
  aiTypeAssignment = 48,
  aiTable = 2,
  aiTableEntry = 6,
};

class TMibArbor : public IMibTreeArcs {
 public:
  // The tree draws model; the view (optional) gets expansions and selection.
  explicit TMibArbor(kx::qt::TreeModel &model, kx::qt::TreeView *view = nullptr);
  ~TMibArbor() override;

  TArborOptions options;
  // Splash progress while the window is being shown; empty: none.
  std::function<void(const std::string &)> splashText;
  // Lets pending window messages run between the branches.
  std::function<void()> processMessages;
  // Marks the bookmarked items after a rebuild (the "MIB Tree" item given).
  std::function<void(kx::qt::TreeItem)> markBookmarks;
  // Loaded and registered-but-not-loaded module counts for the counters.
  std::function<void(int32_t *loaded, int32_t *registered)> moduleCounts;

  // Rebuilds the whole tree; the selection survives by its label.
  void InitializeArborView();
  // Adds one node as the last child of parent (child) or after the last
  // sibling of parent (sibling); none when no node or no item results.
  kx::qt::TreeItem InsertVltNodeIntoTV(hVltNode node, kx::qt::TreeItem parent, bool child);

  [[nodiscard]] kx::qt::TreeModel &Model() const { return model_; }
  [[nodiscard]] TArborViewNodesCunters &Counters() { return counters_; }
  [[nodiscard]] const TArborViewNodesCunters &Counters() const { return counters_; }
  [[nodiscard]] const TKxArborDataDescriptor *Descriptor(kx::qt::TreeItem item) const;
  [[nodiscard]] size_t DescriptorCount() const { return descriptors_.size(); }
  // The first top-level item ("MIB Tree"); none before the first rebuild.
  [[nodiscard]] kx::qt::TreeItem Root() const { return model_.FirstChild(kx::qt::kTreeRoot); }
  [[nodiscard]] std::string Label(kx::qt::TreeItem item) const;
  [[nodiscard]] int Image(kx::qt::TreeItem item) const;

  // The first item in tree order whose label is the name, or the name
  // followed by " (" or " [".
  [[nodiscard]] kx::qt::TreeItem FindArborViewItem(const std::string &name) const;
  // An OID text: the first item whose OID text is exactly it; else the
  // first label equal to the text or starting with it and " (".
  [[nodiscard]] kx::qt::TreeItem FindArborViewItemOid(const std::string &text) const;
  // The first item in tree order whose label equals the text.
  [[nodiscard]] kx::qt::TreeItem FindLabel(const std::string &label) const;
  // Calls visit for every item in tree order until it returns false.
  void ForEachItem(const std::function<bool(kx::qt::TreeItem)> &visit) const;

  // The item's OID text (data words up to the branch root).
  [[nodiscard]] std::string OidText(kx::qt::TreeItem item) const { return TreeNodeOidText(*this, item); }
  [[nodiscard]] hVltNode MibNode(kx::qt::TreeItem item) const { return TreeNodeToMibNode(*this, item); }
  // Status panel 0 for an item (none: "No node selected").
  [[nodiscard]] std::string StatusText(kx::qt::TreeItem item) const;
  // The item's text colour: its access colour when enabled, else invalid.
  [[nodiscard]] QColor ItemColor(kx::qt::TreeItem item) const;
  // Gives the items shown their text colours again from the options (after
  // a change of the access colours, which needs no rebuild).
  void RecolourItems();

  bool ItemArc(uint64_t item, int32_t *data, uint64_t *parent) const override;

 private:
  kx::qt::TreeItem AddHelper(kx::qt::TreeItem parent, const char *label, int image, int selected,
                             int overlay);
  void BuildMibBranch(kx::qt::TreeItem mibTree);
  void InitializeMibTrapTreeView();
  void InitializeTypeBranch(BOOL (*enumerate)(int, char *, DWORD), const char *title, const char *marker);
  [[nodiscard]] std::string BuildLabel(const std::string &name, bool trap, bool oidKnown,
                                       const std::string &oid, bool lastKnown, uint32_t last,
                                       int32_t trapNumber, bool accessKnown, int32_t access) const;
  void Count(int kind, int selectedImage);
  void Messages() const {
    if (processMessages) processMessages();
  }

  kx::qt::TreeModel &model_;
  kx::qt::TreeView *view_;
  TArborViewNodesCunters counters_;
  std::unordered_map<kx::qt::TreeItem, TKxArborDataDescriptor> descriptors_;
};

// ---- command states --------------------------------------------------------

// What a node is for the table commands.
struct TArborNodeKinds {
  bool table = false;
  bool entry = false;
  bool inTable = false;
  bool leaf = false;
};
[[nodiscard]] TArborNodeKinds CheckIfTableOrTableEntry(hVltNode node);

// Which single operations a node allows in a browser state and version.
struct TArborOperations {
  bool get = false;
  bool getNext = false;
  bool getBulk = false;
  bool set = false;
};
// state: the window's TVantageState; version: the profile's protocol version.
[[nodiscard]] TArborOperations CheckProtocolVersionOperation(hVltNode node, bool nodeKnown, int state,
                                                             int version);
// The Set command's caption for a node: "&Set... " or "&Set...  [access]".
[[nodiscard]] std::string CheckIfLeaf(hVltNode node);
// The same for a name (the text up to its first ".").
[[nodiscard]] std::string CheckIfLeafString(const std::string &nodeName);

struct TTreeFindOptions;
// The next item after start (none: the first or the last item) whose label,
// or dotted OID for an OID text, matches; none at the end of the tree.
kx::qt::TreeItem FindInArbor(const TMibArbor &arbor, kx::qt::TreeItem start, const std::string &findText,
                             const TTreeFindOptions &options);
