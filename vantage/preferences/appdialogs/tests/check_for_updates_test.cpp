// The update check through Herald against a loopback HTTP server: every
// answer's message, cancelling, the request's texts, which host is asked,
// and the silent check's last-check time.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "AppDialogsTestSupport.h"
#include "LoopbackHttpServer.h"
#include "PreferencesTestSupport.h"
#include "appdialogs/AboutBox.h"
#include "appdialogs/CheckForUpdates.h"
#include "appdialogs/FormTimeProgress.h"
#include "preferences/PreferencesDlg.h"

namespace {

using heraldtest::LoopbackHttpServer;

constexpr char kScript[] = "/herald.php";

// Records calls instead of showing windows. Only posted is guarded by the mutex, because the
// silent worker reports from its own thread; the other lists are used without a lock and belong to
// the thread running the check.
struct FakeUi : ICheckForUpdatesUi {
  std::vector<std::pair<std::string, std::string>> progress;
  std::function<bool()> cancel = [] { return false; };
  bool closed = false;
  std::vector<TUpdateMessage> messages;
  std::vector<TUpdateMessage> questions;
  bool answerYes = true;
  std::vector<std::string> opened;
  std::mutex mutex;
  std::vector<TCheckResultMessage> posted;

  // Clears what was recorded but keeps cancel, processMessages and answerYes as the test set them.
  // Results still waiting in posted are kept too.
  void Reset() {
    progress.clear();
    closed = false;
    messages.clear();
    questions.clear();
    opened.clear();
  }
  void ShowProgress(const std::string &message, const std::string &title) override {
    progress.emplace_back(message, title);
  }
  bool ProgressCancelled() override { return cancel(); }
  void CloseProgress() override { closed = true; }
  // A test can hook in here to act in the middle of an interactive check, at the point where
  // window messages would run.
  std::function<void()> processMessages = [] {};
  void ProcessMessages() override { processMessages(); }
  void ShowMessage(const TUpdateMessage &m) override { messages.push_back(m); }
  bool AskDownload(const TUpdateMessage &q) override {
    questions.push_back(q);
    return answerYes;
  }
  void OpenLink(const std::string &url) override { opened.push_back(url); }
  void PostResult(TCheckResultMessage m) override {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(m));
  }
  // Waits for the silent worker's report and hands it over.
  bool DeliverPosted(TCheckForUpdates &checker, int timeoutMs = 15000) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      std::vector<TCheckResultMessage> got;
      {
        std::lock_guard lock(mutex);
        // Taking the whole list under the lock and notifying after its release means the handler
        // never runs with the mutex held, so a PostResult made meanwhile cannot deadlock.
        got.swap(posted);
      }
      if (!got.empty()) {
        // Runs on the test's thread, as the real notification would run on the window's thread, so
        // messages and questions need no lock.
        for (auto &m : got) checker.OnCheckForUpdatesThreadNotify(std::move(m));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// Gives each test its own folders, settings and server. The settings start with the alternate
// server enabled and task dialogs on; tests that need something else change settings_ before they
// make a checker.
class CheckForUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values inherited from the shell that started the tests would otherwise reach the client and
    // change whom it asks.
    for (const char *name : {"KORINEX_HERALD_HOSTS", "KORINEX_HERALD_POINTER_PATH",
                             "KORINEX_HERALD_SCRIPT_PATH", "KORINEX_HERALD_KEY"})
      unsetenv(name);
    ASSERT_TRUE(server_.Start("127.0.0.1"));
    // The port is known only once the server has started, so this cannot move above Start.
    setenv("KORINEX_HERALD_PORT", std::to_string(server_.Port()).c_str(), 1);
    // Bounds the wait for a silent server, well below the 15 seconds the tests themselves allow.
    setenv("KORINEX_HERALD_TIMEOUT_MS", "4000", 1);
    settings_ = std::make_unique<TPreferencesDlg>(environment_);
    settings_->SetbIsWindowsVista(true);
    settings_->SetbGeneralCheckForUpdatesAlternateServerEnabled(true);
    settings_->SetsGeneralCheckForUpdatesAlternateServer("127.0.0.1");
  }
  void TearDown() override { settings_.reset(); }

