// The forge program's windows, offscreen, in a fresh folder and registry for
// each test: start-up, the main frame's menus and bars, File New, the
// palette, the component tree view's drops, clipboard and removal, and a
// document saved and read back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitterHandle>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <map>

#include "dialog_driver.h"
#include "editor/SourceViewWidget.h"
#include "forgeclauses/DescriptionDlg.h"
#include "forgeconformance/ConformanceFormDialogs.h"
#include "forgefiles/XmlDocument.h"
#include "forgeforms/BalloonDlg.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeImages.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/PreviewBar.h"
#include "forgesmall/SmallDialogs.h"
#include "forgespelling/SpellDialogs.h"
#include "forgetableedit/TableEdit.h"
#include "forgetree/Registry.h"
#include "forgeviews/SourceEditCtrl.h"
#include "forgewizards/ConsistencyWizard.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DialogBase.h"
#include "kxdocview/SplitterWindow.h"
#include "kxqt/IconSet.h"
#include "kxqt/ImageList.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/StaticInfo.h"
#include "platform/folders.h"
#include "show_and_cancel_host.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

using kx::docview::ID_EDIT_COPY;
using kx::docview::ID_EDIT_CUT;
using kx::docview::ID_EDIT_PASTE;
using kx::docview::ID_HELP;

void FlushEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

// Every action of a menu bar by its text (submenus included).
void CollectActions(QMenu *menu, std::map<QString, QAction *> &out) {
  for (QAction *action : menu->actions()) {
    if (action->menu() != nullptr)
      CollectActions(action->menu(), out);
    else if (!action->isSeparator())
      out[action->text()] = action;
  }
}

class ForgeShell : public testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CForgeApp>();
    // No splash: the first keys and clicks of the tests are for the windows.
    ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Splash On Startup"), 0));
    // Nor the modal new-module wizard, which a fresh profile runs at start.
    ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
    QApplication::processEvents();
  }
  void TearDown() override {
    Stop();
    QApplication::clipboard()->clear();
  }
  void Stop() {
    for (ForgeDocument *doc : Documents()) doc->SetModifiedFlag(false);
    delete frame;
    FlushEvents();
    app->ExitInstance();
    app.reset();
    FlushEvents();
  }
  // Closes the main window as the user would and starts the program again.
  void Restart(const QString &prismPath = {}) {
    for (ForgeDocument *doc : Documents()) doc->SetModifiedFlag(false);
    frame->close();
    FlushEvents();
    Stop();
    app = std::make_unique<CForgeApp>();
    if (!prismPath.isEmpty()) app->SetPrismPath(prismPath);
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
    QApplication::processEvents();
  }
  std::vector<ForgeDocument *> Documents() const {
    std::vector<ForgeDocument *> docs;
    for (kx::docview::Document *doc : app->AllDocuments())
      if (auto *forgeDoc = dynamic_cast<ForgeDocument *>(doc)) docs.push_back(forgeDoc);
    return docs;
  }
  ForgeView *ActiveView() const { return dynamic_cast<ForgeView *>(frame->GetActiveView()); }
  ForgeView *NewView(int command) {
    EXPECT_TRUE(frame->ExecuteCommand(command));
    QApplication::processEvents();
    return ActiveView();
  }
  std::map<QString, QAction *> MenuActions() const {
    std::map<QString, QAction *> actions;
    for (QAction *top : frame->menuBar()->actions())
      if (top->menu() != nullptr) CollectActions(top->menu(), actions);
    return actions;
  }
  // The texts of an item's children in the tree control.
  std::vector<std::string> Shown(ForgeView *view, ItemId item) const {
    std::vector<std::string> texts;
    kx::qt::TreeModel *model = view->Model();
    for (kx::qt::TreeItem at = model->FirstChild(item == kNoItem ? kx::qt::kTreeRoot : view->HandleOf(item));
         at != kx::qt::kTreeNone; at = model->NextSibling(at))
      texts.push_back(model->Item(at)->text.toStdString());
    return texts;
  }
  // A point in the upper quarter, the middle or the lower quarter of an item's row.
  QPoint PointIn(ForgeView *view, ItemId item, int mode) const {
    QRect rect = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(item)));
    int y = mode == kDropUpperEdge   ? rect.top() + 1
            : mode == kDropLowerEdge ? rect.bottom() - 1
                                     : rect.center().y();
    return {rect.center().x(), y};
  }
  // The text of a message box and the press of one of its buttons.
  static QString BoxText(QWidget *box) {
    QString text;
    for (QLabel *label : box->findChildren<QLabel *>()) text += label->text();
    return text;
  }
  static void Press(QWidget *box, const QString &press) {
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
      if (button->text().remove(QLatin1Char('&')) == press) {
        button->click();
        return;
      }
  }
  // A handler for the next modal box: its text is recorded, the button pressed.
  static std::function<void(QWidget *)> Answer(const std::shared_ptr<QStringList> &asked,
                                               const QString &press) {
    return [asked, press](QWidget *box) {
      asked->append(BoxText(box));
      Press(box, press);
    };
  }
  // The next two boxes, one after the other, answered in turn.
  static void AnswerTwo(const std::shared_ptr<QStringList> &asked, const QString &first,
                        const QString &second) {
    kxtest::WhenModalShown(
        [asked, first, second](QWidget *box) {
          Answer(asked, first)(box);
          kxtest::WhenModalShown(Answer(asked, second), 3000);
        },
        3000);
  }
  // Selects an item as the user would and waits for its form.
  static ForgeFrame *SelectAndSettle(ForgeView *view, ItemId item) {
    view->SelectItem(item);
    auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));
    return child;
  }
  bool Enabled(int command) {
    frame->UpdateCommands();
    std::vector<QAction *> actions = frame->Commands().Actions(command);
    return !actions.empty() && actions.front()->isEnabled();
  }

  kxtest::TempEnvironment env;
  std::unique_ptr<CForgeApp> app;
  CMainFrame *frame = nullptr;
};

TEST_F(ForgeShell, StartUpWritesTheBuildAndMakesTheSharedFolders) {
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Build"), QString()), QStringLiteral(" Build 1010"));
  for (const char *folder : {"Forge", "MIB Update", "SMI Modules", "SMI Modules/Global Aliases",
                             "SMI Modules/MIB Modules/SMIDB"}) {
    std::filesystem::path path = env.Path("shared") / folder;
    EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
  }
  auto mode = std::filesystem::status(env.Path("shared") / "Forge").permissions();
  EXPECT_EQ(mode & std::filesystem::perms::others_write, std::filesystem::perms::none);
  EXPECT_EQ(frame->Imports().Entries().size(), 27u);
  CAboutDlg about(frame);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Korinex Forge 2016"));
  EXPECT_EQ(about.findChild<kx::ui::CStaticInfo *>(QStringLiteral("product"))->text(),
            QStringLiteral("Korinex Forge 2016 (64-bit)"));
  EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("10.0  Build 1010"));
}

