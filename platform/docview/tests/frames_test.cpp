// Templates, the multi-document frame's window commands and dropped files,
// control bars with their caption, splitters and property sheets in wizard
// mode; a sheet's modal run through the dialog host and Esc.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitterHandle>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "dialog_driver.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/ControlBar.h"
#include "kxdocview/DialogBase.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/PropertySheet.h"
#include "kxdocview/SplitterWindow.h"
#include "kxqt/TaskDialog.h"
#include "notes_fixture.h"

namespace {

using namespace kx::docview;
using notes_test::Flush;
using notes_test::NotesFixture;

QString WriteNote(const kxtest::TempEnvironment &env, const std::string &name, const QByteArray &text) {
  const QString path = QString::fromStdString(env.Path(name).string());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return path;
}

TEST_F(NotesFixture, TemplateStringsTitlesAndTheWalkOverDocuments) {
  DocTemplate *notesTemplate = app->DocTemplates().front().get();
  EXPECT_EQ(notesTemplate->GetDocString(DocTemplate::docName), "Note");
  EXPECT_EQ(notesTemplate->FilterString(), "Text notes (*.txt)|*.txt|");
  EXPECT_EQ(notesTemplate->DefaultExtension(), "txt");
  NewNote();
  NewNote();
  const QString path = WriteNote(env, "kept.txt", "kept");
  ASSERT_NE(app->OpenDocumentFile(path), nullptr);
  std::vector<QString> titles;
  for (Document *document : app->AllDocuments()) titles.push_back(document->GetTitle());
  EXPECT_EQ(titles, (std::vector<QString>{"Note1", "Note2", "kept.txt"}));
  // Opening the open file again activates it rather than opening it twice.
  frame->MDIActivate(frame->ChildFrames().front());
  EXPECT_EQ(app->OpenDocumentFile(path), app->AllDocuments().back());
  EXPECT_EQ(app->AllDocuments().size(), 3u);
  EXPECT_EQ(ActiveTitle(), "kept.txt");
  // So does a link to it, symbolic or hard.
  const std::string symbolic = env.Path("symbolic.txt").string(), hard = env.Path("hard.txt").string();
  std::filesystem::create_symlink("kept.txt", symbolic);
  std::filesystem::create_hard_link(path.toStdString(), hard);
  for (const std::string &link : {symbolic, hard}) {
    SCOPED_TRACE(link);
    frame->MDIActivate(frame->ChildFrames().front());
    EXPECT_EQ(app->OpenDocumentFile(QString::fromStdString(link)), app->AllDocuments().back());
    EXPECT_EQ(app->AllDocuments().size(), 3u);
    EXPECT_EQ(ActiveTitle(), "kept.txt");
  }
  ASSERT_EQ(app->RecentFiles()->Entries().size(), 1u);
  EXPECT_EQ(app->RecentFiles()->Entries().front(), path);
  // A file that cannot be read opens nothing.
  kxtest::WhenModalShown([](QWidget *box) { box->close(); });
  EXPECT_EQ(app->OpenDocumentFile(QString::fromStdString(env.Path("missing.txt").string())), nullptr);
  Flush();
  EXPECT_EQ(app->AllDocuments().size(), 3u);
}

// Another copy of the program adds to the stored recent files meanwhile:
// this copy's next file goes in front of that list, not of its own old one.
TEST_F(NotesFixture, RecentFilesOfAnotherCopyStay) {
  const QString first = WriteNote(env, "first.txt", "1");
  const QString other = WriteNote(env, "other.txt", "2");
  const QString third = WriteNote(env, "third.txt", "3");
  ASSERT_NE(app->OpenDocumentFile(first), nullptr);
  ASSERT_TRUE(
      app->GetProfile().WriteString(QStringLiteral("Recent File List"), QStringLiteral("File1"), other));
  ASSERT_TRUE(
      app->GetProfile().WriteString(QStringLiteral("Recent File List"), QStringLiteral("File2"), first));
  ASSERT_NE(app->OpenDocumentFile(third), nullptr);
  EXPECT_EQ(app->RecentFiles()->Entries(), (QStringList{third, other, first}));
  RecentFileList stored(app->GetProfile(), 4);
  stored.ReadList();
  EXPECT_EQ(stored.Entries(), (QStringList{third, other, first}));
}

TEST_F(NotesFixture, WindowCommandsArrangeListAndCloseTheChildren) {
  for (int i = 0; i < 3; ++i) NewNote();
  ASSERT_EQ(frame->ChildFrames().size(), 3u);
  ASSERT_TRUE(frame->ExecuteCommand(ID_WINDOW_TILE_HORZ));
  const QRect area = frame->MdiArea()->viewport()->rect();
  int top = -1;
  for (ChildFrame *child : frame->ChildFrames()) {
    EXPECT_EQ(child->width(), area.width());
    EXPECT_GT(child->y(), top);
    top = child->y();
  }
  ASSERT_TRUE(frame->ExecuteCommand(ID_WINDOW_CASCADE));
  auto children = frame->ChildFrames();
  EXPECT_LT(children[0]->pos().x(), children[2]->pos().x());
  children[0]->showMinimized();
  children[1]->showMinimized();
  ASSERT_TRUE(frame->ExecuteCommand(ID_WINDOW_ARRANGE));
  EXPECT_EQ(children[0]->geometry().bottom(), children[1]->geometry().bottom());
  EXPECT_EQ(children[0]->geometry().bottom(), frame->MdiArea()->viewport()->height() - 1);
  EXPECT_LT(children[0]->x(), children[1]->x());

  // The window list: one checked item per child, activating on a click.
  frame->MDIActivate(children[2]);
  QMenu menu;
  frame->SetWindowMenu(&menu);
  Q_EMIT menu.aboutToShow();
  QStringList items;
  for (QAction *action : menu.actions())
    if (!action->isSeparator()) items << action->text() + (action->isChecked() ? "+" : "");
  EXPECT_EQ(items, (QStringList{"&1 Note1", "&2 Note2", "&3 Note3+"}));
  menu.actions()[1]->trigger();
  EXPECT_EQ(frame->MDIGetActive(), children[0]);
  // Ctrl+F6 and Ctrl+Shift+F6 step through the children.
  QTest::keyClick(frame->MDIGetActive(), Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(frame->MDIGetActive(), children[1]);
  QTest::keyClick(frame->MDIGetActive(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame->MDIGetActive(), children[0]);

  frame->GetActiveDocument()->SetModifiedFlag(true);
  ASSERT_TRUE(frame->CloseAllChildren(false)) << "closing without asking";
  Flush();
  EXPECT_TRUE(frame->ChildFrames().empty());
  EXPECT_TRUE(app->AllDocuments().empty());
}

// The main window's caption follows the active document's title, also when
// the title changes after its window came up; another window's change of
// title leaves it alone.
TEST_F(NotesFixture, TheCaptionFollowsTheActiveDocumentsTitle) {
  notes::NoteDocument *first = NewNote();
  notes::NoteDocument *second = NewNote();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - Note2"))) << frame->windowTitle().toStdString();
  second->SetTitle(QStringLiteral("Renamed"));
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - Renamed"))) << frame->windowTitle().toStdString();
  first->SetTitle(QStringLiteral("Elsewhere"));
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - Renamed"))) << frame->windowTitle().toStdString();
  // Maximised, the window's title shows once, in brackets; restored, as before.
  const QString base = frame->windowTitle().chopped(QStringLiteral(" - Renamed").size());
  ChildFrame *active = frame->MDIGetActive();
  ASSERT_NE(active, nullptr);
  active->showMaximized();
  Flush();
  EXPECT_EQ(frame->windowTitle(), base + QStringLiteral(" - [") + active->windowTitle() + QStringLiteral("]"));
  second->SetTitle(QStringLiteral("Again"));
  Flush();
  EXPECT_EQ(frame->windowTitle(), base + QStringLiteral(" - [Again]"));
  active->showNormal();
  Flush();
  EXPECT_EQ(frame->windowTitle(), base + QStringLiteral(" - Again"));
}

// A new child frame fits the area, however large its owner made it: none
// opens with an edge out of sight behind the area's scroll bars.
TEST_F(NotesFixture, ANewChildFrameOpensWithinTheArea) {
  NewNote();
  const QRect area = frame->MdiArea()->viewport()->rect();
  ASSERT_GT(area.width(), 200);
  ASSERT_GT(area.height(), 150);
  auto *large = new ChildFrame;
  large->resize(area.width() + 300, area.height() + 200);
  frame->AddChildFrame(large);
  large->show();
  Flush();
  EXPECT_TRUE(area.contains(large->geometry())) << "area " << area.width() << "x" << area.height() << ", frame "
                                                << large->x() << "," << large->y() << " " << large->width() << "x"
                                                << large->height();
}

// A document kind with a menu of its own: the frame's menu changes with the
// active window's kind, and what the menu it replaced held goes with it, so
// that switching back and forth leaves one menu's popups and actions.
TEST_F(NotesFixture, TheMenuFollowsTheActiveKindAndLeavesNothingBehind) {
  DocTemplate *notesTemplate = app->DocTemplates().front().get();
  notesTemplate->SetMenuBuilder([this](QMenuBar *menuBar) {
    QMenu *note = menuBar->addMenu(QStringLiteral("&Note"));
    note->addAction(frame->CreateAction(kx::docview::ID_FILE_CLOSE, QStringLiteral("&Close"), note));
    QMenu *more = note->addMenu(QStringLiteral("&More"));
    more->addAction(frame->CreateAction(kx::docview::ID_FILE_SAVE, QStringLiteral("&Save"), more));
  });
  QMenuBar *bar = frame->menuBar();
  const auto titles = [bar] {
    QStringList out;
    for (QAction *action : bar->actions()) out << action->text();
    return out;
  };
  const QStringList defaultTitles = titles();
  ASSERT_FALSE(defaultTitles.isEmpty());
  // What each state holds: the menu bar's popups and the actions showing
  // two commands (the tool bar shows File New as well).
  const auto held = [bar, this] {
    return std::vector<size_t>{static_cast<size_t>(bar->findChildren<QMenu *>().size()),
                               frame->Commands().Actions(kx::docview::ID_FILE_NEW).size(),
                               frame->Commands().Actions(kx::docview::ID_FILE_SAVE).size()};
  };
  const std::vector<size_t> defaultHeld = held();
  std::vector<size_t> noteHeld;
  for (int round = 0; round < 5; ++round) {
    NewNote();
    Flush();
    EXPECT_EQ(titles(), QStringList{"&Note"}) << "round " << round;
    if (round == 0) {
      noteHeld = held();
      EXPECT_LT(noteHeld[0], defaultHeld[0]);
      EXPECT_EQ(noteHeld[1], defaultHeld[1] - 1) << "the default menu's File New went";
    }
    EXPECT_EQ(held(), noteHeld) << "round " << round;
    ASSERT_TRUE(frame->CloseAllChildren(false));
    Flush();
    EXPECT_EQ(titles(), defaultTitles) << "round " << round;
    EXPECT_EQ(held(), defaultHeld) << "round " << round;
  }
  // The menu shown still works: its command runs.
  for (QAction *action : bar->actions())
    if (action->menu() && action->text() == QLatin1String("&File")) {
      for (QAction *item : action->menu()->actions())
        if (item->text().startsWith(QLatin1String("&New"))) item->trigger();
    }
  QApplication::processEvents();
  EXPECT_EQ(frame->ChildFrames().size(), 1u);
}

TEST_F(NotesFixture, DroppedFilesOpen) {
  const QString a = WriteNote(env, "a.txt", "alpha"), b = WriteNote(env, "b.txt", "beta");
  QMimeData data;
  data.setUrls(
      {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl(QStringLiteral("https://example.com/x"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &drop);
  ASSERT_EQ(app->AllDocuments().size(), 2u);
  EXPECT_EQ(static_cast<notes::NoteDocument *>(app->AllDocuments()[1])->Text(), "beta");
  QMimeData text;
  text.setText(QStringLiteral("not files"));
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

// Brought forward for a later start: a minimized frame is restored and
// becomes the active window, unless a dialog holds the program; that one
// stays active in front of it.
TEST_F(NotesFixture, BringToFrontRestoresTheFrameAndKeepsAHoldingDialogInFront) {
  frame->showMinimized();
  frame->BringToFront();
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }, 5000));

  QDialog holding(frame);
  holding.setModal(true);
  holding.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&holding));
  frame->activateWindow();
  frame->BringToFront();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &holding; }, 5000));
}