  // Takes the version reader as a parameter, so a test can supply a fixed version or one that
  // cannot be read.
  TCheckForUpdates Checker(TProgramVersionReader version = ReadProgramVersion) {
    return TCheckForUpdates(*settings_, ui_,
                            TUpdateCheckTexts{"Korinex Vantage 2016", "support@korinex.example", "Korinex"},
                            std::move(version));
  }
  static std::string CheckTime() { return apptest::Setting("Preferences\\CheckForUpdates", "CheckTime"); }

  kxtest::TempEnvironment env_;
  preftest::TTestEnvironment environment_;
  std::unique_ptr<TPreferencesDlg> settings_;
  LoopbackHttpServer server_;
  FakeUi ui_;
};

TEST_F(CheckForUpdatesTest, InteractiveAnswersGiveTheirMessages) {
  const struct {
    const char *name;
    std::string body;  // "" with silent: the server never answers
    bool silent;
    const char *instruction;  // nullptr: no message
    const char *opened;
  } cases[] = {
      {"no updates", "NO_UPDATES", false, "No updates are available.", nullptr},
      {"offer", "herald_upgrade:/download/v3.zip", false, nullptr, "http://127.0.0.1/download/v3.zip"},
      {"no service", "ERROR_NO_SERVICE", false, "Error(5): Service currently not running.", nullptr},
      {"silent server", "", true, "Error(2): No connection.", nullptr},
      // A link that names another host through a user part is not opened,
      // and the user is told (nothing at all was shown).
      {"foreign link", "herald_upgrade:@evil.example/x", false,
       "An update is available for Korinex Vantage 2016", nullptr},
  };
  for (const auto &c : cases) {
    ui_.Reset();
    if (c.silent)
      server_.Silent(kScript);
    else
      server_.Answer(kScript, c.body);
    TCheckForUpdates checker = Checker();
    // The result is 1 for failures too: it says that the check ran, not that the service answered.
    // An unreadable version gives 0.
    EXPECT_EQ(checker.CheckForUpdates(), 1) << c.name;
    ASSERT_EQ(ui_.progress.size(), 1u);
    EXPECT_EQ(ui_.progress[0], std::make_pair(std::string("Checking for Korinex Vantage 2016 updates"),
                                              std::string("Update Status")));
    EXPECT_TRUE(ui_.closed);
    // An offer that can be opened goes straight to the link without a message; the other rows end
    // in exactly one message.
    if (c.instruction) {
      ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
      EXPECT_EQ(ui_.messages[0].instruction, c.instruction) << c.name;
      EXPECT_EQ(ui_.messages[0].caption, "Korinex Vantage - Check for Updates");
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << c.name;
    }
    EXPECT_EQ(ui_.opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{})
        << c.name;
  }
  // The rows include "NO_UPDATES", which would store the time in a silent check, so the missing
  // entry shows that the interactive path writes none.
  EXPECT_EQ(CheckTime(), "<none>") << "the interactive check keeps the last-check time";
}

TEST_F(CheckForUpdatesTest, RefusedConnectionIsNoConnection) {
  // Once stopped, nothing listens on the port and the connection is refused at once, whereas the
  // silent server lets the client run into its time limit. Both must give the same Error(2).
  server_.Stop();
  TCheckForUpdates checker = Checker();
  EXPECT_EQ(checker.CheckForUpdates(), 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].instruction, "Error(2): No connection.");
  EXPECT_EQ(ui_.messages[0].content, "Could not establish connection to the server. Please try again later.");
}

