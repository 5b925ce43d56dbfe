// The preferences dialog opened from the main window, offscreen on fresh
// folders: its questions, pickers, font and file dialogs, the notification
// console's ports and the notification user all reach the window's own
// runners, which the test answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "mibnodegui/OidSelectDialog.h"
#include "prefdialog/FormPreferences.h"
#include "preferences/PreferencesDlg.h"
#include "security/UsmUser.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/UsmUsersDialog.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/ControlSupport.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/TreeLookStyle.h"
#include "vantagegui/TaskMessages.h"
#include "window_support.h"

namespace {

using namespace wintest;

// The window's task dialogs: the main instructions asked, answered in turn
// from a queue (Cancel once it is empty).
struct TAnswers {
  // Holds each main instruction in the order asked, including those that met an empty queue. A
  // question no test planned for therefore still shows when the whole vector is compared.
  std::vector<std::string> asked;
  std::vector<int> queue;
  // The runner captures this, so the window records into this very object. A copy made after
  // Install would receive nothing.
  void Install(TZormVT32 &w) {
    w.SetDialogRunner([this](const kx::qt::TaskDialogSpec &spec) {
      asked.push_back(spec.mainInstruction.toStdString());
      // The question is recorded before the queue is looked at, so an unplanned one gets an answer
      // instead of waiting for a user who is not there.
      if (queue.empty()) return int(kx::qt::IDCANCEL);
      const int answer = queue.front();
      queue.erase(queue.begin());
      return answer;
    });
  }
};

class PreferencesDialogTest : public ::testing::Test {
 protected:
  // Opens "Preferences..." and runs body on the shown dialog; the dialogs it
  // opens go to nested (by their class), Cancel when nested leaves them.
  void WithDialog(Vantage &v, const std::function<void(TFormPreferences &)> &body,
                  const std::function<int(QDialog &)> &nested = {}) {
    // Set only when the preferences form itself came up. Without it a command that opened nothing
    // would skip the body, and with it all its checks, unnoticed.
    bool ran = false;
    // The handler gets the preferences form and also the dialogs opened from it. A click inside
    // body that opens a picker enters this handler a second time while the first call is still on
    // the stack, and that inner call goes to nested.
    v.answerWindow = [&](QDialog &dialog) {
      if (auto *form = dynamic_cast<TFormPreferences *>(&dialog)) {
        // The form has to be shown first: the visibility test after the body tells by it whether
        // the body has already closed the form.
        form->show();
        body(*form);
        ran = true;
        // A body that clicked OK leaves the form hidden and its result stands. Any other body ends
        // with Cancel, so what such a test finds afterwards took effect without OK.
        if (form->isVisible()) form->CancelBtn()->click();
        return form->result();
      }
      return nested ? nested(dialog) : int(QDialog::Rejected);
    };
    // The handler refers to this call's arguments: later windows (the tip
    // of the day, for one) must not reach it once the call has returned.
    const bool executed = v.Window().Commands().Execute(cmPropertiesPreferences);
    // Cleared before the assertion below, because a failing ASSERT returns at once and would leave
    // the handler set.
    v.answerWindow = {};
    // A failure here ends only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(executed);
    EXPECT_TRUE(ran);
  }

  // A member of the fixture, so it is built before the test body and destroyed after it. The
  // Vantage objects, which are locals of the body, begin and end within its lifetime.
  kxtest::TempEnvironment env_;
};

TEST_F(PreferencesDialogTest, ClearAllAsksThroughTheWindowAndNoKeepsEveryHistory) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAnswers answers;
  answers.Install(w);
  IHistoryComboBox &agents = w.AgentHistory();
  // The box may already hold entries after the start, so the count after No is compared with first
  // + 2 and not with a fixed number.
  const int first = agents.Count();
  agents.InsertItem(0, "192.0.2.1");
  agents.InsertItem(0, "192.0.2.2");
  // This address is neither of the two inserted ones. Finding it at the end shows that the text
  // was kept for itself and was not taken from a list entry.
  agents.SetText("192.0.2.9");
  const TRegistryIniFile &ini = TRegistryIniFile::VantageSettings();
  // A stored entry beside those in the box: clearing has to reach the settings as well as the list
  // on screen.
  ASSERT_TRUE(ini.WriteString("HistoryLists\\Agents", "Agent_1", "192.0.2.1"));
  const std::string question = "This will clear all drop down history lists. Do you want to proceed?";

