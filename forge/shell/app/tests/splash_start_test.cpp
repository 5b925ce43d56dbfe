// The splash at start: it shows over the main window when its option is on,
// closes by its timer, a key press or a mouse click (the key or click goes
// no further), and only then do the tip of the day and the new-module
// wizard appear; with the option off they come at once. The Preferences
// check box decides what the next start does. The wizard's own option is
// left as a fresh profile has it unless a test says otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "editor/TipDlg.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/SplashWnd.h"
#include "forgewizards/NewModuleWizard.h"
#include "kxdocview/PropertySheet.h"
#include "kxqt/TaskDialog.h"
#include "kxui/Dpi.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

// A modal window that appeared during start-up, and whether the splash was
// still showing then.
struct Appeared {
  std::string what;
  bool duringSplash = false;
  // For the wizard: its first page's "run at start-up" box.
  bool runAtStartupChecked = false;
};

// Counts the key presses and mouse presses that reach a widget.
class InputCounter : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
      ++presses;
    return false;
  }
};

class SplashStart : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(kx::editor::CTipDlg::TipsFilePath(), std::ios::binary) << "; tips\nFirst tip.\nSecond tip.\n";
    app_ = std::make_unique<CForgeApp>();
    // Modal windows are noted and closed as they appear.
    watcher_.setInterval(5);
    QObject::connect(&watcher_, &QTimer::timeout, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (modal == nullptr || (keepMessages_ && qobject_cast<QMessageBox *>(modal) != nullptr)) return;
      Appeared seen{modal->metaObject()->className(), CSplashWnd::Current() != nullptr};
      if (dynamic_cast<kx::editor::CTipDlg *>(modal) != nullptr) seen.what = "tip";
      if (auto *wizard = dynamic_cast<CNewMibModuleWizard *>(modal); wizard != nullptr) {
        seen.what = "wizard";
        seen.runAtStartupChecked = wizard->step1->RunAtStartup()->isChecked();
      }
      appeared_.push_back(seen);
      modal->close();
    });
    watcher_.start();
  }
  void TearDown() override {
    Stop();
    watcher_.stop();
    fs::remove(kx::editor::CTipDlg::TipsFilePath());
  }
  void Stop() {
    if (frame_ != nullptr)
      for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
    delete frame_;
    frame_ = nullptr;
    Flush();
    if (app_) app_->ExitInstance();
    app_.reset();
    Flush();
  }
  static void Flush() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  }
  // Lets queued work and the watcher run for a while (well under the
  // splash's three seconds).
  static void Settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void Setting(const char *name, int value) {
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QString::fromLatin1(name), value));
  }
  void Start() {
    frame_ = app_->InitInstance();
    ASSERT_NE(frame_, nullptr);
    Settle();
  }
  std::vector<std::string> AppearedKinds() const {
    std::vector<std::string> kinds;
    for (const Appeared &one : appeared_) kinds.push_back(one.what);
    return kinds;
  }
  size_t Documents() const { return app_->AllDocuments().size(); }

  kxtest::TempEnvironment env_;
  std::unique_ptr<CForgeApp> app_;
  CMainFrame *frame_ = nullptr;
  QTimer watcher_;
  std::vector<Appeared> appeared_;
  // Message boxes are left for the test to answer.
  bool keepMessages_ = false;
};

