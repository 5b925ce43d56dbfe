// Help > User Manual and the new-module wizard's Help: the "User manual
// file" setting and its default, the desktop's PDF application found
// through the freedesktop associations of the test's own folders, the
// command opening the manual with the desktop, and the wizard's Help button
// and F1 opening it at the page's named destination.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "forge_program_fixture.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ManualViewer.h"
#include "forgewizards/NewModuleWizard.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/TaskDialog.h"
#include "kxui/StaticLink.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

void WriteManualTestFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A desktop of the test's own: the system's data and configuration folders
// replaced by empty ones, so that only what a test registers is found.
class ManualDesktop {
 public:
  explicit ManualDesktop(const kxtest::TempEnvironment &env) : env_(env) {
    for (const char *name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
      const char *value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    // The system's MIME database stays: it maps ".pdf" to its type.
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    const QStringList systemData = QString::fromUtf8(dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share")
                                       .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    fs::create_directories(env.Path("system-data"));
    for (const QString &dir : systemData)
      if (fs::is_directory(dir.toStdString() + "/mime")) {
        fs::create_directory_symlink(dir.toStdString() + "/mime", env.Path("system-data/mime"));
        break;
      }
    setenv("XDG_DATA_DIRS", env.Path("system-data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", env.Path("system-config").c_str(), 1);
  }
  ~ManualDesktop() {
    for (const auto &[name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  // A viewer whose desktop entry takes "exec" as its arguments; the program
  // writes the arguments it got, one a line, into the file "viewer.out".
  void RegisterViewer(const std::string &exec) {
    const fs::path program = env_.Path("bin/pdf-viewer");
    WriteManualTestFile(program,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + env_.Path("viewer.tmp").string() + "\" && mv \"" +
                  env_.Path("viewer.tmp").string() + "\" \"" + Output().string() + "\"\n");
    fs::permissions(program, fs::perms::owner_all);
    WriteManualTestFile(env_.Path("data/applications/test-viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + program.string() + " " + exec + "\n");
    WriteManualTestFile(env_.Path("config/mimeapps.list"), "[Default Applications]\napplication/pdf=test-viewer.desktop\n");
  }
  fs::path Output() const { return env_.Path("viewer.out"); }
  // The viewer's arguments once it ran.
  QStringList WaitForViewer() const {
    QStringList arguments;
    const QString path = QString::fromStdString(Output().string());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 20000)) << "the viewer did not run";
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) arguments = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QFile::remove(path);
    return arguments;
  }

 private:
  const kxtest::TempEnvironment &env_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class UserManual : public forgetest::ForgeProgramTest {
 protected:
  void TearDown() override {
    kx::ui::SetDesktopOpener({});
    StopProgram();
  }
  bool Enabled(int command) {
    frame->UpdateCommands();
    std::vector<QAction *> actions = frame->Commands().Actions(command);
    return !actions.empty() && actions.front()->isEnabled();
  }
  QString WriteManual() {
    const fs::path manual = env.Path("manuals/Forge manual.pdf");
    WriteManualTestFile(manual, "%PDF-1.4\n%%EOF\n");
    return QString::fromStdString(manual.string());
  }

  kxtest::TempEnvironment env;
  ManualDesktop desktop{env};
};

TEST(ManualViewerArguments, FieldCodesOfTheExecLine) {
  const QString file = QStringLiteral("/docs/Forge.pdf");
  const struct {
    QStringList exec;
    QStringList expected;
  } cases[] = {
      {{"viewer", "%u"}, {"file:///docs/Forge.pdf#nameddest=NewMIBwizard2"}},
      {{"viewer", "--page", "%U", "%i"}, {"--page", "file:///docs/Forge.pdf#nameddest=NewMIBwizard2"}},
      {{"viewer", "%f"}, {"/docs/Forge.pdf"}},
      {{"viewer", "--new-window", "100%%"}, {"--new-window", "100%", "/docs/Forge.pdf"}},
      {{"viewer"}, {"/docs/Forge.pdf"}},
  };
  for (const auto &c : cases) {
    DesktopViewer viewer{QStringLiteral("/bin/viewer"), c.exec};
    EXPECT_EQ(ViewerArguments(viewer, file, QStringLiteral("NewMIBwizard2")), c.expected) << c.exec.join(' ').toStdString();
  }
}

// The setting names the manual when the file exists; otherwise the default
// beside the program is written back. The command is enabled only with
// both the manual and a PDF application.
TEST_F(UserManual, TheSettingAndTheCommandFollowTheManualAndTheViewer) {
  const QString fallback = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Doc/Forge.pdf"));
  const QString setting = QStringLiteral("User manual file"), settings = QStringLiteral("Settings");
  const QString manual = WriteManual();
  const struct {
    const char *what;
    QString stored;
    bool viewer;
    QString expected;
    bool enabled;
  } cases[] = {
      {"fresh profile", QString(), true, fallback, false},
      {"stored file missing", QStringLiteral("/nowhere/Forge.pdf"), true, fallback, false},
      {"manual, no viewer", manual, false, manual, false},
      {"manual and viewer", manual, true, manual, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(env.Path("data/applications/test-viewer.desktop"));
    if (c.viewer) desktop.RegisterViewer("%u");
    app = std::make_unique<CForgeApp>();
    ASSERT_TRUE(app->WriteProfileString(settings, setting, c.stored));
    StopProgram();
    StartProgram();
    EXPECT_EQ(frame->ManualPath(), c.expected);
    EXPECT_EQ(app->GetProfileString(settings, setting), c.expected);
    EXPECT_EQ(frame->CanShowManual(QStringLiteral(".pdf")), c.enabled);
    EXPECT_EQ(Enabled(ID_USER_MANUAL), c.enabled);
    StopProgram();
  }
}

TEST_F(UserManual, TheCommandHasTheDesktopOpenTheManual) {
  desktop.RegisterViewer("%u");
  const QString manual = WriteManual();
  app = std::make_unique<CForgeApp>();
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("User manual file"), manual));
  StartProgram();
  std::vector<QUrl> opened;
  kx::ui::SetDesktopOpener([&](const QUrl &url) {
    opened.push_back(url);
    return true;
  });
  ASSERT_TRUE(Enabled(ID_USER_MANUAL));
  ASSERT_TRUE(frame->ExecuteCommand(ID_USER_MANUAL));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(manual));
  // A topic goes to the PDF application at its named destination.
  frame->ShowManualTopic(QStringLiteral("NewMIBwizard3"));
  EXPECT_EQ(desktop.WaitForViewer(),
            QStringList{QUrl::fromLocalFile(manual).toString(QUrl::FullyEncoded) + QStringLiteral("#nameddest=NewMIBwizard3")});
  EXPECT_EQ(opened.size(), 1u);
}

// With the manual, each page's Help button and F1 open it at that page's
// topic; without a viewer the wizard has no Help button.
TEST_F(UserManual, TheWizardOffersHelpAtEachPagesTopicOnlyWithTheManual) {
  const QString manual = WriteManual();
  for (const bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "with a viewer" : "without a viewer");
    fs::remove(env.Path("data/applications/test-viewer.desktop"));
    if (viewer) desktop.RegisterViewer("%U");
    app = std::make_unique<CForgeApp>();
    ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("User manual file"), manual));
    StartProgram();
    QStringList topics;
    bool helpShown = true;
    int stage = 0;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      // The source page tells that no module is registered: OK to that.
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        if (!box->buttons().isEmpty()) box->buttons().front()->click();
        return;
      }
      auto *wizard = dynamic_cast<CNewMibModuleWizard *>(QApplication::activeModalWidget());
      if (wizard == nullptr || !wizard->isVisible() || stage < 0) return;
      QPushButton *help = wizard->Button(kx::qt::IDHELP);
      helpShown = help != nullptr && help->isVisible();
      if (!helpShown) {
        stage = -1;
        wizard->reject();
        return;
      }
      // The waits below turn the event loop: the stage moves on first.
      if (stage == 0) {
        stage = 1;
        help->click();
        topics << desktop.WaitForViewer();
        // Next may show a message of its own: pressed from the event loop,
        // so that this driver answers it on a later turn.
        QTimer::singleShot(0, wizard->Button(kx::docview::ID_WIZNEXT), &QPushButton::click);
        stage = 2;
      } else if (stage == 2 && static_cast<WizardPage *>(wizard->GetActivePage())->DialogId() == kPageSource) {
        stage = 3;
        // The page's message may have taken the activation: F1 is the wizard's key.
        QApplication::setActiveWindow(wizard);
        EXPECT_TRUE(QTest::qWaitForWindowActive(wizard));
        QTest::keyClick(wizard, Qt::Key_F1);
        topics << desktop.WaitForViewer();
        stage = -1;
        wizard->reject();
      }
    });
    driver.start();
    ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_WIZARD));
    driver.stop();
    EXPECT_EQ(helpShown, viewer);
    if (viewer) {
      const QString url = QUrl::fromLocalFile(manual).toString(QUrl::FullyEncoded);
      EXPECT_EQ(topics, (QStringList{url + "#nameddest=NewMIBwizard1", url + "#nameddest=NewMIBwizard2"}));
    }
    StopProgram();
  }
}

TEST(ManualTopics, EachPageHasItsDestination) {
  const std::pair<int, const char *> pages[] = {{kPageWelcome, "NewMIBwizard1"}, {kPageSource, "NewMIBwizard2"},
                                                {kPageRoot, "NewMIBwizard3"},    {kPageNames, "NewMIBwizard4"},
                                                {kPagePreview, "NewMIBwizard4"}, {kPageFound, "NewMIBwizard2"}};
  for (const auto &[page, topic] : pages) EXPECT_EQ(CNewMibModuleWizard::ManualTopic(page), topic) << page;
}

}  // namespace
}  // namespace forge::shell