  // Stays -1 if the body does not get as far as the count, which then cannot pass for a kept list.
  int countAfterNo = -1;
  WithDialog(v, [&](TFormPreferences &form) {
    form.SelectPage("Other");
    // Both clicks below are expected to ask, so the warning is switched on here instead of relying
    // on the default.
    form.Model().SetChecked("bFWarnBeforeClearDropDown", true);
    answers.queue = {int(kx::qt::IDNO)};
    form.Button("ButtonClearAllCombos")->click();
    // Has to be read between the two clicks, since the second one empties the list.
    countAfterNo = agents.Count();
    answers.queue = {int(kx::qt::IDYES)};
    form.Button("ButtonClearAllCombos")->click();
  });
  EXPECT_EQ(answers.asked, (std::vector<std::string>{question, question}));
  EXPECT_EQ(countAfterNo, first + 2) << "No clears nothing";
  EXPECT_EQ(agents.Count(), 0);
  EXPECT_EQ(agents.Text(), "192.0.2.9") << "the box keeps its text";
  EXPECT_FALSE(ini.ValueExists("HistoryLists\\Agents", "Agent_1"));
}

// A list the preferences fetched merges into the window's own tables (those
// its vendor look-ups use): the page's count follows and the table is saved.
TEST_F(PreferencesDialogTest, FetchedAssignedNumberListsMergeIntoTheWindowsTables) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TPreferencesDlg &preferences = v.Window().Preferences();
  // The tables are not empty to begin with as far as this test knows, so it measures growth: one
  // new entry in each.
  const uint32_t ieeeBefore = preferences.IeeeEntryCount(), ianaBefore = preferences.IanaEntryCount();
  // The test writes the lists to the paths the preferences name, in place of a download. The merge
  // calls get only the kind of list and an address, so these paths are where the content must lie.
  const std::string ieeeList =
      preferences.AssignedNumbersListFile(TPreferencesDlg::TAssignedNumbersList::IeeeOui24);
  const std::string ianaList =
      preferences.AssignedNumbersListFile(TPreferencesDlg::TAssignedNumbersList::IanaSmiPen);
  fs::create_directories(fs::path(ieeeList).parent_path());
  fs::create_directories(fs::path(ianaList).parent_path());
  // One assignment takes two lines, the hex form and the base 16 form of the same prefix, and has
  // to count as one entry. The temporary stream closes at the end of the statement, so the file is
  // complete before the merge reads it.
  std::ofstream(ieeeList) << "AC-DE-48   (hex)\t\tPrivate Example One\r\nACDE48     (base 16)\t\tPrivate "
                             "Example One\r\n\r\n";
  // A record of this list spans four lines: number, organization, contact and mail, the last with
  // & in place of the at sign. All four together make the single entry expected below.
  std::ofstream(ianaList) << "99999\n  Example Enterprise\n    A Person\n      a&example.org\n";
  const TAssignedNumbersUpdate ieee = preferences.MergeDownloadedList(
      TPreferencesDlg::TAssignedNumbersList::IeeeOui24, "https://example.org/oui.txt");
  const TAssignedNumbersUpdate iana = preferences.MergeDownloadedList(
      TPreferencesDlg::TAssignedNumbersList::IanaSmiPen, "https://example.org/pen");
  EXPECT_EQ(ieee.added, 1);
  EXPECT_TRUE(ieee.saved);
  EXPECT_EQ(iana.added, 1);
  EXPECT_TRUE(iana.saved);
  EXPECT_EQ(preferences.IeeeEntryCount(), ieeeBefore + 1);
  EXPECT_EQ(preferences.IanaEntryCount(), ianaBefore + 1);
}

