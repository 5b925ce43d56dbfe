// Tools > Revisions in the program: the commands' texts and enabling, the
// lock marks and colours of the tree, the title and the revision box, Save
// and drags on an older revision, and the REVISION button of the
// MODULE-IDENTITY form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "dialog_driver.h"
#include "forgefiles/XmlDocument.h"
#include "forgerevisions/RevisionDialogs.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/ViewRevisions.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/TreeModel.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

// Runs queued events and deferred deletions. The deletions are sent explicitly because
// processEvents alone does not deliver them, and the three rounds catch work that one round posts
// for the next.
void Flush() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

// Matches the whole text, mnemonic mark included, so "&Cancel" finds a button that "Cancel" would
// not. Gives nullptr when no button matches.
QPushButton *ButtonOf(QWidget *window, const QString &text) {
  for (QPushButton *b : window->findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

// Fixture with one new SMIv2 document whose tree holds a single scalar, first, dropped before any
// revision exists. Tests make revisions with Add, switch between them through the revision box's
// signal, and read the results back through Action, Row and BoxEntries.
class ForgeRevisions : public testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CForgeApp>();
    // No modal new-module wizard once the splash closes.
    ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
    QApplication::processEvents();
    ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_SMIV2));
    QApplication::processEvents();
    view = dynamic_cast<ForgeView *>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    TreeEditor &editor = *view->Editor();
    ComponentTree &tree = editor.Tree();
    first = editor.DropPaletteKind(kKindScalar, tree.GetRootItem(), kDropInto);
    ASSERT_NE(first, kNoItem);
  }
  void TearDown() override {
    // Clears the flags before the frame goes, so that no document is torn down with changes still
    // pending.
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    // The frame is deleted here, ahead of ExitInstance and the application object. The Flush after
    // it lets deferred deletions finish while the application still exists.
    delete frame;
    Flush();
    app->ExitInstance();
    app.reset();
    Flush();
  }
  QAction *Action(int id) {
    // Texts and enabled states are read only after this refresh. The id must have at least one
    // action, since front() is taken unchecked.
    frame->UpdateCommands();
    return frame->Commands().Actions(id).front();
  }
  // Add through the command: the lock confirmation (first time) and the
  // revision dialog answered with OK.
  void Add(const char *name, bool confirm) {
    std::string revisionName = name;
    auto revision = [revisionName](QWidget *w) {
      auto *dlg = dynamic_cast<revisions::CRevisionControlDlg *>(w);
      ASSERT_NE(dlg, nullptr);
      dlg->NameBox()->setText(QString::fromStdString(revisionName));
      // The click is queued so that it happens after this handler has returned, not while the
      // dialog is still being examined.
      QMetaObject::invokeMethod(ButtonOf(w, "OK"), "click", Qt::QueuedConnection);
    };
    // The dialogs are modal and hold up ExecuteCommand below, so their handlers have to be armed
    // before the command runs.
    if (confirm)
      kxtest::WhenModalShown([revision](QWidget *lock) {
        ASSERT_NE(dynamic_cast<revisions::CLockInformationDlg *>(lock), nullptr)
            << lock->metaObject()->className();
        // The watch for the revision dialog is set before the lock dialog's OK is posted, so it is
        // ready when the second dialog follows the first.
        kxtest::WhenModalShown(revision, 10000, lock);
        QMetaObject::invokeMethod(ButtonOf(lock, "OK"), "click", Qt::QueuedConnection);
      });
    else
      kxtest::WhenModalShown(revision);
    ASSERT_TRUE(frame->ExecuteCommand(ID_REVISION_ADD));
    Flush();
  }
  // Looks the handle and row up at each call, so a test sees the row as it is now and not as it
  // was before a switch of revisions.
  const kx::qt::TreeItemData *Row(ItemId item) { return view->Model()->Item(view->HandleOf(item)); }
  std::vector<QString> BoxEntries() {
    std::vector<QString> entries;
    for (int i = 0; i < frame->RevisionBox()->count(); ++i)
      entries.push_back(frame->RevisionBox()->itemText(i));
    return entries;
  }

  kxtest::TempEnvironment env;
  std::unique_ptr<CForgeApp> app;
  CMainFrame *frame = nullptr;
  ForgeView *view = nullptr;
  ItemId first = kNoItem;
};

