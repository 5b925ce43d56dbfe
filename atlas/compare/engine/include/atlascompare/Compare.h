// One comparison of a left and a right module: the compare objects of the
// twelve kinds, and the run that pairs the definitions over the OID tree, the
// traps, the textual conventions and the type assignments into result lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlascompare/CompareNode.h"

namespace atlas {

// One line of a comparison's result, shown in both trees.
struct CompareLine {
  int parent = -1;        // index of the parent line, -1 at the top level
  bool hasLeftText = false;
  bool hasRightText = false;
  std::string leftText;
  std::string rightText;
  int code = CMP_MATCH;   // 0 when the code was ignored
  hVltNode leftNode = nullptr;
  hVltNode rightNode = nullptr;
  int leftImage = 0, leftSelectedImage = 0;
  int rightImage = 0, rightSelectedImage = 0;
  int overlay = 0;
};

// What one run produced: lines in pre-order, the four root lines and the
// counters.
struct CompareResult {
  std::vector<CompareLine> lines;
  int roots[4] = {-1, -1, -1, -1};  // "MIB Tree", traps, textual conventions, type assignments
  int mismatches = 0;
  int matches = 0;
  int orphans = 0;
};

class CCompare {
 public:
  CCompare();
  ~CCompare();
  CCompare(const CCompare &) = delete;
  CCompare &operator=(const CCompare &) = delete;

  // The names under which the two modules are loaded (empty: no module).
  void SetNames(const std::string &left, const std::string &right);
  const std::string &LeftName() const { return left_; }
  const std::string &RightName() const { return right_; }

  void SetModuleNames();
  CNode *GetNodeComparer(hVltNode node);
  void MapKeyPair(const std::string &key, hVltNode &left, hVltNode &right) const;
  static bool IsNodeInModules(hVltNode node, const char *const *names, DWORD count);

  // Runs a comparison of the two modules, IGNORE (or null) naming the codes
  // to count as matches. False when the database has no loaded tree.
  bool Run(const IgnoreList *ignore, CompareResult &result);

  // Images of one side's item from its node.
  static void GetItemImages(hVltNode node, const std::string &left, const std::string &right, int &image,
                            int &selected);

 private:
  void CompareTree(hVltNode start, int parent, const IgnoreList *ignore, CompareResult &result);
  void CompareEnumeration(VltEnumFunction enumerate, const char *emptyText, int image, int root,
                          const IgnoreList *ignore, CompareResult &result);
  void Count(int &code, const IgnoreList *ignore, CompareResult &result) const;
  int AddLine(CompareResult &result, CompareLine line) const;

  std::string left_, right_;
  std::vector<std::string> nameList_;
  // Constructed in this order, destroyed in the reverse one.
  std::unique_ptr<CNodeAgentCapabilities> agentCapabilities_;
  std::unique_ptr<CNodeModuleCompliance> moduleCompliance_;
  std::unique_ptr<CNodeModuleIdentity> moduleIdentity_;
  std::unique_ptr<CNodeNotificationType> notificationType_;
  std::unique_ptr<CNodeNotificationGroup> notificationGroup_;
  std::unique_ptr<CNodeObjectGroup> objectGroup_;
  std::unique_ptr<CNodeObjectIdentifier> objectIdentifier_;
  std::unique_ptr<CNodeObjectIdentity> objectIdentity_;
  std::unique_ptr<CNodeObjectType> objectType_;
  std::unique_ptr<CNodeTextualConvention> textualConvention_;
  std::unique_ptr<CNodeTypeAssignment> typeAssignment_;
  std::unique_ptr<CNodeTrapType> trapType_;
};

// "Compare %s and %s", "<none>" for a side without a module.
std::string CompareTitle(const std::string &left, const std::string &right);

}  // namespace atlas
