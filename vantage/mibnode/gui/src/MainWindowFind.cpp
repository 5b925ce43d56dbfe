#include "mibnodegui/MainWindowFind.h"

#include <QAction>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MibNodeWindows.h"

namespace {

constexpr char kFindCaption[] = "Korinex Vantage - Find";

}  // namespace

TMainWindowFind::TMainWindowFind(Parts parts) : parts_(std::move(parts)) {}

TMainWindowFind::~TMainWindowFind() {
  delete FindDialog1.data();
}

void TMainWindowFind::Find1Click() {
  if (parts_.queryPageShown && !parts_.queryPageShown()) return;
  hTvFindStartNode = nullptr;
  if (parts_.editFind) parts_.editFind->setEnabled(false);
  delete FindDialog1.data();
  FindDialog1 = new TKxFindDialog(parts_.mainWindow);
  FindDialog1->installEventFilter(this);
  FindDialog1->SetFindText(QString::fromStdString(sFFindDialogFindString));
  searchesResults_ = parts_.resultsFocused && parts_.resultsFocused();
  kx::qt::FindOptions options = FindDialog1->Options();
  options.hideUpDown = searchesResults_;
  FindDialog1->SetOptions(options);
  QWidget *by = searchesResults_ ? static_cast<QWidget *>(parts_.results)
                : parts_.tree    ? static_cast<QWidget *>(parts_.tree)
                                 : parts_.treeWidget;
  if (by) FindDialog1->move(by->mapToGlobal(QPoint(0, 0)));
  if (searchesResults_) {
    FindDialog1->SetCaption("Find In Query Results...");
    FindDialog1->SetFindHandler(
        [this](const QString &text, const kx::qt::FindOptions &o) { FindDialog1Find(text, o); });
  } else {
    FindDialog1->SetCaption("Find Object In Mib Tree...");
    FindDialog1->SetFindHandler(
        [this](const QString &text, const kx::qt::FindOptions &o) { FindDialogArborViewFind(text, o); });
  }
  FindDialog1->Execute();
  FindDialog1Show();
}

bool TMainWindowFind::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FindDialog1 && event->type() == QEvent::Hide) FindDialog1Close();
  return QObject::eventFilter(watched, event);
}

void TMainWindowFind::FindDialog1Show() {
  if (parts_.abort) parts_.abort->setShortcut(QKeySequence());
}

void TMainWindowFind::FindDialog1Close() {
  if (parts_.abort) parts_.abort->setShortcut(QKeySequence(Qt::Key_Escape));
  if (parts_.mainWindow) parts_.mainWindow->raise();
  if (FindDialog1) sFFindDialogFindString = FindDialog1->FindText().toStdString();
  if (parts_.editFind) parts_.editFind->setEnabled(true);
}

void TMainWindowFind::EditFindNextExecute() {
  if (!FindDialog1 || FindDialog1->FindText().isEmpty()) return Find1Click();
  kx::qt::FindOptions options = FindDialog1->Options();
  if (parts_.resultsFocused && parts_.resultsFocused())
    return FindDialog1Find(FindDialog1->FindText(), options);
  options.down = true;
  FindDialogArborViewFind(FindDialog1->FindText(), options);
}

void TMainWindowFind::EditFindPrevExecute() {
  if (!FindDialog1 || FindDialog1->FindText().isEmpty()) return Find1Click();
  if (parts_.resultsFocused && parts_.resultsFocused()) {
    ShowMibNodeMessage(parts_.mainWindow, "Upward search is not available for Query Results.", kFindCaption,
                       TMibNodeMessage::Information);
    return;
  }
  kx::qt::FindOptions options = FindDialog1->Options();
  options.down = false;
  FindDialogArborViewFind(FindDialog1->FindText(), options);
}

void TMainWindowFind::NotFound(const QString &text) {
  ShowMibNodeMessage(parts_.mainWindow, SearchNotFoundText(text.toStdString()), kFindCaption,
                     TMibNodeMessage::Information);
}

void TMainWindowFind::FindDialog1Find(const QString &text, const kx::qt::FindOptions &options) {
  if (parts_.findInResults) {
    if (!parts_.findInResults(text, options.matchCase, options.wholeWord)) return NotFound(text);
    if (parts_.results) parts_.results->setFocus();
    if (FindDialog1) FindDialog1->CloseDialog();
    return;
  }
  auto *pane = qobject_cast<QPlainTextEdit *>(parts_.results);
  if (!pane) return;
  QTextCursor from = pane->textCursor();
  if (!from.hasSelection()) from.movePosition(QTextCursor::Start);
  QTextDocument::FindFlags flags;
  if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (options.wholeWord) flags |= QTextDocument::FindWholeWords;
  const QTextCursor found = pane->document()->find(text, from, flags);
  if (found.isNull()) return NotFound(text);
  pane->setFocus();
  pane->setTextCursor(found);
  if (FindDialog1) FindDialog1->CloseDialog();
}

void TMainWindowFind::FindDialogArborViewFind(const QString &text, const kx::qt::FindOptions &options) {
  if (parts_.findInTree) {
    if (!parts_.findInTree(text.toStdString(), {options.down, options.matchCase, options.wholeWord}))
      return NotFound(text);
    if (FindDialog1) FindDialog1->CloseDialog();
    return;
  }
  QTreeWidget *tree = parts_.tree;
  if (!tree) return;
  QTreeWidgetItem *start = tree->currentItem() ? tree->currentItem() : hTvFindStartNode;
  QTreeWidgetItem *found = FindInMibTree(
      tree, start, text.toStdString(), {options.down, options.matchCase, options.wholeWord}, parts_.oidText);
  if (!found) return NotFound(text);
  hTvFindStartNode = found;
  tree->setCurrentItem(found);
  tree->scrollToItem(found);
  if (FindDialog1) FindDialog1->CloseDialog();
  tree->setFocus();
}
