// Where the program's windows open: every tool window and dialog the main
// window's commands open lies on the screen of its owner and leaves the
// owner's menu bar free, on a small and on a large screen. The offscreen
// platform of this test program has both screens side by side.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <typeinfo>

#include "common/RegistryIniFile.h"
#include "main/WindowList.h"
#include "mib_test_support.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "window_support.h"

namespace {

using namespace wintest;

constexpr QRect kSmallScreen(0, 0, 1024, 768);
constexpr QRect kLargeScreen(1024, 0, 2560, 1440);

// The offscreen platform with the two screens, the Fusion style and a fixed
// font, like the other window tests.
class TPlacementQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    config_ = std::filesystem::temp_directory_path() / ("kx_placement_screens_" + std::to_string(getpid()) + ".json");
    std::ofstream(config_) << R"({"screens": [)"
                           << R"({"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96},)"
                           << R"({"name": "large", "x": 1024, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96})"
                           << "]}";
    const std::string platform = "offscreen:configfile=" + config_.string();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    static int argc = 1;
    static char name[] = "vantage_placement_tests";
    static char *argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
  }
  void TearDown() override {
    QThreadPool::globalInstance()->waitForDone();
    delete app_;
    app_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(config_, ec);
  }

 private:
  QApplication *app_ = nullptr;
  std::filesystem::path config_;
};

[[maybe_unused]] auto *const gPlacementEnvironment = ::testing::AddGlobalTestEnvironment(new TPlacementQtEnvironment);

QScreen *ScreenWith(const QRect &geometry) {
  for (QScreen *screen : QGuiApplication::screens())
    if (screen->geometry() == geometry) return screen;
  return nullptr;
}