TEST_F(NotesFixture, BarCaptionTurnsWithTheEdgeAndItsCloseBoxHides) {
  ControlBar bar(QStringLiteral("Tools"), 1901, frame);
  bar.SetChild(new QLabel(QStringLiteral("tools")));
  frame->AddControlBar(&bar, Qt::LeftDockWidgetArea);
  frame->resizeDocks({&bar}, {160}, Qt::Horizontal);
  QApplication::processEvents();
  EXPECT_EQ(bar.DockBarId(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_TRUE(bar.IsDockedVertically());
  EXPECT_FALSE(bar.features() & QDockWidget::DockWidgetVerticalTitleBar) << "caption across the top";
  frame->addDockWidget(Qt::BottomDockWidgetArea, &bar);
  QApplication::processEvents();
  EXPECT_EQ(bar.DockBarId(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_TRUE(bar.features() & QDockWidget::DockWidgetVerticalTitleBar) << "caption down the left side";

  QWidget *caption = bar.titleBarWidget();
  const QPoint box = bar.CloseBoxRect().center() - caption->pos();
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_TRUE(bar.CloseBoxPushed());
  // Released elsewhere: the bar stays.
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, box + QPoint(0, 40));
  EXPECT_FALSE(bar.isHidden());
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_TRUE(bar.isHidden());
}

// A frame saving its bars while it is not on screen (as it closes) records
// the bars the user left open as shown and only the one closed as hidden.
TEST_F(NotesFixture, BarStateRecordsWhatTheUserHid) {
  ControlBar tools(QStringLiteral("Tools"), 1901, frame);
  frame->AddControlBar(&tools, Qt::RightDockWidgetArea);
  frame->ShowControlBar(&tools, false, false);
  frame->hide();
  frame->SaveBarState(QStringLiteral("Test"));
  const Profile &profile = app->GetProfile();
  ASSERT_EQ(profile.GetInt(QStringLiteral("Test-Summary"), QStringLiteral("Bars"), 0), 2);
  for (int i = 0; i < 2; ++i) {
    const QString section = QStringLiteral("Test-Bar%1").arg(i);
    const int id = profile.GetInt(section, QStringLiteral("BarID"), 0);
    EXPECT_EQ(profile.GetInt(section, QStringLiteral("Visible"), -1), id == 1901 ? 0 : 1) << id;
  }
}

// A pane class for the splitter.
struct PaneLabel : QLabel {
  explicit PaneLabel(QWidget *parent) : QLabel(QStringLiteral("pane"), parent) {}
};

struct TrackingSplitter : SplitterWindow {
  std::vector<bool> stops;
  void StopTracking(bool accept) override { stops.push_back(accept); }
};

TEST(Splitter, PanesByClassNameAttachDetachAndTheEndOfTracking) {
  RegisterWindowClass(QStringLiteral("PaneLabel"), [](QWidget *parent) { return new PaneLabel(parent); });
  TrackingSplitter splitter;
  EXPECT_FALSE(splitter.CreateStatic(2, 2)) << "one row or one column";
  ASSERT_TRUE(splitter.CreateStatic(1, 2));
  EXPECT_FALSE(splitter.CreateStatic(1, 2)) << "made once";
  splitter.resize(400, 200);
  EXPECT_FALSE(splitter.CreateView(0, 0, QStringLiteral("NoSuchClass"), QSize(100, 0)));
  ASSERT_TRUE(splitter.CreateView(0, 0, QStringLiteral("PaneLabel"), QSize(150, 0)));
  EXPECT_NE(dynamic_cast<PaneLabel *>(splitter.GetPane(0, 0)), nullptr);
  EXPECT_EQ(splitter.GetPane(0, 1), nullptr);
  EXPECT_EQ(splitter.GetPane(0, 2), nullptr);

  QLabel existing(QStringLiteral("existing"));
  ASSERT_TRUE(splitter.AttachPane(0, 1, &existing));
  EXPECT_FALSE(splitter.AttachPane(0, 1, &existing)) << "the pane is taken";
  EXPECT_EQ(splitter.DetachPane(0, 1), &existing);
  EXPECT_TRUE(existing.isHidden());
  EXPECT_EQ(splitter.GetPane(0, 1), nullptr);
  EXPECT_EQ(splitter.DetachPane(0, 1), nullptr);
  ASSERT_TRUE(splitter.AttachPane(0, 1, &existing)) << "the same window goes back in";
  splitter.show();
  splitter.RecalcLayout();
  QApplication::processEvents();
  int width = 0, minimum = 0;
  splitter.GetColumnInfo(0, width, minimum);
  EXPECT_EQ(width, 150);

  // Dragging the divider ends with StopTracking(true).
  QSplitterHandle *handle = splitter.handle(1);
  ASSERT_NE(handle, nullptr);
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 50));
  QTest::mouseMove(handle, QPoint(31, 50));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(31, 50));
  EXPECT_EQ(splitter.stops, std::vector<bool>{true});
  splitter.GetColumnInfo(0, width, minimum);
  EXPECT_GT(width, 150);
  (void)splitter.DetachPane(0, 1);  // the window is the test's own
}

