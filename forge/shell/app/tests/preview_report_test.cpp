// The report page of the Node Preview bar: a message's navigation selects
// its item in the tree view of the log's document and gives the tree the
// focus; the log handed over twice keeps its rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <string>
#include <memory>

#include "forgechecks/MessageLog.h"
#include "forgesmall/SmallDialogs.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgeviews/LogListCtrl.h"
#include "forgeviews/SourceDlg.h"
#include "forgeviews/SourceEditCtrl.h"
#include "kxdocview/Document.h"
#include "kxqt/TreeModel.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

// The selection starts on the first node while the message names the second, so the final check
// cannot pass on the starting state. The log is built by hand, so no check has to run.
TEST(PreviewReport, EnterOnAMessageSelectsItsItemInTheTree) {
  // Declared before the application so that it is destroyed after it: locals go in reverse order.
  kxtest::TempEnvironment env;
  auto app = std::make_unique<CForgeApp>();
  // No splash: the first key is for the report list.
  ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Splash On Startup"), 0));
  // Nor the modal new-module wizard, which a fresh profile runs at start.
  ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
  CMainFrame *frame = app->InitInstance();
  app->SetSkipNextNew(false);
  QApplication::processEvents();
  ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_SMIV2));
  QApplication::processEvents();
  auto *view = dynamic_cast<ForgeView *>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  const ItemId first = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  const ItemId second = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  ASSERT_NE(second, kNoItem);
  view->SelectItem(first);

  MessageLog log;
  // Entries with level 0 and null text make no row: three are appended and the list must show one.
  // The tree's address travels as an integer.
  log.Append(0, nullptr, reinterpret_cast<uintptr_t>(&tree), kNoItem);
  log.Append(0, nullptr, 7, kNoItem);
  // The third argument is the item the navigation must reach, the fourth the related one.
  log.Append(3, "Two nodes with the same name", second, first);
  CPreviewBar *bar = frame->NodePreviewBar();
  bar->SetLogData(&log);
  bar->SetLogData(&log);
  // Keyboard focus needs a shown widget in an active window, so the page is selected and the
  // window activated before the list takes the focus.
  bar->SelectPage(1);
  views::CLogListCtrl *list = bar->ReportList();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  QApplication::setActiveWindow(frame);
  list->setFocus();
  list->topLevelItem(0)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(view->SelectedItem(), second);
  EXPECT_TRUE(view->Tree()->hasFocus());

  // The log is a local of this test, so the bar is detached from it before it goes out of scope.
  bar->SetLogData(nullptr);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
  delete frame;
  // Qt's processEvents does not by itself carry out deleteLater requests, so they are sent
  // explicitly. Repeated rounds catch deletions posted by earlier ones, before the application
  // exits.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  app->ExitInstance();
}

}  // namespace
}  // namespace forge::shell

namespace forge::shell {
namespace {

TEST(ExportPreview, ShowsTheModulesSourceTitledWithItsName) {
  kxtest::TempEnvironment env;
  auto app = std::make_unique<CForgeApp>();
  // No modal new-module wizard once the splash closes.
  ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
  CMainFrame *frame = app->InitInstance();
  app->SetSkipNextNew(false);
  QApplication::processEvents();
  ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_SMIV2));
  QApplication::processEvents();
  auto *view = dynamic_cast<ForgeView *>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  const std::string module = view->Editor()->Tree().GetRootComponent()->GetModuleName();
  // Both stay empty if the preview never appears, and the title and prefix checks then fail.
  QString title, firstLine;
  QTimer watcher;
  watcher.setInterval(10);
  // The export command runs modal dialogs and returns after they close, so the test reads and
  // answers them from a timer, which keeps firing inside their nested event loops. A tick that
  // finds neither dialog does nothing.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // The check's findings in a new module do not stop the preview.
    if (auto *box = dynamic_cast<dialogs::CGenerateMibModuleBox *>(QApplication::activeModalWidget())) {
      box->accept();
      return;
    }
    auto *dialog = dynamic_cast<views::CSourceDlg *>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Title and text are copied out before reject, as the dialog need not outlive its closing.
    title = dialog->windowTitle();
    views::CSourceEditCtrlDoc *doc = dialog->SourceView()->GetEditDoc();
    // Stops at the first line holding the keyword: for a module named X, a line "X DEFINITIONS ::=
    // BEGIN" is kept and the lines above it are passed over.
    for (int line = 0; line < doc->GetLineCount() && firstLine.isEmpty(); ++line)
      if (std::string(doc->GetLine(line)).find("DEFINITIONS") != std::string::npos)
        firstLine = QString::fromUtf8(doc->GetLine(line)).trimmed();
    dialog->reject();
  });
  watcher.start();
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPORT_PREVIEW));
  watcher.stop();
  EXPECT_EQ(title.toStdString(), module);
  EXPECT_TRUE(firstLine.startsWith(QString::fromStdString(module) + QStringLiteral(" DEFINITIONS")))
      << firstLine.toStdString();
  for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
  delete frame;
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  app->ExitInstance();
}

}  // namespace
}  // namespace forge::shell