std::string PlacementRectText(const QRect &r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string ClassOf(const QWidget &window) {
  int status = 0;
  char *name = abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(window).name();
  std::free(name);
  return text;
}

std::string Describe(const QWidget &window) {
  return ClassOf(window) + " \"" + window.windowTitle().toStdString() + "\"";
}

// Checks a shown window: inside the work area of the owner's screen, off
// the owner's menu bar; once per window.
class TPlacementChecker {
 public:
  explicit TPlacementChecker(const QRect &work) : work_(work) {}
  void Check(QWidget &window) {
    if (!checked_.insert(&window).second) return;
    const QRect frame = window.frameGeometry();
    // A window goes to its owner's screen; one the user placed stays on
    // the screen it was put on.
    QRect work = work_;
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (QScreen *screen = QGuiApplication::screenAt(UserPlaced(window) || !owner ? frame.center()
                                                                                 : owner->frameGeometry().center()))
      work = screen->availableGeometry();
    EXPECT_TRUE(work.contains(frame)) << Describe(window) << " at " << PlacementRectText(frame) << " off the screen "
                                       << PlacementRectText(work);
    const QRect menu = OwnerMenuBarRect(window);
    if (menu.isValid()) {
      EXPECT_FALSE(frame.intersects(menu))
          << Describe(window) << " at " << PlacementRectText(frame) << " over its owner's menu bar " << PlacementRectText(menu);
    }
    names.push_back(ClassOf(window));
  }
  void CheckAllShown(const QWidget &mainWindow) {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window != &mainWindow && window->isVisible() &&
          (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
        Check(*window);
  }
  std::vector<std::string> names;

 private:
  QRect work_;
  std::set<QWidget *> checked_;
};

class WindowPlacementTest : public ::testing::TestWithParam<QRect> {};

TEST_P(WindowPlacementTest, ToolWindowsAndDialogsOpenOnTheScreenBelowTheMenu) {
  QScreen *screen = ScreenWith(GetParam());
  ASSERT_NE(screen, nullptr) << "the offscreen platform did not take the screen " << PlacementRectText(GetParam());
  const QRect work = screen->availableGeometry();
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kSnmpV2Mib);
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", 9, SPV_SNMPv2c);
  w.AgentProfile().dwFTimeout = 1;
  w.AgentProfile().dwFRetransmits = 0;
  // The main window at the screen's corner: a window opened at the
  // screen's (20, 20) would lie over its menu.
  w.move(work.topLeft());
  QApplication::processEvents();
  ASSERT_TRUE(work.contains(w.frameGeometry())) << PlacementRectText(w.frameGeometry());
  const QRect menu(w.menuBar()->mapToGlobal(QPoint(0, 0)), w.menuBar()->size());
  ASSERT_TRUE(menu.isValid() && work.contains(menu));

  TPlacementChecker checker(work);
  // Modal windows are shown as the program shows them, checked once shown
  // and closed; windows of the windows' own modal loops likewise.
  v.answerWindow = [&](QDialog &dialog) { return ShowModalWithParent(&dialog, &w, poMainFormCenter); };
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      checker.Check(*modal);
      if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
      else
        modal->close();
    }
  });
  closer.start(10);

  const struct {
    const char *node;  // the right-clicked node, or none
    int command;
  } kCommands[] = {
      {"1.3.6.1.2.1.1.9", cmActionTable},
      {"1.3.6.1.2.1.1.3", cmToolsGraph},
      {nullptr, cmActionMonitor},
      {nullptr, cmToolsDiscover},
      {nullptr, cmToolsDinvale},
      {nullptr, cmToolsDiscoverMibModules},
      {nullptr, cmToolsAgentSnapshotEx},
      {nullptr, cmToolsAgentSnapshot},
      {nullptr, cmToolsAgentUsmUsers},
      {"1.3.6.1.2.1.1", cmActionMultipleOperations},
      {"1.3.6.1.2.1.1", cmActionMultiQuery1},
      {"1.3.6.1.2.1.1", cmToolsInfoStandard},
      {nullptr, cmSnmpStatistics},
      {nullptr, cmActionSimulator},
      {"1.3.6.1.2.1.1.1", cmPropertiesNodeInfo},
      {nullptr, cmToolsDiffieHellmanKeyGen},
      {nullptr, cmPropertiesSnmpProtocolPreferences},
      {nullptr, cmPropertiesAgentProfiles},
      {nullptr, cmEditBookmarks},
      {nullptr, cmActionWindows},
      {nullptr, cmMenuTipOfTheDay1},
      {nullptr, cmHelpSupport},
      {nullptr, cmAbout1},
  };
  // The Set window, as its command opens it once an agent answered.
  w.Seams().openSet("1.3.6.1.2.1.1.4", w.AgentProfile(), "");
  QApplication::processEvents();
  checker.CheckAllShown(w);
  for (const auto &c : kCommands) {
    if (c.node) ASSERT_TRUE(SelectTreeNode(w, c.node)) << c.node;
    w.Commands().Update();
    EXPECT_TRUE(w.Commands().Execute(c.command)) << "command " << c.command << " is off";
    QApplication::processEvents();
    checker.CheckAllShown(w);
  }
  // The discovery window's own protocol dialog, on its smaller owner.
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && ClassOf(*window) == "TFormDiscover")
      for (QToolButton *button : window->findChildren<QToolButton *>())
        if (button->toolTip() == "SNMP Protocol Preferences" && button->isEnabled()) button->click();
  closer.stop();
  // Every window the list names was seen.
  const std::set<std::string> seen(checker.names.begin(), checker.names.end());
  for (const char *expected : {"TFormMibSet", "TFormTableQuery", "TGraphForm", "TFormMonitor", "TFormDiscover",
                               "TFormSnmpProtocolPreferencesDlg", "TFormAboutDialogEx2"})
    EXPECT_TRUE(seen.count(expected)) << expected << " never opened";
  ASSERT_TRUE(w.Commands().Execute(cmCloseall1));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacementTest, ::testing::Values(kSmallScreen, kLargeScreen),
                         [](const ::testing::TestParamInfo<QRect> &info) {
                           return info.param.width() < 2000 ? std::string("Small") : std::string("Large");
                         });