TEST_F(PreferencesDialogTest, OidPickerOpensOnTheWindowsAgentAndFillsTheEdits) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // Set before the dialog opens, and expected back from each of the four pickers as their agent
  // address.
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.7"));
  // A copy of what a picker held when it opened; the dialog itself is not kept for the checks
  // after the run.
  struct Pick {
    std::string oid, agent;
    bool noIndex;
  };
  std::vector<Pick> picks;
  // Shared by the two lambdas through references: the body sets it before a click, and the handler
  // of the picker reads it during that click.
  bool accept = true;
  std::map<std::string, std::string> texts;
  WithDialog(
      v,
      [&](TFormPreferences &form) {
        // Each picker works inside its switched-on group.
        for (const char *group : {"bFSpecificContactOid", "bFArborOpenAtOid", "bFSpecificDiscoveryOid"})
          form.Model().SetChecked(group, true);
        // Three different OIDs, so the recorded picks show which edit each button reads from.
        form.Model().SetText("sFSpecificContactOid", "1.3.6.1.2.1.1.3");
        form.Model().SetText("sFArborOpenAtOid", "1.3.6.1.2.1.1");
        form.Model().SetText("sFSpecificDiscoveryOid", "1.3.6.1.2.1.1.2");
        // A click returns only after its picker has been answered, so the picks are recorded in
        // the order of the tags: contact, tree, discovery.
        for (int tag : {1, 2, 3}) form.Button(QString("SpeedButtonSelectOid%1").arg(tag))->click();
        accept = false;
        // By now the first edit holds 1.3.6.1.2.1.1.5.0 from the accepted picker. This rejected
        // one has to leave that value alone.
        form.Button("SpeedButtonSelectOid1")->click();
        for (const char *id : {"sFSpecificContactOid", "sFArborOpenAtOid", "sFSpecificDiscoveryOid"})
          texts[id] = static_cast<QLineEdit *>(form.Control(id))->text().toStdString();
      },
      [&](QDialog &dialog) {
        auto *picker = dynamic_cast<TOidSelectDlg *>(&dialog);
        if (!picker) return int(QDialog::Rejected);
        // Recorded before sOid is overwritten below, or the test would see its own answer instead
        // of the OID the picker opened on.
        picks.push_back({picker->sOid, picker->ap->sFAgentAddress, picker->bDisableIndexDiscovery});
        if (!accept) return int(QDialog::Rejected);
        // Every accepted picker gives the same OID and index. The contact and discovery edits join
        // them to 1.3.6.1.2.1.1.5.0, while the start-up edit takes 1.3.6.1.2.1.1.5 and drops the
        // index.
        picker->sOid = "1.3.6.1.2.1.1.5";
        picker->sIndex = "0";
        return int(QDialog::Accepted);
      });
  // Three buttons and one repeat make four. This has to be an ASSERT, because the checks below
  // index into the vector.
  ASSERT_EQ(picks.size(), 4u);
  EXPECT_EQ(picks[0].oid, "1.3.6.1.2.1.1.3");
  EXPECT_EQ(picks[1].oid, "1.3.6.1.2.1.1");
  EXPECT_EQ(picks[2].oid, "1.3.6.1.2.1.1.2");
  for (const Pick &p : picks) EXPECT_EQ(p.agent, "192.0.2.7");
  EXPECT_FALSE(picks[0].noIndex);
  EXPECT_TRUE(picks[1].noIndex) << "the start-up OID asks for no index discovery";
  EXPECT_EQ(texts["sFSpecificContactOid"], "1.3.6.1.2.1.1.5.0") << "a cancelled picker keeps the edit";
  EXPECT_EQ(texts["sFArborOpenAtOid"], "1.3.6.1.2.1.1.5") << "no instance on the start-up OID";
  EXPECT_EQ(texts["sFSpecificDiscoveryOid"], "1.3.6.1.2.1.1.5.0");
}

TEST_F(PreferencesDialogTest, FontDialogAndOkReachTheSettings) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  // Taken before the dialog opens: after the cancelled font dialog the label must still show this
  // name and size, joined by a comma.
  const TPreferenceFont before = w.Preferences().LogFont();
  bool accept = false;
  WithDialog(
      v,
      [&](TFormPreferences &form) {
        form.SelectPage("QRColors");
        auto *font = form.findChild<QPushButton *>("ButtonSelectFont");
        ASSERT_NE(font, nullptr);
        font->click();  // cancelled
        EXPECT_EQ(form.findChild<QLabel *>("LabelQueryResultsFont")->text().toStdString(),
                  before.Name + ", " + std::to_string(before.Size));
        // The same button is used twice, and this flag makes the difference: the first font dialog
        // is rejected and the second accepted.
        accept = true;
        font->click();
        // The font is checked in the window's preferences after the dialog has gone, so the form
        // must close with OK here before WithDialog would cancel it.
        form.OKBtn()->click();
      },
      [&](QDialog &dialog) {
        auto *fonts = dynamic_cast<QFontDialog *>(&dialog);
        if (!fonts) return int(QDialog::Rejected);
        // No effects choices (strike-out, underline): no font setting keeps them.
        const QList<QCheckBox *> boxes = fonts->findChildren<QCheckBox *>();
        // With no boxes at all the loop below would pass without checking anything, and
        // boxes.front() further down would have nothing to return.
        EXPECT_FALSE(boxes.isEmpty());
        // isVisibleTo asks whether the box would show if the dialog did, so it works although the
        // font dialog is not on screen.
        for (QCheckBox *box : boxes) EXPECT_FALSE(box->isVisibleTo(fonts)) << box->text().toStdString();
        // The sample keeps the height it shared with the hidden group.
        fonts->resize(fonts->sizeHint());
        // Forces the layout to be worked out now. No event loop runs here to do it, and the group
        // heights read next would otherwise be stale.
        fonts->layout()->activate();
        for (QGroupBox *group : fonts->findChildren<QGroupBox *>()) {
          if (!group->isVisibleTo(fonts)) continue;
          // The parent of the first check box is the hidden group. Each group still visible has to
          // be at least as high as that one would like to be.
          EXPECT_GE(group->height(), boxes.front()->parentWidget()->sizeHint().height())
              << group->title().toStdString();
        }
        if (!accept) return int(QDialog::Rejected);
        fonts->setCurrentFont(QFont("DejaVu Sans Mono", 14));
        return int(QDialog::Accepted);
      });
  EXPECT_EQ(w.Preferences().LogFont().Name, "DejaVu Sans Mono");
  EXPECT_EQ(w.Preferences().LogFont().Size, 14);
}