// The ways the splash closes; each key or click that closes it goes no
// further, and the same input afterwards reaches the main window.
TEST_F(SplashStart, TipsAndWizardFollowTheSplashWhicheverWayItCloses) {
  struct Way {
    const char *name;
    std::function<void(CMainFrame &)> close;
  };
  const std::vector<Way> ways = {
      {"timer", [](CMainFrame &) { CSplashWnd::Current()->Timer()->start(0); }},
      {"key press", [](CMainFrame &frame) { QTest::keyClick(frame.MdiArea(), Qt::Key_A); }},
      {"mouse click", [](CMainFrame &frame) { QTest::mouseClick(frame.MdiArea()->viewport(), Qt::LeftButton); }},
      {"right click", [](CMainFrame &frame) { QTest::mouseClick(frame.MdiArea()->viewport(), Qt::RightButton); }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.name);
    if (app_ == nullptr) app_ = std::make_unique<CForgeApp>();
    appeared_.clear();
    Start();
    CSplashWnd *splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->parentWidget(), frame_);
    EXPECT_TRUE(frame_->geometry().contains(splash->geometry().center()));
    EXPECT_EQ(splash->Timer()->interval(), CSplashWnd::kShowMs);
    EXPECT_EQ(CSplashWnd::kShowMs, 3000);
    EXPECT_TRUE(splash->Timer()->isActive());
    EXPECT_TRUE(splash->Timer()->isSingleShot());
    // Nothing waits on the user while the splash shows.
    EXPECT_TRUE(appeared_.empty());

    InputCounter counter;
    frame_->MdiArea()->installEventFilter(&counter);
    frame_->MdiArea()->viewport()->installEventFilter(&counter);
    QPointer<CSplashWnd> closing = splash;
    way.close(*frame_);
    Settle();
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Destroyed, and the tip of the day then the wizard, after it.
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(AppearedKinds(), (std::vector<std::string>{"tip", "wizard"}));
    for (const Appeared &one : appeared_) EXPECT_FALSE(one.duringSplash) << one.what;

    // With the splash gone the same input reaches the main window, and the
    // step does not run again.
    if (std::string(way.name) != "timer") {
      way.close(*frame_);
      Settle();
      EXPECT_GT(counter.presses, 0);
    }
    frame_->MdiArea()->removeEventFilter(&counter);
    frame_->MdiArea()->viewport()->removeEventFilter(&counter);
    EXPECT_EQ(appeared_.size(), 2u);
    Stop();
  }
}

// With the option off there is no splash: the tip and the wizard come as
// soon as the main window is up, and the first key goes where it is sent.
TEST_F(SplashStart, WithTheSplashOffTheTipsComeAtOnce) {
  Setting("Splash On Startup", 0);
  Start();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(AppearedKinds(), (std::vector<std::string>{"tip", "wizard"}));
  InputCounter counter;
  frame_->MdiArea()->installEventFilter(&counter);
  QTest::keyClick(frame_->MdiArea(), Qt::Key_A);
  EXPECT_EQ(counter.presses, 1);
  frame_->MdiArea()->removeEventFilter(&counter);
}

// "StartUp" 1 keeps the tip away at start also behind the splash, while
// the wizard still follows the splash; the command still shows the tip.
TEST_F(SplashStart, NoTipAtStartStillWaitsForTheSplashForTheWizard) {
  ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 1));
  Start();
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(appeared_.empty());
  CSplashWnd::Current()->Timer()->start(0);
  Settle();
  EXPECT_EQ(AppearedKinds(), (std::vector<std::string>{"wizard"}));
  appeared_.clear();
  ASSERT_TRUE(frame_->ExecuteCommand(ID_TIP_OF_DAY));
  Settle();
  EXPECT_EQ(AppearedKinds(), (std::vector<std::string>{"tip"}));
}

// A main window closed while the splash shows takes the splash and the
// waiting step with it.
TEST_F(SplashStart, ClosingTheMainWindowUnderTheSplashDropsTheStep) {
  Start();
  QPointer<CSplashWnd> splash = CSplashWnd::Current();
  ASSERT_FALSE(splash.isNull());
  delete frame_;
  frame_ = nullptr;
  Flush();
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // A later key press goes where it is sent.
  QWidget other;
  other.show();
  InputCounter counter;
  other.installEventFilter(&counter);
  QTest::keyClick(&other, Qt::Key_A);
  EXPECT_EQ(counter.presses, 1);
  Settle();
  EXPECT_TRUE(appeared_.empty());
}

