// Pages "IEEE" and "IANA" against a loopback HTTP server the test starts:
// "Update" opens the download window, which fetches on its own thread while
// the GUI thread goes on; Abort ends it with the error box and leaves the
// previous list; the count label follows; "View" opens the tables.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "LoopbackHttpServer.h"
#include "PrefDialogTestSupport.h"
#include "common/StaticTypes.h"
#include "dialog_driver.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/FormUrlDownloadWindow.h"
#include "prefdialog/WindowedPreferencesEnvironment.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "quill/quill.h"
#include "vantagecontrols/FormGeneralReport.h"

namespace {

namespace fs = std::filesystem;

// Drives the two pages through a real form, with a loopback server as the source of the lists and
// a test environment that records messages and reports. Open builds a store and a form over it,
// and its callback puts the current download window into window_ when Update is pressed. The tests
// then let the event loop run until that window stops, and compare labels, messages and files.
// ReadFile yields an empty string for a file that cannot be opened, so a lost list fails the
// comparison with its former text.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class AssignedNumberPages : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
    ASSERT_EQ(QuillInit(), 1);
    ASSERT_TRUE(server_.Start("127.0.0.1"));
    // Twenty seconds outlasts the ten-second wait for timer ticks in the abort test, so the
    // stalled transfer is still running when Abort is pressed.
    environment_.limits.idleTimeoutMs = 20000;
    // The global parameters and the environment must name the same folder; it and its two
    // subfolders exist before the tables are created.
    GlobalParameters.szApplicationCurrentuserRootPath = temp_.Path("user").string();
    environment_.userDataFolder = GlobalParameters.szApplicationCurrentuserRootPath;
    fs::create_directories(temp_.Path("user/Ieee"));
    fs::create_directories(temp_.Path("user/Iana"));
    ieee_ = std::make_unique<TIeeeAssignedNumbersHwAddress>();
    iana_ = std::make_unique<TIanaAssignedNumbersSmiPen>();
  }
  // The form is built over the store, so it goes first; the libraries are closed only after both
  // are gone.
  void TearDown() override {
    form_.reset();
    store_.reset();
    QuillCleanup();
    SnmpCleanup();
  }
  // A second call in one test needs form_ and store_ reset beforehand, form first. Otherwise the
  // assignment to store_ would destroy the store while the old form still refers to it.
  TFormPreferences &Open(IPreferencesEnvironment &environment) {
    store_ = std::make_unique<TPreferencesDlg>(environment);
    // The tables are lent as plain pointers and stay owned by the fixture.
    store_->SetAssignedNumberTables(ieee_.get(), iana_.get());
    TPreferencesDialogServices services;
    services.downloadStarted = [this](TFormUrlDownloadWindow *window) { window_ = window; };
    form_ = std::make_unique<TFormPreferences>(*store_, services);
    form_->show();
    return *form_;
  }
  // The port is known only once the server has started, so addresses are put together at run time.
  std::string Url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(server_.Port()) + path;
  }
  // Selecting everything first makes the first key replace the old address instead of adding to
  // it. The cast is unchecked, so id must name a line edit.
  void Type(const char *id, const std::string &text) {
    auto *edit = static_cast<QLineEdit *>(form_->Control(id));
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
  }
  QString Label(const char *id) { return static_cast<QLabel *>(form_->Control(id))->text(); }

  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  heraldtest::LoopbackHttpServer server_;
  std::unique_ptr<TIeeeAssignedNumbersHwAddress> ieee_;
  std::unique_ptr<TIanaAssignedNumbersSmiPen> iana_;
  std::unique_ptr<TPreferencesDlg> store_;
  std::unique_ptr<TFormPreferences> form_;
  // Not owned, and null until a download starts. Each new download overwrites it.
  TFormUrlDownloadWindow *window_ = nullptr;
};