TEST_F(PreferencesDialogTest, SchemeFilesGoThroughTheFileDialogAndTheOldFormatQuestions) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAnswers answers;
  answers.Install(w);
  const std::filesystem::path folder = env_.Path("schemes");
  std::filesystem::create_directories(folder);
  std::vector<std::string> titles;
  // The file dialog runner reads this through a reference, so each step sets the path before its
  // click.
  std::string chosen;
  // This runner is set by a free function and not on the window, and it refers to locals of this
  // test. It is therefore taken out again once the dialog is done.
  SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool) {
    titles.push_back(dialog.Title.toStdString());
    // Checked on each file dialog, so saving and loading must offer the same filter in the same
    // order.
    EXPECT_EQ(dialog.Filter.toStdString(),
              "Color Scheme File XML (*.qcsx)|*.qcsx|Color Scheme File (*.qcs)|*.qcs|All files (*.*)|*.*");
    dialog.FileName = QString::fromStdString(chosen);
    return true;
  });
  WithDialog(v, [&](TFormPreferences &form) {
    form.SelectPage("QRColors");
    auto click = [&](const char *name) { form.findChild<QPushButton *>(name)->click(); };
    // An old-format save: 100 takes the current format instead.
    chosen = (folder / "first.qcs").string();
    // With answer 100 the chosen first.qcs becomes first.qcsx on disk, and no file of the old name
    // may appear.
    answers.queue = {100};
    click("ButtonQueryResultsColorSaveScheme");
    // 101 keeps the old format.
    chosen = (folder / "second.qcs").string();
    answers.queue = {101};
    click("ButtonQueryResultsColorSaveScheme");
    // Loading the old form tells it will go.
    answers.queue = {int(kx::qt::IDOK)};
    // chosen still names second.qcs, so this loads the file that the step before has just saved.
    click("ButtonQueryResultsColorLoadScheme");
  });
  SetFileDialogRunner(nullptr);
  EXPECT_EQ(titles, (std::vector<std::string>{"Save Query Results Scheme", "Save Query Results Scheme",
                                              "Load Query Results Scheme"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "first.qcsx"));
  EXPECT_FALSE(std::filesystem::exists(folder / "first.qcs"));
  EXPECT_TRUE(std::filesystem::exists(folder / "second.qcs"));
  // Two saves and one load ask one question each. The size is asserted because single entries are
  // read below.
  ASSERT_EQ(answers.asked.size(), 3u);
  EXPECT_EQ(answers.asked[0], "You are about to save a file in old file format.");
  EXPECT_EQ(answers.asked[2],
            "File format (qcs) will not be supported in future versions of Korinex Vantage.");
  // The body leaves the form open and WithDialog cancels it, yet the file loaded last remains the
  // scheme in the window's preferences.
  EXPECT_EQ(w.Preferences().sQueryResultsColorSchemeFileName(), (folder / "second.qcs").string());
}