TEST_F(ForgeRevisions, CommandsMarkTheTreeAndFollowTheRevisionShown) {
  EXPECT_EQ(Action(ID_REVISION_ADD)->text(), "&Add Initial...");
  EXPECT_FALSE(Action(ID_REVISION_LIST)->isEnabled());
  EXPECT_FALSE(Action(ID_REVISION_COMPARE)->isEnabled());
  EXPECT_EQ(BoxEntries(), std::vector<QString>{"---"});
  EXPECT_EQ(Row(first)->overlay, 0);

  Add("First", true);
  EXPECT_EQ(Action(ID_REVISION_ADD)->text(), "&Add...");
  EXPECT_TRUE(Action(ID_REVISION_LIST)->isEnabled());
  EXPECT_TRUE(Action(ID_REVISION_COMPARE)->isEnabled());
  EXPECT_FALSE(Action(ID_REVISION_EXIT_COMPARE)->isEnabled());
  EXPECT_EQ(Row(first)->overlay, kLockOverlay);
  // One Add gives two entries: revision 1 as stored, and 2 for the current state, which is the one
  // selected.
  EXPECT_EQ(BoxEntries(), (std::vector<QString>{"1", "2"}));
  EXPECT_EQ(frame->RevisionBox()->currentText(), "2");

  TreeEditor &editor = *view->Editor();
  // Dropped after revision 1 was made, so this scalar has no lock mark until the second Add.
  const ItemId later = editor.DropPaletteKind(kKindScalar, editor.Tree().GetRootItem(), kDropInto);
  ASSERT_NE(later, kNoItem);
  const std::string laterName = editor.Tree().GetText(later);
  EXPECT_EQ(Row(later)->overlay, 0);
  view->MarkDocumentModified();
  Add("Second", false);
  EXPECT_EQ(Row(later)->overlay, kLockOverlay);

  // Revision 1 from the box: the later scalar goes, the title names it,
  // Save and drags wait for the current state; the modified flag stays.
  ForgeDocument *doc = view->Doc();
  doc->SetModifiedFlag(false);
  // setCurrentIndex would not emit activated, so the signal is sent by hand. The argument is a
  // position in the box: after two Adds it holds 1, 2 and 3, so 0 is revision 1 and 2 is the
  // current state.
  emit frame->RevisionBox()->activated(0);
  Flush();
  EXPECT_EQ(editor.Tree().FindItemByName(laterName.c_str()), kNoItem);
  EXPECT_EQ(doc->GetTitle().toStdString(), "COMPANY-UNTITLED-MIB : Revision 1 (First)");
  EXPECT_FALSE(Action(kx::docview::ID_FILE_SAVE)->isEnabled());
  EXPECT_EQ(view->MakeDragData(first), nullptr);
  EXPECT_FALSE(doc->IsModified());

  emit frame->RevisionBox()->activated(2);
  Flush();
  // The scalar was gone from the tree while revision 1 was shown, so it is found again by name and
  // the new id is used from here on.
  const ItemId back = editor.Tree().FindItemByName(laterName.c_str());
  ASSERT_NE(back, kNoItem);
  EXPECT_EQ(doc->GetTitle().toStdString(), "COMPANY-UNTITLED-MIB");
  EXPECT_TRUE(Action(kx::docview::ID_FILE_SAVE)->isEnabled());
  // The caller owns the drag data, hence the unique_ptr.
  std::unique_ptr<QMimeData> drag(view->MakeDragData(first));
  EXPECT_NE(drag, nullptr);

  // Compare with revision 1: the scalar added in revision 2 turns red.
  kxtest::WhenModalShown([](QWidget *w) {
    auto *list = dynamic_cast<revisions::CRevisionControlListDlg *>(w);
    ASSERT_NE(list, nullptr);
    // The list has the two added revisions only, while the box has a third entry for the current
    // state. Row 0 is revision 1, as the title checked below confirms.
    ASSERT_EQ(list->List()->topLevelItemCount(), 2);
    list->List()->setCurrentItem(list->List()->topLevelItem(0));
    QMetaObject::invokeMethod(ButtonOf(w, "OK"), "click", Qt::QueuedConnection);
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_REVISION_COMPARE));
  Flush();
  EXPECT_EQ(Row(back)->textColor, QColor(200, 0, 0));
  EXPECT_FALSE(Row(first)->textColor.isValid());
  EXPECT_EQ(doc->GetTitle().toStdString(),
            "COMPANY-UNTITLED-MIB : Compare revisions 3 (Current) and 1 (First)");
  EXPECT_TRUE(Action(ID_REVISION_EXIT_COMPARE)->isEnabled());
  ASSERT_TRUE(frame->ExecuteCommand(ID_REVISION_EXIT_COMPARE));
  EXPECT_FALSE(Row(back)->textColor.isValid());
  EXPECT_EQ(doc->GetTitle().toStdString(), "COMPANY-UNTITLED-MIB");
}