TEST_F(CheckForUpdatesTest, ClassicBoxesBeforeTaskDialogs) {
  settings_->SetbIsWindowsVista(false);
  server_.Answer(kScript, "ERROR_NO_SERVICE");
  TCheckForUpdates checker = Checker();
  (void)checker.CheckForUpdates();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_FALSE(ui_.messages[0].taskDialog);
  // A classic box has one text, so the error line and the advice that a task dialog would split
  // are joined in content.
  EXPECT_EQ(ui_.messages[0].content, "Error(5): Service currently not running. Please try later.");
}

TEST_F(CheckForUpdatesTest, AnswerTable) {
  TCheckForUpdates checker = Checker();
  // Calls the mapping directly, without a request. After a success the flags decide, and flags of
  // 0 count as strange. After a failure, codes 1 and 6 keep their number while 9 is shown as X.
  const struct {
    bool result;
    int error;
    uint32_t flags;
    const char *instruction;
  } cases[] = {{true, 0, 1, "No updates are available."},
               {true, 0, 3, "No updates are available."},  // bit 0 wins over bit 1
               {true, 0, 0, "Error(X): Strange query result parameters."},
               {false, 1, 0, "Error(1): Internal error."},
               {false, 6, 0, "Error(6): Internal error."},
               {false, 9, 0, "Error(X): Internal error."}};
  for (const auto &c : cases) {
    auto m = checker.AnswerMessage(c.result, c.error, c.flags);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->instruction, c.instruction);
  }
  // Flags of 4 have neither bit 0 nor bit 1 set but are not 0 either, and so give no message.
  EXPECT_FALSE(checker.AnswerMessage(true, 0, 4).has_value());
}

TEST_F(CheckForUpdatesTest, CancelShowsNothingEvenWhenTheAnswerComesLater) {
  server_.Silent(kScript);
  int polls = 0;
  // The first poll lets the check go on and the second cancels it, so the cancel falls into a wait
  // already under way.
  ui_.cancel = [&] { return ++polls >= 2; };
  {
    // The checker is destroyed before the lists are examined, so anything shown during its
    // destruction would be noticed as well.
    TCheckForUpdates checker = Checker();
    EXPECT_EQ(checker.CheckForUpdates(), 1);
    EXPECT_TRUE(ui_.closed);
  }  // the worker still in its call is let go; its late answer is dropped
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.opened.empty());
}

TEST_F(CheckForUpdatesTest, CancelOrExitWhileTheAnswerArrivesShowsNothing) {
  // The user cancels, or exits the program, inside the messages that run
  // while the answer arrives (the exit question stays open until then).
  server_.Answer(kScript, "NO_UPDATES");
  // Set on the worker's thread and read by the message hook on the test's thread, hence atomic.
  std::atomic<bool> answered{false};
  const TUpdateCheckCall herald = HeraldUpdateCheckCall();
  // Wraps the real call and adds only the mark that it has returned, so the answer itself is
  // genuine.
  TUpdateCheckCall call = [&](UpdateCheckRecordW *record, int *code) {
    const int result = herald(record, code);
    answered = true;
    return result;
  };
  bool ownerClosed = false;
  ui_.cancel = [&] { return ownerClosed; };
  int runs = 0;
  ui_.processMessages = [&] {
    // The worker cannot answer before it has started; waiting in this first run would use up the
    // full 15 seconds.
    if (++runs == 1) return;  // before the worker starts
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!answered && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Set after the answer arrived but within the same message run. The next look at
    // ProgressCancelled therefore finds a cancel and a ready answer together, and the cancel must
    // win.
    ownerClosed = true;
  };
  TCheckForUpdates checker(*settings_, ui_,
                           TUpdateCheckTexts{"Korinex Vantage 2016", "support@korinex.example", "Korinex"},
                           ReadProgramVersion, call);
  EXPECT_EQ(checker.CheckForUpdates(), 1);
  // If the wait had timed out, the empty lists below would prove nothing about a late answer.
  ASSERT_TRUE(answered);
  EXPECT_TRUE(ui_.closed);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.opened.empty());
}

