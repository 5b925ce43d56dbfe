// The prompt before searching unloaded modules, offscreen: its texts,
// picture and buttons, and what each answer and the check box do to the
// resolver driving it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "common/ValueRendering.h"
#include "dialog_driver.h"
#include "mib_test_support.h"
#include "mibgui/MibResolvingWindows.h"
#include "mibgui/NotifyMessageDlg.h"
#include "vantagecontrols/SearchDlg.h"

namespace {

using mibtest::Oid;

// Tests the prompt by itself, then as the front end of TUnloadedMibResolving, and last the error
// box for typed numbers. A modal call blocks until its window closes, so a test queues the answer
// with kxtest::WhenModalShown before making the call. The resolver tests read the outcome from
// mainWindow.log, which names the modules loaded, from the two skip flags of the walk and from
// prefs.notify.
kx::qt::TaskDialog *AsTaskDialog(QWidget *widget) {
  return dynamic_cast<kx::qt::TaskDialog *>(widget);
}

// Clicks the button of that id once the prompt shows; with untick, clears
// "Prompt before searching" first.
void AnswerWhenShown(int id, bool untick = false) {
  kxtest::WhenModalShown([id, untick](QWidget *modal) {
    kx::qt::TaskDialog *dialog = AsTaskDialog(modal);
    ASSERT_NE(dialog, nullptr);
    // The box must change before the click, since the click ends the modal run and
    // ShowModalWithParent then copies the state.
    if (untick) dialog->VerificationBox()->setChecked(false);
    QTest::mouseClick(dialog->Button(id), Qt::LeftButton);
  });
}

TEST(NotifyMessageDlgTest, TextsPictureAndButtons) {
  TNotifyMessageDlg prompt;
  prompt.SetTitle("Search compiled MIB modules to resolve OID");
  prompt.SetCaption(QString::fromStdString(LookupPromptMessage("1.3.6.1.4.1.99999.1")));
  prompt.CheckBoxChecked = false;
  std::unique_ptr<TNotifyMessageWindow> window = prompt.CreateWindow(nullptr);
  EXPECT_EQ(window->windowTitle(), "Search compiled MIB modules to resolve OID");
  EXPECT_FALSE(window->VerificationChecked());
  EXPECT_EQ(window->VerificationBox()->text(), "Prompt before searching");
  const std::pair<int, QString> buttons[] = {
      {14, "Yes To &All"}, {6, "&Yes"}, {7, "&No"}, {13, "N&o To All"}};
  for (const auto &[id, text] : buttons) {
    ASSERT_NE(window->Button(id), nullptr) << id;
    EXPECT_EQ(window->Button(id)->text(), text);
  }
  // No SetBitmap call was made, so CreateWindow falls back to the lookup picture. Picture() would
  // be null if the dialog's body had no QHBoxLayout to insert into.
  ASSERT_NE(window->Picture(), nullptr);
  EXPECT_EQ(window->Picture()->pixmap().size(), QSize(52, 119));
  auto *content = window->findChild<QLabel *>("taskDialogContent");
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->text().startsWith(
      "OID 1.3.6.1.4.1.99999.1 cannot be resolved through loaded MIB modules.\n\n"));
  // DisplayText turns each "\r\n" into "\n" before the label gets the text.
  EXPECT_FALSE(content->text().contains('\r'));
  // Resource names compare without regard to case; an unknown name gives a null picture.
  EXPECT_TRUE(BitmapResource("registered_mib_lookup").size() == QSize(52, 119));
  EXPECT_TRUE(BitmapResource("NO_SUCH_BITMAP").isNull());
}

TEST(NotifyMessageDlgTest, EachButtonGivesItsResult) {
  for (int id : {14, 6, 7, 13}) {
    TNotifyMessageDlg prompt;
    prompt.SetCaption("message");
    AnswerWhenShown(id);
    EXPECT_EQ(prompt.ShowModalWithParent(nullptr), id);
    EXPECT_TRUE(prompt.CheckBoxChecked);
  }
  // One prompt is shown twice from here: the unticked state of the first run is stored in
  // CheckBoxChecked and becomes the starting state of the second.
  TNotifyMessageDlg prompt;
  AnswerWhenShown(7, true);
  EXPECT_EQ(prompt.ShowModalWithParent(nullptr), 7);
  EXPECT_FALSE(prompt.CheckBoxChecked);
  // Closed otherwise (Esc): the cancel result.
  kxtest::WhenModalShown([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(prompt.ShowModalWithParent(nullptr), kx::qt::IDCANCEL);
}

class PromptDrivesResolver : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    SetMibResolvingUi(&ui);
    mainWindow.resolver = &resolver;
    mibtest::LoadOnly({"SNMPv2-MIB"});
    mainWindow.SpeedButtonRefreshLoadedModulesClick();
    // Cleared after the refresh, so that the log comparisons cover just what Check adds.
    mainWindow.log.clear();
    prefs.notify = true;
  }
  void Check(const std::string &oid) { resolver.CheckLocal(*Oid(oid), &owner); }

  QWidget owner;
  // runModal stays empty, so the prompt is shown centred on owner by the global
  // ShowModalWithParent.
  TQtMibResolvingUi ui;
  TUnloadedMibResolving resolver;
};

