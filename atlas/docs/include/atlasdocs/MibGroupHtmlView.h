// The browser of a MIB group window's property pane: shows the page that
// the pane built and turns clicks on its navigation links into moves of the
// group's MIB tree. It never opens an address itself.
#pragma once

#include <QTextBrowser>
#include <cstdint>
#include <string>

class CMibGroupPropertyView;
class QMenu;

// What the pane needs of the group window's MIB tree. Items are the tree's
// own handles; 0 is no item. Selecting an item makes the tree show its page
// through its selection handling (which calls the pane's ShowNode).
class IMibGroupTreeNavigator {
 public:
  using Item = std::uintptr_t;
  enum class NameRoot { kTextualConventions, kTypeAssignments, kTraps };

  virtual ~IMibGroupTreeNavigator() = default;
  virtual Item SelectedItem() const = 0;
  virtual Item ParentItem(Item item) const = 0;
  virtual Item FirstChildItem(Item item) const = 0;
  virtual Item NextSiblingItem(Item item) const = 0;
  virtual Item PrevSiblingItem(Item item) const = 0;
  // The item of an OID text, or of a name under one of the name roots.
  virtual Item FindItemByOid(const std::string &oid) const = 0;
  virtual Item FindItemByName(const std::string &name, NameRoot root) const = 0;
  virtual void SelectItem(Item item) = 0;
  // Shows the page of the selected item again, as selecting it did.
  virtual void ShowSelectedItem() {}
};

// Command ids of the browser's context menu.
enum MibGroupHtmlCommand {
  kCmdBrowserBack = 32820,
  kCmdBrowserForward = 32821,
  kCmdCopySource = 32822,
  kCmdCopy = 57634,
  kCmdSelectAll = 57642,
};

class CMibGroupHtmlView : public QTextBrowser {
 public:
  explicit CMibGroupHtmlView(CMibGroupPropertyView *owner, QWidget *parent = nullptr);

  // Replaces the page; an empty text leaves the browser empty.
  void SetHtml(const std::string &text);
  // 1 when ADDRESS is a navigation link and a tree item was selected for it,
  // or, for a definition the tree does not hold, its page was shown; 0 for
  // every other address, which is then left alone.
  int FollowLink(const std::string &address);

  void SetTree(IMibGroupTreeNavigator *tree) { tree_ = tree; }
  IMibGroupTreeNavigator *Tree() const { return tree_; }
  CMibGroupPropertyView *Owner() const { return owner_; }

  // The context menu as it would open now (commands enabled by the history
  // and the selection); the caller owns it.
  QMenu *CreateContextMenu(QWidget *parent);
  // Runs a command of the context menu.
  void RunCommand(int id);
  bool IsCommandEnabled(int id) const;

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  int ShowOutsideTheTree(const std::string &target, int kind);

  CMibGroupPropertyView *owner_;
  IMibGroupTreeNavigator *tree_ = nullptr;
};