TEST_F(AssignedNumberPages, UpdateDownloadsMergesAndCounts) {
  // Three records with different prefixes, so the count label and the message must both say 3.
  server_.Answer("/oui.txt",
                 "AC-DE-48   (hex)\t\tPrivate\r\n"
                 "00-00-0C   (hex)\t\tCisco Systems, Inc\r\n"
                 "08-00-20   (hex)\t\tOracle Corporation\r\n");
  TFormPreferences &form = Open(environment_);
  form.SelectPage("IEEE");
  EXPECT_EQ(Label("IeeeCount"), "Number of Hardware MAC Address entries: 0");
  Type("sFUrlIeeeAssignedNumbersOui24", Url("/oui.txt"));
  QTest::mouseClick(form.Button("ButtonIeeeAssignedNumbersOui24Update"), Qt::LeftButton);
  // Checked right after the click: the window must have been announced before the click returns,
  // and the lines below dereference it.
  ASSERT_NE(window_, nullptr);
  // qWaitFor keeps processing events, which the download window needs to show progress and finish.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Running(); }, 20000));
  EXPECT_TRUE(window_->Succeeded());
  const QString url = QString::fromStdString(Url("/oui.txt"));
  const QStringList texts = window_->ProgressTexts();
  ASSERT_GE(texts.size(), 2);
  EXPECT_EQ(texts.first(), "Initializing " + url + " ...");
  // The middle text may be missing on a fast transfer. With exactly two texts, the first and the
  // last, the check passes; with three or more the downloading text must be among them.
  EXPECT_TRUE(texts.contains("Downloading " + url + " ...") || texts.size() == 2);
  EXPECT_EQ(texts.last(), "Finished " + url + ".");
  EXPECT_EQ(window_->windowTitle(), "Finished Downloading URL From Internet.");
  EXPECT_EQ(Label("IeeeCount"), "Number of Hardware MAC Address entries: 3");
  ASSERT_FALSE(environment_.messages.empty());
  EXPECT_EQ(environment_.messages.back().second, "Added 3 Hardware MAC Address entries.");
  // The edit keeps what was typed.
  EXPECT_EQ(static_cast<QLineEdit *>(form.Control("sFUrlIeeeAssignedNumbersOui24"))->text(), url);
}

// Each address edit has its own Update button on its line, so the user sees
// which list each address feeds.
TEST_F(AssignedNumberPages, EachUpdateButtonSitsBesideItsAddress) {
  TFormPreferences &form = Open(environment_);
  const struct {
    const char *page, *edit, *button;
  } cases[] = {
      {"IEEE", "sFUrlIeeeAssignedNumbersOui24", "ButtonIeeeAssignedNumbersOui24Update"},
      {"IEEE", "sFUrlIeeeAssignedNumbersOui36", "ButtonIeeeAssignedNumbersOui36Update"},
      {"IEEE", "sFUrlIeeeAssignedNumbersIab36", "ButtonIeeeAssignedNumbersIab36Update"},
      {"IANA", "sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers",
       "ButtonIanaAssignedNumbersSnmpEnterpriseUpdate"},
  };
  for (const auto &c : cases) {
    // Adds the button's name to a failure message, since the same checks run for four pairs.
    SCOPED_TRACE(c.button);
    form.SelectPage(c.page);
    QWidget *edit = form.Control(c.edit);
    QPushButton *button = form.Button(c.button);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // Both centres are mapped into the form's coordinates, because the widgets' own positions are
    // relative to their parents and could not be compared directly.
    const QPoint e = edit->mapTo(&form, edit->rect().center());
    const QPoint b = button->mapTo(&form, button->rect().center());
    // The centres may differ by half the edit's height: with an edit 24 pixels high, up to 12
    // pixels still count as the same line.
    EXPECT_LE(std::abs(b.y() - e.y()), edit->height() / 2);
    EXPECT_GT(b.x(), e.x());
  }
}