TEST_F(PreferencesDialogTest, PortsGoToTheConsoleAndItsMessagesToTheWindow) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAnswers answers;
  answers.Install(w);
  // The body sets it from the process ID, within 20000 to 39999, so that test processes running
  // side by side seldom share a port. Process 45123, for example, gives 20000 + 5123 = 25123.
  int64_t pickedPort = 0;
  std::vector<std::string> statuses;
  WithDialog(
      v,
      [&](TFormPreferences &form) {
        form.SelectPage("Ports");
        const int rows = form.PortList()->topLevelItemCount();
        // No row is selected at first and then row 0, the default port. The two deletes must be
        // refused with two different messages.
        form.Ports().selected = -1;
        form.Button("ButtonDinvalePortDelete")->click();
        form.Ports().selected = 0;
        form.Button("ButtonDinvalePortDelete")->click();
        // The console here does not receive: the port it is given stays down.
        pickedPort = 20000 + (::getpid() % 20000);
        // The port joins the list although it could not be opened: the message says it is
        // occupied, and the new row stands last with its status in column 2.
        form.Button("ButtonDinvalePortAdd")->click();
        ASSERT_EQ(form.PortList()->topLevelItemCount(), rows + 1);
        statuses.push_back(form.PortList()->topLevelItem(rows)->text(2).toStdString());
        // The picker returns the same port and transport again, which is refused as already set.
        form.Button("ButtonDinvalePortAdd")->click();
      },
      [&](QDialog &dialog) {
        auto *picker = dynamic_cast<TPickUpPortTransportDialog *>(&dialog);
        if (!picker) return int(QDialog::Rejected);
        // Runs on both adds, so the second picker must also start at 162 and not at the port
        // picked before.
        EXPECT_EQ(picker->nFPort, 162u) << "the picker starts at the standard port";
        picker->nFPort = static_cast<uint32_t>(pickedPort);
        picker->nFTransport = 1;
        return int(QDialog::Accepted);
      });
  // In order of the clicks: two from the deletes, one from the first add and one from the second.
  // The queue is empty throughout, so each was answered with Cancel.
  EXPECT_EQ(answers.asked,
            (std::vector<std::string>{"Port is not selected.", "Default port cannot be deleted.",
                                      "Port is occupied.", "Port is already set."}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Down"}));
}

// A port added in the preferences is listened on again after a restart: a
// trap sent there shows in the notification console.
TEST_F(PreferencesDialogTest, AddedPortReceivesAfterARestart) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  const auto defaultPort = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  uint16_t added = 0;
  // A free port is only looked up and not held, so the second look-up may return the first port
  // again. The loop draws until the two differ.
  do {
    added = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  } while (added == defaultPort);
  // Opens the dialog anew for each look, and returns an empty string when no row has the port. A
  // port missing from the list is thus told apart from one that is down.
  auto portStatus = [&](Vantage &v) {
    std::string status;
    WithDialog(v, [&](TFormPreferences &form) {
      form.SelectPage("Ports");
      for (int row = 0; row < form.PortList()->topLevelItemCount(); ++row)
        if (form.PortList()->topLevelItem(row)->text(0).toStdString() == std::to_string(added))
          status = form.PortList()->topLevelItem(row)->text(2).toStdString();
    });
    return status;
  };
  {
    // This program lives in its own block and is gone before the next one starts, so the ports are
    // free again. Both use the same folders and default port, and the second has to find the added
    // port in what the first one stored.
    Vantage v({}, kx::qt::IDCANCEL, true, defaultPort);
    ASSERT_TRUE(v.Started());
    WithDialog(
        v,
        [&](TFormPreferences &form) {
          form.SelectPage("Ports");
          form.Button("ButtonDinvalePortAdd")->click();
        },
        [&](QDialog &dialog) {
          auto *picker = dynamic_cast<TPickUpPortTransportDialog *>(&dialog);
          if (!picker) return int(QDialog::Rejected);
          picker->nFPort = added;
          picker->nFTransport = 1;
          return int(QDialog::Accepted);
        });
    // The dialog above was left through Cancel, so the added port is open without OK having been
    // pressed.
    EXPECT_EQ(portStatus(v), "Ready");
    (void)v.Program().ShutDown();
  }
  Vantage v({}, kx::qt::IDCANCEL, true, defaultPort);
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  EXPECT_EQ(portStatus(v), "Ready");
  EXPECT_FALSE(Contains(w.ResultsText(), "Failed to register trap reception")) << w.ResultsText();
  ASSERT_NE(w.NotificationConsole(), nullptr);
  // The notification list itself, not another list view of the console
  // (which of them a search of the children meets first varies).
  auto *list = w.NotificationConsole()->findChild<TKxListView *>(QStringLiteral("NotificationList"));
  ASSERT_NE(list, nullptr);
  // The console's list shows a row of the coldStart trap.
  auto shown = [&] {
    // The row counts when a cell in it holds either the numeric OID or the name, so the test does
    // not depend on how the list writes the trap.
    const QAbstractItemModel *rows = list->model();
    for (int r = 0; r < rows->rowCount(); ++r)
      for (int c = 0; c < rows->columnCount(); ++c) {
        const QString text = rows->index(r, c).data().toString();
        if (text.contains(QStringLiteral("1.3.6.1.6.3.1.1.5.1")) ||
            text.contains(QStringLiteral("coldStart")))
          return true;
      }
    return false;
  };
  // A trap is a datagram: one sent while the restarted program's reception
  // is still being set up on a loaded machine is lost, so it is sent again
  // until a row shows it.
  bool listed = false;
  // Up to four traps with a wait of at most ten seconds after each, ending as soon as one is
  // listed. Several rows of the same trap do no harm, since one is enough.
  for (int attempt = 0; attempt < 4 && !listed; ++attempt) {
    std::string out;
    // Exit code 0 tells only that the trap went out. Nothing acknowledges a v2c trap, so its
    // arrival has to be read from the list.
    ASSERT_EQ(kxtest::RunCommand({"snmptrap", "-v", "2c", "-c", "public",
                                  "127.0.0.1:" + std::to_string(added), "", "1.3.6.1.6.3.1.1.5.1"},
                                 10000, &out),
              0)
        << out;
    listed = RunUntil(shown, 10000);
  }
  // Gathered for the failure message only: cells parted by bars, one line for each row.
  std::string rows;
  for (int r = 0; r < list->model()->rowCount(); ++r)
    for (int c = 0; c < list->model()->columnCount(); ++c)
      rows += list->model()->index(r, c).data().toString().toStdString() +
              (c + 1 < list->model()->columnCount() ? " | " : "\n");
  EXPECT_TRUE(listed) << "rows of the list:\n" << rows;
}