// The first run copies the installation template once: only while "Current
// Build" is empty and while the template's version differs from the copied
// one; without Prism nothing is copied but the build is still written.
TEST_F(ForgeShell, FirstRunCopiesTheInstallationTemplate) {
  const CRegistry machine(HKEY_LOCAL_MACHINE);
  const std::string profile = "Software\\Korinex\\Forge\\1.5";
  ASSERT_TRUE(machine.WriteString("Software\\Korinex\\InstallTemplate\\Forge\\Current Version", "", "10.0"));
  ASSERT_TRUE(
      machine.WriteString("Software\\Korinex\\InstallTemplate\\Forge\\Settings", "Compiler Path", "first"));
  ASSERT_TRUE(machine.WriteString("Software\\Korinex\\InstallTemplate\\Anvil\\7.0\\Settings", "Mode", "1"));
  auto setting = [&] {
    return app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"));
  };

  // A later run (the fixture's start wrote the build) copies nothing.
  Restart();
  EXPECT_EQ(setting(), QString());

  // A first run copies the template and the missing compiler settings.
  ASSERT_TRUE(app->GetProfile().DeleteSection(QStringLiteral("Current Build")));
  Restart();
  EXPECT_EQ(setting(), QStringLiteral("first"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Version"), QString()), QStringLiteral("10.0"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Build"), QString()), QStringLiteral(" Build 1010"));
  std::vector<std::string> compiler;
  EXPECT_TRUE(
      CRegistry(HKEY_CURRENT_USER).ReadValueData("Software\\Korinex\\Anvil\\7.0\\Settings", &compiler));
  EXPECT_EQ(compiler, std::vector<std::string>{"1"});

  // The same template version is not copied again, even on a first run.
  ASSERT_TRUE(
      machine.WriteString("Software\\Korinex\\InstallTemplate\\Forge\\Settings", "Compiler Path", "second"));
  ASSERT_TRUE(app->GetProfile().DeleteSection(QStringLiteral("Current Build")));
  Restart();
  EXPECT_EQ(setting(), QStringLiteral("first"));

  // A new version is, but not without Prism.
  ASSERT_TRUE(machine.WriteString("Software\\Korinex\\InstallTemplate\\Forge\\Current Version", "", "10.1"));
  ASSERT_TRUE(app->GetProfile().DeleteSection(QStringLiteral("Current Build")));
  Restart(QString::fromStdString((env.Path("nowhere") / "libprism.so").string()));
  EXPECT_EQ(setting(), QStringLiteral("first"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Build"), QString()), QStringLiteral(" Build 1010"));
  ASSERT_TRUE(app->GetProfile().DeleteSection(QStringLiteral("Current Build")));
  Restart();
  EXPECT_EQ(setting(), QStringLiteral("second"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Version"), QString()), QStringLiteral("10.1"));
}

// A template copy that reports an error says so with the copy's code; what
// could be copied is kept and the build is written all the same.
TEST_F(ForgeShell, AFailedTemplateCopyIsReported) {
  const CRegistry machine(HKEY_LOCAL_MACHINE);
  const std::string source = "Software\\Korinex\\InstallTemplate\\Forge";
  ASSERT_TRUE(machine.WriteString(source + "\\Current Version", "", "10.0"));
  ASSERT_TRUE(machine.WriteString(source + "\\Settings", "Compiler Path", "copied"));
  // A key whose copy would lie deeper than a registry path may reach.
  std::string deep = source;
  for (int level = 0; level < 5; ++level) deep += "\\" + std::string(250, static_cast<char>('a' + level));
  ASSERT_TRUE(machine.WriteString(deep, "v", "1"));

  auto asked = std::make_shared<QStringList>();
  kxtest::WhenModalShown(
      [asked](QWidget *box) {
        asked->append(BoxText(box));
        Press(box, QStringLiteral("OK"));
      },
      5000);
  ASSERT_TRUE(app->GetProfile().DeleteSection(QStringLiteral("Current Build")));
  Restart();
  ASSERT_EQ(asked->size(), 1);
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Errors while copying registry template\\. Error code: (\\d+)\\.$"))
          .match(asked->front());
  ASSERT_TRUE(match.hasMatch()) << asked->front().toStdString();
  EXPECT_NE(match.captured(1).toInt() & 0x10, 0);
  // What could be copied was, and the build is written.
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path")),
            QStringLiteral("copied"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Current Build"), QString()), QStringLiteral(" Build 1010"));
}

// The main window's placement and bars and the last document frame's
// placement (closed, or still open at exit) survive a restart; a frame
// closed maximised makes the next one open maximised; a main-window record that is no geometry is ignored,
// and the frame comes up on the screen, no wider than it.
TEST_F(ForgeShell, LayoutSurvivesARestart) {
  frame->setGeometry(40, 50, 700, 480);
  frame->ExecuteCommand(ID_VIEW_COMPONENTS);
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ASSERT_NE(view, nullptr);
  auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
  child->showNormal();
  child->setGeometry(10, 20, 700, 450);
  const QSize childSize = child->size();
  const QPoint childPlace = child->pos();
  child->close();
  FlushEvents();
  const QRect mainRect = frame->geometry();
  Restart();
  EXPECT_EQ(frame->geometry(), mainRect);
  EXPECT_TRUE(frame->ComponentBar()->isHidden());
  EXPECT_FALSE(frame->NodePreviewBar()->isHidden());
  view = NewView(ID_NEW_SMIV2);
  child = static_cast<ForgeFrame *>(view->GetParentFrame());
  EXPECT_FALSE(child->isMaximized());
  EXPECT_EQ(child->size(), childSize);
  EXPECT_EQ(child->pos(), childPlace);

  child->showMaximized();
  child->close();
  FlushEvents();
  Restart();
  view = NewView(ID_NEW_SMIV1);
  child = static_cast<ForgeFrame *>(view->GetParentFrame());
  EXPECT_TRUE(child->isMaximized());
  // Closing it opens the next one maximised too, within the same run.
  child->close();
  FlushEvents();
  view = NewView(ID_NEW_SMIV1);
  EXPECT_TRUE(view->GetParentFrame()->isMaximized());
  // A frame still open at exit keeps its placement as well.
  child = static_cast<ForgeFrame *>(view->GetParentFrame());
  child->showNormal();
  child->setGeometry(30, 40, 650, 420);
  const QSize openSize = child->size();
  const QPoint openPlace = child->pos();
  Restart();
  view = NewView(ID_NEW_SMIV2);
  child = static_cast<ForgeFrame *>(view->GetParentFrame());
  EXPECT_FALSE(child->isMaximized());
  EXPECT_EQ(child->size(), openSize);
  EXPECT_EQ(child->pos(), openPlace);
  // The tree takes half of the frame it came back in, whatever it was made in.
  int treeWidth = 0, minimum = 0;
  child->Splitter()->GetColumnInfo(0, treeWidth, minimum);
  EXPECT_NEAR(treeWidth, child->Splitter()->width() / 2, 2);
  child->showMaximized();
  child->close();
  FlushEvents();
  view = NewView(ID_NEW_SMIV2);
  child = static_cast<ForgeFrame *>(view->GetParentFrame());
  ASSERT_TRUE(child->isMaximized());
  child->Splitter()->GetColumnInfo(0, treeWidth, minimum);
  EXPECT_NEAR(treeWidth, child->Splitter()->width() / 2, 2);

  ASSERT_TRUE(app->WriteProfileBinary(QStringLiteral("Layout"), QStringLiteral("Main Window"),
                                      QByteArray(44, '\x7f')));
  Stop();
  app = std::make_unique<CForgeApp>();
  frame = app->InitInstance();
  // The menu bar's corner is on the screen, the width at most the screen's.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(frame->geometry().topLeft()));
  EXPECT_LE(frame->width(), screen.width());
}

// A document frame comes back exactly where it was closed, also against the
// document area's top or left edge or reaching past its bottom right: the
// place is in the area's coordinates, not the screen's.
TEST_F(ForgeShell, DocumentFramePlacementIsKeptAtTheAreaEdges) {
  const QRect cases[] = {{0, 0, 600, 400}, {0, 6, 600, 400}, {12, 0, 600, 400}, {150, 260, 700, 450}};
  for (const QRect &placed : cases) {
    ForgeView *view = NewView(ID_NEW_SMIV2);
    ASSERT_NE(view, nullptr);
    auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
    child->showNormal();
    child->setGeometry(placed);
    ASSERT_EQ(child->geometry(), placed);
    Restart();
    view = NewView(ID_NEW_SMIV2);
    child = static_cast<ForgeFrame *>(view->GetParentFrame());
    EXPECT_EQ(child->geometry(), placed) << placed.x() << "," << placed.y();
    child->close();
    FlushEvents();
  }
}

// A frame recorded where this run's document area does not reach (a larger
// screen or main window, or dragged above its top) opens inside the area,
// at its old size, instead of out of sight behind the scroll bars.
TEST_F(ForgeShell, DocumentFrameRecordedOutsideTheAreaOpensInsideIt) {
  ForgeView *first = NewView(ID_NEW_SMIV2);
  ASSERT_NE(first, nullptr);
  const QSize area = first->GetParentFrame()->parentWidget()->size();
  first->GetParentFrame()->close();
  FlushEvents();
  ASSERT_GT(area.width(), 320);
  ASSERT_GT(area.height(), 220);
  const QSize size(300, 200);
  const QPoint cases[] = {{area.width() + 700, 30},
                          {40, area.height() + 500},
                          {area.width() + 10, area.height() + 10},
                          {-60, -40}};
  for (const QPoint &corner : cases) {
    ForgeView *view = NewView(ID_NEW_SMIV2);
    ASSERT_NE(view, nullptr);
    auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
    child->showNormal();
    child->setGeometry(QRect(corner, size));
    ASSERT_EQ(child->pos(), corner);
    Restart();
    view = NewView(ID_NEW_SMIV2);
    child = static_cast<ForgeFrame *>(view->GetParentFrame());
    const QRect shown = child->geometry();
    EXPECT_TRUE(QRect(QPoint(), child->parentWidget()->size()).contains(shown))
        << corner.x() << "," << corner.y() << " -> " << shown.x() << "," << shown.y();
    EXPECT_EQ(shown.size(), size);
    child->close();
    FlushEvents();
  }
}

// Close All asks once per modified document: Yes saves it and closes it,
// No closes it unsaved, Cancel keeps it open; an unmodified document closes
// without a question.
// The Window menu's commands are offered while a document window is open
// to arrange or close, and not before the first one or after the last.
TEST_F(ForgeShell, WindowCommandsFollowTheOpenWindows) {
  const int commands[] = {kx::docview::ID_WINDOW_CASCADE, kx::docview::ID_WINDOW_TILE_HORZ,
                          kx::docview::ID_WINDOW_ARRANGE, ID_CLOSE_ALL};
  const auto expectAll = [&](bool enabled, const char *state) {
    for (int command : commands) EXPECT_EQ(Enabled(command), enabled) << state << ": command " << command;
  };
  expectAll(false, "no window");
  ASSERT_NE(NewView(ID_NEW_SMIV2), nullptr);
  expectAll(true, "one window");
  ASSERT_NE(NewView(ID_NEW_SMIV1), nullptr);
  expectAll(true, "two windows");
  ASSERT_TRUE(frame->CloseAllChildren(true));
  QApplication::processEvents();
  expectAll(false, "all closed");
}

TEST_F(ForgeShell, CloseAllAsksForModifiedDocuments) {
  ForgeDocument *refused = NewView(ID_NEW_SMIV2)->Doc();
  ForgeDocument *dropped = NewView(ID_NEW_SMIV1)->Doc();
  ForgeDocument *saved = NewView(ID_NEW_SMIV2)->Doc();
  ASSERT_NE(NewView(ID_NEW_SMIV1), nullptr);  // unmodified
  const std::filesystem::path file = env.Root() / "kept.frgx";
  ASSERT_TRUE(saved->DoSave(QString::fromStdString(file.string())));
  ASSERT_TRUE(std::filesystem::remove(file));
  refused->SetModifiedFlag(true);
  dropped->SetModifiedFlag(true);
  saved->SetModifiedFlag(true);
  const QString refusedTitle = refused->GetTitle(), savedTitle = saved->GetTitle();
  auto asked = std::make_shared<QStringList>();
  // Each question answered arms the watch for the next one.
  auto answer = std::make_shared<std::function<void(QWidget *)>>();
  *answer = [asked, refusedTitle, savedTitle, answer](QWidget *box) {
    const QString text = BoxText(box);
    asked->append(text);
    const QString press = text.contains(refusedTitle) ? QStringLiteral("Cancel")
                          : text.contains(savedTitle) ? QStringLiteral("Yes")
                                                      : QStringLiteral("No");
    if (asked->size() < 3) kxtest::WhenModalShown(*answer, 3000);
    Press(box, press);
  };
  kxtest::WhenModalShown(*answer, 3000);
  ASSERT_TRUE(Enabled(ID_CLOSE_ALL));
  frame->ExecuteCommand(ID_CLOSE_ALL);
  FlushEvents();
  *answer = nullptr;  // breaks the cycle
  ASSERT_EQ(asked->size(), 3) << asked->join(QLatin1Char('|')).toStdString();
  std::vector<ForgeDocument *> left = Documents();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front(), refused);
  EXPECT_EQ(frame->ChildFrames().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// A document saved again keeps its file's permission bits, and a save
// through the user's own link writes the file the link names.
TEST_F(ForgeShell, SavingAgainKeepsTheFileItsModeAndItsLink) {
  ForgeDocument *doc = NewView(ID_NEW_SMIV2)->Doc();
  const std::filesystem::path real = env.Root() / "real.frgx", link = env.Root() / "link.frgx";
  ASSERT_TRUE(doc->DoSave(QString::fromStdString(real.string())));
  std::filesystem::permissions(real,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(real.filename(), link);
  std::string before;
  ASSERT_TRUE(kx::ReadFileBytes(real.string(), before));
  std::filesystem::resize_file(real, 0);
  ASSERT_TRUE(doc->OnSaveDocument(QString::fromStdString(link.string())));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::string after;
  ASSERT_TRUE(kx::ReadFileBytes(real.string(), after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The module form's "File name" follows a Save As at once.
TEST_F(ForgeShell, TheModuleFormShowsThePathOfASaveAs) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ForgeFrame *child = SelectAndSettle(view, view->Editor()->Tree().GetRootItem());
  ASSERT_NE(child->Form(), nullptr);
  const QString saved = QString::fromStdString((env.Path("") / "renamed.frgx").string());
  ASSERT_TRUE(Documents().front()->OnSaveDocument(saved));
  Documents().front()->SetPathName(saved, false);
  EXPECT_EQ(child->Form()->Model().fields.fileName, saved.toStdString());
  bool shown = false;
  for (QLineEdit *edit : child->Form()->findChildren<QLineEdit *>()) shown = shown || edit->text() == saved;
  EXPECT_TRUE(shown);
}

// In a frame too small for the form (tiled windows) the form keeps the
// height its fields need and scrolls, rather than squeezing them together.
TEST_F(ForgeShell, TheFormScrollsInASmallFrame) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ForgeFrame *child = SelectAndSettle(view, view->Editor()->Tree().GetRootItem());
  CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  child->showNormal();
  child->resize(420, 140);
  FlushEvents();
  EXPECT_GE(form->height(), form->minimumSizeHint().height());
  auto *scroll = child->findChild<QScrollArea *>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(child->Splitter()->GetPane(0, 1), scroll);
  EXPECT_EQ(scroll->widget(), form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // Another item's form takes its place in the same pane.
  ForgeFrame *again = SelectAndSettle(view, view->Editor()->Tree().GetTcFolder());
  ASSERT_EQ(again, child);
  EXPECT_EQ(scroll->widget(), child->Form());
  EXPECT_NE(child->Form(), form);
  EXPECT_TRUE(child->Form()->isVisible());
  EXPECT_GT(child->Form()->width(), 0);
}

// Edit Table on the selected table: once the editor's OK has renamed it,
// the form shows the new name, and its Apply keeps it.
TEST_F(ForgeShell, TheFormShowsTheTableAsTheTableEditorLeftIt) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  const ItemId column = view->Editor()->DropPaletteKind(kKindTable, tree.GetRootItem(), kDropInto);
  ASSERT_NE(column, kNoItem);
  const ItemId table = tree.GetParent(tree.GetParent(column));
  ForgeFrame *child = SelectAndSettle(view, table);
  ASSERT_NE(child->Form(), nullptr);
  const QString before = child->Form()->NameEdit()->text();
  ASSERT_FALSE(before.isEmpty());
  bool renamed = false;
  kxtest::WhenModalShown(
      [&renamed](QWidget *sheet) {
        tableedit::CTableViewTableEditPP *page = nullptr;
        for (QWidget *w : sheet->findChildren<QWidget *>())
          if (auto *edit = dynamic_cast<tableedit::CTableViewTableEditPP *>(w)) page = edit;
        if (page == nullptr) {
          ADD_FAILURE() << sheet->metaObject()->className();
          sheet->close();
          return;
        }
        // The page makes its controls once the sheet has shown it.
        if (!QTest::qWaitFor([page] { return page->NameEdit() != nullptr; }, 5000)) {
          sheet->close();
          return;
        }
        page->NameEdit()->setText(QStringLiteral("widgetTable"));
        renamed = true;
        Press(sheet, QStringLiteral("OK"));
      },
      5000);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_TABLE));
  FlushEvents();
  ASSERT_TRUE(renamed);
  ASSERT_EQ(tree.GetTreeItemComponent(table)->GetName(), "widgetTable");
  CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Item(), table);
  EXPECT_EQ(form->NameEdit()->text().toStdString(), "widgetTable");
  // An Apply of the form (its controls read again) keeps the editor's name.
  form->SetDirty(true);
  ASSERT_TRUE(form->ApplyButton()->isEnabled());
  form->ApplyButton()->click();
  FlushEvents();
  EXPECT_EQ(tree.GetTreeItemComponent(table)->GetName(), "widgetTable");
}

// F6 and Shift+F6 move the focus between the tree and the form pane.
TEST_F(ForgeShell, F6MovesTheFocusBetweenThePanes) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
  QApplication::setActiveWindow(frame);
  view->Tree()->setFocus();
  QApplication::processEvents();
  QTest::keyClick(view->Tree(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), child->FormPane());
  QTest::keyClick(child->FormPane(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), view->Tree());
  QTest::keyClick(view->Tree(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), child->FormPane());

  // From a field of a component's form, F6 goes back to the tree.
  TreeEditor &editor = *view->Editor();
  const ItemId scalar = editor.DropPaletteKind(kKindScalar, editor.Tree().GetRootItem(), kDropInto);
  ASSERT_NE(scalar, kNoItem);
  SelectAndSettle(view, scalar);
  ASSERT_NE(child->Form(), nullptr);
  child->Form()->NameEdit()->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), child->Form()->NameEdit());
  QTest::keyClick(child->Form()->NameEdit(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), view->Tree());
}

// The command line: a file alone or after -o is opened, after -s it is a
// compiled module; only a flag's lower-case first letter counts, a later
// flag overrides, other flags are ignored and never change the command.
TEST(ForgeCommandLine, KindsAndFiles) {
  const struct {
    QStringList arguments;
    int kind;
    const char *file;
  } cases[] = {
      {{}, CForgeCmdLineInfo::kNone, ""},
      {{"a.frgx"}, CForgeCmdLineInfo::kOpenFile, "a.frgx"},
      {{"-o", "a.frgx"}, CForgeCmdLineInfo::kOpenFile, "a.frgx"},
      {{"/open", "a.frgx"}, CForgeCmdLineInfo::kOpenFile, "a.frgx"},
      {{"-s", "M.smidb"}, CForgeCmdLineInfo::kCompiledModule, "M.smidb"},
      {{"M.smidb", "-s"}, CForgeCmdLineInfo::kCompiledModule, "M.smidb"},
      {{"-s", "M.smidb", "b.frgx"}, CForgeCmdLineInfo::kCompiledModule, "M.smidb"},
      {{"-S", "M.smidb"}, CForgeCmdLineInfo::kOpenFile, "M.smidb"},
      {{"-p", "-x", "a.frgx", "b.frgx"}, CForgeCmdLineInfo::kOpenFile, "a.frgx"},
  };
  for (const auto &c : cases) {
    CForgeCmdLineInfo info;
    kx::docview::ParseCommandLine(c.arguments, info);
    const std::string label = c.arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(info.kind, c.kind) << label;
    EXPECT_EQ(info.fileName, QString::fromLatin1(c.file)) << label;
    EXPECT_EQ(info.shellCommand, kx::docview::CommandLineInfo::FileNew) << label;
  }
}

// Without an answerer the question is a message box over the frame; a
// file name in it that looks like markup is shown as written.
TEST_F(ForgeShell, AMessageNamingAFileLikeMarkupShowsItAsWritten) {
  const std::string text = "Could not load Vault database file '/tmp/R&D <b>db/M.smidb'.";
  const auto shown = kxtest::WhenMessageBoxShown(QMessageBox::Ok);
  MessageBoxQuestions questions;
  EXPECT_EQ(questions.Ask(Question{text, "Error", QuestionIcon::kError, QuestionButtons::kOk}), kAnswerOk);
  EXPECT_EQ(shown->text, QString::fromStdString(text));
  EXPECT_EQ(shown->format, Qt::PlainText);
}

// A file that is no compiled module leaves no document behind; -o opens a
// saved document and no arguments make a new SMIv2 one.
TEST_F(ForgeShell, CommandLineOpensOrMakesTheDocument) {
  const QString missing = QString::fromStdString((env.Path("missing") / "M.smidb").string());
  PolicyQuestions told;
  MessageBoxQuestions::SetAnswerer(&told);
  app->ProcessForgeCommandLine({QStringLiteral("-s"), missing});
  MessageBoxQuestions::SetAnswerer(nullptr);
  EXPECT_TRUE(Documents().empty());
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, "Could not load Vault database file '" + missing.toStdString() + "'.");
  // Without a file the start opens nothing (the new-module wizard may follow).
  app->ProcessForgeCommandLine({});
  EXPECT_TRUE(Documents().empty());
  ASSERT_NE(frame->NewDocument(kSmiV2), nullptr);
  ASSERT_EQ(Documents().size(), 1u);
  const QString saved = QString::fromStdString((env.Path("") / "saved.frgx").string());
  ASSERT_TRUE(Documents().front()->OnSaveDocument(saved));
  Stop();
  app = std::make_unique<CForgeApp>();
  frame = app->InitInstance();
  app->ProcessForgeCommandLine({QStringLiteral("-o"), saved});
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(QFileInfo(Documents().front()->GetPathName()).fileName(), QStringLiteral("saved.frgx"));
}

