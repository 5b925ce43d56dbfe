// TBookmarksData: the program's bookmarks of MIB tree nodes, stored by name,
// module and OID text (never by tree item) so that they survive unloading
// and reloading modules. Every change is written to "Vantage.bkmx" at once.
// A bookmark whose OID is not in the tree (or whose OID text does not
// parse) stays in the list but is never located.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kxqt/TreeModel.h"

class TMibArbor;

enum TBookmarkColumn { bcName, bcModule, bcOid };

struct TBookmark {
  std::string name, module, oid, color, addTime, modifiedTime;
  bool operator==(const TBookmark &) const = default;
};

class TBookmarksData {
 public:
  // fileName: the default bookmarks file.
  explicit TBookmarksData(std::string fileName);

  // The tree the bookmarks are located in and marked on; may be none.
  void SetTree(TMibArbor *tree) { tree_ = tree; }

  [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
  [[nodiscard]] const std::vector<TBookmark> &Items() const { return FList; }
  [[nodiscard]] const std::string &FileName() const { return FFileName; }
  // Set by loading the default file when it was there but could not be
  // read: what became of it, for the user. Empty otherwise.
  [[nodiscard]] const std::string &DamagedFileMessage() const { return FDamagedFileMessage; }

  // Told the error message when a change could not be written to the file:
  // the change holds for this run, and the next change writes it again.
  std::function<void(const std::string &message)> saveFailed;

  bool DeleteListView();
  bool AddBookmarkItem(const TBookmark &bookmark);
  bool GetBookmark(int index, TBookmark *bookmark) const;
  bool RenameBookmark(int index, const std::string &name);
  bool DeleteBookmark(int index);
  bool DeleteAllBookmarks();

  // The tree item of a bookmark under root; none when it cannot be located.
  bool VisualLocateBookmark(kx::qt::TreeItem root, int index, kx::qt::TreeItem *item) const;
  void VisualMarkAllBookmarks(kx::qt::TreeItem root, int overlay);
  // The indexes 0..count-1 in OID order.
  bool SortBookmarksList(std::vector<int> *indexes) const;
  bool SortBookmarkColumn(int column, bool ascending);
  // The first bookmark after (before) current in OID order that is located;
  // no wrap-around. current none: the first (last) bookmark.
  bool GotoNextBookmark(kx::qt::TreeItem root, kx::qt::TreeItem current, kx::qt::TreeItem *located,
                        int *index);
  bool GotoPrevBookmark(kx::qt::TreeItem root, kx::qt::TreeItem current, kx::qt::TreeItem *located,
                        int *index);
  // Adds a bookmark for the item or removes the one with its OID.
  void ToggleBookmark(kx::qt::TreeItem item, int overlay);

  bool LoadFromFileXml(const std::string &fileName = "");
  bool SaveToFileXml(const std::string &fileName = "") const;
  // Appends the bookmarks of an old line-based file; false when it is missing.
  bool LoadFromFile_OldV12(const std::string &fileName = "");

 private:
  bool Goto(kx::qt::TreeItem root, kx::qt::TreeItem current, bool next, kx::qt::TreeItem *located,
            int *index);
  void SetOverlay(kx::qt::TreeItem item, int overlay) const;
  // Writes a change of the list, keeping what another program (a second
  // Vantage, say) added to or removed from the file since this one last
  // read or wrote it.
  void SaveChange();

  std::vector<TBookmark> FList;
  std::string FFileName;
  std::string FDamagedFileMessage;
  // The list as the file held it when this object last read or wrote it.
  mutable std::vector<TBookmark> FOnDisk;
  TMibArbor *tree_ = nullptr;
  // The overlay the tree marks bookmarks with, as last given by a toggle
  // or the marking of the whole tree.
  int FMarkOverlay = 3;
};

// The value of key in an old bookmarks line, searched from *from: the text
// between the first two double quotes after the "=" after the key.
bool ReadOldBookmarkValue(const std::string &line, const std::string &key, size_t *from, std::string *value);
