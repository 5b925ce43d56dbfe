// The agent selector bound to a real editable box: the four notifications,
// the address history kept with the main window's, enabling, the address a
// file loads, and the two buttons' dialogs.
#include "querygui/Agent.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/VantageServices.h"
#include "query/AgentXml.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "sessions_support.h"

namespace {

using namespace sessionstest;

// A main window with an address history and a form of its own.
struct AgentMainWindow : MainWindow {
  // AgentAddressHistory hands out a pointer to this member, so the agent under test writes into a
  // list the tests can read directly.
  TComboBoxHistory history;
  QWidget *form = nullptr;
  QWidget *MainForm() const override { return form; }
  IHistoryComboBox *AgentAddressHistory() override { return &history; }
};

struct ShortLists : IVantagePreferences {
  // A limit of three lets a test overflow the history with only four addresses.
  int MaxDropDownListSize() const override { return 3; }
};

// A window with the address box, the two buttons, another control to move
// the focus to, and a default button that Enter would press.
class AgentTest : public SessionsTest {
 protected:
  void SetUp() override {
    SessionsTest::SetUp();
    // The main window is installed before any agent exists, since an agent gets the shared history
    // and its fallback form from there.
    SetQueryMainWindow(&agentMain_);
    form_ = std::make_unique<QDialog>();
    auto *layout = new QVBoxLayout(form_.get());
    box_ = new QComboBox(form_.get());
    other_ = new QLineEdit(form_.get());
    preferences_ = new QToolButton(form_.get());
    sessions_ = new QToolButton(form_.get());
    defaultButton_ = new QPushButton("OK", form_.get());
    defaultButton_->setDefault(true);
    // The count shows whether Enter got through the box to the form's default button.
    QObject::connect(defaultButton_, &QPushButton::clicked, [this] { ++defaultPressed_; });
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget *w :
         {static_cast<QWidget *>(box_), static_cast<QWidget *>(other_), static_cast<QWidget *>(preferences_),
          static_cast<QWidget *>(sessions_), static_cast<QWidget *>(defaultButton_)})
      layout->addWidget(w);
    agentMain_.form = form_.get();
    agent_ = std::make_unique<TAgent>(form_.get());
    // Bind connects the address box but neither button; tests that need the buttons bind them
    // themselves.
    Bind(*agent_);
    form_->show();
    // Focus changes are delivered only in an active window, and most of the tests here rest on
    // focus events.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // The window shows the agent's address and starts with the focus elsewhere.
    agent_->Visualize();
    Leave();
    // Showing the agent and moving the focus may raise notifications of their own, so each test
    // starts from empty records.
    events_.clear();
    senders_.clear();
  }
  void TearDown() override {
    // The agent is released before the form that owns its controls. The main window is then unset,
    // because it is a member of this fixture and ends with it.
    agent_.reset();
    form_.reset();
    SetQueryMainWindow(nullptr);
    SessionsTest::TearDown();
  }
  void Bind(TAgent &agent) {
    agent.SetAgentComboBox(box_);
    agent.OnAddressChanged = [this](const void *s) { Record("changed", s); };
    agent.OnAddressChanging = [this](const void *s) { Record("changing", s); };
    agent.OnAddressOnExit = [this](const void *s) { Record("exit", s); };
    agent.OnAgentPropertiesChanged = [this](const void *s) { Record("properties", s); };
  }
  void Record(const std::string &what, const void *sender) {
    // The two vectors grow together: senders_[i] belongs to events_[i].
    events_.push_back(what);
    senders_.push_back(sender);
  }
  void Enter() {
    // Focus is moved for real and the events are pumped, so the agent's own enter and exit
    // handling runs instead of being called directly.
    box_->setFocus();
    Pump(5);
  }
  void Leave() {
    other_->setFocus();
    Pump(5);
  }
  void Type(const QString &text) { QTest::keyClicks(box_, text); }