// Renumber Child through its command and dialog, on the node's children.
TEST_F(ForgeShell, RenumberChildThroughItsDialog) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ItemId node = editor.DropPaletteKind(kKindOidNode, editor.Tree().GetRootItem(), kDropInto);
  ASSERT_NE(node, kNoItem);
  ItemId first = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ItemId second = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ASSERT_NE(second, kNoItem);
  view->SelectItem(first);
  EXPECT_FALSE(Enabled(ID_RENUMBER_CHILD));
  view->SelectItem(node);
  ASSERT_TRUE(Enabled(ID_RENUMBER_CHILD));
  kxtest::WhenModalShown([](QWidget *box) {
    auto *dialog = dynamic_cast<forge::dialogs::CRenumberChildDlg *>(box);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->StartEdit()->text(), "1");
    EXPECT_TRUE(dialog->AllBox()->isChecked());
    dialog->StartEdit()->setText("40");
    dialog->StepEdit()->setText("10");
    dialog->accept();
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_RENUMBER_CHILD));
  auto arc = [&](ItemId item) { return editor.Tree().GetTreeItemComponent(item)->GetOid().LastArc(); };
  EXPECT_EQ(arc(first), 40u);
  EXPECT_EQ(arc(second), 50u);
  EXPECT_TRUE(view->Doc()->IsModified());
}

// "More..." of the VARIATION and GROUP/OBJECT dialogs opens the text dialog
// with the DESCRIPTION tab alone; OK hands back the edited text, Cancel
// nothing.
TEST_F(ForgeShell, ConformanceClausesEditTheirDescriptionInTheTextDialog) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  auto *dialogs = dynamic_cast<conformance::ConformanceFormDialogs *>(view->Dialogs());
  ASSERT_NE(dialogs, nullptr);
  ASSERT_TRUE(dialogs->editDescription);
  kxtest::WhenModalShown([](QWidget *box) {
    auto *dialog = dynamic_cast<clauses::CDescriptionDlg *>(box);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Tabs()->GetTabCount(), 1);
    ASSERT_NE(dialog->Edit(0x01), nullptr);
    EXPECT_EQ(dialog->Edit(0x01)->toPlainText(), "Old text.");
    dialog->Edit(0x01)->setPlainText("Required for routers.");
    dialog->accept();
  });
  std::string text = "Old text.";
  EXPECT_TRUE(dialogs->editDescription(false, &text));
  EXPECT_EQ(text, "Required for routers.");
  kxtest::WhenModalShown([](QWidget *box) { dynamic_cast<QDialog *>(box)->reject(); });
  EXPECT_FALSE(dialogs->editDescription(false, &text));
  EXPECT_EQ(text, "Required for routers.");
}

// The frame's dialogs run through the dialog host: a host that shows each
// dialog and cancels it sees it open on the screen and clear of the frame's
// menu bar, and the cancelled renumbering changes nothing.
TEST_F(ForgeShell, FrameDialogsRunThroughTheHostOnTheScreenAndBelowTheMenu) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  frame->setGeometry(screen.adjusted(0, 0, -screen.width() / 3, -screen.height() / 3));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ItemId node = editor.DropPaletteKind(kKindOidNode, editor.Tree().GetRootItem(), kDropInto);
  ItemId child = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ASSERT_NE(child, kNoItem);
  const uint32_t arc = editor.Tree().GetTreeItemComponent(child)->GetOid().LastArc();
  view->SelectItem(node);
  view->Doc()->SetModifiedFlag(false);
  kxtest::ShowAndCancelDialogHost host;
  kx::docview::ScopedDialogHost scope(host);
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_APP_ABOUT));
  ASSERT_TRUE(frame->ExecuteCommand(ID_RENUMBER_CHILD));
  EXPECT_EQ(host.titles, (QStringList{"About Korinex Forge 2016", "Renumber child"}));
  EXPECT_EQ(editor.Tree().GetTreeItemComponent(child)->GetOid().LastArc(), arc);
  EXPECT_FALSE(view->Doc()->IsModified());
  const QRect menu(frame->menuBar()->mapToGlobal(QPoint(0, 0)), frame->menuBar()->size());
  for (const QRect &placed : host.frames) {
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_FALSE(placed.intersects(menu));
  }
}

// The resizable dialogs' placements are the application's layout records,
// kept under the dialog's class name across a restart; a record taken
// maximised is not handed back.
TEST_F(ForgeShell, DialogPlacementsAreLayoutRecordsThatSurviveARestart) {
  QWidget probe;
  probe.setGeometry(100, 120, 500, 300);
  const QByteArray normal = probe.saveGeometry();
  probe.setWindowState(Qt::WindowMaximized);
  const QByteArray maximised = probe.saveGeometry();
  ASSERT_NE(normal, maximised);
  app->KeepDialogPlacement(QStringLiteral("CRevisionDlg"), normal);
  app->KeepDialogPlacement(QStringLiteral("CRevisionControlDlg"), maximised);
  Restart();
  EXPECT_EQ(app->DialogPlacement(QStringLiteral("CRevisionDlg")), std::optional<QByteArray>(normal));
  EXPECT_EQ(app->DialogPlacement(QStringLiteral("CRevisionControlDlg")), std::nullopt);
  EXPECT_EQ(app->DialogPlacement(QStringLiteral("CRevisionDetailsDlg")), std::nullopt);
  EXPECT_EQ(app->GetProfileBinary(QStringLiteral("Layout"), QStringLiteral("CRevisionDlg")),
            std::optional<QByteArray>(normal));
}

// The node selection dialog keeps its placement with the others: resized
// and closed, it opens again in that size.
TEST_F(ForgeShell, TheNodeSelectionDialogKeepsItsPlacement) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  const ComponentTree &tree = view->Editor()->Tree();
  const auto openOnce = [&](const QSize &resizeTo) {
    QSize shown;
    select::CIndexSelectionDlg dialog(tree, kNoItem, false, select::kModeObjects, frame);
    kxtest::WhenModalShown([&](QWidget *window) {
      shown = window->size();
      if (resizeTo.isValid()) window->resize(resizeTo);
      QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
    });
    (void)dialog.exec();
    return shown;
  };
  const QSize first = openOnce(QSize(760, 480));
  ASSERT_NE(first, QSize(760, 480));
  EXPECT_TRUE(app->DialogPlacement(QStringLiteral("CIndexSelectionDlg")).has_value());
  EXPECT_EQ(openOnce(QSize()), QSize(760, 480));
}

// The menu key on the MIB tree opens the same pop-up menu as a right click,
// under the selected item.
TEST_F(ForgeShell, MenuKeyOnTheTreeOpensItsPopupMenu) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  view->SelectItem(tree.GetRootItem());
  QTreeView *treeView = view->Tree();
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), treeView->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(treeView, &key);
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction *action : menu->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("&SMI Consistency Wizard..."))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("&Find...\tCtrl+F"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Find &Next\tF3"))) << texts.join('|').toStdString();
  // (The screen may move the menu sideways to keep it whole.)
  const QRect item = treeView->visualRect(treeView->currentIndex());
  EXPECT_EQ(menu->pos().y(), treeView->viewport()->mapToGlobal(item.bottomLeft()).y());
  menu->close();
}

// The consistency wizard's two commands: the main menu's while the document
// records a broken type, the pop-up's on a broken item; the pop-up's opens on
// the repair page and Finish defines the type in the module.
TEST_F(ForgeShell, ConsistencyWizardCommandsFollowTheBrokenTypes) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  CForgeDoc &doc = view->Doc()->Model();
  ComponentTree &tree = view->Editor()->Tree();
  EXPECT_FALSE(Enabled(ID_CONSISTENCY_WIZARD));
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("OddType", 1));
  doc.SetBrokenInfo(std::move(broken));
  tree.CreateInvalidFolders(true);
  std::unique_ptr<CComponentNode> odd = CreateComponent(kKindInvalidType, kCreationDefined, kFormViewFromKind);
  odd->SetName("OddType");
  ItemId item = tree.InsertComponent(std::move(odd), tree.GetInvalidTypeFolder(), kInsertLast, true, true, true).item;
  ASSERT_NE(item, kNoItem);
  EXPECT_TRUE(Enabled(ID_CONSISTENCY_WIZARD));
  // The pop-up menu's entry.
  auto popupEnabled = [&] {
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(view));
    for (QAction *action : menu->actions())
      if (action->text() == QStringLiteral("&SMI Consistency Wizard...")) return action->isEnabled();
    ADD_FAILURE() << "no pop-up entry";
    return false;
  };
  view->SelectItem(tree.GetRootItem());
  EXPECT_FALSE(popupEnabled());
  view->SelectItem(item);
  ASSERT_TRUE(popupEnabled());
  // Cancel changes nothing.
  kxtest::WhenModalShown([](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
  ASSERT_TRUE(frame->ExecuteCommand(ID_CONSISTENCY_WIZARD));
  EXPECT_TRUE(doc.GetBrokenInfo()->IsBrokenType("OddType"));
  kxtest::WhenModalShown([](QWidget *box) {
    auto *wizard = dynamic_cast<CBrokenTaWizard *>(box);
    ASSERT_NE(wizard, nullptr);
    ASSERT_EQ(static_cast<WizardPage *>(wizard->GetActivePage())->DialogId(), kPageRepair);
    wizard->step3->Choice()->button(2)->click();
    wizard->Button(kx::docview::ID_WIZNEXT)->click();
    wizard->Button(kx::docview::ID_WIZFINISH)->click();
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_CONSISTENCY_WIZARD_POPUP));
  EXPECT_FALSE(doc.GetBrokenInfo()->HasBrokenItems());
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("OddType")), tree.GetTcFolder());
  EXPECT_TRUE(view->Doc()->IsModified());
  EXPECT_FALSE(Enabled(ID_CONSISTENCY_WIZARD));
}

// While the palette has the focus the main frame's Copy copies its entry and
// Cut and Paste stay disabled, even with a tree item on the clipboard; with
// the focus back in the tree the commands are the tree's again.
TEST_F(ForgeShell, PaletteFocusTakesCopyAndDisablesCutAndPaste) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ItemId node = editor.DropPaletteKind(kKindOidNode, editor.Tree().GetRootItem(), kDropInto);
  view->SelectItem(node);
  QApplication::setActiveWindow(frame);
  view->Tree()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  EXPECT_TRUE(Enabled(ID_EDIT_CUT));

  CActiveComponentListView *palette = frame->ComponentBar()->Palette();
  palette->setCurrentRow(1);
  palette->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), palette);
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  EXPECT_FALSE(Enabled(ID_EDIT_CUT));
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kClipboardMimeType));
  std::optional<CClipboardData> record = CClipboardData::FromGlobalMemory(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->source, kFromPalette);
  EXPECT_EQ(record->kind, palette->SelectedKind());

  view->Tree()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Enabled(ID_EDIT_CUT));
}

// A text box of the form pane with the focus takes the Edit commands: Copy
// copies its text, Remove (Ctrl+Del) deletes up to the next word; the node
// stays. (They went to the tree: Ctrl+Del offered to delete the node.)
TEST_F(ForgeShell, TheEditCommandsOfAFocusedFormTextBoxAreItsOwn) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  const ItemId node = editor.DropPaletteKind(kKindOidNode, editor.Tree().GetRootItem(), kDropInto);
  ForgeFrame *child = SelectAndSettle(view, node);
  ASSERT_NE(child->Form(), nullptr);
  QLineEdit *box = nullptr;
  for (QLineEdit *edit : child->Form()->findChildren<QLineEdit *>())
    if (box == nullptr && !edit->isReadOnly() && edit->isVisible()) box = edit;
  ASSERT_NE(box, nullptr);
  QApplication::setActiveWindow(frame);
  box->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), box);
  box->setText(QStringLiteral("abc def"));
  box->setSelection(0, 3);
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kClipboardMimeType)))
      << "the node went to the clipboard";
  box->setCursorPosition(0);
  EXPECT_TRUE(Enabled(ID_REMOVE));
  ASSERT_TRUE(frame->ExecuteCommand(ID_REMOVE));
  EXPECT_EQ(box->text(), QStringLiteral("def"));
  EXPECT_EQ(editor.Tree().GetParent(node), editor.Tree().GetRootItem()) << "the node was removed";
  EXPECT_TRUE(Enabled(kx::docview::ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_EDIT_UNDO));
  EXPECT_EQ(box->text(), QStringLiteral("abc def"));
  // Back on the tree the commands are the tree's.
  view->Tree()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Enabled(ID_REMOVE));
  EXPECT_TRUE(Enabled(ID_EDIT_CUT));
}