class WizardPage : public PropertyPage {
 public:
  WizardPage(const QString &caption, std::vector<std::string> &log) : PropertyPage(caption), log_(log) {}
  bool OnSetActive() override {
    log_.push_back("show " + Caption().toStdString());
    if (Sheet())
      Sheet()->SetWizardButtons(finishHere ? (PSWIZB_BACK | PSWIZB_FINISH) : (PSWIZB_BACK | PSWIZB_NEXT));
    return true;
  }
  bool OnKillActive() override { return valid; }
  bool OnWizardFinish() override {
    log_.push_back("finish");
    return true;
  }
  bool finishHere = false;
  bool valid = true;

 private:
  std::vector<std::string> &log_;
};

TEST(PropertySheet, WizardStepsBackNextAndFinish) {
  std::vector<std::string> log;
  WizardPage first(QStringLiteral("First"), log), second(QStringLiteral("Second"), log);
  second.finishHere = true;
  PropertySheet sheet(QStringLiteral("Wizard"));
  sheet.SetWizardMode();
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  kxtest::WhenModalShown([&](QWidget *) {
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(sheet.Button(ID_WIZNEXT)->isVisible());
    EXPECT_FALSE(sheet.Button(ID_WIZFINISH)->isVisible());
    first.valid = false;
    sheet.Button(ID_WIZNEXT)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "a page that is not valid is not left";
    first.valid = true;
    sheet.Button(ID_WIZNEXT)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(sheet.Button(ID_WIZFINISH)->isVisible());
    EXPECT_FALSE(sheet.Button(ID_WIZNEXT)->isVisible());
    sheet.Button(ID_WIZBACK)->click();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.Button(ID_WIZNEXT)->click();
    sheet.Button(ID_WIZFINISH)->click();
  });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(log,
            (std::vector<std::string>{"show First", "show Second", "show First", "show Second", "finish"}));
}

