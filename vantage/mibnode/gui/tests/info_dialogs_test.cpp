// The info window's two dialogs driven through their widgets: the start/stop
// condition dialog (enabling by kind, instance order, duplicates, index
// discovery's messages) and the properties dialog (keys, the modified mark,
// the save question, default and factory sets).
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "common/LayoutHistory.h"
#include "mibnode_gui_support.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/StartStopConditionDlg.h"
#include "old_format_check.h"
#include "platform/registry.h"
#include "query/AgentProfile.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Rows(QListWidget *list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

// The program installs the table index window for discovery; a test that
// installs a stand-in removes it again, whatever happens.
struct InstancesRunner {
  explicit InstancesRunner(TTableInstancesRunner runner) { SetTableInstancesRunner(std::move(runner)); }
  ~InstancesRunner() { SetTableInstancesRunner(nullptr); }
};

class InfoDialogs : public nodetest::WindowsTest {
 protected:
  void SetUp() override {
    nodetest::WindowsTest::SetUp();
    MIBTEST_REQUIRE_CORPUS();
    mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  }
  QTemporaryDir tmp_;
};

TEST_F(InfoDialogs, ConditionDialogEnablesByKind) {
  // The program's table index window, for discovery.
  const InstancesRunner runner([](const std::string &, const TAgentProfile &, const std::string &, QWidget *,
                                  std::vector<std::string> *) { return false; });
  TFormStartStopConditionDlg d;
  d.show();
  EXPECT_TRUE(d.ModeRadio(3)->isChecked());
  EXPECT_TRUE(d.StartBox()->currentText().isEmpty());
  EXPECT_TRUE(d.RangeBox()->currentText().isEmpty());
  EXPECT_FALSE(d.RangeBox()->isEnabled());
  EXPECT_FALSE(d.Instances()->isEnabled());
  EXPECT_FALSE(d.AddButton()->isEnabled());
  struct Case {
    int kind;
    bool range, instances;
  };
  for (const Case c :
       {Case{1, false, false}, Case{4, true, false}, Case{5, false, true}, Case{6, true, true}}) {
    d.ModeRadio(c.kind)->click();
    EXPECT_EQ(d.GetMode(), static_cast<DWORD>(c.kind));
    EXPECT_EQ(d.RangeBox()->isEnabled(), c.range) << c.kind;
    EXPECT_EQ(d.Instances()->isEnabled(), c.instances) << c.kind;
    EXPECT_EQ(d.DiscoveryButton()->isEnabled(), c.instances) << c.kind;
    EXPECT_FALSE(d.EditButton()->isEnabled());
  }
}

TEST_F(InfoDialogs, ConditionDialogInstances) {
  TFormStartStopConditionDlg d;
  d.SetMode(kQueryTableIndexes);
  d.SetStartOid("1.3.6.1.2.1.2.2.1.2");
  d.show();
  std::string answer;
  d.PromptInstance = [&](const std::string &, std::string *text) {
    *text = answer;
    return true;
  };
  for (const char *text : {"1.10", "1.9", "1.2", "1.9"}) {
    answer = text;
    d.AddButton()->click();
  }
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.2", "1.9", "1.10"}));
  // Editing 1.10 into 1.2 leaves one 1.2, selected.
  d.Instances()->setCurrentRow(2);
  answer = "1.2";
  d.EditButton()->click();
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.2", "1.9"}));
  EXPECT_EQ(d.Instances()->currentRow(), 0);
  d.ApplyInternalData();
  EXPECT_EQ(d.GetInstances(), (std::vector<std::string>{"1.2", "1.9"}));
  // The Delete key in the list.
  d.Instances()->setFocus();
  QTest::keyClick(d.Instances(), Qt::Key_Delete);
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.9"}));
}

TEST_F(InfoDialogs, ConditionDialogOkOnSubtreeHasNoRange) {
  TFormStartStopConditionDlg d;
  d.SetMode(kQueryRange);
  d.SetStartOid("1.3.6.1.2.1.1.1");
  d.SetRangeOid("1.3.6.1.2.1.1.4");
  d.show();
  EXPECT_EQ(d.RangeBox()->currentText(), "1.3.6.1.2.1.1.4");
  d.ModeRadio(3)->click();
  d.ApplyInternalData();
  EXPECT_EQ(d.GetMode(), static_cast<DWORD>(kQuerySubtree));
  EXPECT_EQ(d.GetRangeOidString(), "");
  EXPECT_EQ(d.GetStartOidString(), "1.3.6.1.2.1.1.1");
}

