// Forge's small dialogs driven as a user would: keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "forgesmall/SmallDialogs.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"

namespace forge::dialogs {
namespace {

// Runs the dialog modally; act runs once it shows. Its result.
int RunModal(QDialog &dialog, const std::function<void(QDialog &)> &act) {
  // A zero-delay timer can only fire once an event loop runs, so this is queued before exec()
  // blocks and runs inside exec()'s own loop. The captures by reference hold because exec() does
  // not return until the dialog ends. For that reason act has to end the dialog itself, by key,
  // click or reject().
  QTimer::singleShot(0, &dialog, [&] {
    // The timer may fire before the window is shown, so visibility is polled for up to five
    // seconds; keys and clicks sent earlier could miss the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 5000);
    act(dialog);
  });
  return dialog.exec();
}

// Puts two records ahead of the given messages, since the box treats the first two of a run as its
// start and gives them no row. Messages therefore begin at log index 2 but at list row 0. Every
// record has 0 as its item, so none of them names a tree item.
MessageLog LogWith(const std::vector<std::pair<int, const char *>> &messages) {
  MessageLog log;
  log.Append(0, "tree", 0, 0);
  log.Append(0, "run", 0, 0);
  for (const auto &[severity, text] : messages) log.Append(severity, text, 0, 0);
  return log;
}

TEST(GenerateMibModuleBox, RowsFollowTheRunsMessagesAfterItsTwoStartRecords) {
  // Severities 1, 2 and 3 have their own labels, 0 reads as INFO like 1, and the unknown 7 leaves
  // the type blank but still gets its row. Seven records in the log thus give five rows.
  MessageLog log = LogWith({{1, "note"}, {2, "careful"}, {3, "broken"}, {0, "zero"}, {7, "odd"}});
  CGenerateMibModuleBox box(nullptr, log, QStringLiteral("Code generation"), QStringLiteral("Continue anyway?"));
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Code generation"));
  QTreeWidget *list = box.List();
  ASSERT_EQ(list->topLevelItemCount(), 5);
  const char *types[] = {"INFO", "WARNING", "ERROR", "INFO", ""};
  const char *texts[] = {"note", "careful", "broken", "zero", "odd"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(list->topLevelItem(row)->text(0), QString::fromLatin1(types[row])) << row;
    EXPECT_EQ(list->topLevelItem(row)->text(1), QString()) << row;
    EXPECT_EQ(list->topLevelItem(row)->text(2), QString::fromLatin1(texts[row])) << row;
  }

  // The smallest log with something to list: three records, one row.
  MessageLog one = LogWith({{2, "only"}});
  CGenerateMibModuleBox single(nullptr, one, QStringLiteral("SMI Conversion"), QStringLiteral("Go on?"));
  EXPECT_EQ(single.List()->topLevelItemCount(), 1);
}

// Each row names the item its message concerns, as the tree calls it now,
// and holds the message whole: on one line in a column as wide as it (the
// list scrolls sideways), never elided, and in its tip.
TEST(GenerateMibModuleBox, RowsNameTheirItemAndHoldTheWholeMessage) {
  CForgeDoc doc;
  ComponentTree &tree = *doc.GetTreeView();
  std::unique_ptr<CComponentNode> made = CreateComponent(kKindOidNode, kCreationDefined, kFormViewFromKind);
  made->SetName("acmeNode");
  made->SetOidString("1.3.6.1.4.1.9999");
  // The tree takes ownership of the component, so made is empty afterwards and the node is reached
  // through the returned item id.
  const ItemId node = tree.InsertComponent(std::move(made), tree.GetRootItem(), kInsertLast, false, false, false).item;
  ASSERT_NE(node, kNoItem);
  const std::string longText = "Status of the object \"acmeNode\" specified in the OBJECTS clause must conform " +
                               std::string(300, 'x') + " end.";
  MessageLog log;
  // The first start record carries the address of the tree. The box is given no tree of its own,
  // so this is what lets it turn the item id of a later record into a name.
  log.Append(0, nullptr, reinterpret_cast<uintptr_t>(&tree), 0);
  log.Append(0, nullptr, 1, 0);
  log.Append(3, longText.c_str(), node, 0);
  // Item 0 stands for no item, so this row's Item column stays empty.
  log.Append(2, "This MIB module doesn't contain any MODULE-IDENTIY construct.", 0, 0);
  CGenerateMibModuleBox box(nullptr, log, QStringLiteral("Code generation"), QStringLiteral("Continue anyway?"));
  QTreeWidget *list = box.List();
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Item"));
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("acmeNode"));
  EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), longText);
  EXPECT_EQ(list->topLevelItem(0)->toolTip(2).toStdString(), longText);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QString());
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  (void)RunModal(box, [&](QDialog &d) {
    // The list is hidden until the details are opened, so it is opened before its visibility and
    // column width are measured.
    box.DetailsButton()->click();
    EXPECT_TRUE(list->isVisible());
    EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance(QString::fromStdString(longText)));
    d.reject();
  });
}