TEST(PropertySheet, APageThatIsNotValidKeepsItsTab) {
  std::vector<std::string> log;
  WizardPage first(QStringLiteral("First"), log), second(QStringLiteral("Second"), log);
  PropertySheet sheet(QStringLiteral("Sheet"));
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.show();
  first.valid = false;
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  EXPECT_FALSE(sheet.ApplyAll());
  first.valid = true;
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_FALSE(sheet.SetActivePage(2));
}

// A sheet shown without DoModal (and a wizard) takes the size its pages and
// buttons ask for, with every button inside it.
TEST(PropertySheet, AShownSheetFitsItsPages) {
  for (const bool wizard : {false, true}) {
    SCOPED_TRACE(wizard ? "wizard" : "sheet");
    PropertyPage page(QStringLiteral("Page"));
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(new QListWidget(&page));
    PropertySheet sheet(QStringLiteral("Sheet"));
    if (wizard) sheet.SetWizardMode();
    sheet.AddPage(&page);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.size(), sheet.sizeHint());
    EXPECT_TRUE(page.isVisible());
    QPushButton *cancel = sheet.Button(kx::qt::IDCANCEL);
    EXPECT_TRUE(sheet.rect().contains(QRect(cancel->mapTo(&sheet, QPoint(0, 0)), cancel->size())));
  }
}