// Every command of every menu has a handler somewhere on the routing: the
// frame, the active document and its views, or (Undo, Select All, Active
// Tab) the clause edit that has the focus. Toolbar shows and hides the bar.
TEST_F(ForgeShell, EveryMenuCommandHasItsHandler) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, view->Editor()->Tree().GetRootItem(), kDropInto), {}));
  SelectAndSettle(view, view->SelectedItem());
  std::map<QAction *, int> ids;
  for (int id = 1; id < 65536; ++id)
    for (QAction *action : frame->Commands().Actions(id)) ids[action] = id;
  const auto missing = [&] {
    std::vector<std::string> without;
    for (const auto &[text, action] : MenuActions()) {
      auto found = ids.find(action);
      if (found == ids.end() || !frame->OnCmdMsg(found->second, kx::docview::CommandCode::kProbe, nullptr))
        without.push_back(text.toStdString());
    }
    return without;
  };
  QApplication::setActiveWindow(frame);
  view->Tree()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Tree()->hasFocus(); }, 5000));
  EXPECT_EQ(missing(), (std::vector<std::string>{"&Undo\tCtrl+Z", "Active &Tab\tF7", "Select &All\tCtrl+A"}));
  forms::CDescriptionEditCtrl *edit = frame->AdditionalBar()->ActivateTab(forms::kTabDescription);
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
  EXPECT_EQ(missing(), std::vector<std::string>{});
  // Undo there takes back what was typed.
  QTest::keyClicks(edit, QStringLiteral("typed"));
  ASSERT_TRUE(Enabled(kx::docview::ID_EDIT_UNDO));
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_EDIT_UNDO));
  EXPECT_FALSE(edit->toPlainText().contains(QStringLiteral("typed")));

  ASSERT_TRUE(Enabled(kx::docview::ID_VIEW_TOOLBAR));
  EXPECT_FALSE(frame->ToolBar()->isHidden());
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_VIEW_TOOLBAR));
  EXPECT_TRUE(frame->ToolBar()->isHidden());
  frame->UpdateCommands();
  EXPECT_FALSE(frame->Commands().Actions(kx::docview::ID_VIEW_TOOLBAR).front()->isChecked());
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_VIEW_TOOLBAR));
  EXPECT_FALSE(frame->ToolBar()->isHidden());
}

TEST_F(ForgeShell, MenusToolbarAndAccelerators) {
  std::map<QString, QAction *> actions = MenuActions();
  const struct {
    const char *text;
    const char *keys;
  } rows[] = {
      {"&Open...\tCtrl+O", "Ctrl+O"},
      {"&Import...\tCtrl+I", "Ctrl+I"},
      {"&Save\tCtrl+S", "Ctrl+S"},
      {"&Export...\tCtrl+E", "Ctrl+E"},
      {"Export Previe&w\tCtrl+Shift+E", "Ctrl+Shift+E"},
      {"&MIB Module Wizard...\tCtrl+Shift+N", "Ctrl+Shift+N"},
      {"Cu&t\tCtrl+X", "Ctrl+X"},
      {"&Copy\tCtrl+C", "Ctrl+C"},
      {"&Paste\tCtrl+V", "Ctrl+V"},
      {"&Remove\tCtrl+Del", "Ctrl+Del"},
      {"&Find...\tCtrl+F", "Ctrl+F"},
      {"Find &Next\tF3", "F3"},
      {"&Preferences...\tCtrl+R", "Ctrl+R"},
      {"&Check SMI Consistency\tCtrl+T", "Ctrl+T"},
      {"&SMI Conversion\tCtrl+K", "Ctrl+K"},
      {"Active &Tab\tF7", "F7"},
      {"&All Tabs\tShift+F7", "Shift+F7"},
      {"&Help Topics\tF1", "F1"},
      {"E&xpand", ""},
      {"Co&llapse", ""},
      {"&Components", ""},
      {"&Node Preview", ""},
      {"&Additional Properties", ""},
      {"C&lose All", ""},
      {"&About...", ""},
      {"SMIv&1 MIB Module", ""},
      {"SMIv&2 MIB Module", ""},
  };
  for (const auto &row : rows) {
    auto it = actions.find(QString::fromUtf8(row.text));
    ASSERT_NE(it, actions.end()) << row.text;
    EXPECT_EQ(it->second->shortcut(), QKeySequence(QString::fromUtf8(row.keys))) << row.text;
  }
  // Keys no menu item shows: Ctrl+N for New, and the edit commands' second keys.
  EXPECT_EQ(frame->Commands().Actions(kx::docview::ID_FILE_NEW).front()->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+N")));
  QStringList frameKeys;
  for (QAction *action : frame->actions()) frameKeys << action->shortcut().toString();
  for (const char *keys : {"Ctrl+Ins", "Shift+Ins", "Shift+Del", "Alt+Backspace"})
    EXPECT_TRUE(frameKeys.contains(QString::fromLatin1(keys)))
        << keys << " " << frameKeys.join(' ').toStdString();
  QStringList toolbar;
  for (QAction *action : frame->ToolBar()->actions())
    toolbar << (action->isSeparator() ? QStringLiteral("|")
                : frame->ToolBar()->widgetForAction(action) == frame->RevisionBox()
                    ? QStringLiteral("[revision]")
                    : action->text());
  EXPECT_EQ(toolbar.join(QLatin1Char(',')),
            QStringLiteral(
                "New,Open,Import,Save,Check SMI Consistency,Export,Export Preview,|,SMI Consistency Wizard,|,"
                "Cut,Copy,Paste,Find,Find "
                "Next,Expand,Collapse,Remove,|,[revision],|,Print,|,Preferences,Components,"
                "Additional Properties,Node Preview,|,Run Korinex Anvil,Help Topics"));
}

// Every toolbar button shows a picture of its own: none shows another
// command's (Cut no waste bin like Remove, Copy no new folder, Print no
// list), and the commands the other programs share show the same pictures.
TEST_F(ForgeShell, ToolbarButtonsShowTheirOwnPictures) {
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  std::map<QString, QAction *> buttons;
  for (QAction *action : frame->ToolBar()->actions())
    if (!action->isSeparator() && !action->text().isEmpty()) buttons[action->text()] = action;
  const struct {
    const char *button;
    const char *icon;
  } shared[] = {
      {"Open", "open"},   {"Save", "save"},        {"Copy", "copy"},     {"Find", "magnifier"},
      {"Print", "print"}, {"Help Topics", "help"}, {"Remove", "delete"},
  };
  for (const auto &row : shared) {
    SCOPED_TRACE(row.button);
    ASSERT_EQ(buttons.count(QString::fromLatin1(row.button)), 1u);
    EXPECT_EQ(picture(buttons[QString::fromLatin1(row.button)]->icon()),
              picture(kx::qt::ProjectIcon(QString::fromLatin1(row.icon))));
  }
  for (auto a = buttons.begin(); a != buttons.end(); ++a) {
    EXPECT_FALSE(picture(a->second->icon()).isNull()) << a->first.toStdString();
    for (auto b = std::next(a); b != buttons.end(); ++b)
      EXPECT_NE(picture(a->second->icon()), picture(b->second->icon()))
          << a->first.toStdString() << " and " << b->first.toStdString();
  }
}

// Pointing at an export command, in the File menu or on the toolbar, says
// what it does in the status bar; the toolbar button's tooltip names it.
TEST_F(ForgeShell, ExportCommandsShowTheirPromptsInTheStatusBar) {
  const struct {
    int id;
    const char *prompt;
    const char *tooltip;  // nullptr: no toolbar button
  } rows[] = {
      {ID_EXPORT, "Create source file", "Export"},
      {ID_EXPORT_PREVIEW, "Preview source file", "Export Preview"},
      {ID_EXPORT_HTML, "Create HTML source file", nullptr},
  };
  for (const auto &row : rows) {
    const std::vector<QAction *> actions = frame->Commands().Actions(row.id);
    ASSERT_FALSE(actions.empty()) << row.prompt;
    bool onToolbar = false;
    bool inMenu = false;
    for (QAction *action : actions) {
      QWidget *shownIn = frame->ToolBar()->widgetForAction(action);
      if (shownIn != nullptr) {
        onToolbar = true;
        EXPECT_EQ(shownIn->toolTip().toStdString(), row.tooltip);
      }
      // A menu tells the bar it was opened from, as when the mouse is on the item.
      for (QObject *object : action->associatedObjects())
        if (qobject_cast<QMenu *>(object) != nullptr) shownIn = frame->menuBar(), inMenu = true;
      if (shownIn == nullptr) continue;  // a key of the frame only
      frame->SetMessageText(QStringLiteral("Ready"));
      ASSERT_TRUE(action->showStatusText(shownIn)) << row.prompt;
      EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0).toStdString(), row.prompt);
    }
    EXPECT_TRUE(inMenu) << row.prompt;
    EXPECT_EQ(onToolbar, row.tooltip != nullptr) << row.prompt;
  }
}

TEST_F(ForgeShell, BarsAreDockedAndTheirTogglesFollow) {
  EXPECT_EQ(frame->dockWidgetArea(frame->ComponentBar()), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->NodePreviewBar()), Qt::BottomDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->AdditionalBar()), Qt::BottomDockWidgetArea);
  for (int command : {ID_VIEW_COMPONENTS, ID_VIEW_NODE_PREVIEW, ID_VIEW_ADDITIONAL}) {
    frame->UpdateCommands();
    QAction *action = frame->Commands().Actions(command).front();
    EXPECT_TRUE(action->isChecked()) << command;
    ASSERT_TRUE(frame->ExecuteCommand(command));
    frame->UpdateCommands();
    EXPECT_FALSE(action->isChecked()) << command;
    ASSERT_TRUE(frame->ExecuteCommand(command));
  }
  EXPECT_FALSE(Enabled(ID_CLOSE_ALL));
  NewView(ID_NEW_SMIV2);
  EXPECT_TRUE(Enabled(ID_CLOSE_ALL));
  EXPECT_TRUE(frame->ExecuteCommand(ID_CLOSE_ALL));
  FlushEvents();
  EXPECT_TRUE(frame->ChildFrames().empty());
}

TEST_F(ForgeShell, FileNewMakesTheChosenVersionAndCancelNothing) {
  {
    CFileNewDlg dialog(*app, frame);
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Forge SMI Version 1"));
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("Forge SMI Version 2"));
    dialog.accept();
    ASSERT_NE(dialog.Created(), nullptr);
    EXPECT_EQ(dialog.Created()->Model().GetSmiVersion(), kSmiV1);
  }
  {
    CFileNewDlg dialog(*app, frame);
    dialog.show();
    QListWidget *list = dialog.List();
    QRect rect = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_NE(dialog.Created(), nullptr);
    EXPECT_EQ(dialog.Created()->Model().GetSmiVersion(), kSmiV2);
  }
  {
    CFileNewDlg dialog(*app, frame);
    dialog.reject();
    EXPECT_EQ(dialog.Created(), nullptr);
  }
  EXPECT_EQ(Documents().size(), 2u);
}

// The saved preferences rule a document from its start, and applied ones
// reach the documents already open: a table dropped from the palette comes
// without its row and column once that is switched off.
TEST_F(ForgeShell, DocumentsFollowTheSavedAndAppliedPreferences) {
  const auto dropTable = [](ForgeView *view) {
    TreeEditor &editor = *view->Editor();
    return editor.DropPaletteKind(kKindTable, editor.Tree().GetRootItem(), kDropInto);
  };
  ForgeView *open = NewView(ID_NEW_SMIV2);
  ASSERT_NE(open, nullptr);
  // With the defaults the drop makes the table's row and a column (the
  // item it gives back).
  ComponentTree &openTree = open->Editor()->Tree();
  const ItemId column = dropTable(open);
  ASSERT_NE(column, kNoItem);
  EXPECT_NE(openTree.GetParent(openTree.GetParent(column)), openTree.GetRootItem());

  frame->Options().autoAddRowAndColumn = 0;
  frame->Options().tabOffset = 6;
  ASSERT_EQ(frame->SaveOptionPage(kForgePage), 1);
  ASSERT_EQ(frame->SaveOptionPage(kSourcePage), 1);
  EXPECT_EQ(open->Doc()->Model().Options().tabOffset, 6);
  const ItemId alone = dropTable(open);
  ASSERT_NE(alone, kNoItem);
  EXPECT_EQ(openTree.GetParent(alone), openTree.GetRootItem());
  EXPECT_FALSE(openTree.HasChildren(alone));

  // At the next start the stored values are the new document's from the first drop.
  Restart();
  ForgeView *fresh = NewView(ID_NEW_SMIV2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Doc()->Model().Options().tabOffset, 6);
  const ItemId table = dropTable(fresh);
  ASSERT_NE(table, kNoItem);
  EXPECT_FALSE(fresh->Editor()->Tree().HasChildren(table));
}

TEST_F(ForgeShell, ANewDocumentShowsItsFoldersAndTheVersionsFolders) {
  ForgeView *v2 = NewView(ID_NEW_SMIV2);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(Shown(v2, kNoItem),
            (std::vector<std::string>{"MIB Tree", "Textual conventions", "Type assignments"}));
  ComponentTree &tree = v2->Editor()->Tree();
  EXPECT_EQ(Shown(v2, tree.GetRootItem()), std::vector<std::string>{"No nodes defined"});
  EXPECT_EQ(Shown(v2, tree.GetTcFolder()), std::vector<std::string>{"No textual conventions"});
  EXPECT_EQ(Shown(v2, tree.GetTaFolder()), std::vector<std::string>{"No type assignments"});
  EXPECT_TRUE(v2->Tree()->IsExpanded(v2->HandleOf(tree.GetRootItem())));
  EXPECT_EQ(tree.GetBaseTypeCount(), 12);
  EXPECT_EQ(tree.FindBaseTypeIndex("Counter32"), 6);
  EXPECT_EQ(frame->ComponentBar()->Palette()->count(), 14);

  ForgeView *v1 = NewView(ID_NEW_SMIV1);
  EXPECT_EQ(Shown(v1, kNoItem), (std::vector<std::string>{"MIB Tree", "SNMPv1 Traps", "Type assignments"}));
  EXPECT_EQ(Shown(v1, v1->Editor()->Tree().GetTrapFolder()), std::vector<std::string>{"No traps"});
  EXPECT_EQ(v1->Editor()->Tree().GetBaseTypeCount(), 9);
  EXPECT_EQ(frame->ComponentBar()->Palette()->count(), 7);
  EXPECT_EQ(frame->ComponentBar()->Palette()->Heading(), QStringLiteral("SMIv1 Components"));
  // The tree on the left, "No properties" on the right until the selection
  // of the tree's first item settles (a timer, which a slow turn of the
  // event loop may already have run), then that item's form.
  auto *child = dynamic_cast<ForgeFrame *>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Splitter()->GetPane(0, 0), v1);
  ASSERT_NE(child->FormPane()->findChild<QLabel *>(), nullptr);
  if (v1->SelectionTimer()->isActive()) {
    EXPECT_EQ(child->FormPane()->findChild<QLabel *>()->text(), QStringLiteral("No properties"));
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return !v1->SelectionTimer()->isActive(); }, 5000));
  QApplication::processEvents();
  ASSERT_NE(child->FormPane()->findChild<QLabel *>(), nullptr);
  EXPECT_EQ(child->FormPane()->findChild<QLabel *>()->text(), QStringLiteral("MIB Tree"));
}