// Discovery asks the table index window for a table, an entry or a column
// (the start text as its root, the dialog's agent, several instances) and
// lists the instances chosen there once each; anything else is refused with
// a message and opens no window.
TEST_F(InfoDialogs, IndexDiscoveryListsTheInstancesChosenInTheTableIndexWindow) {
  struct Call {
    std::string root, address, caption;
  };
  std::vector<Call> calls;
  std::vector<std::string> chosen = {"1.3", "1.1", "1.2"};
  auto runner = std::make_unique<InstancesRunner>([&](const std::string &root, const TAgentProfile &agent,
                                                      const std::string &caption, QWidget *,
                                                      std::vector<std::string> *instances) {
    calls.push_back({root, agent.sFAgentAddress, caption});
    *instances = chosen;
    return true;
  });
  TFormStartStopConditionDlg d;
  d.ap->sFAgentAddress = "192.0.2.8";
  d.SetMode(kQueryTableIndexes);
  d.SetInstances({"1.2"});
  d.show();
  ASSERT_TRUE(d.DiscoveryButton()->isEnabled());
  struct Case {
    const char *start;
    bool opens;
  };
  for (const Case c : {Case{"1.3.6.1.2.1.1", false}, Case{"1.3.6.1.99.99", false},
                       Case{"1.3.6.1.2.1.2.2", true}, Case{"1.3.6.1.2.1.2.2.1.2", true}}) {
    SCOPED_TRACE(c.start);
    const size_t before = calls.size();
    d.StartBox()->setEditText(c.start);
    d.DiscoveryButton()->click();
    ASSERT_EQ(calls.size(), before + (c.opens ? 1 : 0));
    if (c.opens) {
      EXPECT_EQ(calls.back().root, c.start);
      EXPECT_EQ(calls.back().address, "192.0.2.8");
      EXPECT_EQ(calls.back().caption, " Select Table Instance(s) ");
    }
  }
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
  // Cancelled: the rows stay as they were.
  runner.reset();
  runner =
      std::make_unique<InstancesRunner>([](const std::string &, const TAgentProfile &, const std::string &,
                                           QWidget *, std::vector<std::string> *instances) {
        *instances = {"1.9"};
        return false;
      });
  d.DiscoveryButton()->click();
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(
      messages_[0],
      "\"1.3.6.1.2.1.1\" is not a valid table, entry or table-entry-leaf node. Correct the Start Object to "
      "table, entry or table-entry-leaf Object Identifier.");
  EXPECT_EQ(messages_[1].rfind("\"1.3.6.1.99.99\" can not be mapped to a valid name", 0), 0u) << messages_[1];
  // Without the program's table index window there is nothing to discover.
  runner.reset();
  d.ModeRadio(6)->click();
  EXPECT_FALSE(d.DiscoveryButton()->isEnabled());
}

// The two pickers open the OID selection dialog on the box's text with the
// dialog's agent; OK puts the chosen node's OID and instance into the box,
// Cancel leaves it.
TEST_F(InfoDialogs, ConditionPickersPutTheChosenOidIntoTheirBox) {
  TFormStartStopConditionDlg d;
  d.ap->sFAgentAddress = "192.0.2.9";
  d.SetMode(kQueryRange);
  d.SetStartOid("1.3.6.1.2.1.1.4");
  d.SetRangeOid("1.3.6.1.2.1.1.6");
  d.show();
  std::string shownOid, shownAgent;
  bool accept = true;
  modal_ = [&](QDialog *dialog) {
    auto *select = dynamic_cast<TOidSelectDlg *>(dialog);
    if (!select) return int(QDialog::Rejected);
    shownOid = select->sOid;
    shownAgent = select->ap->sFAgentAddress;
    if (!accept || !select->OKBtnClick()) return int(QDialog::Rejected);
    return int(QDialog::Accepted);
  };
  d.StartPicker()->click();
  EXPECT_EQ(shownOid, "1.3.6.1.2.1.1.4");
  EXPECT_EQ(shownAgent, "192.0.2.9");
  EXPECT_EQ(d.StartBox()->currentText(), "1.3.6.1.2.1.1.4.0");
  accept = false;
  d.RangePicker()->click();
  EXPECT_EQ(shownOid, "1.3.6.1.2.1.1.6");
  EXPECT_EQ(d.RangeBox()->currentText(), "1.3.6.1.2.1.1.6");
  accept = true;
  d.RangePicker()->click();
  EXPECT_EQ(d.RangeBox()->currentText(), "1.3.6.1.2.1.1.6.0");
  d.ApplyInternalData();
  EXPECT_EQ(d.GetStartOidString(), "1.3.6.1.2.1.1.4.0");
  EXPECT_EQ(d.GetRangeOidString(), "1.3.6.1.2.1.1.6.0");
}