  AgentMainWindow agentMain_;
  std::unique_ptr<QDialog> form_;
  QComboBox *box_ = nullptr;
  QLineEdit *other_ = nullptr;
  QToolButton *preferences_ = nullptr, *sessions_ = nullptr;
  QPushButton *defaultButton_ = nullptr;
  int defaultPressed_ = 0;
  std::unique_ptr<TAgent> agent_;
  std::vector<std::string> events_;
  std::vector<const void *> senders_;
};

TEST_F(AgentTest, TypingReportsEveryChangeAndEnterConfirmsOnceThenLeavesAndIsSwallowed) {
  Enter();
  box_->clearEditText();
  // Clearing the text can itself raise a change, so the record is emptied again before the typing.
  events_.clear();
  Type("10.1");
  // One notification per key: "10.1" has four characters.
  EXPECT_EQ(events_, (std::vector<std::string>{"changing", "changing", "changing", "changing"}));
  events_.clear();
  QTest::keyClick(box_, Qt::Key_Return);
  EXPECT_EQ(events_, (std::vector<std::string>{"changed", "exit"}));
  // Enter was used up by the box, so the default button never saw it.
  EXPECT_EQ(defaultPressed_, 0);
  // The confirmed text becomes the previous address, against which later changes are measured.
  EXPECT_EQ(agent_->sFPrevAgentAddress, "10.1");
  EXPECT_EQ(senders_.back(), agent_.get());
}

TEST_F(AgentTest, LeavingReportsOnlyTheExitUnlessTheTextIsNewSinceTheLastChange) {
  Enter();
  Leave();
  EXPECT_EQ(events_, std::vector<std::string>{"exit"});
  // Typed then left without Enter: the typing took the text over already.
  events_.clear();
  Enter();
  Type("x");
  Leave();
  EXPECT_EQ(events_, (std::vector<std::string>{"changing", "exit"}));
  // A text put in unseen (signals held) is new on leaving.
  events_.clear();
  Enter();
  {
    // With the box's signals blocked the agent gets no "changing", so only the comparison on
    // leaving can find the new text.
    const QSignalBlocker hold(box_);
    box_->setEditText("192.0.2.7");
  }
  Leave();
  // For such a text the exit is reported first and the change second, the reverse of the order
  // after Enter.
  EXPECT_EQ(events_, (std::vector<std::string>{"exit", "changed"}));
}