TEST_F(ForgeShell, PaletteRefillCopyAndDragData) {
  CActiveComponentListView *palette = frame->ComponentBar()->Palette();
  palette->setCurrentRow(2);
  palette->FillComponentList(kSmiV2);
  EXPECT_EQ(palette->currentRow(), 2);  // the shown version is left untouched
  EXPECT_EQ(palette->SelectedKind(), kKindTable);
  ASSERT_TRUE(palette->CopySelected());
  QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kClipboardMimeType));
  std::optional<CClipboardData> record = CClipboardData::FromGlobalMemory(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->source, 3);
  EXPECT_EQ(record->kind, kKindTable);
  std::unique_ptr<QMimeData> drag(CActiveComponentListView::MakeDragData(kKindTable));
  QByteArray dragBytes = drag->data(QString::fromLatin1(kDragMimeType));
  ASSERT_EQ(dragBytes.size(), 32);
  EXPECT_EQ(dragBytes[0], 3);
  EXPECT_EQ(dragBytes[4], kKindTable);
  palette->clearSelection();
  EXPECT_FALSE(palette->CopySelected());
}

TEST_F(ForgeShell, DropsFromThePaletteClipboardAndSaveReadBack) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  ItemId root = tree.GetRootItem();
  // The quarter bands of a row.
  ItemId target = kNoItem;
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropUpperEdge), &target), kDropUpperEdge);
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropInto), &target), kDropInto);
  EXPECT_EQ(view->PositionMode(PointIn(view, root, kDropLowerEdge), &target), kDropLowerEdge);
  EXPECT_EQ(target, root);

  std::unique_ptr<QMimeData> table(CActiveComponentListView::MakeDragData(kKindTable));
  EXPECT_EQ(view->DragOver(*table, PointIn(view, root, kDropInto), {}), Qt::CopyAction);
  ASSERT_TRUE(view->Drop(*table, PointIn(view, root, kDropInto), {}));
  ItemId column = view->SelectedItem();
  ItemId row = tree.GetParent(column);
  EXPECT_EQ(Shown(view, root), std::vector<std::string>{"node0Table"});
  EXPECT_EQ(Shown(view, row), std::vector<std::string>{"node0node2"});
  // A trap does not exist in SMIv2.
  std::unique_ptr<QMimeData> trap(CActiveComponentListView::MakeDragData(kKindTrap));
  EXPECT_EQ(view->DragOver(*trap, PointIn(view, root, kDropInto), {}), Qt::IgnoreAction);

  // Copy the column, paste it into its row: copyOf the name.
  view->SelectItem(column);
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  view->SelectItem(row);
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_PASTE));
  EXPECT_EQ(Shown(view, row), (std::vector<std::string>{"node0node2", "copyOfnode0node2"}));
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));  // pasted once: the clipboard was emptied
  const CComponentNode *copy = tree.GetTreeItemComponent(view->SelectedItem());
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetOidString(), "1.1.2");

  // Saved and read back.
  ForgeDocument *doc = view->Doc();
  QString path = QString::fromStdString((env.Root() / "module.frgx").string());
  ASSERT_TRUE(doc->DoSave(path));
  CForgeDoc read;
  ASSERT_EQ(LoadDocumentXml(read, path.toStdString()), 1);
  const ComponentTree &back = *read.GetTreeView();
  ItemId readCopy = back.FindItemByName("copyOfnode0node2");
  ASSERT_NE(readCopy, kNoItem);
  EXPECT_STREQ(back.GetTreeItemComponent(readCopy)->GetOidString(), "1.1.2");
  EXPECT_EQ(read.GetSmiVersion(), kSmiV2);
}

// A row's quarter bands decide where a drop lands: the upper quarter
// before the item (mode 3), the lower quarter after it (mode 2), the middle
// into it (mode 1); the bands' edges fall on the row's quarter height.
TEST_F(ForgeShell, QuarterBandsPlaceADrop) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  const ItemId branch = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  const ItemId a = editor.DropPaletteKind(kKindScalar, branch, kDropInto);
  const ItemId b = editor.DropPaletteKind(kKindScalar, a, kDropLowerEdge);
  ASSERT_NE(b, kNoItem);
  view->SelectItem(branch);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPAND));

  const QRect row = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(b)));
  const int quarter = row.height() / 4;
  ASSERT_GT(quarter, 0);
  const struct {
    int y;
    int mode;
  } bands[] = {
      {row.top(), kDropUpperEdge},
      {row.top() + quarter - 1, kDropUpperEdge},
      {row.top() + quarter, kDropInto},
      {row.bottom() - quarter, kDropInto},
      {row.bottom() + 1 - quarter, kDropLowerEdge},
      {row.bottom(), kDropLowerEdge},
  };
  for (const auto &band : bands) {
    ItemId target = kNoItem;
    EXPECT_EQ(view->PositionMode(QPoint(row.center().x(), band.y), &target), band.mode) << band.y - row.top();
    EXPECT_EQ(target, b);
  }
  ItemId none = b;
  EXPECT_EQ(view->PositionMode(QPoint(row.center().x(), view->Tree()->viewport()->height() - 1), &none),
            kDropNone);
  EXPECT_EQ(none, kNoItem);

  // Dropped from the palette: before b, after b, into the branch.
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, b, kDropUpperEdge), {}));
  const ItemId before = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, b, kDropLowerEdge), {}));
  const ItemId after = view->SelectedItem();
  std::unique_ptr<QMimeData> node(CActiveComponentListView::MakeDragData(kKindOidNode));
  ASSERT_TRUE(view->Drop(*node, PointIn(view, branch, kDropInto), {}));
  const ItemId inside = view->SelectedItem();
  std::vector<std::string> expected;
  for (ItemId item : {a, before, b, after}) expected.push_back(tree.GetText(item));
  std::vector<std::string> shown = Shown(view, branch);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(tree.GetParent(inside), branch);
  shown.erase(std::find(shown.begin(), shown.end(), tree.GetText(inside)));
  EXPECT_EQ(shown, expected);
  // A scalar takes nothing into it.
  EXPECT_EQ(view->DragOver(*scalar, PointIn(view, b, kDropInto), {}), Qt::IgnoreAction);
}

TEST_F(ForgeShell, RemoveAndExpandThroughTheCommands) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  EXPECT_TRUE(Enabled(ID_REMOVE));
  view->SelectItem(tree.GetRootItem());
  EXPECT_FALSE(Enabled(ID_REMOVE));
  EXPECT_TRUE(Enabled(ID_COLLAPSE));
  EXPECT_FALSE(Enabled(ID_EXPAND));
  ASSERT_TRUE(frame->ExecuteCommand(ID_COLLAPSE));
  EXPECT_TRUE(Enabled(ID_EXPAND));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPAND));
  EXPECT_TRUE(view->Tree()->IsExpanded(view->HandleOf(tree.GetRootItem())));

  // Both look at the whole subtree: an expanded item over a collapsed one
  // can still be expanded; Expand opens every level; a leaf has neither.
  ItemId scalarItem = tree.GetFirstChild(tree.GetRootItem());
  std::unique_ptr<QMimeData> node(CActiveComponentListView::MakeDragData(kKindOidNode));
  ASSERT_TRUE(view->Drop(*node, PointIn(view, scalarItem, kDropLowerEdge), {}));
  const ItemId branch = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*node, PointIn(view, branch, kDropInto), {}));
  const ItemId inner = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, inner, kDropInto), {}));
  const ItemId leaf = view->SelectedItem();
  ASSERT_EQ(tree.GetParent(tree.GetParent(leaf)), branch);
  view->SelectItem(inner);
  ASSERT_TRUE(frame->ExecuteCommand(ID_COLLAPSE));
  view->SelectItem(tree.GetRootItem());
  ASSERT_TRUE(view->Tree()->IsExpanded(view->HandleOf(tree.GetRootItem())));
  EXPECT_TRUE(Enabled(ID_EXPAND));
  EXPECT_TRUE(Enabled(ID_COLLAPSE));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPAND));
  EXPECT_TRUE(view->Tree()->IsExpanded(view->HandleOf(inner)));
  EXPECT_FALSE(Enabled(ID_EXPAND));
  view->SelectItem(leaf);
  EXPECT_FALSE(Enabled(ID_EXPAND));
  EXPECT_FALSE(Enabled(ID_COLLAPSE));

  // The context menu names the table command after the selection: "Add
  // Table" on other components, "Edit Table" on a table, its row and column.
  std::unique_ptr<QMimeData> table(CActiveComponentListView::MakeDragData(kKindTable));
  ASSERT_TRUE(view->Drop(*table, PointIn(view, scalarItem, kDropLowerEdge), {}));
  const ItemId column = view->SelectedItem();
  const ItemId row = tree.GetParent(column), tableItem = tree.GetParent(row);
  ASSERT_EQ(tree.GetParent(tableItem), tree.GetRootItem());
  auto tableCommandText = [&](ItemId item) {
    view->SelectItem(item);
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(nullptr));
    QStringList texts;
    for (QAction *action : menu->actions())
      if (action->text().remove(QLatin1Char('&')).contains(QStringLiteral("Table"))) texts << action->text();
    return texts.join(QLatin1Char('|'));
  };
  EXPECT_EQ(tableCommandText(scalarItem), QStringLiteral("Add Table"));
  EXPECT_EQ(tableCommandText(inner), QStringLiteral("Add Table"));
  for (ItemId part : {tableItem, row, column})
    EXPECT_EQ(tableCommandText(part), QStringLiteral("Edit T&able"));
}

// The form pane follows the selection; a form with unapplied changes asks
// "Apply data changes?" once when the selection moves: No discards, Yes
// applies (a refused apply says why); the selection moves in every case.
// A first document frame (no placement remembered) takes the free part of
// the document area with the tree on its left half; the split the user
// drags stays across selections of other kinds, and applying a rename of an
// expanded table leaves it expanded.
TEST_F(ForgeShell, TheDocumentFrameKeepsItsSizeSplitAndExpandedItems) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  auto *child = static_cast<ForgeFrame *>(view->GetParentFrame());
  QWidget *area = child->parentWidget();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return child->isVisible(); }, 5000));
  EXPECT_EQ(child->geometry().right(), area->rect().right());
  EXPECT_EQ(child->geometry().bottom(), area->rect().bottom());
  kx::docview::SplitterWindow *splitter = child->Splitter();
  int treeWidth = 0, minimum = 0;
  splitter->GetColumnInfo(0, treeWidth, minimum);
  EXPECT_NEAR(treeWidth, splitter->width() / 2, splitter->handleWidth() + 2);

  ComponentTree &tree = view->Editor()->Tree();
  const ItemId root = tree.GetRootItem();
  std::unique_ptr<QMimeData> table(CActiveComponentListView::MakeDragData(kKindTable));
  ASSERT_TRUE(view->Drop(*table, PointIn(view, root, kDropInto), {}));
  const ItemId column = view->SelectedItem();
  const ItemId row = tree.GetParent(column), tableItem = tree.GetParent(row);
  ASSERT_NE(tableItem, kNoItem);

  // Drag the splitter 60 pixels to the left, then select items of other kinds.
  QSplitterHandle *handle = splitter->handle(1);
  ASSERT_NE(handle, nullptr);
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip - QPoint(60, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(60, 0));
  int dragged = 0;
  splitter->GetColumnInfo(0, dragged, minimum);
  ASSERT_LT(dragged, treeWidth - 30);
  for (ItemId item : {root, tableItem, column, row}) {
    SelectAndSettle(view, item);
    int now = 0;
    splitter->GetColumnInfo(0, now, minimum);
    EXPECT_EQ(now, dragged) << tree.GetText(item);
  }

  // Collapse, then expand the table with the mouse's keys; rename it through
  // its form: it stays expanded, its row shown.
  SelectAndSettle(view, tableItem);
  const kx::qt::TreeItem tableHandle = view->HandleOf(tableItem);
  view->Tree()->setFocus();
  QTest::keyClick(view->Tree(), Qt::Key_Left);
  ASSERT_FALSE(view->Tree()->IsExpanded(tableHandle));
  QTest::keyClick(view->Tree(), Qt::Key_Right);
  ASSERT_TRUE(view->Tree()->IsExpanded(tableHandle));
  CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->Item(), tableItem);
  form->NameEdit()->setText(QStringLiteral("renamedTable"));
  ASSERT_TRUE(form->ApplyButton()->isEnabled());
  form->ApplyButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(tree.GetText(tableItem), "renamedTable");
  EXPECT_TRUE(view->Tree()->IsExpanded(view->HandleOf(tableItem)));
  EXPECT_TRUE(view->Tree()->IsVisibleItem(view->HandleOf(row)));
}