TEST_F(PreferencesDialogTest, NotificationUserIsLoadedAndDeletedThroughTheWindow) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAnswers answers;
  answers.Install(w);
  std::vector<std::string> names;
  // Has to be found out inside the body, because the confirmed delete further down removes the
  // user again.
  bool userFileAfterLoad = false;
  WithDialog(
      v,
      [&](TFormPreferences &form) {
        form.SelectPage("Users");
        // Reads the label anew on each call. The four readings are the start, after loading, after
        // No and after Yes.
        auto name = [&] { return form.UserLabel("UserProfileName")->text().toStdString(); };
        names.push_back(name());
        // With no user assigned this gives a notice and not the delete question, so no answer has
        // to be queued for it.
        form.Button("ButtonDeleteDinvaleUser")->click();
        form.Button("ButtonAddDinvaleUser")->click();
        names.push_back(name());
        // A fresh object filled by ReadUser, so the check sees what was stored and not what the
        // dialog still holds.
        TUsmUser stored;
        userFileAfterLoad = stored.ReadUser("trapwatch", true);
        answers.queue = {int(kx::qt::IDNO)};
        form.Button("ButtonDeleteDinvaleUser")->click();
        names.push_back(name());
        answers.queue = {int(kx::qt::IDYES)};
        form.Button("ButtonDeleteDinvaleUser")->click();
        names.push_back(name());
      },
      [&](QDialog &dialog) {
        auto *users = dynamic_cast<TFormUsmUsersDlg *>(&dialog);
        if (!users) return int(QDialog::Rejected);
        users->FUsmUser->SetUserName("trapwatch");
        users->FUsmUser->SetUserSecurityName("trapwatch");
        return int(QDialog::Accepted);
      });
  EXPECT_EQ(names, (std::vector<std::string>{"No user profile selected", "trapwatch", "trapwatch",
                                             "No user profile selected"}));
  EXPECT_TRUE(userFileAfterLoad) << "the loaded user is written to the notification users";
  EXPECT_EQ(answers.asked,
            (std::vector<std::string>{"No user profile is currently assigned.", "Delete user 'trapwatch'?",
                                      "Delete user 'trapwatch'?"}));
  // The counterpart of the check after loading: after Yes the stored user must be gone too, and
  // not only the name on the page.
  TUsmUser gone;
  EXPECT_FALSE(gone.ReadUser("trapwatch", true));
}