TEST_F(AssignedNumberPages, AbortEndsTheStalledTransferAndKeepsThePreviousList) {
  server_.Silent("/stall");
  TFormPreferences &form = Open(environment_);
  const std::string previous =
      store_->AssignedNumbersListFile(TPreferencesDlg::TAssignedNumbersList::IanaSmiPen);
  // The temporary stream is destroyed at the end of this statement, which writes and closes the
  // file before the download begins.
  std::ofstream(previous) << "previous list\n";
  form.SelectPage("IANA");
  Type("sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers", Url("/stall"));
  QTest::mouseClick(form.Button("ButtonIanaAssignedNumbersSnmpEnterpriseUpdate"), Qt::LeftButton);
  ASSERT_NE(window_, nullptr);
  EXPECT_TRUE(window_->isVisible());
  // The GUI thread keeps running while the transfer waits.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  // Three ticks at 20 ms need about 60 ms of running event loop; a transfer that blocked this
  // thread would produce none.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000));
  EXPECT_TRUE(window_->Running());
  QTest::mouseClick(window_->ButtonAbort(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Running(); }, 10000));
  EXPECT_FALSE(window_->Succeeded());
  // Exactly one message: the abort is reported once, and the index below is valid.
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(environment_.messages[0].first, TMessageKind::Error);
  EXPECT_TRUE(window_->LabelProgress()->text().endsWith(" - Download is aborted"));
  // The aborted download must not have touched the file written before it.
  EXPECT_EQ(ReadFile(previous), "previous list\n");
  EXPECT_EQ(Label("IanaCount"), "Number of SMI Private Enterprise Numbers: 0");

  // Escape aborts as the button does (it hid the window and left the
  // transfer running, with no way to stop it).
  window_ = nullptr;
  // window_ was cleared just before, so a non-null value afterwards proves that this click opened
  // a download and is not left over from the first.
  QTest::mouseClick(form.Button("ButtonIanaAssignedNumbersSnmpEnterpriseUpdate"), Qt::LeftButton);
  ASSERT_NE(window_, nullptr);
  // Escape proves something only while the transfer is still running.
  ASSERT_TRUE(window_->Running());
  QTest::keyClick(window_, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Running(); }, 10000));
  EXPECT_TRUE(window_->LabelProgress()->text().endsWith(" - Download is aborted"));
  EXPECT_EQ(ReadFile(previous), "previous list\n");
}

TEST_F(AssignedNumberPages, ViewOpensTheTablesWithNoEntriesForAnEmptyOne) {
  TFormPreferences &form = Open(environment_);
  form.SelectPage("IANA");
  QTest::mouseClick(form.Button("ButtonIanaAssignedNumbersPenNumbersView"), Qt::LeftButton);
  EXPECT_TRUE(environment_.report.shown);
  EXPECT_EQ(environment_.report.caption, "IANA SMI Network Management Private Enterprise Numbers (PEN)");
  // An empty table still gives one row, whose value column holds the notice.
  ASSERT_EQ(environment_.report.rows.size(), 1u);
  EXPECT_EQ(std::get<1>(environment_.report.rows[0]), "No entries");
  // The form goes before the store it refers to, which also clears the way for the second Open.
  form_.reset();
  store_.reset();

  // The real report window, through the windowed environment.
  auto windowed = CreateWindowedPreferencesEnvironment(environment_);
  TFormPreferences &real = Open(*windowed);
  real.SelectPage("IEEE");
  QString title, firstValue, column0;
  // Has to be arranged before the click, because the code after the click waits for the modal
  // window to close. The captions are copied out here, while the window still exists.
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *report = qobject_cast<QDialog *>(window);
    title = window->windowTitle();
    // If some other window comes up, the strings stay empty and the comparisons below fail with a
    // readable message.
    if (auto *form = dynamic_cast<TFormGeneralReport *>(window)) {
      column0 = form->ColumnCaption(0);
      if (!form->Rows().empty()) firstValue = form->Rows()[0].value;
    }
    // Ends the modal loop; without it the click would wait on.
    report->reject();
  });
  QTest::mouseClick(real.Button("ButtonIeeeAssignedNumbersHwAddressesView"), Qt::LeftButton);
  EXPECT_EQ(title, "IEEE Assigned MAC Addresses (Prefixes)");
  EXPECT_EQ(column0, "MAC Address (Prefix)");
  EXPECT_EQ(firstValue, "No entries");
}

}  // namespace