// A main window place stored on a larger screen, or edited by hand, comes
// back on a screen and at most the screen's size (whole when it fits): its
// menus, its status bar and the first dialogs over it stay within reach.
TEST(MainWindowPlacement, AStoredPlaceComesBackOnAScreen) {
  const struct {
    const char *name;
    int left, top, width, height;
  } kCases[] = {
      {"saved on a larger screen", 700, 450, 900, 500},
      {"a huge stored size", 10, 10, 2000000000, 2000000000},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    // The program's own folders stay those of the whole run (its module
    // database keeps the first it saw); the stored place is taken away after.
    const TRegistryIniFile &ini = TRegistryIniFile::VantageSettings();
    ASSERT_TRUE(ini.WriteInteger("Layouts\\Vantage", "Left", c.left));
    ASSERT_TRUE(ini.WriteInteger("Layouts\\Vantage", "Top", c.top));
    ASSERT_TRUE(ini.WriteInteger("Layouts\\Vantage", "Width", c.width));
    ASSERT_TRUE(ini.WriteInteger("Layouts\\Vantage", "Height", c.height));
    Vantage v;
    ASSERT_TRUE(v.Started());
    QApplication::processEvents();
    // Its corner on a screen, and no larger than that screen.
    const QRect frame = v.Window().frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(v.Window().geometry().topLeft());
    ASSERT_NE(screen, nullptr) << PlacementRectText(frame);
    const QRect work = screen->availableGeometry();
    EXPECT_TRUE(work.contains(frame.topLeft()) || work.contains(v.Window().geometry().topLeft()))
        << PlacementRectText(frame);
    EXPECT_LE(v.Window().width(), work.width());
    EXPECT_LE(v.Window().height(), work.height());
    if (c.width < work.width()) EXPECT_TRUE(work.contains(frame)) << PlacementRectText(frame);
    (void)v.Program().ShutDown();
    (void)ini.EraseSection("Layouts\\Vantage");
  }
}

// A shown window whose minimum grows (a text set after the show widens a
// panel) grows to it and is kept on the screen: stored at the screen's right
// edge, the notification console grew past that edge when its status panels
// were filled after its show.
TEST(WindowPlacementGuard, AWindowThatGrowsToItsNewMinimumStaysOnTheScreen) {
  // The right one of the two screens: nothing lies beyond its right edge.
  QScreen *large = ScreenWith(kLargeScreen);
  ASSERT_NE(large, nullptr);
  const QRect work = large->availableGeometry();
  InstallWindowPlacementGuard();
  QWidget window;
  window.setScreen(large);
  auto *layout = new QVBoxLayout(&window);
  auto *panel = new QLabel(QStringLiteral("short"), &window);
  layout->addWidget(panel);
  window.resize(200, 100);
  window.move(work.right() - 210, work.top() + 100);
  window.show();
  QApplication::processEvents();
  ASSERT_TRUE(work.contains(window.frameGeometry())) << PlacementRectText(window.frameGeometry());
  panel->setMinimumWidth(400);
  QApplication::processEvents();
  EXPECT_GE(window.width(), 400);
  EXPECT_TRUE(work.contains(window.frameGeometry())) << PlacementRectText(window.frameGeometry());
  RemoveWindowPlacementGuard();
}

// A dialog the program has not placed opens over its owner, also when the
// owner's menu bar lies where the dialog is before it centres itself: the
// exit question over a window at the top of the screen opened at the
// screen's left edge, just below the menu.
TEST(WindowPlacementGuard, AnUnplacedDialogOpensOverItsOwner) {
  QScreen *small = ScreenWith(kSmallScreen);
  ASSERT_NE(small, nullptr);
  InstallWindowPlacementGuard();
  QWidget owner;
  owner.setScreen(small);
  auto *layout = new QVBoxLayout(&owner);
  layout->setMenuBar(new QMenuBar(&owner));
  static_cast<QMenuBar *>(layout->menuBar())->addMenu(QStringLiteral("&File"));
  layout->addWidget(new QLabel(QStringLiteral("owner"), &owner));
  owner.setGeometry(QRect(kSmallScreen.topLeft(), QSize(900, 700)));
  owner.show();
  QApplication::processEvents();
  QDialog dialog(&owner);
  (new QVBoxLayout(&dialog))->addWidget(new QLabel(QStringLiteral("Close the window?"), &dialog));
  dialog.resize(400, 150);
  dialog.show();
  QApplication::processEvents();
  const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
  // Centred as the toolkit centres a dialog: within the frame it allows for.
  EXPECT_LE(std::abs(offset.x()), 50) << PlacementRectText(dialog.frameGeometry());
  EXPECT_LE(std::abs(offset.y()), 50) << PlacementRectText(dialog.frameGeometry());
  RemoveWindowPlacementGuard();
}