TEST_F(ForgeShell, ApplyDataChangesIsAskedOncePerSelectionChange) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  ItemId first = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, first, kDropLowerEdge), {}));
  ItemId second = view->SelectedItem();
  const std::string firstName = tree.GetText(first), secondName = tree.GetText(second);
  view->Doc()->SetModifiedFlag(false);

  // A folder shows no form; a scalar its own, clean.
  ForgeFrame *child = SelectAndSettle(view, tree.GetRootItem());
  ASSERT_NE(child->Form(), nullptr);
  EXPECT_EQ(child->Form()->Model().GetFormView(), forms::kFormArbor);
  SelectAndSettle(view, first);
  CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Item(), first);
  EXPECT_EQ(form->NameEdit()->text().toStdString(), firstName);
  EXPECT_FALSE(form->ApplyButton()->isEnabled());
  EXPECT_FALSE(form->CancelButton()->isEnabled());

  auto asked = std::make_shared<QStringList>();
  auto answerWith = [asked](const QString &press) { return Answer(asked, press); };

  // No: the typed name is dropped and the other item is shown.
  form->NameEdit()->setText(QStringLiteral("typedName"));
  EXPECT_TRUE(form->IsDirty());
  EXPECT_TRUE(form->ApplyButton()->isEnabled());
  kxtest::WhenModalShown(answerWith(QStringLiteral("No")), 3000);
  SelectAndSettle(view, second);
  ASSERT_EQ(*asked, QStringList{QStringLiteral("Apply data changes?")});
  EXPECT_EQ(tree.GetText(first), firstName);
  EXPECT_FALSE(view->Doc()->IsModified());
  ASSERT_NE(child->Form(), nullptr);
  EXPECT_EQ(child->Form()->Item(), second);

  // Yes: the name is applied to the item left, tree control included.
  asked->clear();
  child->Form()->NameEdit()->setText(QStringLiteral("renamedScalar"));
  kxtest::WhenModalShown(answerWith(QStringLiteral("Yes")), 3000);
  SelectAndSettle(view, first);
  EXPECT_EQ(asked->size(), 1);
  EXPECT_EQ(tree.GetText(second), "renamedScalar");
  EXPECT_EQ(view->Model()->Item(view->HandleOf(second))->text, QStringLiteral("renamedScalar"));
  EXPECT_EQ(tree.FindItemByName("renamedScalar"), second);
  EXPECT_TRUE(view->Doc()->IsModified());

  // Yes with a name another item has: the refusal is said, the name stays,
  // and the selection still moves.
  asked->clear();
  child->Form()->NameEdit()->setText(QStringLiteral("renamedScalar"));
  AnswerTwo(asked, QStringLiteral("Yes"), QStringLiteral("OK"));
  SelectAndSettle(view, tree.GetRootItem());
  EXPECT_EQ(*asked, (QStringList{QStringLiteral("Apply data changes?"),
                                 QStringLiteral("Node renamedScalar already in the tree.")}));
  EXPECT_EQ(tree.GetText(first), firstName);
  EXPECT_EQ(view->SelectedItem(), tree.GetRootItem());

  // A clean form asks nothing; Escape in a dirty form restores the name.
  asked->clear();
  SelectAndSettle(view, first);
  SelectAndSettle(view, second);
  EXPECT_TRUE(asked->isEmpty());
  form = child->Form();
  form->NameEdit()->setText(QStringLiteral("other"));
  QTest::keyClick(form->NameEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("renamedScalar"));
  // Enter applies in place; an upper-case first letter is refused.
  form->NameEdit()->setText(QStringLiteral("Upper"));
  kxtest::WhenModalShown(answerWith(QStringLiteral("OK")), 3000);
  QTest::keyClick(form->NameEdit(), Qt::Key_Return);
  EXPECT_EQ(asked->value(0), QStringLiteral("Node should start with lowercase letter."));
  EXPECT_TRUE(form->IsDirty());
  form->NameEdit()->setText(QStringLiteral("lower"));
  QTest::keyClick(form->NameEdit(), Qt::Key_Return);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(tree.GetText(second), "lower");
}

// Unapplied form edits are part of the work: saving asks "Apply data
// changes?" before writing, and closing asks it before the question to save,
// also when nothing else was modified.
TEST_F(ForgeShell, UnappliedFormEditsAreAskedForBeforeSaveAndClose) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  const ItemId item = view->SelectedItem();
  ForgeDocument *doc = view->Doc();
  const QString path = QString::fromStdString((env.Root() / "typed.frgx").string());
  ASSERT_TRUE(doc->DoSave(path));
  ForgeFrame *child = SelectAndSettle(view, item);
  ASSERT_NE(child->Form(), nullptr);
  auto asked = std::make_shared<QStringList>();
  auto answerWith = [asked](const QString &press) { return Answer(asked, press); };
  auto saved = [&](const char *name) {
    CForgeDoc read;
    EXPECT_EQ(LoadDocumentXml(read, path.toStdString()), 1);
    return read.GetTreeView()->FindItemByName(name) != kNoItem;
  };

  // Save: Yes applies the typed name, and the file holds it.
  child->Form()->NameEdit()->setText(QStringLiteral("typedName"));
  kxtest::WhenModalShown(answerWith(QStringLiteral("Yes")), 3000);
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_EQ(*asked, QStringList{QStringLiteral("Apply data changes?")});
  EXPECT_FALSE(child->Form()->IsDirty());
  EXPECT_TRUE(saved("typedName"));
  EXPECT_FALSE(doc->IsModified());

  // Close of an unmodified document with a typed name: the name is offered
  // first, then the save; Cancel keeps the document open.
  asked->clear();
  child->Form()->NameEdit()->setText(QStringLiteral("closingName"));
  AnswerTwo(asked, QStringLiteral("Yes"), QStringLiteral("Cancel"));
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(asked->size(), 2);
  EXPECT_EQ(asked->at(0), QStringLiteral("Apply data changes?"));
  EXPECT_TRUE(asked->at(1).startsWith(QStringLiteral("Save changes to "))) << asked->at(1).toStdString();
  EXPECT_EQ(tree.GetText(item), "closingName");
  EXPECT_TRUE(saved("typedName"));
  EXPECT_FALSE(saved("closingName"));

  // No discards the typed text: nothing is left to save for it.
  asked->clear();
  doc->SetModifiedFlag(false);
  child->Form()->NameEdit()->setText(QStringLiteral("droppedName"));
  kxtest::WhenModalShown(answerWith(QStringLiteral("No")), 3000);
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_EQ(*asked, QStringList{QStringLiteral("Apply data changes?")});
  EXPECT_EQ(tree.GetText(item), "closingName");
}

// "Warn Not Saved" off closes a modified document unasked. Save As offers
// a Forge file named after the module in "Save Path" for a document that
// has no file yet, remembers the folder chosen, and asks before replacing a
// file only while "Warn Overwrite" is on.
TEST_F(ForgeShell, CloseAndSaveAsFollowTheirOptions) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ASSERT_NE(view, nullptr);
  ForgeDocument *doc = view->Doc();
  doc->SetModifiedFlag(true);
  auto asked = std::make_shared<QStringList>();
  auto armed = std::make_shared<bool>(true);
  // A question, should one come, is recorded and answered Cancel.
  auto answerCancel = [asked, armed] {
    kxtest::WhenModalShown(
        [asked, armed](QWidget *box) {
          if (*armed) Answer(asked, QStringLiteral("Cancel"))(box);
        },
        3000);
  };
  answerCancel();
  frame->Options().warnNotSaved = 1;
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(asked->size(), 1);
  EXPECT_TRUE(asked->at(0).startsWith(QStringLiteral("Save changes to "))) << asked->at(0).toStdString();

  asked->clear();
  answerCancel();
  frame->Options().warnNotSaved = 0;
  EXPECT_TRUE(doc->SaveModified());
  *armed = false;
  EXPECT_TRUE(asked->isEmpty()) << asked->join(QStringLiteral(" | ")).toStdString();

  const std::filesystem::path start = env.Path("save from"), chosen = env.Path("save to");
  std::filesystem::create_directories(start);
  std::filesystem::create_directories(chosen);
  ASSERT_TRUE(kSaveFolderSetting.Write(*app, QString::fromStdString(start.string())));
  const QString target = QString::fromStdString((chosen / "kept.frgx").string());
  struct Seen {
    QString name, folder;
    bool confirms = false;
  };
  auto saveAs = [&target](const std::shared_ptr<Seen> &seen) {
    kxtest::WhenModalShown(
        [seen, &target](QWidget *window) {
          auto *dialog = qobject_cast<QFileDialog *>(window);
          ASSERT_NE(dialog, nullptr);
          seen->name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
          seen->folder = dialog->directory().absolutePath();
          seen->confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
          dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
          kxtest::TypeFileName(dialog, target);
          QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        },
        3000);
  };
  auto first = std::make_shared<Seen>();
  saveAs(first);
  const QString title = doc->GetTitle();
  ASSERT_TRUE(doc->DoSave(QString()));
  EXPECT_EQ(first->name, title + QStringLiteral(".frgx"));
  EXPECT_EQ(first->folder, QString::fromStdString(start.string()));
  EXPECT_TRUE(first->confirms);
  EXPECT_TRUE(std::filesystem::exists(chosen / "kept.frgx"));
  EXPECT_EQ(kSaveFolderSetting.Read(*app), QString::fromStdString(chosen.string()));
  EXPECT_EQ(doc->GetPathName(), target);

  frame->Options().warnOverwrite = 0;
  auto second = std::make_shared<Seen>();
  saveAs(second);
  ASSERT_TRUE(doc->DoSave(QString()));
  EXPECT_EQ(second->name, QStringLiteral("kept.frgx"));
  EXPECT_FALSE(second->confirms);
}

// A drag that moves the form's item, or a subtree holding it, replaces the
// items and their components: the form follows to the moved item with what
// was typed into it, and the question on the new selection applies there.
TEST_F(ForgeShell, AFormFollowsItsItemWhenADragMovesIt) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  std::unique_ptr<QMimeData> node(CActiveComponentListView::MakeDragData(kKindOidNode));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  const ItemId first = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*node, PointIn(view, first, kDropLowerEdge), {}));
  const ItemId branch = view->SelectedItem();
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, branch, kDropInto), {}));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, branch, kDropInto), {}));
  const ItemId inner = tree.GetLastChild(branch);
  const std::string innerName = tree.GetText(inner);
  auto asked = std::make_shared<QStringList>();
  auto answer = [asked](const QString &press) {
    return [asked, press](QWidget *box) {
      asked->append(BoxText(box));
      Press(box, press);
    };
  };

  struct Case {
    const char *what;
    ItemId dragged;  // the form shows the dragged item's last child, or the item itself
    bool child;
    const char *typed;
  };
  // Each drag lands above the root's first child.
  const Case cases[] = {{"the subtree holding it", branch, true, "typedInner"},
                        {"the shown item", first, false, "typedFirst"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ItemId shown = c.child ? tree.GetLastChild(c.dragged) : c.dragged;
    ForgeFrame *child = SelectAndSettle(view, shown);
    CMibFormBaseView *form = child->Form();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Item(), shown);
    form->NameEdit()->setText(QString::fromLatin1(c.typed));
    ASSERT_TRUE(form->IsDirty());
    const ItemId before = tree.GetFirstChild(tree.GetRootItem());
    ASSERT_NE(before, c.dragged);
    std::unique_ptr<QMimeData> drag(view->MakeDragData(c.dragged));
    ASSERT_NE(drag, nullptr);
    asked->clear();
    kxtest::WhenModalShown(answer(QStringLiteral("Yes")), 3000);
    ASSERT_TRUE(view->Drop(*drag, PointIn(view, before, kDropUpperEdge), {}));
    EXPECT_FALSE(tree.Exists(c.dragged)) << "moved, not copied";
    const ItemId moved = tree.GetFirstChild(tree.GetRootItem());
    const ItemId now = c.child ? tree.GetLastChild(moved) : moved;
    ASSERT_NE(now, kNoItem);
    EXPECT_EQ(form->Item(), now);
    EXPECT_EQ(form->Component(), tree.GetTreeItemComponent(now));
    // The question on the new selection applied the typed name to the moved item.
    EXPECT_EQ(*asked, QStringList{QStringLiteral("Apply data changes?")});
    EXPECT_EQ(tree.GetText(now), c.typed);
    EXPECT_EQ(tree.FindItemByName(c.typed), now);
    // The dropped item is selected and its form shown next.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));
    ASSERT_NE(child->Form(), nullptr);
    EXPECT_EQ(child->Form()->Item(), moved);
    EXPECT_EQ(child->Form()->NameEdit()->text().toStdString(), tree.GetText(moved));
  }
  EXPECT_EQ(tree.FindItemByName(innerName.c_str()), kNoItem);
}