// A locked component edited through its form in the current state takes
// the edited colour at once, not only after the next switch of revisions.
TEST_F(ForgeRevisions, AnEditedLockedItemIsColouredAtOnce) {
  Add("First", true);
  // Being locked gives no colour by itself, so the colour found at the end must come from the
  // edit.
  ASSERT_FALSE(Row(first)->textColor.isValid());
  view->SelectItem(first);
  // The form follows the selection only once this timer has run out, so the form is not touched
  // before then.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));
  auto *child = dynamic_cast<ForgeFrame *>(view->GetParentFrame());
  ASSERT_NE(child, nullptr);
  forms::CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->Item(), first);
  QComboBox *status = form->StatusCombo();
  ASSERT_NE(status, nullptr);
  // findText gives -1 when the entry is missing, which the next check turns into a failure showing
  // the number of entries.
  const int deprecated = status->findText(QStringLiteral("deprecated"));
  ASSERT_GE(deprecated, 0) << status->count();
  status->setCurrentIndex(deprecated);
  emit status->activated(deprecated);  // as the user's choice is told
  ASSERT_TRUE(form->IsDirty());
  ASSERT_TRUE(form->ApplyButton()->isEnabled());
  form->ApplyButton()->click();
  Flush();
  ASSERT_TRUE(view->Revisions() != nullptr);
  // The expected colour is asked of the revision control, so the test checks that the row follows
  // it without fixing a particular colour.
  const std::optional<uint32_t> edited = view->Revisions()->Control().ItemColour(first);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(Row(first)->textColor, QColor::fromRgb(*edited));
}

// The question to save at closing while an older revision is shown saves
// the current state, newer components and all, not the older view.
TEST_F(ForgeRevisions, SavingWhileAnOlderRevisionIsShownWritesTheCurrentState) {
  Add("First", true);
  TreeEditor &editor = *view->Editor();
  // Made after revision 1, so its name is in the current state only and tells the two states apart
  // in the saved file.
  const ItemId later = editor.DropPaletteKind(kKindScalar, editor.Tree().GetRootItem(), kDropInto);
  ASSERT_NE(later, kNoItem);
  const std::string laterName = editor.Tree().GetText(later);
  ForgeDocument *doc = view->Doc();
  doc->SetModifiedFlag(true);
  emit frame->RevisionBox()->activated(0);
  Flush();
  // Makes sure the older view really is shown, otherwise the search in the file would prove
  // nothing.
  ASSERT_EQ(editor.Tree().FindItemByName(laterName.c_str()), kNoItem);
  const std::string path = env.Path("older.frgx").string();
  ASSERT_TRUE(doc->OnSaveDocument(QString::fromStdString(path)));
  // Read in binary so that the later comparison is byte for byte, line ends included.
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(written.find(laterName), std::string::npos) << written.substr(0, 400);
  // The older view stays shown.
  EXPECT_EQ(editor.Tree().FindItemByName(laterName.c_str()), kNoItem);
  EXPECT_EQ(frame->RevisionBox()->currentText(), "1");
  // Written in the indented form, as the command-line tool writes the same document.
  emit frame->RevisionBox()->activated(1);
  Flush();
  const std::string tool = env.Path("tool.frgx").string();
  ASSERT_EQ(SaveDocumentXml(doc->Model(), tool), 1);
  std::ifstream toolIn(tool, std::ios::binary);
  EXPECT_EQ(written, std::string((std::istreambuf_iterator<char>(toolIn)), {}));
  // Equality alone would also hold if both files were written on one line, so the line breaks are
  // counted too.
  EXPECT_GT(std::count(written.begin(), written.end(), '\n'), 10);
}

TEST_F(ForgeRevisions, TheLockMessageOptionIsSavedAtOnce) {
  kxtest::WhenModalShown([](QWidget *lock) {
    auto *dlg = dynamic_cast<revisions::CLockInformationDlg *>(lock);
    ASSERT_NE(dlg, nullptr);
    dlg->DoNotShowBox()->setChecked(true);
    // The dialog is cancelled with the box ticked: the option must be kept although no revision is
    // made.
    QMetaObject::invokeMethod(ButtonOf(lock, "&Cancel"), "click", Qt::QueuedConnection);
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_REVISION_ADD));
  Flush();
  EXPECT_EQ(view->Editor()->Tree().GetNextRevisionNumber(), 0);
  EXPECT_EQ(frame->Options().showLockMessage, 0);
  // The default passed is 1, so a result of 0 can only come from a stored value.
  EXPECT_EQ(app->GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Show Lock Msg"), 1), 0);
}

}  // namespace
}  // namespace forge::shell
