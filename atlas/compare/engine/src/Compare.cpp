// The comparison run: the OID tree walk in pre-order, paired by position, and
// the three name-keyed walks of traps, textual conventions and type
// assignments, with the counters and the ignore list applied alike.
#include "atlascompare/Compare.h"

#include <algorithm>
#include <set>

namespace atlas {

// Pairs the definitions of two loaded modules into a flat list of result lines with match,
// mismatch and orphan counts. Run hands both names to the compare objects, walks the OID tree with
// CompareTree, then pairs traps, textual conventions and type assignments by name with
// CompareEnumeration. Both walks pick a compare object by node kind, give it the ignore list, and
// pass its code through Count. The objects are reused from pair to pair, so the nodes an object
// holds must be copied out before its next Compare. SetNames has to come before Run.
CCompare::CCompare()
    : agentCapabilities_(std::make_unique<CNodeAgentCapabilities>()),
      moduleCompliance_(std::make_unique<CNodeModuleCompliance>()),
      moduleIdentity_(std::make_unique<CNodeModuleIdentity>()),
      notificationType_(std::make_unique<CNodeNotificationType>()),
      notificationGroup_(std::make_unique<CNodeNotificationGroup>()),
      objectGroup_(std::make_unique<CNodeObjectGroup>()),
      objectIdentifier_(std::make_unique<CNodeObjectIdentifier>()),
      objectIdentity_(std::make_unique<CNodeObjectIdentity>()),
      objectType_(std::make_unique<CNodeObjectType>()),
      textualConvention_(std::make_unique<CNodeTextualConvention>()),
      typeAssignment_(std::make_unique<CNodeTypeAssignment>()),
      trapType_(std::make_unique<CNodeTrapType>()) {}

// Each reset runs ~CNode, which frees that object's own copies of the module names. The ignore
// list it points to belongs to the caller of Run and is left alone.
CCompare::~CCompare() {
  trapType_.reset();
  typeAssignment_.reset();
  textualConvention_.reset();
  objectType_.reset();
  objectIdentity_.reset();
  objectIdentifier_.reset();
  objectGroup_.reset();
  notificationGroup_.reset();
  notificationType_.reset();
  moduleIdentity_.reset();
  moduleCompliance_.reset();
  agentCapabilities_.reset();
}

void CCompare::SetNames(const std::string &left, const std::string &right) {
  left_ = left;
  right_ = right;
}

// An empty name stands for no module on that side: the objects get null for it, and every tree
// position then comes out as an orphan of the other side. nameList_ ends with zero to two entries,
// and Run reads an empty list as nothing to compare by name.
void CCompare::SetModuleNames() {
  const char *left = left_.empty() ? nullptr : left_.c_str();
  const char *right = right_.empty() ? nullptr : right_.c_str();
  CNode *objects[] = {agentCapabilities_.get(), moduleCompliance_.get(),  moduleIdentity_.get(),
                      notificationType_.get(),  notificationGroup_.get(), objectGroup_.get(),
                      objectIdentifier_.get(),  objectIdentity_.get(),    objectType_.get(),
                      textualConvention_.get(), typeAssignment_.get(),    trapType_.get()};
  for (CNode *object : objects) object->SetModuleNames(left, right);
  nameList_.clear();
  // Whole names: a database path can be longer than any fixed limit, and a
  // cut name matches no module.
  if (left) nameList_.push_back(left_);
  if (right) nameList_.push_back(right_);
}

// The pointer is borrowed from this CCompare and is the same object for every node of that kind. A
// kind outside 1 to 12 gives null, which both callers have to handle.
CNode *CCompare::GetNodeComparer(hVltNode node) {
  switch (GetNodeKind(node)) {
    case 1: return moduleIdentity_.get();
    case 2: return objectIdentity_.get();
    case 3: return objectType_.get();
    case 4: return notificationType_.get();
    case 5: return objectGroup_.get();
    case 6: return moduleCompliance_.get();
    case 7: return agentCapabilities_.get();
    case 8: return objectIdentifier_.get();
    case 9: return trapType_.get();
    case 10: return notificationGroup_.get();
    case 11: return textualConvention_.get();
    case 12: return typeAssignment_.get();
    default: return nullptr;
  }
}

// With left_ "A-MIB" and key "foo" the left look-up is for "A-MIB.foo". A side without a name
// gives null instead of looking up ".foo".
void CCompare::MapKeyPair(const std::string &key, hVltNode &left, hVltNode &right) const {
  left = left_.empty() ? nullptr : VltMapStrToNode((left_ + "." + key).c_str());
  right = right_.empty() ? nullptr : VltMapStrToNode((right_ + "." + key).c_str());
}

bool CCompare::IsNodeInModules(hVltNode node, const char *const *names, DWORD count) {
  return VltIsNodeInModuleEx(node, names, count, 0) == 1;
}

std::string CompareTitle(const std::string &left, const std::string &right) {
  return "Compare " + (left.empty() ? std::string("<none>") : left) + " and " +
         (right.empty() ? std::string("<none>") : right);
}

namespace {
bool DefinedBy(hVltNode node, const std::string &module) {
  return node && !module.empty() && VltGetModuleNode(module.c_str(), node, 0);
}
}  // namespace

// The kind numbers are those of GetNodeComparer; kinds without a case, 8 among them, keep images 0
// and 1. LEFT and RIGHT are both tried for the parent, so either side's node gets its image by the
// same rule.
void CCompare::GetItemImages(hVltNode node, const std::string &left, const std::string &right, int &image,
                             int &selected) {
  image = 0;
  selected = 1;
  switch (GetNodeKind(node)) {
    case 1: image = selected = 37; break;
    case 2: image = selected = 30; break;
    case 3: {
      LONG value = 0;
      hVltNode parent = VltFindNodeParent(node);
      // The parent's item 60 outranks the node's own items: with 1 on the parent the node gets
      // 20/21 even if its own item 61 is 1 too. The parent counts only when one of the compared
      // modules defines it. VALUE is tested only after a successful read, so a number left from an
      // earlier read cannot decide a case.
      if ((DefinedBy(parent, left) || DefinedBy(parent, right)) && VltGetNodeInt(parent, 60, &value) &&
          value == 1) {
        image = 20, selected = 21;
      } else if (VltGetNodeInt(node, 60, &value) && value == 1) {
        image = 6, selected = 7;
      } else if (VltGetNodeInt(node, 61, &value) && value == 1) {
        image = 2, selected = 3;
      } else {
        image = 4, selected = 5;
      }
      break;
    }
    case 4: image = 29, selected = 25; break;
    case 5: image = selected = 31; break;
    case 6: image = selected = 35; break;
    case 7: image = selected = 36; break;
    case 9: image = 26, selected = 25; break;
    case 10: image = selected = 32; break;
    case 11: image = selected = 34; break;
    case 12: image = selected = 48; break;
    default: break;
  }
}

// The returned index serves as the parent of lines added later. Lines are only appended during a
// walk, so an index stays valid where a pointer into the vector would not.
int CCompare::AddLine(CompareResult &result, CompareLine line) const {
  result.lines.push_back(std::move(line));
  return static_cast<int>(result.lines.size()) - 1;
}

// An ignored code is stored as 0 and counted as a match.
void CCompare::Count(int &code, const IgnoreList *ignore, CompareResult &result) const {
  // The compare objects already pass over most ignored codes themselves, so this mainly catches
  // what their base step reports without asking the list: the orphan codes 1 and 2 and
  // CMP_CONSTRUCT. With 37 in the list, a pair of different constructs arrives as 37, leaves as 0
  // and raises the match count.
  if (code != CMP_MATCH && ignore &&
      std::find(ignore->begin(), ignore->end(), static_cast<unsigned char>(code)) != ignore->end())
    code = CMP_MATCH;
  if (code == CMP_MATCH)
    ++result.matches;
  else if (code == CMP_LEFT_MISSING || code == CMP_RIGHT_MISSING)
    ++result.orphans;
  else
    ++result.mismatches;
}

void CCompare::CompareTree(hVltNode start, int parent, const IgnoreList *ignore, CompareResult &result) {
  // These pointers lead into the strings of nameList_, which must not change while the walk runs.
  std::vector<const char *> names;
  for (const std::string &name : nameList_) names.push_back(name.c_str());
  // An explicit stack keeps deep trees off the call stack: each entry is a
  // node still to visit and the line its shown ancestors end in.
  std::vector<std::pair<hVltNode, int>> pending;
  pending.emplace_back(start, parent);
  while (!pending.empty()) {
    auto [node, under] = pending.back();
    pending.pop_back();
    // Siblings and children are pushed without a test, so the end of each chain arrives here as
    // null and is dropped.
    if (!node) continue;
    // The next sibling waits below the children.
    pending.emplace_back(VltFindNodeNextSibling(node), under);
    // A node outside both modules adds no line and hands its own parent line on. If A is shown,
    // its child B is not and B's child C is, C hangs from A's line.
    int place = under;
    if (IsNodeInModules(node, names.data(), static_cast<DWORD>(names.size()))) {
      CNode *object = GetNodeComparer(node);
      CompareLine line;
      if (object) {
        int code = CMP_MATCH;
        object->SetIgnoreList(ignore);
        object->Compare(node, code, 1);
        // Count may turn the code into 0, so it has to run before the code is stored in the line.
        Count(code, ignore, result);
        line.code = code;
        line.leftNode = object->m_leftNode;
        line.rightNode = object->m_rightNode;
      } else {
        // A position whose kind cannot be read is paired as it stands.
        object = objectIdentifier_.get();
        object->FindModuleNodes(node, line.leftNode, line.rightNode);
        line.code = !line.leftNode ? CMP_LEFT_MISSING : !line.rightNode ? CMP_RIGHT_MISSING : CMP_MATCH;
        Count(line.code, ignore, result);
      }
      line.parent = under;
      // In the tree an orphan has text on one side only; the flag tells an absent side from an
      // empty name.
      if (line.leftNode) line.hasLeftText = true, line.leftText = GetNodeName(line.leftNode);
      if (line.rightNode) line.hasRightText = true, line.rightText = GetNodeName(line.rightNode);
      GetItemImages(line.leftNode, left_, right_, line.leftImage, line.leftSelectedImage);
      GetItemImages(line.rightNode, left_, right_, line.rightImage, line.rightSelectedImage);
      place = AddLine(result, std::move(line));
    }
    pending.emplace_back(VltFindNodeChild(node), place);
  }
}

namespace {

// Whether MODULE (a module name) defines NODE itself; a module's symbol
// table also holds what it imports. Unknown names count as defined.
bool IsOwnDefinition(hVltNode node, const std::string &module) {
  const std::string definer = GetNodeModuleName(node);
  return module.empty() || definer.empty() || definer == module;
}

}  // namespace

// Gathers the keys of both modules first and compares afterwards. The set visits a name held by
// both modules once and puts the lines in key order, whatever order the enumeration has.
void CCompare::CompareEnumeration(VltEnumFunction enumerate, const char *emptyText, int image, int root,
                                  const IgnoreList *ignore, CompareResult &result) {
  std::set<std::string> keys;
  WalkEnumeration(enumerate, [&](const std::string &entry) {
    std::string module = EnumEntryModule(entry);
    if (module.empty() || (module != left_ && module != right_)) return;
    // Drops the module and the one separator after it, so "A-MIB.foo" and "B-MIB.foo" both become
    // "foo" and meet as one pair.
    keys.insert(entry.substr(module.size() + 1));
  });
  bool any = false;
  // left_ and right_ are load names, which is what the keys are built with; the ownership test
  // needs module names, hence this translation.
  const std::string leftModule = LoadedModuleName(left_), rightModule = LoadedModuleName(right_);
  for (const std::string &key : keys) {
    hVltNode left = nullptr, right = nullptr;
    MapKeyPair(key, left, right);
    // An imported definition is the other module's: only what each side
    // defines is compared.
    if (left && !IsOwnDefinition(left, leftModule)) left = nullptr;
    if (right && !IsOwnDefinition(right, rightModule)) right = nullptr;
    // A name that both modules merely import loses both nodes above and gets no line and no count.
    if (!left && !right) continue;
    CNode *object = GetNodeComparer(left ? left : right);
    if (!object) continue;
    int code = CMP_MATCH;
    object->SetIgnoreList(ignore);
    // With a look-up flag of 0 the compare object takes the pair as set here, so both members must
    // be assigned each time, null included, or the previous pair's node would be compared.
    object->m_leftNode = left;
    object->m_rightNode = right;
    object->Compare(nullptr, code, 0);
    Count(code, ignore, result);
    CompareLine line;
    line.parent = root;
    line.code = code;
    line.leftNode = left;
    line.rightNode = right;
    // Unlike the tree, an orphan shows its name on both sides, taken from the side that has it;
    // the code and the null node mark it as an orphan.
    line.hasLeftText = line.hasRightText = true;
    line.leftText = line.rightText = GetNodeName(left ? left : right);
    GetItemImages(left, left_, right_, line.leftImage, line.leftSelectedImage);
    GetItemImages(right, left_, right_, line.rightImage, line.rightSelectedImage);
    AddLine(result, std::move(line));
    any = true;
  }
  // The line for an empty section bypasses Count, so it does not add to the matches.
  if (!any) {
    CompareLine line;
    line.parent = root;
    line.hasLeftText = line.hasRightText = true;
    line.leftText = line.rightText = emptyText;
    line.leftImage = line.leftSelectedImage = line.rightImage = line.rightSelectedImage = image;
    line.overlay = 1;
    AddLine(result, std::move(line));
  }
}

bool CCompare::Run(const IgnoreList *ignore, CompareResult &result) {
  SetModuleNames();
  result.lines.clear();
  // A module of textual conventions alone places nothing in the OID tree;
  // its name-keyed walks still run.
  hVltNode first = VltMapStrToNode(nullptr);
  // False means there was neither a tree nor a module name. The old lines are gone by then, but
  // the old counters and root positions are still in RESULT.
  if (!first && nameList_.empty()) return false;
  result.mismatches = result.matches = result.orphans = 0;
  static const char *const kRoots[] = {"MIB Tree", "SNMPv1 Traps", "Textual conventions", "Type assignments"};
  // Lines are kept in pre-order: each root's lines follow it.
  CompareResult tree;
  // Slot 0 keeps the place of the section's root, so parent 0 means the root while the section is
  // built on its own. The real root line is made in the merge below.
  tree.lines.resize(1);
  if (first) CompareTree(first, 0, ignore, tree);
  CompareResult traps, conventions, types;
  auto collect = [&](VltEnumFunction enumerate, const char *empty, int image, CompareResult &part) {
    part.lines.resize(1);
    CompareEnumeration(enumerate, empty, image, 0, ignore, part);
  };
  collect(VltEnumTrap, "No traps", 26, traps);
  collect(VltEnumTextualConvention, "No textual conventions", 34, conventions);
  collect(VltEnumTypeAssignments, "No type assignment", 48, types);
  result.lines.clear();
  CompareResult *parts[] = {&tree, &traps, &conventions, &types};
  for (int i = 0; i < 4; ++i) {
    CompareLine root;
    root.hasLeftText = root.hasRightText = true;
    root.leftText = root.rightText = kRoots[i];
    root.leftImage = root.rightImage = 18;
    root.leftSelectedImage = root.rightSelectedImage = 19;
    // Parents count from the section's own start and are moved by its offset. If the tree has 5
    // lines below its root, they fill 0 to 5 and the traps root lands at 6; a trap line with
    // parent 0 then gets parent 6.
    int offset = static_cast<int>(result.lines.size());
    result.roots[i] = offset;
    result.lines.push_back(std::move(root));
    // Starts at 1 because slot 0 was only the root's place.
    for (size_t j = 1; j < parts[i]->lines.size(); ++j) {
      CompareLine line = std::move(parts[i]->lines[j]);
      line.parent += offset;
      result.lines.push_back(std::move(line));
    }
    result.mismatches += parts[i]->mismatches;
    result.matches += parts[i]->matches;
    result.orphans += parts[i]->orphans;
  }
  return true;
}

}  // namespace atlas