// A user loaded on the preferences' Users page takes effect in the running
// console at once: SNMPv3 traps under the sender's engine ID and informs
// sent as that user are listed, at the level the user has; a trap at a level
// the user lacks is not.
TEST_F(PreferencesDialogTest, NotificationUserLoadedInThePreferencesReceivesSnmpV3AtOnce) {
  KXTEST_REQUIRE_TOOL("snmptrap");
  KXTEST_REQUIRE_TOOL("snmpinform");
  const auto port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  // The trap service that the engine starts listens on this port.
  setenv("KORINEX_TRAP_PORT", std::to_string(port).c_str(), 1);
  // Removes the variable even when an ASSERT leaves the test early. It is declared before the
  // program, so it is destroyed after it and the variable stays set for the program's whole life.
  struct Unset {
    ~Unset() { unsetenv("KORINEX_TRAP_PORT"); }
  } unset;
  Vantage v({}, kx::qt::IDCANCEL, true, port);
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  ASSERT_NE(w.NotificationConsole(), nullptr);
  auto *list = w.NotificationConsole()->findChild<TKxListView *>(QStringLiteral("NotificationList"));
  ASSERT_NE(list, nullptr);
  // "Load User..." with a user of the users dialog: SHA, and AES when priv.
  auto load = [&](const char *name, bool priv) {
    // Each call goes through the real page and closes with OK. The second call in this test
    // replaces the user while the console keeps running.
    WithDialog(
        v,
        [&](TFormPreferences &form) {
          form.SelectPage("Users");
          form.Button("ButtonAddDinvaleUser")->click();
          EXPECT_EQ(form.UserLabel("UserProfileName")->text().toStdString(), name);
          form.OKBtn()->click();
        },
        [&](QDialog &dialog) {
          auto *users = dynamic_cast<TFormUsmUsersDlg *>(&dialog);
          if (!users) return int(QDialog::Rejected);
          TUsmUser &u = *users->FUsmUser;
          u.SetUserName(name);
          u.SetUserSecurityName(name);
          // The same constant serves both protocol fields: in this one it selects SHA, and in the
          // privacy field below it selects AES.
          u.m_nUsmUserAuthProtocol = kUsmProtocolShaOrAes;
          u.m_sUsmUserAuthPassword = kxtest::kTrapPassword;
          if (priv) {
            u.m_nUsmUserPrivProtocol = kUsmProtocolShaOrAes;
            u.m_sUsmUserPrivPassword = kxtest::kTrapPassword;
          }
          return int(QDialog::Accepted);
        });
  };
  // Sends as user at level (authNoPriv or authPriv); trap under the sender's
  // engine ID, or an inform (the sender learns the console's engine ID).
  auto send = [&](const char *user, const char *level, bool inform, const std::string &oid) {
    // Returns the exit code of the tool. For an inform, 0 means that the console answered; for a
    // trap it means only that it was sent.
    std::vector<std::string> argv = {inform ? "snmpinform" : "snmptrap", "-v3", "-u", user, "-l", level};
    argv.insert(argv.end(), {"-a", "SHA", "-A", kxtest::kTrapPassword});
    if (std::string(level) == "authPriv") argv.insert(argv.end(), {"-x", "AES", "-X", kxtest::kTrapPassword});
    // An inform gets no retries and a three-second limit, so a missing answer fails at once. A
    // trap names an engine ID instead, because in SNMPv3 the sender of a trap is the authority its
    // keys are tied to.
    if (inform)
      argv.insert(argv.end(), {"-r0", "-t3"});
    else
      argv.insert(argv.end(), {"-e", kxtest::kTrapSenderEngineId});
    argv.insert(argv.end(), {"127.0.0.1:" + std::to_string(port), "", oid});
    std::string out;
    return kxtest::RunCommand(argv, 20000, &out);
  };
  auto rows = [&] {
    std::string text;
    const QAbstractItemModel *model = list->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      for (int c = 0; c < model->columnCount(); ++c)
        text += model->index(r, c).data().toString().toStdString() + "|";
      text += "\n";
    }
    return text;
  };
  auto listed = [&](const std::string &oid) { return RunUntil([&] { return Contains(rows(), oid); }, 30000); };
  // Each message gets its own last number, 1 to 5, so a row can be traced to the call that sent
  // it.
  const std::string base = "1.3.6.1.4.1.32473.64.";
  load("v3privuser", true);
  EXPECT_EQ(send("v3privuser", "authPriv", false, base + "1"), 0);
  EXPECT_TRUE(listed(base + "1")) << rows();
  EXPECT_EQ(send("v3privuser", "authPriv", true, base + "2"), 0) << "the inform is acknowledged";
  EXPECT_TRUE(listed(base + "2")) << rows();
  // The user has privacy: a trap without it is not the user's.
  EXPECT_EQ(send("v3privuser", "authNoPriv", false, base + "3"), 0);
  // A row that must not appear gives no event to wait for, so the events run for a fixed time
  // before the list is checked.
  Settle(1500);
  EXPECT_FALSE(Contains(rows(), base + "3")) << rows();
  // The new user has authentication only, so the level refused for the user before is now the
  // right one.
  load("v3authuser", false);
  EXPECT_EQ(send("v3authuser", "authNoPriv", false, base + "4"), 0);
  EXPECT_TRUE(listed(base + "4")) << rows();
  EXPECT_EQ(send("v3authuser", "authNoPriv", true, base + "5"), 0) << "the inform is acknowledged";
  EXPECT_TRUE(listed(base + "5")) << rows();
}