// The Options page's "Splash on s&tartup" box: cleared, the next start has
// no splash and the tip at once; checked again, the next start shows it.
TEST_F(SplashStart, ThePreferencesCheckBoxDecidesTheNextStart) {
  Setting("Run Create New Mib Module Wizard At Startup", 0);
  for (const bool splashOn : {false, true}) {
    SCOPED_TRACE(splashOn ? "checked" : "cleared");
    if (app_ == nullptr) app_ = std::make_unique<CForgeApp>();
    Start();
    if (CSplashWnd::Current() != nullptr) CSplashWnd::Current()->Timer()->start(0);
    Settle();
    bool found = false;
    kxtest::WhenModalShown([&found, splashOn](QWidget *window) {
      auto *sheet = dynamic_cast<kx::docview::PropertySheet *>(window);
      ASSERT_NE(sheet, nullptr);
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (dynamic_cast<CPreferencesOptionsPage *>(sheet->GetPage(i)) == nullptr) continue;
        ASSERT_TRUE(sheet->SetActivePage(i));
        for (QCheckBox *box : sheet->GetPage(i)->findChildren<QCheckBox *>()) {
          if (box->text() != QStringLiteral("Splash on s&tartup")) continue;
          found = true;
          EXPECT_NE(box->isChecked(), splashOn);
          box->click();
        }
      }
      sheet->Button(kx::qt::IDOK)->click();
    });
    watcher_.stop();
    (void)frame_->OnPreferences();
    watcher_.start();
    ASSERT_TRUE(found);
    Stop();

    app_ = std::make_unique<CForgeApp>();
    appeared_.clear();
    Start();
    EXPECT_EQ(CSplashWnd::Current() != nullptr, splashOn);
    EXPECT_EQ(AppearedKinds(), splashOn ? std::vector<std::string>{} : std::vector<std::string>{"tip"});
    Stop();
  }
}

// Start-up and the Forge page read the wizard's option alike: a profile
// that never stored it runs the wizard after the splash and shows the box
// checked (in the wizard and on the page); a stored value decides both the
// same way. Neither the start nor a cancelled sheet stores the value.
TEST_F(SplashStart, StartUpAndTheForgePageAgreeOnTheWizardOption) {
  const QString option = QStringLiteral("Run Create New Mib Module Wizard At Startup");
  const struct {
    const char *name;
    std::optional<int> stored;
    bool runs;
  } cases[] = {{"fresh profile", std::nullopt, true}, {"stored 0", 0, false}, {"stored 1", 1, true}};
  for (const auto &one : cases) {
    SCOPED_TRACE(one.name);
    if (app_ == nullptr) app_ = std::make_unique<CForgeApp>();
    if (one.stored)
      Setting("Run Create New Mib Module Wizard At Startup", *one.stored);
    else
      ASSERT_EQ(app_->GetProfileInt(QStringLiteral("Settings"), option, -1), -1);
    appeared_.clear();
    Start();
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(appeared_.empty());
    CSplashWnd::Current()->Timer()->start(0);
    Settle();
    const std::vector<std::string> expected =
        one.runs ? std::vector<std::string>{"tip", "wizard"} : std::vector<std::string>{"tip"};
    EXPECT_EQ(AppearedKinds(), expected);
    if (one.runs && !appeared_.empty()) {
      EXPECT_TRUE(appeared_.back().runAtStartupChecked);
    }

    std::optional<bool> pageBox;
    kxtest::WhenModalShown([&pageBox](QWidget *window) {
      auto *sheet = dynamic_cast<kx::docview::PropertySheet *>(window);
      ASSERT_NE(sheet, nullptr);
      for (int i = 0; i < sheet->GetPageCount(); ++i) {
        if (dynamic_cast<CPreferencesForgePage *>(sheet->GetPage(i)) == nullptr) continue;
        ASSERT_TRUE(sheet->SetActivePage(i));
        for (QCheckBox *box : sheet->GetPage(i)->findChildren<QCheckBox *>())
          if (box->text() == QStringLiteral("Run Create New MIB Module wizard at startup.")) pageBox = box->isChecked();
      }
      sheet->Button(kx::qt::IDCANCEL)->click();
    });
    watcher_.stop();
    (void)frame_->OnPreferences();
    watcher_.start();
    ASSERT_TRUE(pageBox.has_value());
    EXPECT_EQ(*pageBox, one.runs);
    EXPECT_EQ(app_->GetProfileInt(QStringLiteral("Settings"), option, -1), one.stored.value_or(-1));
    Stop();
  }
}

// The splash of the gallery, made on its own, takes no input and closes
// nothing.
TEST(ForgeSplash, ASplashOfItsOwnLeavesInputAlone) {
  QWidget window;
  window.show();
  CSplashWnd own(&window);
  own.show();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(own.Timer()->isActive());
  InputCounter counter;
  window.installEventFilter(&counter);
  QTest::keyClick(&window, Qt::Key_A);
  QTest::mouseClick(&window, Qt::LeftButton);
  EXPECT_EQ(counter.presses, 2);
  EXPECT_TRUE(own.isVisible());
}