// The rule itself: inside the work area, below the owner's menu bar unless
// the user put the window there, shortened to fit below it.
TEST(GuardedWindowPlacement, OnTheScreenAndOffTheOwnersMenu) {
  const QRect work(0, 0, 1024, 768);
  const QRect menu(0, 0, 800, 22);
  const struct {
    const char *name;
    QRect frame;
    QSize minimum;
    bool userPlaced;
    QRect expected;
  } kCases[] = {
      {"clear of the menu: kept", QRect(100, 200, 400, 300), QSize(100, 100), false, QRect(100, 200, 400, 300)},
      {"over the menu: moved below it", QRect(20, 20, 400, 300), QSize(100, 100), false, QRect(20, 22, 400, 300)},
      {"above the screen: below the menu", QRect(20, -34, 400, 300), QSize(100, 100), false,
       QRect(20, 22, 400, 300)},
      {"user's place over the menu: kept", QRect(20, 20, 400, 300), QSize(100, 100), true, QRect(20, 20, 400, 300)},
      {"user's place off the screen: onto it", QRect(900, 700, 400, 300), QSize(100, 100), true,
       QRect(624, 468, 400, 300)},
      {"taller than the room below: shortened", QRect(20, 20, 400, 760), QSize(100, 100), false,
       QRect(20, 22, 400, 746)},
      {"minimum above the room: on the screen only", QRect(20, 20, 400, 760), QSize(100, 750), false,
       QRect(20, 8, 400, 760)},
      {"larger than the screen: the screen's size", QRect(-50, -50, 2000, 1000), QSize(100, 100), true,
       QRect(0, 0, 1024, 768)},
      {"right of the menu: kept", QRect(820, 0, 200, 200), QSize(100, 100), false, QRect(820, 0, 200, 200)},
  };
  for (const auto &c : kCases)
    EXPECT_EQ(GuardedWindowPlacement(c.frame, c.minimum, work, menu, c.userPlaced), c.expected) << c.name;
  // Without an owner's menu only the screen counts.
  EXPECT_EQ(GuardedWindowPlacement(QRect(20, 20, 400, 300), QSize(), work, QRect(), false),
            QRect(20, 20, 400, 300));
}

// The guard works from its installation to its removal: a window larger
// than the screen is fitted while it is on and keeps its size after (the
// windows of whatever runs later in the same process).
TEST(WindowPlacementGuard, FitsShownWindowsUntilRemoved) {
  QScreen *small = ScreenWith(kSmallScreen);
  ASSERT_NE(small, nullptr);
  const QSize tooWide(kSmallScreen.width() + 400, 500);
  const auto shownWidth = [&] {
    QWidget window;
    window.setScreen(small);
    window.move(kSmallScreen.topLeft() + QPoint(10, 10));
    window.resize(tooWide);
    window.show();
    return window.frameGeometry().width();
  };
  InstallWindowPlacementGuard();
  EXPECT_LE(shownWidth(), kSmallScreen.width());
  RemoveWindowPlacementGuard();
  EXPECT_GE(shownWidth(), tooWide.width());
  // A second removal, and a guard installed again, work as the first.
  RemoveWindowPlacementGuard();
  InstallWindowPlacementGuard();
  EXPECT_LE(shownWidth(), kSmallScreen.width());
  RemoveWindowPlacementGuard();
}

}  // namespace