TEST_F(PromptDrivesResolver, YesSearchesAndLoads) {
  AnswerWhenShown(6);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] ");
  // A plain Yes counts for this OID alone and leaves the walk's flag unset.
  EXPECT_FALSE(resolver.SkipDialogForThisWalkSet());
  EXPECT_EQ(ui.Progress(), nullptr);  // closed and released
  EXPECT_TRUE(prefs.notify);
}

TEST_F(PromptDrivesResolver, NoSkipsThisOid) {
  AnswerWhenShown(7);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  EXPECT_EQ(mainWindow.log, "");
  // Both flags stay false, which is what tells No (7) from No To All (13).
  EXPECT_FALSE(resolver.SkipDialogForThisWalkSet());
  EXPECT_FALSE(resolver.SkipResolvingForThisWalkSet());
}

TEST_F(PromptDrivesResolver, YesToAllSearchesWithoutAskingAgain) {
  AnswerWhenShown(14);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  // The flag replaces the second answer: none is queued for the next Check, so a prompt there
  // would have nobody to close it.
  EXPECT_TRUE(resolver.SkipDialogForThisWalkSet());
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] ");
  // No prompt shows for the next OID: it is searched at once.
  Check("1.3.6.1.6.3.10.2.1.1.0");
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] [Loaded: <SNMP-FRAMEWORK-MIB>] ");
}

TEST_F(PromptDrivesResolver, NoToAllEndsTheWalksLookups) {
  AnswerWhenShown(13);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  EXPECT_TRUE(resolver.SkipDialogForThisWalkSet());
  EXPECT_TRUE(resolver.SkipResolvingForThisWalkSet());
  // The same OID loads SNMP-FRAMEWORK-MIB after Yes To All; here the log stays empty because
  // resolving is off for the walk.
  Check("1.3.6.1.6.3.10.2.1.1.0");
  EXPECT_EQ(mainWindow.log, "");
}

TEST_F(PromptDrivesResolver, UntickingPromptBeforeSearchingSwitchesThePromptOff) {
  AnswerWhenShown(6, true);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  // The cleared box travels from CheckBoxChecked through *promptBeforeSearching to the preference,
  // while the Yes given with it still starts the search.
  EXPECT_FALSE(prefs.notify);
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] ");
  Check("1.3.6.1.6.3.10.2.1.1.0");  // no prompt any more
  EXPECT_EQ(mainWindow.log, "[Loaded: <KX-RENDER-TEST-MIB>] [Loaded: <SNMP-FRAMEWORK-MIB>] ");
}

TEST_F(PromptDrivesResolver, ProgressWindowDuringTheSearch) {
  // With the prompt off the search starts at once and no answer has to be queued.
  prefs.notify = false;
  std::vector<QString> seen;
  int maximum = 0;
  // Samples the progress window from inside the search, since it is gone by the time Check
  // returns. The base method runs first, so a sample shows the state after the update.
  class TWatchingUi : public TQtMibResolvingUi {
   public:
    std::vector<QString> *seen = nullptr;
    int *maximum = nullptr;
    void ProcessMessages() override {
      TQtMibResolvingUi::ProcessMessages();
      Look();
    }
    void SetProgressCaption(const std::string &caption) override {
      TQtMibResolvingUi::SetProgressCaption(caption);
      Look();
    }
    void Look() {
      // Progress() is null outside a search, so calls made then record nothing.
      if (Progress() && Progress()->isVisible()) {
        seen->push_back(Progress()->LabelDialog->text());
        *maximum = std::max(*maximum, Progress()->ProgressBar1->value());
      }
    }
  } watching;
  watching.seen = &seen;
  watching.maximum = &maximum;
  SetMibResolvingUi(&watching);
  Check("1.3.6.1.4.1.32473.99.1.9.0");
  ASSERT_FALSE(seen.empty());
  // ShowProgress sets its caption directly on the window, so this first text is picked up by a
  // later ProcessMessages or caption change.
  EXPECT_EQ(seen.front().toStdString(), "Searching registered MIB modules ...");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Loading MIB module KX-RENDER-TEST-MIB ..."), seen.end());
  EXPECT_EQ(seen.back().toStdString(), "Updating MIB modules ...");
  // Above zero means that the bar had moved by the time of at least one sample.
  EXPECT_GT(maximum, 0);
  EXPECT_EQ(watching.Progress(), nullptr);
}

TEST(MainWindowServicesTest, ErrorBoxOfTypedNumbers) {
  TQtMainWindowServices services;
  SetMainWindowServices(&services);
  QString shown;
  kxtest::WhenModalShown([&shown](QWidget *modal) {
    // The error text is looked up in the instruction label, whereas the prompt's message sits in
    // the content label.
    auto *content = modal->findChild<QLabel *>("taskDialogInstruction");
    if (content) shown = content->text();
    QTest::mouseClick(AsTaskDialog(modal)->Button(kx::qt::IDOK), Qt::LeftButton);
  });
  uint32_t value = 7;
  // The trailing "x" makes the text no number, so the call fails after showing the box; shown is
  // filled by the time it returns.
  EXPECT_FALSE(TextToUInt32(&value, "12x", "Enter a number from 0 to 4294967295.", false));
  EXPECT_EQ(shown, "Enter a number from 0 to 4294967295.");
  // Unregistered before services goes out of scope, or the global pointer would dangle.
  SetMainWindowServices(nullptr);
}

}  // namespace