// The instance list's pop-up: over a row that row is selected and every
// item offered; over empty space only "&Add"; from the keyboard the items
// follow the buttons. Its items do what the buttons do.
TEST_F(InfoDialogs, ConditionInstancePopup) {
  TFormStartStopConditionDlg d;
  d.SetMode(kQueryTableIndexes);
  d.SetInstances({"1.2", "1.9"});
  d.resize(470, 420);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QMenu *menu = d.IndexPopup();
  std::vector<std::string> texts;
  for (QAction *a : menu->actions())
    if (!a->isSeparator()) texts.push_back(a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"&Add", "&Delete", "&Edit"}));
  auto enabled = [&] {
    std::vector<bool> on;
    for (QAction *a : menu->actions())
      if (!a->isSeparator()) on.push_back(a->isEnabled());
    return on;
  };
  auto request = [&](QWidget *target, QContextMenuEvent::Reason reason, const QPoint &at) {
    QContextMenuEvent event(reason, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
  };
  QWidget *viewport = d.Instances()->viewport();
  const QRect second = d.Instances()->visualItemRect(d.Instances()->item(1));
  request(viewport, QContextMenuEvent::Mouse, second.center());
  EXPECT_EQ(d.Instances()->currentRow(), 1);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
  request(viewport, QContextMenuEvent::Mouse, QPoint(5, viewport->height() - 5));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(d.Instances()->currentRow(), 1);
  request(d.Instances(), QContextMenuEvent::Keyboard, QPoint(5, 5));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
  // "&Delete" removes the selected row, "&Add" asks for a new one.
  menu->actions()[2]->trigger();
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.2"}));
  d.PromptInstance = [](const std::string &caption, std::string *text) {
    EXPECT_EQ(caption, "Add New Instance");
    *text = "1.1";
    return true;
  };
  menu->actions()[0]->trigger();
  EXPECT_EQ(Rows(d.Instances()), (std::vector<std::string>{"1.1", "1.2"}));
}

// The dialog comes back where it was last closed.
TEST_F(InfoDialogs, ConditionDialogKeepsItsPlace) {
  {
    TFormStartStopConditionDlg d;
    d.move(123, 77);
  }
  int32_t top = 0, left = 0;
  ReadFormPosition("Info Query Range", &top, &left, 420, 470);
  EXPECT_EQ(top, 77);
  EXPECT_EQ(left, 123);
  TFormStartStopConditionDlg again;
  EXPECT_EQ(again.pos(), QPoint(123, 77));
}

TEST_F(InfoDialogs, PropertiesDialogEditsTheSet) {
  TQueryEntryList factory;
  ASSERT_TRUE(AddStandardQueryEntries(factory));
  TFormInfoProperties d;
  d.sInfoFolder = (fs::path(tmp_.path().toStdString()) / "info").string();
  fs::create_directories(d.sInfoFolder);
  d.SetQueryList(factory);
  ClearQueryEntryList(factory);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Info Window Properties");
  ASSERT_EQ(d.List()->topLevelItemCount(), 6);
  EXPECT_EQ(d.List()->topLevelItem(0)->text(0), "system");
  EXPECT_EQ(d.List()->topLevelItem(1)->text(1), "Query object with get-request");
  // The D key deletes the selected entry.
  d.List()->setCurrentItem(d.List()->topLevelItem(1));
  d.List()->setFocus();
  QTest::keyClick(d.List(), Qt::Key_D);
  EXPECT_EQ(d.List()->topLevelItemCount(), 5);
  EXPECT_EQ(d.windowTitle(), "Info Window Properties *");
  // Add through the condition dialog, which gets the dialog's agent.
  d.ap->sFAgentAddress = "192.0.2.5";
  d.RunCondition = [](TFormStartStopConditionDlg *c) {
    EXPECT_EQ(c->ap->sFAgentAddress, "192.0.2.5");
    c->SetMode(kQuerySingleObject);
    c->SetStartOid("1.3.6.1.2.1.1.5.0");
    return true;
  };
  d.ButtonAddClick();
  ASSERT_EQ(d.Model().Count(), 6);
  EXPECT_EQ(d.List()->currentItem(), d.List()->topLevelItem(5));
  EXPECT_TRUE(messages_.empty());
  // A start or range text that is not an OID is not added, and the user is
  // told which text it was; adding and editing alike.
  for (const auto &[start, range, bad] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"sysName.0", "", "sysName.0"}, {"1.3.6.1.2.1.1", "1.3.6.x", "1.3.6.x"}}) {
    messages_.clear();
    d.RunCondition = [&](TFormStartStopConditionDlg *c) {
      c->SetMode(kQueryRange);
      c->SetStartOid(start);
      c->SetRangeOid(range);
      return true;
    };
    d.ButtonAddClick();
    EXPECT_EQ(d.Model().Count(), 6) << start;
    d.List()->setCurrentItem(d.List()->topLevelItem(5));
    d.ButtonEditClick();
    ASSERT_EQ(messages_.size(), 2u) << start;
    EXPECT_EQ(messages_[0], messages_[1]);
    EXPECT_EQ(messages_[0].rfind("\"" + bad + "\" is not a valid Object Identifier.", 0), 0u) << messages_[0];
    EXPECT_EQ(captions_.back(), "Error");
    EXPECT_EQ(d.Model().Entry(5)->m_dwOperation, kQuerySingleObject);  // the edit left it as it was
  }
  // Cancel on a modified set asks; Cancel keeps the dialog open, No closes.
  int asked = 0;
  int answer = QMessageBox::Cancel;
  d.AskSave = [&] {
    ++asked;
    return answer;
  };
  d.reject();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(d.isVisible());
  answer = QMessageBox::No;
  d.reject();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(d.isVisible());
}