TEST_F(AgentTest, ALetterCaseChangeCountsAndEveryChangeClearsTheKeyFlag) {
  box_->setEditText("router");
  Enter();
  events_.clear();
  // The flag is set by hand so that the check below can only pass if the text change cleared it.
  agent_->FUsmUser->SetDiffieHellmanKeyIgnitionDone(true);
  box_->setEditText("Router");
  EXPECT_EQ(events_, std::vector<std::string>{"changing"});
  EXPECT_FALSE(agent_->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
  // Leaving always clears it.
  agent_->FUsmUser->SetDiffieHellmanKeyIgnitionDone(true);
  Leave();
  EXPECT_FALSE(agent_->FUsmUser->IsDiffieHelmanKeyIgnitionDone());
  // The same text again is no change.
  events_.clear();
  box_->setEditText("Router");
  EXPECT_TRUE(events_.empty());
}

TEST_F(AgentTest, DoubleClickConfirmsANewText) {
  Enter();
  {
    const QSignalBlocker hold(box_);
    box_->setEditText("host.example");
  }
  // The click goes to the inner line edit, since that is the widget under the mouse in an editable
  // box.
  QTest::mouseDClick(box_->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(events_, std::vector<std::string>{"changed"});
  events_.clear();
  QTest::mouseDClick(box_->lineEdit(), Qt::LeftButton);
  // The first double-click took the text over, so the second finds nothing new.
  EXPECT_TRUE(events_.empty());
}

TEST_F(AgentTest, LeavingMergesTheBoxHistoryIntoTheMainWindowsSkippingUnrecordableTexts) {
  ShortLists shortLists;
  SetVantagePreferences(&shortLists);
  // One character over the limit, so just too long to be recorded.
  const std::string tooLong(kMaxHistoryItemLength + 1, 'a');
  for (const std::string &text :
       {std::string("0.0.0.0"), std::string(), tooLong, std::string("10.0.0.1"), std::string("10.0.0.2"),
        std::string("10.0.0.3"), std::string("10.0.0.4")}) {
    Enter();
    box_->setEditText(QString::fromStdString(text));
    Leave();
  }
  // The preferences object is a local, so it is unset before it goes out of scope.
  SetVantagePreferences(nullptr);
  // Most recent first, as long as the preference allows.
  EXPECT_EQ(agentMain_.history.Items(), (std::vector<std::string>{"10.0.0.4", "10.0.0.3", "10.0.0.2"}));
  std::vector<std::string> own;
  for (int i = 0; i < box_->count(); ++i) own.push_back(box_->itemText(i).toStdString());
  EXPECT_EQ(own, agentMain_.history.Items());
  // Rebuilding the list on leaving must not disturb the text being shown.
  EXPECT_EQ(box_->currentText(), "10.0.0.4");
}

TEST_F(AgentTest, EnteringRefillsTheListFromTheMainWindowKeepingTheTypedText) {
  agentMain_.history.ClearItems();
  // Both insertions are at index 0, so the one made last, "a.example", comes first in the list.
  agentMain_.history.InsertItem(0, "b.example");
  agentMain_.history.InsertItem(0, "a.example");
  box_->setEditText("typed");
  events_.clear();
  Enter();
  ASSERT_EQ(box_->count(), 2);
  EXPECT_EQ(box_->itemText(0), "a.example");
  EXPECT_EQ(box_->itemText(1), "b.example");
  EXPECT_EQ(box_->currentText(), "typed");
  // The refill changes the list while the typed text stays, and it must not look like an edit to
  // the window.
  EXPECT_TRUE(events_.empty());
}

TEST_F(AgentTest, SetEnabledTouchesOnlyTheBoundControls) {
  agent_->SetEnabled(false);
  EXPECT_FALSE(box_->isEnabled());
  // The buttons are not bound yet, so disabling the agent leaves them alone; after the two calls
  // below the same SetEnabled reaches them too.
  EXPECT_TRUE(preferences_->isEnabled());
  EXPECT_TRUE(sessions_->isEnabled());
  agent_->SetPreferencesSpeedButton(preferences_);
  agent_->SetSessionsSpeedButton(sessions_);
  agent_->SetEnabled(false);
  EXPECT_FALSE(preferences_->isEnabled());
  EXPECT_FALSE(sessions_->isEnabled());
  agent_->SetEnabled(true);
  EXPECT_TRUE(box_->isEnabled() && preferences_->isEnabled() && sessions_->isEnabled());
}

TEST_F(AgentTest, UnboundAgentIgnoresTheHandlersAndTheDefaultOneOpensOverTheMainWindow) {
  TAgent loose;
  loose.OnAddressChanged = [this](const void *s) { Record("changed", s); };
  // 13 is the carriage return. A bound agent swallows Enter, while here the key must come back
  // unchanged.
  char key = 13;
  loose.ComboOnKeyPress(key);
  loose.ComboOnExit();
  loose.ComboOnDblClick();
  loose.Visualize();
  EXPECT_EQ(key, 13);
  EXPECT_TRUE(events_.empty());
  // With no form of its own the agent falls back to the main window's, which SetUp set to form_.
  EXPECT_EQ(loose.ParentForm(), form_.get());
  EXPECT_EQ(loose.sFPrevAgentAddress, "127.0.0.1");
}

TEST_F(AgentTest, AnAgentElementReadFromAFileShowsItsAddressInTheBoundBox) {
  TAgentProfile source;
  source.sFAgentAddress = "198.51.100.20";
  // Writes the agent element and reads it back into target.
  auto roundTrip = [&source](TAgentProfile &target) {
    HQUILLDOC doc = QuillCreateWriteDocumentA("root", nullptr, nullptr);
    HQUILLNODE root = QuillGetRootNode(doc);
    bool ok = WriteAgentXml(doc, root, source);
    // Reading is tried only after a successful write, and the document is released on either
    // outcome.
    ok = ok && ReadAgentXml(doc, QuillFindChildA(doc, root, "protocol"), target);
    QuillReleaseDocument(doc);
    return ok;
  };
  events_.clear();
  ASSERT_TRUE(roundTrip(*agent_));
  EXPECT_EQ(box_->currentText(), "198.51.100.20");
  // Loading shows the address without confirming it: the previous address keeps its starting value
  // and no notification is raised.
  EXPECT_EQ(agent_->sFPrevAgentAddress, "127.0.0.1");
  EXPECT_TRUE(events_.empty());
  // A plain profile read the same way touches no box.
  TAgentProfile plain;
  box_->setEditText("kept");
  // The same reading code runs for both targets; only the one that is an agent with a bound box
  // shows the address.
  ASSERT_TRUE(roundTrip(plain));
  EXPECT_EQ(box_->currentText(), "kept");
}

// ---- the two buttons ----

TEST_F(AgentTest, CancelInEitherDialogChangesAndRaisesNothing) {
  agent_->SetPreferencesSpeedButton(preferences_);
  agent_->SetSessionsSpeedButton(sessions_);
  agent_->sFCommunity = "before";
  for (QToolButton *button : {preferences_, sessions_}) {
    // A handler is registered for each round, ahead of the click that opens the dialog. The cast
    // to QDialog is enough because reject is all that is used.
    kxtest::WhenModalShown([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    button->click();
    Pump(20);
  }
  EXPECT_EQ(agent_->sFCommunity, "before");
  EXPECT_TRUE(events_.empty());
}

TEST_F(AgentTest, OkInTheProtocolPreferencesStoresTheSettingsWithTheAgentAsSender) {
  agent_->SetPreferencesSpeedButton(preferences_);
  agent_->SetbSetCommunityEnabled(true);
  bool setCommunityOffered = false;
  // Capturing by reference is fine, as the locals outlive the click during which the handler runs.
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *d = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parentWidget(), form_.get());
    // The state is read while the dialog is open and checked afterwards; it reflects the switch
    // set on the agent above.
    setCommunityOffered = d->SetCommunityBox()->isEnabled();
    d->VersionButton(CB_PV_SNMPv2c)->click();
    d->CommunityBox()->setEditText("secret");
    d->PortBox()->setEditText("1161");
    d->OkButton()->click();
  });
  preferences_->click();
  Pump(20);
  EXPECT_TRUE(setCommunityOffered);
  EXPECT_EQ(agent_->sFCommunity, "secret");
  EXPECT_EQ(agent_->dwFAgentSnmpPort, 1161u);
  EXPECT_EQ(agent_->dwFSnmpProtocolVersion, SPV_SNMPv2c);
  ASSERT_EQ(events_, std::vector<std::string>{"properties"});
  // The sender is the agent here, whereas the profiles window reports the button that was clicked.
  EXPECT_EQ(senders_[0], agent_.get());
}

TEST_F(AgentTest, OkInTheAgentProfilesWindowTakesTheProfileButNotItsAddressWithTheButtonAsSender) {
  Profile("lab.apfx", "Lab", [](TAgentProfile &ap) {
    ap.sFAgentAddress = "203.0.113.9";
    ap.sFCommunity = "labcommunity";
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  });
  agent_->SetSessionsSpeedButton(sessions_);
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *d = dynamic_cast<TFormSessionsDlg *>(w);
    ASSERT_NE(d, nullptr);
    // The path must match the store's spelling exactly, as FindByPath compares text.
    d->SelectItem(d->Store().FindByPath(Path("lab.apfx")));
    d->ActionConnectExecute();
  });
  sessions_->click();
  Pump(20);
  EXPECT_EQ(agent_->sFCommunity, "labcommunity");
  EXPECT_EQ(agent_->dwFSnmpProtocolVersion, SPV_SNMPv2c);
  // Community and version come from the profile, while the address stays what the user has in the
  // box.
  EXPECT_EQ(agent_->sFAgentAddress, "127.0.0.1");
  ASSERT_EQ(events_, std::vector<std::string>{"properties"});
  EXPECT_EQ(senders_[0], sessions_);
}

}  // namespace
