// The agent profiles folder shown as a tree: the record each item carries,
// reading the folder tree from disk with the help of the profiles cache, the
// user-arranged order, the folder data files and the naming rules that the
// agent profiles window's commands follow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/TreeModel.h"

class TSessionsCache;

// Item kinds.
enum TSessionNodeType : uint8_t { sntFolder = 1, sntProfile = 2, sntNone = 3, sntRoot = 4 };

// The record every tree item carries.
struct TSessionDescriptor {
  std::string sFileOrDirPath;
  std::string sRegistryPath;
  TSessionNodeType nNodeType = sntNone;
  int32_t nNodePosition = 0;
};

// Item images: folders (and the root) from the MIB tree's list, profiles.
inline constexpr int kFolderImage = 0;
inline constexpr int kFolderSelectedImage = 1;
inline constexpr int kProfileImage = 14;

inline constexpr char kSessionsRootText[] = "SNMP Agent Profiles";
inline constexpr char kFolderDataFileName[] = "__kxfolderdata__.xml";

class TSessionsStore {
 public:
  using TreeItem = kx::qt::TreeItem;

  TSessionsStore(kx::qt::TreeModel &model, TSessionsCache &cache, std::string rootFolder);
  ~TSessionsStore();
  TSessionsStore(const TSessionsStore &) = delete;
  TSessionsStore &operator=(const TSessionsStore &) = delete;

  // The recorded agent status of a profile path (its state image), when known.
  std::function<bool(const std::string &path, int *status)> LookupAgentStatus;
  // Shows an item's expansion in the view.
  std::function<void(TreeItem item, bool expanded)> OnExpansionChanged;
  bool bUserArrangedTree = true;

  // Builds the whole tree from disk.
  void FillTree();
  void FillFolder(const std::string &path, TreeItem parent);
  // With bSave, records every folder's expansion and position and every
  // profile's position in the cache first; then frees the tree.
  bool ClearTree(bool bSave);
  bool RestoreFolderExpansion();
  // Gives each item its index among its siblings as position and records it.
  bool RecordNodePositions(bool bCompact);
  static bool WriteFolderDataFile(const std::string &path, bool bExpanded,
                                  const std::vector<std::string> &names);

  // ---- the tree ----
  [[nodiscard]] kx::qt::TreeModel &Model() const { return model_; }
  [[nodiscard]] TreeItem Root() const { return root_; }
  [[nodiscard]] const std::string &RootFolder() const { return rootFolder_; }
  [[nodiscard]] TSessionDescriptor *Descriptor(TreeItem item) const;
  // Adds an item with its descriptor as the last child of parent.
  TreeItem AddItem(TreeItem parent, const std::string &text, TSessionDescriptor descriptor);
  // All items, parents before children, in tree order.
  [[nodiscard]] std::vector<TreeItem> TreeOrder() const;
  // The first item in tree order whose path is path (exact), or none.
  [[nodiscard]] TreeItem FindByPath(const std::string &path) const;
  [[nodiscard]] int IndexAmongSiblings(TreeItem item) const;
  [[nodiscard]] int Depth(TreeItem item) const;
  [[nodiscard]] bool IsExpanded(TreeItem item) const;
  void SetExpanded(TreeItem item, bool expanded);
  // The view reports a change of expansion made by the user.
  void NoteExpanded(TreeItem item, bool expanded) { expanded_[item] = expanded; }

  // ---- naming rules ----
  // "New folder", "New folder (1)", ...: the first name not taken in folder.
  static std::string NewFolderName(const std::string &folder);
  // "New agent profile.apfx", "New agent profile (1).apfx", ...
  static std::string NewProfileName(const std::string &folder);
  // "Imported", "Imported (1)" ... "Imported (1000)"; empty when all are taken.
  static std::string ImportFolderName(const std::string &folder);
  // Whether a name (or one of its characters) is refused for a profile or folder.
  static bool IsForbiddenChar(char16_t c);
  static bool HasForbiddenChar(const std::string &name);
  // The name with its last extension removed.
  static std::string WithoutExtension(const std::string &name);
  // The file or folder name of a path.
  static std::string BaseName(const std::string &path);
  static std::string ParentFolder(const std::string &path);
  // Whether path is base itself or lies below it (whole path components).
  static bool IsSameOrBelow(const std::string &path, const std::string &base);

 private:
  struct Entry {
    std::string name, path, text;
    TSessionNodeType type = sntProfile;
    int32_t position = 1000;
  };
  bool ReadEntry(const std::string &folder, const std::string &name, bool isFolder, Entry &entry);
  void AddEntry(const Entry &entry, TreeItem parent);

  kx::qt::TreeModel &model_;
  TSessionsCache &cache_;
  std::string rootFolder_;
  TreeItem root_ = kx::qt::kTreeNone;
  std::map<TreeItem, std::unique_ptr<TSessionDescriptor>> descriptors_;
  std::map<TreeItem, bool> expanded_;
};