// A form's unapplied text in a field other than the name: a drag that
// moves its item carries it along unasked (the question then comes on the
// next selection and applies it to the moved item), and Remove of its item
// drops it with the item, asking nothing about the removed component.
TEST_F(ForgeShell, UnappliedTextSurvivesAMoveAndGoesWithARemovedItem) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  const ItemId first = tree.GetFirstChild(tree.GetRootItem());
  const ItemId second = tree.GetNextSibling(first);
  ASSERT_NE(second, kNoItem);
  auto asked = std::make_shared<QStringList>();
  auto answer = [asked](const QString &press) {
    return [asked, press](QWidget *box) {
      asked->append(BoxText(box));
      Press(box, press);
    };
  };

  ForgeFrame *child = SelectAndSettle(view, second);
  CMibFormBaseView *form = child->Form();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->UnitsEdit(), nullptr);
  form->UnitsEdit()->setText(QStringLiteral("ms"));
  ASSERT_TRUE(form->IsDirty());
  std::unique_ptr<QMimeData> drag(view->MakeDragData(second));
  ASSERT_NE(drag, nullptr);
  // The user takes a while to answer: whatever selection was about to
  // settle has settled by then, and the form asked about is still there.
  kxtest::WhenModalShown(
      [view, answer](QWidget *box) {
        EXPECT_TRUE(QTest::qWaitFor([view] { return !view->SelectionTimer()->isActive(); }, 5000));
        answer(QStringLiteral("Yes"))(box);
      },
      3000);
  ASSERT_TRUE(view->Drop(*drag, PointIn(view, first, kDropUpperEdge), {}));
  const ItemId moved = tree.GetFirstChild(tree.GetRootItem());
  ASSERT_FALSE(tree.Exists(second));
  EXPECT_EQ(form->Item(), moved);
  EXPECT_EQ(form->Component(), tree.GetTreeItemComponent(moved));
  EXPECT_EQ(*asked, QStringList{QStringLiteral("Apply data changes?")});
  const auto *object = dynamic_cast<const CObjectTypeComponent *>(tree.GetTreeItemComponent(moved));
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->GetUnits(), "ms");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));

  // Remove of the shown item with typed text: nothing is asked about it.
  child = SelectAndSettle(view, moved);
  form = child->Form();
  ASSERT_NE(form, nullptr);
  form->UnitsEdit()->setText(QStringLiteral("seconds"));
  ASSERT_TRUE(form->IsDirty());
  PolicyQuestions told(AlwaysAnswer(kAnswerYes));
  MessageBoxQuestions::SetAnswerer(&told);
  ASSERT_TRUE(frame->ExecuteCommand(ID_REMOVE));
  EXPECT_FALSE(tree.Exists(moved));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->SelectionTimer()->isActive(); }, 5000));
  MessageBoxQuestions::SetAnswerer(nullptr);
  for (const Question &question : told.Asked()) EXPECT_NE(question.text, "Apply data changes?");
  ASSERT_NE(child->Form(), nullptr);
  EXPECT_NE(child->Form()->Component(), nullptr);
  EXPECT_EQ(child->Form()->Item(), view->SelectedItem());
}

// Spell checking in the forms: the clause edit's menu offers Spell Check and
// F7 (Active Tab) corrects the focused tab in place through the checker's
// dialog; the correction counts as typed, so Apply writes it.
TEST_F(ForgeShell, SpellCheckCorrectsAClauseTabInPlace) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  const ItemId scalar = editor.DropPaletteKind(kKindScalar, editor.Tree().GetRootItem(), kDropInto);
  ASSERT_NE(scalar, kNoItem);
  ForgeFrame *child = SelectAndSettle(view, scalar);
  ASSERT_NE(child->Form(), nullptr);
  forms::CDescriptionBar *bar = frame->AdditionalBar();
  ASSERT_NE(bar, nullptr);
  forms::CDescriptionEditCtrl *edit = bar->ActivateTab(forms::kTabDescription);
  ASSERT_NE(edit, nullptr);
  QApplication::setActiveWindow(frame);
  edit->setFocus();
  QApplication::processEvents();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("A recieved packet."));
  EXPECT_TRUE(child->Form()->ApplyButton()->isEnabled());

  std::unique_ptr<QMenu> menu(edit->BuildContextMenu());
  QAction *spell = nullptr;
  for (QAction *action : menu->actions())
    if (action->text() == QStringLiteral("&Spell Check")) spell = action;
  ASSERT_NE(spell, nullptr);
  EXPECT_TRUE(spell->isEnabled());
  EXPECT_TRUE(Enabled(ID_SPELL_TAB));

  QString word;
  QTimer::singleShot(0, [&word] {
    auto *dlg = dynamic_cast<spelling::CSpellDlg *>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    word = dlg->WordField()->text();
    dlg->Button(QStringLiteral("Change"))->click();
  });
  ASSERT_TRUE(frame->ExecuteCommand(ID_SPELL_TAB));
  EXPECT_EQ(word, QStringLiteral("recieved"));
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("A received packet."));
  QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  const auto *component = dynamic_cast<const CObjectTypeComponent *>(editor.Tree().GetTreeItemComponent(scalar));
  ASSERT_NE(component, nullptr);
  std::string description;
  ASSERT_TRUE(bar->GetTabText(forms::kTabDescription, &description));
  EXPECT_EQ(description, "A received packet.");
  EXPECT_FALSE(child->Form()->IsDirty());
  EXPECT_STREQ(component->GetDescription(), "A received packet.");
}

// The Additional properties bar is one for all documents: it shows the
// active document's selected item, and a text typed but not applied stays
// with its own document and item when another document is activated.
TEST_F(ForgeShell, TheAdditionalBarFollowsTheActiveDocument) {
  forms::CDescriptionBar *bar = frame->AdditionalBar();
  ASSERT_NE(bar, nullptr);
  if (bar->isHidden()) ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_ADDITIONAL));
  QApplication::setActiveWindow(frame);
  const auto typeAndApply = [&](const QString &text, bool apply) {
    forms::CDescriptionEditCtrl *edit = bar->ActivateTab(forms::kTabDescription);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (apply) QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
  };
  const auto shown = [&] {
    std::string text;
    EXPECT_TRUE(bar->GetTabText(forms::kTabDescription, &text));
    return text;
  };
  const auto description = [](ForgeView *view, ItemId item) {
    const auto *component =
        dynamic_cast<const CObjectTypeComponent *>(view->Editor()->Tree().GetTreeItemComponent(item));
    return component != nullptr ? std::string(component->GetDescription()) : std::string("?");
  };
  const auto activate = [&](ForgeView *view) {
    frame->MDIActivate(view->GetParentFrame());
    FlushEvents();
  };
  ForgeView *first = NewView(ID_NEW_SMIV2);
  const ItemId one = first->Editor()->DropPaletteKind(kKindScalar, first->Editor()->Tree().GetRootItem(), kDropInto);
  SelectAndSettle(first, one);
  typeAndApply(QStringLiteral("First text."), true);
  ForgeView *second = NewView(ID_NEW_SMIV2);
  const ItemId two =
      second->Editor()->DropPaletteKind(kKindScalar, second->Editor()->Tree().GetRootItem(), kDropInto);
  ForgeFrame *secondFrame = SelectAndSettle(second, two);
  typeAndApply(QStringLiteral("Second text."), true);
  ASSERT_EQ(description(first, one), "First text.");
  ASSERT_EQ(description(second, two), "Second text.");

  activate(first);
  EXPECT_EQ(shown(), "First text.");
  activate(second);
  EXPECT_EQ(shown(), "Second text.");

  // Typed into the second document, not applied: the first one's item
  // shows its own text, and the typing comes back with the second one.
  typeAndApply(QStringLiteral("Second, edited."), false);
  ASSERT_TRUE(secondFrame->Form()->IsDirty());
  activate(first);
  EXPECT_EQ(shown(), "First text.");
  EXPECT_FALSE(bar->IsTabModified(forms::kTabDescription));
  activate(second);
  EXPECT_EQ(shown(), "Second, edited.");
  EXPECT_TRUE(bar->IsTabModified(forms::kTabDescription));
  QTest::keyClick(bar->ActivateTab(forms::kTabDescription), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(description(second, two), "Second, edited.");
  EXPECT_EQ(description(first, one), "First text.");
  for (ForgeDocument *doc : Documents()) doc->SetModifiedFlag(false);
  frame->ExecuteCommand(ID_CLOSE_ALL);
  FlushEvents();
}

// The toolbar's revision box follows the active document: empty and
// disabled without one, "---" while it has no revision, else its revisions
// in number order with the shown one selected.
TEST_F(ForgeShell, RevisionBoxFollowsTheActiveDocument) {
  QComboBox *box = frame->RevisionBox();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(box->count(), 0);
  ForgeView *revised = NewView(ID_NEW_SMIV2);
  EXPECT_FALSE(box->isEnabled());
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->currentText(), QStringLiteral("---"));

  ForgeView *plain = NewView(ID_NEW_SMIV1);
  revised->Editor()->Tree().SetRevisionNumbers(12, 2);
  frame->MDIActivate(revised->GetParentFrame());
  QApplication::processEvents();
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) {
    entries << box->itemText(i);
    EXPECT_EQ(box->itemData(i).toInt(), i + 1);
  }
  EXPECT_EQ(entries.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->currentText(), QStringLiteral("2"));

  frame->MDIActivate(plain->GetParentFrame());
  QApplication::processEvents();
  EXPECT_EQ(box->currentText(), QStringLiteral("---"));
  EXPECT_FALSE(box->isEnabled());
  for (ForgeDocument *doc : Documents()) doc->SetModifiedFlag(false);
  frame->ExecuteCommand(ID_CLOSE_ALL);
  FlushEvents();
  EXPECT_EQ(box->count(), 0);
  EXPECT_FALSE(box->isEnabled());
}

// Help Topics: without a help file the command is disabled and the setting
// names the file looked for in the Doc folder beside the program's folder;
// with "Help Path" naming a file the help window shows it.
TEST_F(ForgeShell, HelpTopicsShowTheHelpFile) {
  const QString expected = QDir::cleanPath(
      QCoreApplication::applicationDirPath() + QStringLiteral("/../Doc/") +
      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".html"));
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Help Path")), expected);
  EXPECT_FALSE(Enabled(ID_HELP));

  const std::filesystem::path help = env.Root() / "forge help.html";
  {
    QFile file(QString::fromStdString(help.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><h1>Forge topics</h1><p>Component tree</p></body></html>");
  }
  ASSERT_TRUE(app->WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Help Path"),
                                      QString::fromStdString(help.string())));
  Restart();
  ASSERT_TRUE(Enabled(ID_HELP));
  ASSERT_TRUE(frame->ExecuteCommand(ID_HELP));
  QTextBrowser *window = frame->HelpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("Component tree")));
}

// Whether two pictures of the same size agree pixel by pixel (within the
// rounding of blending).
bool SamePicture(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > 3 || std::abs(qGreen(p) - qGreen(q)) > 3 ||
          std::abs(qBlue(p) - qBlue(q)) > 3 || std::abs(qAlpha(p) - qAlpha(q)) > 3)
        return false;
    }
  return true;
}