TEST_F(CheckForUpdatesTest, RequestCarriesPlatformProductAndVersionToTheAlternateServerOnly) {
  LoopbackHttpServer pointerHost;
  // Uses the same port on a second loopback address, because the port setting holds for every
  // host; the two servers differ by address alone.
  ASSERT_TRUE(pointerHost.Start("127.0.0.2", server_.Port()));
  pointerHost.Answer("/", "NO_UPDATES");
  // Names the second server as a regular host, so a request to it would succeed and be recorded.
  // Its empty list below shows that the alternate server replaces the configured hosts.
  setenv("KORINEX_HERALD_HOSTS", "127.0.0.2", 1);
  server_.Answer(kScript, "NO_UPDATES");
  TCheckForUpdates checker = Checker([] { return std::optional(TProgramVersion{14, 0, 0, 5}); });
  (void)checker.CheckForUpdates();
  ASSERT_EQ(server_.Targets().size(), 1u);
  const std::string target = server_.Targets()[0];
  EXPECT_NE(target.find("&platform=WIN32&product=VANTAGE5&magic=" +
                        std::to_string(((14 * 64 + 0) * 16 + 0) * 65536 + 5)),
            std::string::npos)
      << target;
  EXPECT_TRUE(pointerHost.Requests().empty());
  // With the build's own version.
  TCheckForUpdates built = Checker();
  (void)built.CheckForUpdates();
  const std::optional<TProgramVersion> v = ReadProgramVersion();
  ASSERT_TRUE(v);
  // Computed unsigned because a major version of 32 or more reaches bit 31; the request writes the
  // number as signed, which the cast below reproduces.
  const uint32_t magic = ((uint32_t{v->major} * 64 + v->minor) * 16 + v->release) * 65536u + v->build;
  EXPECT_NE(server_.Targets().back().find("&magic=" + std::to_string(static_cast<int32_t>(magic))),
            std::string::npos);
}

TEST_F(CheckForUpdatesTest, WithNoHostConfiguredNothingIsContacted) {
  // SetUp removed the host list from the environment, so with the alternate server off no host is
  // left.
  settings_->SetbGeneralCheckForUpdatesAlternateServerEnabled(false);
  server_.Answer(kScript, "NO_UPDATES");
  TCheckForUpdates checker = Checker();
  (void)checker.CheckForUpdates();
  // The server was ready to answer, so an empty list means that no request was made, not that one
  // failed.
  EXPECT_TRUE(server_.Requests().empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].instruction, "Error(2): No connection.");
  // Enabled but empty: the same.
  settings_->SetbGeneralCheckForUpdatesAlternateServerEnabled(true);
  settings_->SetsGeneralCheckForUpdatesAlternateServer("");
  // A request is still built for an empty server name, but its host field is an empty string.
  auto request = BuildCheckForUpdatesRequest(ReadProgramVersion, true, "");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->host[0], 0);
}

