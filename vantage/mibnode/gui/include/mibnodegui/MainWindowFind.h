// The main window's Find, Find Next and Find Prev: over its MIB tree (by
// label or OID, as the OID selection dialog finds) or, when the query
// results pane has the focus, forward through the pane's text. While the
// find dialog is open the Abort action gives up its Esc shortcut.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "mibnodegui/OidSelectDialog.h"

class QAction;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TMainWindowFind : public QObject {
 public:
  struct Parts {
    QWidget *mainWindow = nullptr;
    QTreeWidget *tree = nullptr;
    QWidget *treeWidget = nullptr;  // where the dialog opens when tree is unset
    // The results pane: a plain text edit searched through its document,
    // or any widget with findInResults.
    QWidget *results = nullptr;
    QAction *abort = nullptr;     // ActionAbort: Esc while no find dialog is open
    QAction *editFind = nullptr;  // EditFind: disabled while the dialog is open
    // Whether the query page is the one shown; the pane has the focus.
    std::function<bool()> queryPageShown;
    std::function<bool()> resultsFocused;
    // The dotted OID of a tree item.
    std::function<std::string(QTreeWidgetItem *)> oidText = TreeItemOidText;
    // A tree of another kind: finds the next match after the current item
    // (none: after the last one found), selects, shows and focuses it;
    // false when there is none. Used instead of tree when set.
    std::function<bool(const std::string &text, const TTreeFindOptions &options)> findInTree;
    // A pane of another kind: selects the next match after its selection
    // (none: from its start); false when there is none.
    std::function<bool(const QString &text, bool matchCase, bool wholeWord)> findInResults;
  };
  explicit TMainWindowFind(Parts parts);
  ~TMainWindowFind() override;

  void Find1Click();
  void EditFindNextExecute();
  void EditFindPrevExecute();

  [[nodiscard]] TKxFindDialog *FindDialog() const { return FindDialog1; }
  [[nodiscard]] const std::string &FindString() const { return sFFindDialogFindString; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FindDialog1Show();
  void FindDialog1Close();
  void FindDialog1Find(const QString &text, const kx::qt::FindOptions &options);
  void FindDialogArborViewFind(const QString &text, const kx::qt::FindOptions &options);
  void NotFound(const QString &text);

  Parts parts_;
  QPointer<TKxFindDialog> FindDialog1;
  std::string sFFindDialogFindString;
  QTreeWidgetItem *hTvFindStartNode = nullptr;
  bool searchesResults_ = false;
};