// A page with a control that has the focus when Esc is pressed.
class EscapedPage : public PropertyPage {
 public:
  explicit EscapedPage(const QString &caption) : PropertyPage(caption), edit(new QLineEdit(this)) {}
  void OnCancel() override { ++cancels; }
  QLineEdit *edit;
  int cancels = 0;
};

// Runs a sheet by showing it and pressing Esc in a control of its page.
class EscapingSheetHost : public IDialogHost {
 public:
  int RunModalDialog(CDialogBase &dialog) override {
    runs.push_back(dialog.windowTitle());
    dialog.show();
    const QRect area = dialog.screen()->availableGeometry();
    shownOnScreen = area.contains(dialog.frameGeometry().topLeft());
    QTest::keyClick(escapeFrom ? escapeFrom : static_cast<QWidget *>(&dialog), Qt::Key_Escape);
    closedByEscape = !dialog.isVisible();
    return dialog.result();
  }
  void ShowDialogPrompt(CDialogBase &, const QString &) override {}
  QWidget *escapeFrom = nullptr;
  QStringList runs;
  bool shownOnScreen = false;
  bool closedByEscape = false;
};

// A sheet with tabs and a wizard both run through the installed dialog
// host, open on the screen, and Esc cancels them as Cancel does.
TEST(PropertySheet, TabsAndWizardRunThroughTheDialogHostAndCancelOnEsc) {
  for (const bool wizard : {false, true}) {
    SCOPED_TRACE(wizard ? "wizard" : "tabs");
    EscapedPage first(QStringLiteral("First")), second(QStringLiteral("Second"));
    const QString title = wizard ? QStringLiteral("Wizard") : QStringLiteral("Sheet");
    PropertySheet sheet(title);
    if (wizard) sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    sheet.move(area.right() + 500, area.bottom() + 400);
    EscapingSheetHost host;
    host.escapeFrom = first.edit;
    kx::docview::ScopedDialogHost scope(host);
    EXPECT_EQ(sheet.DoModal(), kx::qt::IDCANCEL);
    EXPECT_EQ(host.runs, QStringList{title});
    EXPECT_TRUE(host.shownOnScreen);
    EXPECT_TRUE(host.closedByEscape);
    EXPECT_EQ(first.cancels, 1);
    EXPECT_EQ(second.cancels, 1) << "every page hears the cancel";
  }
}

}  // namespace