TEST(GenerateMibModuleBox, OpensCollapsedAndTheDetailsButtonTogglesTheHeight) {
  MessageLog log = LogWith({{2, "careful"}, {3, "broken"}});
  CGenerateMibModuleBox box(nullptr, log, QStringLiteral("Code generation"), QStringLiteral("Continue anyway?"));
  int result = RunModal(box, [](QDialog &d) {
    auto &b = static_cast<CGenerateMibModuleBox &>(d);
    EXPECT_TRUE(b.IsCollapsed());
    EXPECT_FALSE(b.List()->isVisible());
    EXPECT_EQ(b.DetailsButton()->text(), QStringLiteral("&Details >>"));
    // Both sizes are kept from before the first click, so that the second click can be shown to
    // restore the height exactly and leave the width alone.
    const int collapsed = b.height(), width = b.width();
    EXPECT_LT(collapsed, b.FullHeight());
    b.DetailsButton()->click();
    EXPECT_TRUE(b.List()->isVisible());
    EXPECT_EQ(b.DetailsButton()->text(), QStringLiteral("&Details <<"));
    EXPECT_EQ(b.height(), b.FullHeight());
    // Short messages: the Message column fills the view, nothing to scroll.
    QTreeWidget *list = b.List();
    // Polled rather than compared once, because the columns may be fitted to the view only after
    // later events are handled.
    QTRY_COMPARE_WITH_TIMEOUT(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2),
                              list->viewport()->width(), 5000);
    b.DetailsButton()->click();
    EXPECT_EQ(b.height(), collapsed);
    EXPECT_EQ(b.width(), width);
    EXPECT_EQ(b.DetailsButton()->text(), QStringLiteral("&Details >>"));
    // Enter is "&Continue".
    QTest::keyClick(&b, Qt::Key_Return);
  });
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(InformationBoxes, EscapeKeepsTheExportInfoButClearsConversionCompleted) {
  // Each row gives the tick, the key and the flag expected from either box. Only a ticked box
  // closed by Escape tells them apart: the export box then reports 0, the conversion box 1.
  // Without a tick both report 0 whichever key is used.
  struct Case {
    bool checked;
    bool escape;
    int exportFlag;
    int conversionFlag;
  } cases[] = {{true, true, 0, 1}, {true, false, 1, 1}, {false, true, 0, 0}, {false, false, 0, 0}};
  for (const Case &c : cases) {
    CExportMsgInfoDlg info;
    RunModal(info, [&](QDialog &d) {
      // Set explicitly in both directions, so the outcome does not depend on the box's initial
      // state.
      info.CheckBox()->setChecked(c.checked);
      QTest::keyClick(&d, c.escape ? Qt::Key_Escape : Qt::Key_Return);
    });
    EXPECT_EQ(info.DoNotShow(), c.exportFlag) << c.checked << c.escape;
    CConversionCompletedDlg done;
    RunModal(done, [&](QDialog &d) {
      done.CheckBox()->setChecked(c.checked);
      QTest::keyClick(&d, c.escape ? Qt::Key_Escape : Qt::Key_Return);
    });
    EXPECT_EQ(done.DoNotShow(), c.conversionFlag) << c.checked << c.escape;
  }
}