// The tree draws each item with its image (the selected one while selected)
// and the placeholder mark over placeholders; the palette shows each kind
// with the same image the tree gives that kind.
TEST_F(ForgeShell, TreeAndPaletteShowTheComponentImages) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  std::unique_ptr<QMimeData> table(CActiveComponentListView::MakeDragData(kKindTable));
  ASSERT_TRUE(view->Drop(*table, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  ItemId column = view->SelectedItem();
  ItemId row = tree.GetParent(column);
  ItemId tableItem = tree.GetParent(row);
  std::unique_ptr<QMimeData> scalar(CActiveComponentListView::MakeDragData(kKindScalar));
  // Into the root, after the table (the table is shown expanded, so its own
  // lower edge would mean its first child).
  ASSERT_TRUE(view->Drop(*scalar, PointIn(view, tree.GetRootItem(), kDropInto), {}));
  view->SelectItem(tree.GetTaFolder());
  QApplication::processEvents();
  const kx::qt::ImageList &images = ComponentImages();
  ASSERT_EQ(images.Count(), kComponentImageCount);
  ASSERT_EQ(view->Tree()->Images(), &images);

  const QImage shot = view->Tree()->viewport()->grab().toImage();
  auto expectDrawn = [&](kx::qt::TreeItem handle, int image, int overlay) {
    const QRect rect = view->Tree()->visualRect(view->Model()->IndexOf(handle));
    const QRect icon(rect.left() + 1, rect.top() + (rect.height() - images.Height()) / 2, images.Width(),
                     images.Height());
    QImage expected(icon.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(shot.pixel(rect.left(), rect.top() + 1));
    {
      QPainter painter(&expected);
      images.Draw(painter, image, {0, 0});
      if (overlay != 0) images.DrawOverlay(painter, overlay, {0, 0});
    }
    EXPECT_TRUE(SamePicture(shot.copy(icon), expected))
        << view->Model()->Item(handle)->text.toStdString() << " image " << image;
  };
  const struct {
    ItemId item;
    int image;
  } items[] = {
      {tree.GetRootItem(), 18}, {tableItem, 2}, {row, 6}, {column, 20}, {tree.GetNextSibling(tableItem), 4},
      {tree.GetTaFolder(), 19},  // selected
      {tree.GetTcFolder(), 18},
  };
  for (const auto &item : items) expectDrawn(view->HandleOf(item.item), item.image, 0);
  // The placeholders of the two empty folders, with their mark.
  expectDrawn(view->HandleOf(tree.GetFirstChild(tree.GetTcFolder())), 34, kPlaceholderOverlay);
  expectDrawn(view->HandleOf(tree.GetFirstChild(tree.GetTaFolder())), 48, kPlaceholderOverlay);

  // The palette: SMIv2's entries and then SMIv1's trap.
  CActiveComponentListView *palette = frame->ComponentBar()->Palette();
  const std::map<int, int> kindImages = {{kKindOidNode, 0},
                                         {kKindScalar, 4},
                                         {kKindTable, 2},
                                         {kKindRow, 6},
                                         {kKindColumn, 20},
                                         {kKindTrap, 26},
                                         {kKindTypeAssignment, 48},
                                         {kKindModuleIdentity, 37},
                                         {kKindObjectIdentity, 30},
                                         {kKindObjectGroup, 31},
                                         {kKindAgentCapabilities, 36},
                                         {kKindModuleCompliance, 35},
                                         {kKindNotificationType, 29},
                                         {kKindNotificationGroup, 32},
                                         {kKindTextualConvention, 34}};
  for (int version : {kSmiV2, kSmiV1}) {
    palette->FillComponentList(version);
    for (int i = 0; i < palette->count(); ++i) {
      QListWidgetItem *entry = palette->item(i);
      const int image = kindImages.at(entry->data(Qt::UserRole).toInt());
      EXPECT_TRUE(
          SamePicture(entry->icon().pixmap(images.Width(), images.Height()).toImage(), images.Image(image)))
          << entry->text().toStdString();
    }
  }
  EXPECT_EQ(palette->iconSize(), QSize(images.Width(), images.Height()));
}

// The Node Preview bar shows the selected component's SMI text: an OBJECT
// IDENTIFIER with its "::=" clause on its line, an OBJECT-TYPE with it on a
// line after its clauses, an imported component after the line naming its
// module; only while the bar is shown, and emptied with its document
// (the Additional Properties bar too), whether its frame or the document
// is closed.
TEST_F(ForgeShell, NodePreviewShowsTheSelectedComponent) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  ItemId node = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  ItemId scalar = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ASSERT_NE(scalar, kNoItem);
  CPreviewBar *bar = frame->NodePreviewBar();
  auto *preview = bar->Preview();
  ASSERT_FALSE(bar->isHidden());
  auto lines = [bar] { return bar->PreviewText().split(QLatin1Char('\n')); };
  const QString nodeName = QString::fromStdString(tree.GetText(node));
  const QString scalarName = QString::fromStdString(tree.GetText(scalar));

  SelectAndSettle(view, node);
  // The OID comment comes first (the option is on by default).
  ASSERT_GE(lines().size(), 2);
  EXPECT_EQ(lines()[0], QStringLiteral("-- 1"));
  EXPECT_TRUE(lines()[1].startsWith(nodeName + QStringLiteral(" OBJECT IDENTIFIER ::= {")))
      << bar->PreviewText().toStdString();

  SelectAndSettle(view, scalar);
  QStringList text = lines();
  ASSERT_GE(text.size(), 3);
  EXPECT_EQ(text[0], QStringLiteral("-- 1.1"));
  EXPECT_EQ(text[1], scalarName + QStringLiteral(" OBJECT-TYPE"));
  const qsizetype clause = text.indexOf(
      QRegularExpression(QStringLiteral("^\\s+::= \\{ ") + nodeName + QStringLiteral(" 1 \\}$")));
  ASSERT_GT(clause, 1) << bar->PreviewText().toStdString();
  EXPECT_TRUE(text[clause - 1].contains(QStringLiteral("DESCRIPTION")) ||
              text[clause - 2].contains(QStringLiteral("DESCRIPTION")))
      << bar->PreviewText().toStdString();

  // An imported component.
  CComponentNode *component = tree.GetTreeItemComponent(scalar);
  component->SetCreationType(kCreationImported);
  component->SetModuleName("ACME-MIB");
  SelectAndSettle(view, node);
  SelectAndSettle(view, scalar);
  text = lines();
  ASSERT_GE(text.size(), 3);
  EXPECT_EQ(text[0], QStringLiteral("-- Imported FROM ACME-MIB"));
  EXPECT_EQ(text[1], QString());
  EXPECT_EQ(text[2], QStringLiteral("-- 1.1"));
  EXPECT_EQ(text[3], scalarName + QStringLiteral(" OBJECT-TYPE"));

  // Escape in the bar does nothing; in the bar Cut and Paste are disabled
  // and Copy copies.
  QApplication::setActiveWindow(frame);
  preview->Editor().setFocus();
  ASSERT_TRUE(preview->HasSourceFocus());
  QTest::keyClick(&preview->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(frame->NodePreviewBar()->isHidden());
  QTest::keyClick(&preview->Editor(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(Enabled(ID_EDIT_CUT));
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
  ASSERT_TRUE(Enabled(ID_EDIT_COPY));
  ASSERT_TRUE(frame->ExecuteCommand(ID_EDIT_COPY));
  EXPECT_EQ(QApplication::clipboard()->text().remove(QLatin1Char('\r')), bar->PreviewText());
  // Typing changes nothing; Save saves the module document being edited.
  QTest::keyClicks(&preview->Editor(), "xyz");
  EXPECT_TRUE(lines()[0].startsWith(QStringLiteral("-- Imported FROM")));
  view->Doc()->SetModifiedFlag(true);
  ASSERT_TRUE(Enabled(kx::docview::ID_FILE_SAVE));

  // A hidden bar is left alone; shown again it shows the selection.
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_NODE_PREVIEW));
  SelectAndSettle(view, node);
  EXPECT_TRUE(lines().front().startsWith(QStringLiteral("-- Imported FROM")));
  ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_NODE_PREVIEW));
  EXPECT_TRUE(lines()[1].startsWith(nodeName));

  view->Doc()->SetModifiedFlag(false);
  view->GetParentFrame()->close();
  FlushEvents();
  EXPECT_TRUE(bar->PreviewText().isEmpty());

  // File > Close closes the document without a close of its frame.
  ForgeView *second = NewView(ID_NEW_SMIV2);
  TreeEditor &secondEditor = *second->Editor();
  ItemId other = secondEditor.DropPaletteKind(kKindOidNode, secondEditor.Tree().GetRootItem(), kDropInto);
  SelectAndSettle(second, other);
  ASSERT_FALSE(bar->PreviewText().isEmpty());
  forms::CDescriptionBar *properties = frame->AdditionalBar();
  if (properties->isHidden()) {
    ASSERT_TRUE(frame->ExecuteCommand(ID_VIEW_ADDITIONAL));
  }
  SelectAndSettle(second, other);
  ASSERT_FALSE(properties->ShownTabLabels().isEmpty());
  second->Doc()->SetModifiedFlag(false);
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_CLOSE));
  FlushEvents();
  EXPECT_EQ(ActiveView(), nullptr);
  EXPECT_TRUE(bar->PreviewText().isEmpty()) << bar->PreviewText().toStdString();
  EXPECT_TRUE(properties->ShownTabLabels().isEmpty());
}

// A drag waiting at the bottom or top edge of the tree scrolls it a line at
// a time until it moves away or leaves; one waiting over a collapsed item
// with children expands it. The drag shows the item's image and label.
TEST_F(ForgeShell, DragWaitingAtAnEdgeScrollsAndOverACollapsedItemExpands) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  ItemId node = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  ASSERT_NE(editor.DropPaletteKind(kKindScalar, node, kDropInto), kNoItem);
  for (int i = 0; i < 40; ++i)
    ASSERT_NE(editor.DropPaletteKind(kKindScalar, tree.GetRootItem(), kDropInto), kNoItem);
  QApplication::processEvents();
  QWidget *viewport = view->Tree()->viewport();
  QScrollBar *bar = view->Tree()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 2);
  bar->setValue(0);
  std::unique_ptr<QMimeData> data(CActiveComponentListView::MakeDragData(kKindScalar));
  // Each step as the drag's first event over the tree and as a move.
  auto dragTo = [&](QPoint point) {
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };

  dragTo(QPoint(30, viewport->height() - 3));
  EXPECT_TRUE(view->AutoScrollTimer()->isActive());
  EXPECT_EQ(bar->value(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 2, 10000);
  // Away from the edge the scrolling stops; at the top it goes back.
  dragTo(QPoint(30, viewport->height() / 2));
  EXPECT_FALSE(view->AutoScrollTimer()->isActive());
  const int reached = bar->value();
  dragTo(QPoint(30, 2));
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() < reached, 10000);
  QDragLeaveEvent leave;
  QApplication::sendEvent(viewport, &leave);
  EXPECT_FALSE(view->AutoScrollTimer()->isActive());

  // The drop marker follows the quarter bands: the insert mark at the upper
  // and lower edge, the highlight over the middle; a refused spot shows none.
  view->Tree()->scrollTo(view->Model()->IndexOf(view->HandleOf(node)), QAbstractItemView::PositionAtCenter);
  const QRect nodeRow = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(node)));
  dragTo(PointIn(view, node, kDropUpperEdge));
  EXPECT_TRUE(view->DropMarker()->isVisible());
  EXPECT_EQ(view->InsertMarkY(), nodeRow.top());
  EXPECT_TRUE(view->DropHighlight().isNull());
  dragTo(PointIn(view, node, kDropLowerEdge));
  EXPECT_EQ(view->InsertMarkY(), nodeRow.bottom() + 1);
  dragTo(PointIn(view, node, kDropInto));
  EXPECT_EQ(view->InsertMarkY(), -1);
  EXPECT_EQ(view->DropHighlight(), nodeRow);
  const QImage marked = viewport->grab().toImage();
  EXPECT_NE(marked.pixel(nodeRow.right() - 2, nodeRow.center().y()),
            view->Tree()->palette().color(QPalette::Base).rgb());
  // No sibling above a fixed folder.
  view->Tree()->scrollTo(view->Model()->IndexOf(view->HandleOf(tree.GetRootItem())));
  const QPoint aboveRoot = PointIn(view, tree.GetRootItem(), kDropUpperEdge);
  ASSERT_TRUE(viewport->rect().contains(aboveRoot));
  dragTo(aboveRoot);
  EXPECT_FALSE(view->DropMarker()->isVisible());
  view->Tree()->scrollTo(view->Model()->IndexOf(view->HandleOf(node)), QAbstractItemView::PositionAtCenter);
  QApplication::sendEvent(viewport, &leave);
  EXPECT_FALSE(view->DropMarker()->isVisible());

  // Over the collapsed node: it expands, in the tree and in the control.
  view->Tree()->collapse(view->Model()->IndexOf(view->HandleOf(node)));
  tree.SetExpanded(node, false);
  view->Tree()->scrollTo(view->Model()->IndexOf(view->HandleOf(node)), QAbstractItemView::PositionAtCenter);
  dragTo(PointIn(view, node, kDropInto));
  EXPECT_TRUE(view->AutoScrollTimer()->isActive());
  QTRY_VERIFY_WITH_TIMEOUT(view->Tree()->IsExpanded(view->HandleOf(node)), 10000);
  EXPECT_TRUE(tree.IsExpanded(node));
  EXPECT_FALSE(view->AutoScrollTimer()->isActive());
  QApplication::sendEvent(viewport, &leave);

  // The drag image: the row's image and label, the hot spot where it was pressed.
  const QRect row = view->Tree()->visualRect(view->Model()->IndexOf(view->HandleOf(node)));
  QPoint hotSpot;
  const QPixmap image = view->DragImage(node, row.topLeft() + QPoint(5, 4), &hotSpot);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(hotSpot, QPoint(5, 4));
  EXPECT_EQ(image.height(), row.height());
  EXPECT_LT(image.width(), row.width());
  EXPECT_GT(image.width(), ComponentImages().Width() + view->Tree()->fontMetrics().horizontalAdvance(
                                                           QString::fromStdString(tree.GetText(node))));
}

// Printing: after each component's label the arc and the origin as the
// print options ask, nothing after folders; checked in the PDF's text.
TEST_F(ForgeShell, PrintingAddsTheArcAndTheOriginAfterLabels) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  ItemId node = editor.DropPaletteKind(kKindOidNode, tree.GetRootItem(), kDropInto);
  ItemId first = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ItemId imported = editor.DropPaletteKind(kKindScalar, node, kDropInto);
  ASSERT_NE(imported, kNoItem);
  CComponentNode *component = tree.GetTreeItemComponent(imported);
  component->SetCreationType(kCreationImported);
  component->SetModuleName("ACME-MIB");
  ForgeOptions options = view->Doc()->Model().Options();
  options.printLastOid = 1;
  options.printImported = 1;
  view->Doc()->Model().SetOptions(options);
  ASSERT_EQ(component->GetSubId(), 3);
  // The printout shows the tree as it is shown: the node expanded.
  view->SelectItem(node);
  ASSERT_TRUE(frame->ExecuteCommand(ID_EXPAND));

  const std::filesystem::path pdf = env.Root() / "tree.pdf";
  ASSERT_TRUE(view->PrintToPdf(
      QString::fromStdString(pdf.string()),
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15))));
  std::string printed = kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"}).text;
  // The PDF's font sets "fi" as one ligature.
  for (size_t at = printed.find("\xEF\xAC\x81"); at != std::string::npos; at = printed.find("\xEF\xAC\x81"))
    printed.replace(at, 3, "fi");
  const std::string importedName = tree.GetText(imported), firstName = tree.GetText(first);
  EXPECT_NE(printed.find(importedName + " (3) - Imported from ACME-MIB"), std::string::npos) << printed;
  EXPECT_NE(printed.find(firstName + " (1) - Defined"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("MIB Tree ("), std::string::npos) << printed;
  EXPECT_EQ(view->PrintedExtra(tree.GetRootItem()), "");
}

}  // namespace
}  // namespace forge::shell

namespace forge::shell {
namespace {

// The balloon appears once beside "Invalid or missing items" while "Show
// Inconsistency" is on, and not at all while it is off.
TEST_F(ForgeShell, TheInvalidFolderGetsItsBalloonOnce) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  ComponentTree &tree = view->Editor()->Tree();
  tree.CreateInvalidFolders(true);
  QApplication::processEvents();
  QApplication::processEvents();
  QList<forms::CBalloonDlg *> balloons = view->findChildren<forms::CBalloonDlg *>();
  ASSERT_EQ(balloons.size(), 1);
  EXPECT_TRUE(balloons.front()->isVisible());
  EXPECT_TRUE(balloons.front()->DrawsWrapped());
  QTest::mouseClick(balloons.front(), Qt::LeftButton, {}, balloons.front()->rect().center());
  QApplication::processEvents();
  EXPECT_TRUE(view->findChildren<forms::CBalloonDlg *>().isEmpty());
  tree.RemoveInvalidFolders();
  tree.CreateInvalidFolders(true);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(view->findChildren<forms::CBalloonDlg *>().isEmpty());

  ForgeView *quiet = NewView(ID_NEW_SMIV2);
  ForgeOptions options = quiet->Doc()->Model().Options();
  options.showInconsistency = 0;
  quiet->Doc()->Model().SetOptions(options);
  quiet->Editor()->Tree().CreateInvalidFolders(true);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(quiet->findChildren<forms::CBalloonDlg *>().isEmpty());
}

// Find and Find Next open the view's Find dialog while the balloon beside
// "Invalid or missing items" is still up: the balloon, another dialog child
// of the view, is not taken for the Find dialog.
TEST_F(ForgeShell, FindOpensItsDialogWhileTheInvalidItemsBalloonIsShown) {
  ForgeView *view = NewView(ID_NEW_SMIV2);
  view->Editor()->Tree().CreateInvalidFolders(true);
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(view->findChildren<forms::CBalloonDlg *>().size(), 1);
  kxtest::ShowAndCancelDialogHost host;
  kx::docview::ScopedDialogHost scope(host);
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_EDIT_FIND));
  ASSERT_TRUE(frame->ExecuteCommand(ID_FIND_NEXT));
  EXPECT_EQ(host.titles, (QStringList{"Find", "Find"}));
}

}  // namespace
}  // namespace forge::shell