// "Edit User..." with no user assigned asks for the profile name, and the
// user made there becomes the notification user.
TEST_F(PreferencesDialogTest, EditUserWithoutAnAssignedUserMakesOne) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  bool nameShown = false;
  std::string profile;
  WithDialog(
      v,
      [&](TFormPreferences &form) {
        form.SelectPage("Users");
        form.Button("ButtonEditDinvaleUser")->click();
        profile = form.UserLabel("UserProfileName")->text().toStdString();
      },
      [&](QDialog &dialog) {
        auto *edit = dynamic_cast<TFormSnmpSecurityPreferencesDlg *>(&dialog);
        if (!edit) return int(QDialog::Rejected);
        // Shown first, because isVisible would be false for the name edit of a dialog that is not
        // on screen.
        edit->show();
        nameShown = edit->EditUserName()->isVisible() && edit->EditUserName()->isEnabled();
        edit->EditUserName()->setText(QStringLiteral("madehere"));
        edit->EditSecurityName()->setText(QStringLiteral("madehere"));
        // OK runs the dialog's own checks and sets its result, which the handler then passes on in
        // place of a fixed answer.
        edit->OKBtn()->click();
        return edit->result();
      });
  EXPECT_TRUE(nameShown);
  EXPECT_EQ(profile, "madehere");
  // The name on the page could come from the dialog alone; reading the user back shows that it was
  // stored as well.
  TUsmUser made;
  EXPECT_TRUE(made.ReadUser("madehere", true));
}

TEST_F(PreferencesDialogTest, TreeLookAndUserInterfaceFontFollowThePreferences) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TKxTreeView &tree = *w.TreeView();
  // The expected look for each style. Lines and hot tracking exclude each other in all three rows,
  // and only the classic style goes without the theme.
  struct Case {
    TVantageVistaTreeViewStyle style;
    bool lines, hot, theme;
  } cases[] = {{vttvsClassic, true, false, false},
               {vttvsModernVista, false, true, true},
               {vttvsModernVistaWithLines, true, false, true}};
  for (const Case &c : cases) {
    w.Preferences().SetnGeneralVistaTreeViewStyle(c.style);
    w.UpdatePreferences(false);
    EXPECT_EQ(TreeLinesShown(tree), c.lines) << c.style;
    EXPECT_EQ(TreeHotTracking(tree), c.hot) << c.style;
    EXPECT_EQ(tree.bEnableVistaTheme(), c.theme) << c.style;
    EXPECT_EQ(ControlPreferences().nGeneralVistaTreeViewStyle, c.style) << "the other windows follow";
  }

  // The system's interface font, or the window's own default.
  SetMainWindowDefaultFont(QFont("DejaVu Serif", 9));
  // With the option off the window takes the default font set above, and with it on the
  // application's font. The tree is checked as well, since it has to take the change from the
  // window.
  w.Preferences().SetbGeneralVistaDefaultUiFont(false);
  w.UpdatePreferences(false);
  EXPECT_EQ(w.font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(tree.font().family(), QStringLiteral("DejaVu Serif")) << "the tree follows the window";
  w.Preferences().SetbGeneralVistaDefaultUiFont(true);
  w.UpdatePreferences(false);
  EXPECT_EQ(w.font().family(), QApplication::font().family());
  EXPECT_TRUE(ControlPreferences().bGeneralVistaDefaultUiFont);

  // Changed in the dialog, applied at OK to the window's tree and the dialog's own.
  bool dialogLines = true;
  WithDialog(v, [&](TFormPreferences &form) {
    // Read before the style is changed. The last case of the loop left modern with lines in force,
    // so the dialog's own tree must show lines.
    dialogLines = TreeLinesShown(*form.TreeViewPreferences());
    form.SelectPage("Vista");
    form.Model().SetNumber("nFGeneralVistaTreeViewStyle", vttvsClassic);
    form.OKBtn()->click();
  });
  EXPECT_TRUE(dialogLines) << "the dialog's tree takes the style in force (modern with lines)";
  EXPECT_TRUE(TreeLinesShown(tree));
  EXPECT_FALSE(TreeHotTracking(tree));
  w.Preferences().SetnGeneralVistaTreeViewStyle(vttvsModernVista);
}

}  // namespace