// Enter ends the dialog with 7 and the SMIv2 button with 6. Both differ from QDialog::Rejected,
// which Escape gives, so a caller can tell a cancel from a choice.
TEST(MibModuleVersionDlg, EnterChoosesSmiV1AndTheButtonsGiveNoAndYes) {
  const QString text = QStringLiteral("Could not determine the SMI version of X-MIB MIB module. Please select the SMI version.");
  CMibModuleVersionDlg enter(text);
  EXPECT_EQ(RunModal(enter, [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Return); }), 7);
  CMibModuleVersionDlg two(text);
  EXPECT_EQ(RunModal(two, [&](QDialog &) { two.SmiV2Button()->click(); }), 6);
  CMibModuleVersionDlg cancel(text);
  EXPECT_EQ(RunModal(cancel, [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }), QDialog::Rejected);
}

TEST(RenumberChildDlg, OkTakesOnlyAStartInRangeAndAStepOfAtLeastOne) {
  // Start is accepted from 1 to 65535, both ends included, and 0, 65536, empty text and a number
  // too large for 32 bits are refused. Step has to be at least 1 but is not held to the limit of
  // start: 65536 is taken.
  struct Case {
    const char *start;
    const char *step;
    bool taken;
  } cases[] = {{"1", "1", true},     {"65535", "7", true}, {"0", "1", false}, {"65536", "1", false},
               {"", "1", false},     {"5", "0", false},    {"5", "", false},  {"99999999999", "1", false},
               {"12", "65536", true}};
  for (const Case &c : cases) {
    CRenumberChildDlg dialog;
    bool refused = false;
    const int result = RunModal(dialog, [&](QDialog &d) {
      dialog.StartEdit()->setText(QString::fromLatin1(c.start));
      dialog.StepEdit()->setText(QString::fromLatin1(c.step));
      dialog.AllBox()->setChecked(false);
      // A refusal shows a message box over the dialog; it is closed, and
      // the dialog stays.
      auto *watch = new QTimer(&d);
      // The refusal's message box runs a nested event loop inside the keyClick below, which does
      // not return until that box closes. Only something driven by events can close it, hence a
      // repeating timer started beforehand. It ignores the dialog itself and acts on another modal
      // window alone.
      QObject::connect(watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == &d) return;
        refused = true;
        QTest::keyClick(modal, Qt::Key_Escape);
      });
      watch->start(10);
      QTest::keyClick(&d, Qt::Key_Return);
      watch->stop();
      // An accepted dialog is already hidden. A refused one is still open and has to be rejected
      // here, or exec() would never return.
      if (d.isVisible()) d.reject();
    });
    EXPECT_EQ(result == QDialog::Accepted, c.taken) << c.start << " " << c.step;
    EXPECT_EQ(refused, !c.taken) << c.start << " " << c.step;
    if (c.taken) {
      EXPECT_EQ(dialog.Start(), QString::fromLatin1(c.start).toInt());
      EXPECT_EQ(dialog.Step(), QString::fromLatin1(c.step).toInt());
      EXPECT_EQ(dialog.RenumberAll(), 0);
    }
  }
  // Only digits can be typed.
  CRenumberChildDlg typed;
  // The field already holds 1 and typing adds to it; the minus sign and the x are dropped, so 1
  // followed by 4 and 2 gives 142.
  QTest::keyClicks(typed.StartEdit(), QStringLiteral("-4x2"));
  EXPECT_EQ(typed.StartEdit()->text(), QStringLiteral("142"));
}

TEST(ProgressDlg, ShowsItsLineAndBarWithoutAClose) {
  QWidget owner;
  owner.resize(400, 300);
  owner.show();
  CProgressDlg progress(&owner);
  // Create() shows the window without a modal loop, so the test goes straight on and needs no
  // RunModal.
  progress.Create();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
  progress.SetRange(40);
  progress.SetPos(10);
  progress.SetText(QStringLiteral("Importing nodes..."));
  EXPECT_EQ(progress.Bar()->maximum(), 40);
  EXPECT_EQ(progress.Bar()->value(), 10);
  EXPECT_EQ(progress.Text(), QStringLiteral("Importing nodes..."));
  // Escape does not close it.
  QTest::keyClick(&progress, Qt::Key_Escape);
  // A plain QDialog is rejected and hidden by Escape, so staying visible shows that this one
  // handles the key differently.
  EXPECT_TRUE(progress.isVisible());
}

}  // namespace
}  // namespace forge::dialogs