TEST_F(CheckForUpdatesTest, SilentCheckStoresTheTimeOnlyWhenTheServiceAnswered) {
  {  // no update: nothing shown, time stored
    server_.Answer(kScript, "NO_UPDATES");
    TCheckForUpdates checker = Checker();
    // Here 1 means that the worker was started; the outcome is known only after DeliverPosted.
    ASSERT_EQ(checker.CheckForUpdatesSilent(), 1);
    ASSERT_TRUE(ui_.DeliverPosted(checker));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_NE(CheckTime(), "<none>");
  }
  (void)TRegistryIniFile::VantageSettings().DeleteKey("Preferences\\CheckForUpdates", "CheckTime");
  {  // failure: nothing shown, time unchanged
    server_.Answer(kScript, "ERROR_NO_SERVICE");
    TCheckForUpdates checker = Checker();
    ASSERT_EQ(checker.CheckForUpdatesSilent(), 1);
    ASSERT_TRUE(ui_.DeliverPosted(checker));
    EXPECT_TRUE(ui_.messages.empty());
    // The entry was deleted before this block, so a time stored by the failed check could not hide
    // behind the earlier one.
    EXPECT_EQ(CheckTime(), "<none>");
  }
  {  // an offer: the question, then the time stored
    server_.Answer(kScript, "herald_renewal:/renew");
    TCheckForUpdates checker = Checker();
    ASSERT_EQ(checker.CheckForUpdatesSilent(), 1);
    ASSERT_TRUE(ui_.DeliverPosted(checker));
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0].instruction, "An update is available for Korinex Vantage 2016");
    // FakeUi answers Yes by default, so the question leads on to the link. A renewal offer is
    // completed with the asked host just as an upgrade is.
    EXPECT_EQ(ui_.opened, std::vector<std::string>{"http://127.0.0.1/renew"});
    EXPECT_NE(CheckTime(), "<none>");
  }
  {  // an offer of a link that would not open: no question whose Yes does nothing
    // The block before left a question and an opened link behind, which would spoil the checks for
    // empty lists.
    ui_.Reset();
    server_.Answer(kScript, "herald_upgrade:@evil.example/x");
    TCheckForUpdates checker = Checker();
    ASSERT_EQ(checker.CheckForUpdatesSilent(), 1);
    ASSERT_TRUE(ui_.DeliverPosted(checker));
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_TRUE(ui_.opened.empty());
  }
}