// Edit, Delete and the two move buttons act on the selected entry: with none
// selected they are off and do nothing, even when the list has a current row
// that is not selected (focusing the list gives it one), and the entry that
// is selected turns them on.
TEST_F(InfoDialogs, PropertiesDialogEntryCommandsNeedASelectedEntry) {
  TQueryEntryList factory;
  ASSERT_TRUE(AddStandardQueryEntries(factory));
  TFormInfoProperties d;
  d.SetQueryList(factory);
  ClearQueryEntryList(factory);
  d.show();
  QTreeWidget *list = d.List();
  ASSERT_EQ(list->topLevelItemCount(), 6);
  QWidget *edit = nullptr, *remove = nullptr;
  for (QPushButton *b : d.findChildren<QPushButton *>()) {
    if (b->text() == "&Edit...") edit = b;
    if (b->text() == "&Delete") remove = b;
  }
  const QList<QToolButton *> moves = d.findChildren<QToolButton *>();
  ASSERT_TRUE(edit && remove);
  ASSERT_EQ(moves.size(), 2);
  const std::vector<QWidget *> commands = {edit, remove, moves[0], moves[1]};
  auto enabled = [&] {
    std::vector<bool> out;
    for (QWidget *w : commands) out.push_back(w->isEnabled());
    return out;
  };
  const std::vector<bool> off(4, false), on(4, true);
  EXPECT_EQ(enabled(), off);
  // A current row without a selection, as the list's focus makes it.
  list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(enabled(), off);
  d.ButtonDeleteClick();
  d.MoveDownClick();
  EXPECT_EQ(d.Model().Count(), 6);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "system");
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_EQ(enabled(), on);
  list->clearSelection();
  EXPECT_EQ(enabled(), off);
}

// Dragging an entry inside the list moves it above or below the target, as
// the half of the target under the mouse says; a drop where it stands
// changes nothing.
TEST_F(InfoDialogs, PropertiesDialogDragReordersTheList) {
  TQueryEntryList factory;
  ASSERT_TRUE(AddStandardQueryEntries(factory));
  TFormInfoProperties d;
  d.SetQueryList(factory);
  ClearQueryEntryList(factory);
  d.resize(600, 500);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QTreeWidget *list = d.List();
  QWidget *viewport = list->viewport();
  auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out.push_back(list->topLevelItem(i)->text(0).toStdString());
    return out;
  };
  auto point = [&](int row, bool upper) {
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    return QPoint(r.left() + 30, upper ? r.top() + 1 : r.bottom() - 1);
  };
  auto drag = [&](int from, int to, bool upper) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, point(from, true));
    QTest::mouseMove(viewport, point(to, upper));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point(to, upper));
  };
  const std::vector<std::string> before = names();
  ASSERT_EQ(before.size(), 6u);
  // Onto its own place, or the upper half of the entry after it: no change.
  drag(2, 2, true);
  drag(2, 3, true);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(d.windowTitle(), "Info Window Properties");
  // The first entry below the fourth.
  drag(0, 3, false);
  std::vector<std::string> want = {before[1], before[2], before[3], before[0], before[4], before[5]};
  EXPECT_EQ(names(), want);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
  EXPECT_EQ(d.windowTitle(), "Info Window Properties *");
  // The last entry above the first.
  drag(5, 0, true);
  want.insert(want.begin(), want.back());
  want.pop_back();
  EXPECT_EQ(names(), want);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  d.Model().SetModified(false);
  d.AskSave = [] { return int(QMessageBox::No); };
}