// The picture is stretched from 420 x 240 at 96 dots per inch to the
// screen's resolution.
TEST(ForgeSplash, ThePictureFollowsTheScreensResolution) {
  const kx::qt::DpiValues before = kx::ui::GetDpiValues();
  const struct {
    int dpi;
    QSize size;
  } cases[] = {{96, {420, 240}}, {120, {525, 300}}, {144, {630, 360}}, {192, {840, 480}}};
  for (const auto &one : cases) {
    kx::ui::SetScreenDpi(one.dpi);
    CSplashWnd splash;
    EXPECT_EQ(splash.size(), one.size) << one.dpi;
    // Drawn to the window's size: the copper border runs along the right
    // and bottom edges.
    const QImage picture = splash.grab().toImage();
    for (const QPoint edge : {QPoint(one.size.width() - 1, one.size.height() / 2),
                              QPoint(one.size.width() / 2, one.size.height() - 1)}) {
      const QColor colour = picture.pixelColor(edge);
      EXPECT_GT(colour.red(), 0xa0) << one.dpi;
      EXPECT_GT(colour.red() - colour.blue(), 0x40) << one.dpi;
    }
    // The dark background fills it to its far corner.
    EXPECT_LT(picture.pixelColor(one.size.width() - 6, one.size.height() - 6).lightness(), 0x40) << one.dpi;
  }
  kx::ui::SetScreenDpi(before.screenDpi);
}

// The picture drawn ahead on a thread is the one the splash draws itself,
// at every resolution; it goes to the next splash only, and one drawn for
// another resolution is left aside.
TEST(ForgeSplash, ThePictureDrawnAheadIsTheSplashsOwn) {
  const kx::qt::DpiValues before = kx::ui::GetDpiValues();
  for (int dpi : {96, 144}) {
    kx::ui::SetScreenDpi(dpi);
    const QImage drawnHere = CSplashWnd().grab().toImage();
    CSplashWnd::PrepareStartPicture();
    const QImage drawnAhead = CSplashWnd().grab().toImage();
    EXPECT_EQ(drawnAhead, drawnHere) << dpi;
    EXPECT_EQ(CSplashWnd().grab().toImage(), drawnHere) << dpi;
  }
  kx::ui::SetScreenDpi(96);
  CSplashWnd::PrepareStartPicture();
  kx::ui::SetScreenDpi(144);
  CSplashWnd other;
  EXPECT_EQ(other.size(), QSize(630, 360));
  const QImage picture = other.grab().toImage();
  EXPECT_GT(picture.pixelColor(629, 180).red(), 0xa0);
  kx::ui::SetScreenDpi(before.screenDpi);
}

}  // namespace
// A message that comes while the splash shows (a file named on the command
// line that is not there) belongs to the main window, even with the splash
// the active window: the splash closes by its timer under the waiting
// message, which stays up until it is answered.
TEST_F(SplashStart, AMessageAskedUnderTheSplashOutlivesIt) {
  Start();
  QPointer<CSplashWnd> splash = CSplashWnd::Current();
  ASSERT_FALSE(splash.isNull());
  splash->activateWindow();
  QApplication::setActiveWindow(splash);
  keepMessages_ = true;
  QPointer<QWidget> owner;
  bool shownAfterTheSplash = false;
  kxtest::WhenModalShown(
      [&](QWidget *box) {
        owner = box->parentWidget();
        splash->Timer()->start(0);
        for (int i = 0; i < 20 && !splash.isNull(); ++i) Flush();
        QPointer<QWidget> alive = box;
        shownAfterTheSplash = splash.isNull() && !alive.isNull() && box->isVisible();
        // The start's own windows wait until the message is answered.
        Settle();
        EXPECT_TRUE(appeared_.empty()) << AppearedKinds().front();
        if (alive) box->close();
      },
      5000);
  EXPECT_EQ(TellUser("/nowhere/A.frgx was not found.", "File not found.", QuestionIcon::kError,
                     QuestionButtons::kOk),
            kAnswerOk);
  EXPECT_EQ(owner.data(), frame_);
  EXPECT_TRUE(shownAfterTheSplash);
  // The start's steps came once it was answered.
  Settle();
  EXPECT_EQ(AppearedKinds(), (std::vector<std::string>{"tip", "wizard"}));
}

}  // namespace forge::shell