TEST_F(CheckForUpdatesTest, UnreadableVersion) {
  TCheckForUpdates checker = Checker([] { return std::optional<TProgramVersion>(); });
  // The silent check gives up without a word, and the interactive one below reports the same
  // failure. Both return 0 before any request is sent.
  EXPECT_EQ(checker.CheckForUpdatesSilent(), 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(checker.CheckForUpdates(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].taskDialog);
  EXPECT_EQ(ui_.messages[0].instruction, "Error: Can not read version.");
  EXPECT_TRUE(server_.Requests().empty());
}

// The program ends during a silent check of a server that does not answer:
// letting go of the checker does not wait for the call, and the answer that
// comes afterwards is posted nowhere.
TEST_F(CheckForUpdatesTest, LettingGoDuringACallDoesNotWaitForIt) {
  // Holds the replaced call at a known point: entered tells the test that the worker is inside,
  // open lets it return.
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  // Watches the gate without owning it. It expires when the last copy of the call is destroyed,
  // which is how the test learns that the worker is done.
  const std::weak_ptr<Gate> held = gate;
  Gate *g = gate.get();  // alive while the call waits on it
  // Captures the gate by value, so the call can use it after the checker and the test's own
  // reference are gone.
  TUpdateCheckCall call = [gate](UpdateCheckRecordW *record, int *code) {
    std::unique_lock lock(gate->m);
    gate->entered = true;
    gate->cv.notify_all();
    // Waiting releases the mutex, so the test can take it to see entered and to set open.
    gate->cv.wait(lock, [&] { return gate->open; });
    // A valid answer is filled in, so the worker has a proper result that it could post if the
    // checker were still there.
    record->answerFlags = HERALD_FLAG_NO_UPDATES;
    *code = 0;
    return 1;
  };
  // The test's own reference must go, or held would never expire. For the same reason the call is
  // moved into the checker below, not copied.
  gate.reset();
  auto checker = std::make_unique<TCheckForUpdates>(*settings_, ui_,
                                                    TUpdateCheckTexts{"Korinex Vantage 2016", "", "Korinex"},
                                                    ReadProgramVersion, std::move(call));
  ASSERT_EQ(checker->CheckForUpdatesSilent(), 1);
  {
    std::unique_lock lock(g->m);
    // Without this wait the checker could be let go before the worker reached its call, and the
    // case under test would not arise.
    ASSERT_TRUE(g->cv.wait_for(lock, std::chrono::seconds(15), [&] { return g->entered; }));
  }
  // Done on another thread so that a destructor which waits for the call shows up as a time-out
  // instead of hanging the test.
  auto letGo = std::async(std::launch::async, [&] { checker.reset(); });
  const bool returned = letGo.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
  {
    std::lock_guard lock(g->m);
    // Opened whatever the outcome was, because letGo.wait() below could otherwise block for ever.
    g->open = true;
    g->cv.notify_all();
  }
  letGo.wait();
  EXPECT_TRUE(returned) << "the checker waited for a call still running";
  // The worker's thread ends by itself once its call returned.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!held.expired() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Checked before posted, so the call is known to be over by the time the list is read.
  EXPECT_TRUE(held.expired());
  std::lock_guard lock(ui_.mutex);
  EXPECT_TRUE(ui_.posted.empty());
}

TEST(CheckForUpdatesOffer, OnlyHttpLinksToTheAskedHostOpen) {
  // Letter case and port do not matter when hosts are compared, but a user part before "@" does
  // not count as the host. An empty asked host accepts any host, as the last row shows, while
  // other schemes, a missing host and a blank in the address are refused even then.
  const struct {
    const char *url;
    const char *asked;
    bool open;
  } cases[] = {{"http://127.0.0.1/x", "127.0.0.1", true},
               {"https://Updates.Example/x", "updates.example", true},
               {"http://127.0.0.1:8080/x", "127.0.0.1", true},
               {"http://127.0.0.1@evil.example/x", "127.0.0.1", false},
               {"http://other.example/x", "127.0.0.1", false},
               {"file:///etc/passwd", "", false},
               {"javascript:alert(1)", "", false},
               {"http:///x", "", false},
               {"http://a.example/ x", "", false},
               {"http://a.example/x", "", true}};
  for (const auto &c : cases) EXPECT_EQ(TCheckForUpdates::IsOpenableOffer(c.url, c.asked), c.open) << c.url;
}

// The About box's windows: the progress dialog titled "Update Status", Esc
// cancelling it, and the silent result arriving as a queued call.
TEST_F(CheckForUpdatesTest, AboutBoxShowsTheProgressDialogAndEscCancels) {
  std::vector<TUpdateMessage> shown;
  QString title, caption;
  TAboutBoxSeams seams;
  seams.showMessage = [&](const TUpdateMessage &m) { shown.push_back(m); };
  seams.askDownload = [](const TUpdateMessage &) { return false; };
  seams.openLink = [](const std::string &) {};
  // Reads the texts while the dialog exists; after CheckForUpdates has returned the pointer must
  // not be used.
  seams.progressShown = [&](TFormTimeProgressDlg *dialog) {
    title = dialog->windowTitle();
    caption = dialog->LabelDialog->text();
  };
  TAboutBox about(nullptr, *settings_, seams);
  server_.Answer(kScript, "NO_UPDATES");
  EXPECT_EQ(about.CheckForUpdates(), 1);
  EXPECT_EQ(title, "Update Status");
  EXPECT_EQ(caption, "Checking for Korinex Vantage 2016 updates");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].instruction, "No updates are available.");

  shown.clear();
  server_.Silent(kScript);
  seams.progressShown = [](TFormTimeProgressDlg *dialog) {
    // Passing the dialog as the timer's context drops the key press if the dialog is destroyed
    // first. The 100 ms let the check get as far as waiting for the silent server.
    QTimer::singleShot(100, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
  };
  TAboutBox cancelling(nullptr, *settings_, seams);
  EXPECT_EQ(cancelling.CheckForUpdates(), 1);
  EXPECT_TRUE(shown.empty());

  server_.Answer(kScript, "NO_UPDATES");
  ASSERT_EQ(about.CheckForUpdatesSilent(), 1);
  // The result arrives as a queued call, so the event loop has to run for it to be handled; a
  // plain sleep would never see the time stored.
  EXPECT_TRUE(QTest::qWaitFor([] { return CheckTime() != "<none>"; }, 15000));
  EXPECT_TRUE(shown.empty());
}

}  // namespace