using vantagetest::SetOldFormatCheck;

// Browse for the log file: a name given without an extension gets ".CSV";
// one with its own extension, or a cancel, is taken as it is.
TEST_F(InfoDialogs, PropertiesDialogLogFileBrowseAddsTheLogsExtension) {
  TFormInfoProperties d;
  d.SetLogFileName("/logs/info1.CSV");
  const struct {
    std::string chosen, shown;
  } cases[] = {{"/logs/w2log", "/logs/w2log.CSV"}, {"/logs/w3.txt", "/logs/w3.txt"}, {"", "/logs/w3.txt"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.chosen);
    std::string offered;
    d.ChooseLogFile = [&](const std::string &current) {
      offered = current;
      return c.chosen;
    };
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("LogFileEdit"));
    ASSERT_NE(edit, nullptr);
    const std::string before = edit->text().toStdString();
    QPushButton *browse = nullptr;
    for (QPushButton *button : d.findChildren<QPushButton *>())
      if (button->text() == QStringLiteral("&Browse...")) browse = button;
    ASSERT_NE(browse, nullptr);
    browse->click();
    EXPECT_EQ(offered, before);
    EXPECT_EQ(edit->text().toStdString(), c.shown);
  }
}

TEST_F(InfoDialogs, PropertiesDialogDefaultAndFactory) {
  TFormInfoProperties d;
  d.sInfoFolder = (fs::path(tmp_.path().toStdString()) / "info").string();
  fs::create_directories(d.sInfoFolder);
  const fs::path file = fs::path(d.sInfoFolder) / "default.mqsx";
  d.ButtonDefaultClick();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Nothing to save.");
  ASSERT_TRUE(d.Model().Add(kQuerySubtree, "1.3.6.1.2.1.4", "", nullptr));
  d.ButtonDefaultClick();
  EXPECT_TRUE(fs::exists(file));
  d.ButtonFactoryClick();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(d.List()->topLevelItemCount(), 6);
  // The old binary form: while the old-format notice is on, saving it is
  // refused and the dialog comes back (cancelled here), and loading one is
  // told it will go; with the notice off Sets.MQS is written as sets.mqs.
  std::vector<std::string> notices;
  d.OldFormatDialogs = [&](const kx::qt::TaskDialogSpec &spec) {
    notices.push_back(spec.mainInstruction.toStdString());
    return 1;
  };
  int asked = 0;
  d.ChooseFile = [&](bool) {
    return ++asked == 1 ? (fs::path(d.sInfoFolder) / "Sets.MQS").string() : std::string();
  };
  d.ButtonSaveClick();
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "File format (mqs) is not supported on 64-bit Korinex Vantage.");
  EXPECT_FALSE(fs::exists(fs::path(d.sInfoFolder) / "sets.mqs"));
  SetOldFormatCheck(false);
  d.ChooseFile = [&](bool) { return (fs::path(d.sInfoFolder) / "Sets.MQS").string(); };
  d.ButtonSaveClick();
  EXPECT_TRUE(fs::exists(fs::path(d.sInfoFolder) / "sets.mqs"));
  EXPECT_EQ(d.FileName(), (fs::path(d.sInfoFolder) / "sets.mqs").string());
  SetOldFormatCheck(true);
  notices.clear();
  d.ChooseFile = [&](bool) { return (fs::path(d.sInfoFolder) / "sets.mqs").string(); };
  d.ButtonLoadClick();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "File format (mqs) will not be supported in future versions of Korinex Vantage.");
  // A name without an extension gets the format written, so Load finds it.
  d.ChooseFile = [&](bool) { return (fs::path(d.sInfoFolder) / "myset").string(); };
  d.ButtonSaveClick();
  EXPECT_TRUE(fs::exists(fs::path(d.sInfoFolder) / "myset.mqsx"));
  EXPECT_FALSE(fs::exists(fs::path(d.sInfoFolder) / "myset"));
}

}  // namespace
