// The main window's MIB parts: the MIB tree in the tree view, the module
// lists, the module groups and the bookmarks, with the commands that act on
// them. The window creates one of these and sends its tree and module
// commands here.
#pragma once

#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"
#include "main/BookmarksData.h"
#include "main/MibArbor.h"
#include "main/MibGroups.h"
#include "main/MibModuleLists.h"

class TKxTreeView;
class TPreferencesDlg;

class TMainMibParts {
 public:
  // What the parts ask of the main window.
  struct Window {
    std::function<void(const std::string &)> setStatusText;  // status panel 0
    std::function<void()> showQueryPage;                     // the query page in front
    std::function<void(const QString &)> information;        // an information message box
    std::function<void(const QString &)> error;              // an error message box
    std::function<QWidget *()> parent;                       // owner of the dialogs
  };

  TMainMibParts(TKxTreeView &view, TPreferencesDlg &preferences, Window window);
  ~TMainMibParts();

  [[nodiscard]] TMibArbor &Arbor() { return *arbor_; }
  [[nodiscard]] kx::qt::TreeModel &Model() { return model_; }
  [[nodiscard]] TMibModuleLists &Lists() { return lists_; }
  [[nodiscard]] TBookmarksData &Bookmarks() { return bookmarks_; }
  [[nodiscard]] std::vector<TMibGroup> &Groups() { return groups_; }
  [[nodiscard]] TMibGroupsFile &GroupsFile() { return groupsFile_; }

  // Reads the tree preferences into the tree's options.
  void ApplyPreferences();
  // The start-up load: the lists, the stored modules (splash steps when the
  // splash is up) and one rebuild.
  void StartUpLoad(const std::vector<std::string> &modules, bool splash);
  // "Refresh MIB Module Lists": both lists and the groups.
  void RefreshLists();
  // fromDisk: the registrations read afresh.
  void RefreshLists(bool fromDisk);
  // Runs after every refresh of the lists (the window's views).
  std::function<void()> listsRefreshed;
  // Loads the members of the given groups and rebuilds the tree once.
  void LoadGroups(const std::vector<int> &groups);

  // The selected item's OID text; empty when none.
  [[nodiscard]] std::string SelectedOid() const;
  // The selection changed: status panel 0.
  void ArborViewChange();
  // Test support: inserts the items of a path under "MIB Tree" (names and
  // data words) and selects the last.
  kx::qt::TreeItem InsertTreePath(const std::vector<std::pair<std::string, uint32_t>> &path);

  // Selects an item, brings the query page forward and focuses the tree.
  void GoToItem(kx::qt::TreeItem item);

  // ---- commands ----
  void EditBookmarksExecute();
  void EditBookmarkToggleExecute();
  void EditBookmarkNextExecute();
  void EditBookmarkPrevExecute();
  void PropertiesTreeInfoExecute();
  void ExpandAll(bool expand);

 private:
  void GotoBookmark(bool next);

  TKxTreeView &view_;
  TPreferencesDlg &preferences_;
  Window window_;
  kx::qt::TreeModel model_;
  std::unique_ptr<TMibArbor> arbor_;
  TMibModuleLists lists_;
  TBookmarksData bookmarks_;
  std::vector<TMibGroup> groups_;
  TMibGroupsFile groupsFile_;
  kx::qt::ImageList images_;
  QMetaObject::Connection selectionChanged_;
  bool quiet_ = false;  // the start-up load leaves the status panel alone
};
