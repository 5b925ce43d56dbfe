// The module bar offscreen: the registered-module list over the registration
// library (rows, order, counts, selection, compile jobs, registration and
// deletion, menus and dragging) and the group view over the groups file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "build_fixture.h"
#include "kxui/DragObject.h"
#include "kxui/FlatTabCtrl.h"
#include "loomcompiling/Compile.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "roster/roster.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;
using loom::CModuleList;

// Records what the bar asks of the main window.
class FakeHost : public loom::IModuleHost {
 public:
  // The build is held by reference, so it has to outlive this host; the fixture's TearDown
  // destroys the bar and this host before the base class cleans up.
  explicit FakeHost(loom::CBuild &build) : build_(build) {}

  bool IsReady() const override { return ready; }
  loom::CBuild &Build() const override { return build_; }
  // The pipes are created only while prepare is true, because && stops at a false left side; a
  // test can thus make preparation fail without touching the build.
  bool PrepareBuild(bool, bool) override { return prepare && build_.CreateCompilerPipes(); }
  void ClearSourceMarkers() override { ++markersCleared; }
  void OpenSource(const QString &path) override { opened << path; }
  QStringList MibWindowTitles() const override { return windows; }
  bool OpenModulesInNewWindow(const std::vector<std::string> &modules) override {
    newWindows.push_back(modules);
    return true;
  }
  // The index counts from 0 in the order of MibWindowTitles(), so 128 means the window titled
  // "MIB129" in the menu test.
  bool AddModulesToWindow(int index, const std::vector<std::string> &modules) override {
    added.emplace_back(index, modules);
    return true;
  }
  bool OpenGroupInNewWindow(const QString &group) override {
    groupsOpened << group;
    return true;
  }
  // Shares groupsOpened with OpenGroupInNewWindow: a bare name means a new window, while
  // "2:Agents" means the group was added to window 2.
  bool AddGroupToWindow(int index, const QString &group) override {
    groupsOpened << QString::number(index) + ":" + group;
    return true;
  }
  void RemoveModuleFromMibWindows(const std::string &module, bool) override {
    removedFromWindows.push_back(module);
  }
  void RefreshMibWindows(bool) override { ++windowRefreshes; }
  void SetStatusText(const QString &text) override { statuses << text; }
  void SetModulePanes(const QStringList &value) override { panes = value; }
  // The question is counted as well as answered, so a test can prove that it was not asked at all.
  bool AskDeleteOptions(loom::DeleteOptions *options) override {
    ++deleteQuestions;
    *options = deleteOptions;
    return true;
  }
  loom::FailureAnswer AskFailure(const QString &text) override {
    failures << text;
    return failureAnswer;
  }
  // Without an edit function the call returns false, as if the user had cancelled; with one, the
  // function changes the record in place and the call counts as accepted.
  bool EditModule(loom::CMibModule &record, bool isNew) override {
    if (!edit) return false;
    edit(record, isNew);
    return true;
  }
  bool AskYesNo(const QString &text, const QString &) override {
    questions << text;
    return yes;
  }
  // onError runs after the text is recorded and while the caller is still inside its operation,
  // which lets a test change outside conditions in the middle of a delete.
  void ShowError(const QString &text) override {
    errors << text;
    if (onError) onError();
  }
  std::function<void()> onError;

  bool ready = true, prepare = true, yes = true;
  int markersCleared = 0, windowRefreshes = 0, deleteQuestions = 0;
  QStringList opened, windows, statuses, panes, failures, questions, errors, groupsOpened;
  std::vector<std::vector<std::string>> newWindows;
  std::vector<std::pair<int, std::vector<std::string>>> added;
  std::vector<std::string> removedFromWindows;
  loom::DeleteOptions deleteOptions;
  // Failures are ignored unless a test sets another answer, so a batch continues after the module
  // that failed.
  loom::FailureAnswer failureAnswer = loom::FailureAnswer::kIgnore;
  std::function<void(loom::CMibModule &, bool)> edit;

 private:
  loom::CBuild &build_;
};

// The registrations the library reports, aliases left out: name -> root OID.
std::map<std::string, std::string> Registrations() {
  std::map<std::string, std::string> names;
  (void)PrismMibReInit();
  for (int i = 0; i < PrismGetNumberOfModules(); ++i) {
    // The buffers start zeroed and are announced one byte shorter than they are, so the text stays
    // terminated. They are declared inside the loop so that nothing is left over from the module
    // before.
    char name[256] = {}, oid[256] = {};
    int32_t flags = 0;
    // The flags filled by the name query tell an alias from a module, so they are tested before
    // the second query overwrites them.
    if (!PrismEnumMibModule(i, ROSTER_ITEM_NAME, name, 255, &flags) || flags == ROSTER_ITEM_ALIAS) continue;
    (void)PrismEnumMibModule(i, ROSTER_ITEM_ROOT_OID, oid, 255, &flags);
    // The result of the root OID query is ignored on purpose: a module without one stays in the
    // map with an empty text, which the row test expects to see as "Unknown".
    names[name] = oid;
  }
  return names;
}

// Each test gets its own environment with a few compiled modules, a recording host and a visible
// bar. Tests change registrations or group files, call the bar's command methods directly, and
// then compare rows, recorded host calls and the files on disk.
class ModuleBarTest : public loomtest::BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    // A few real modules, compiled and registered by anvil.
    const fs::path src = env_.Path("src");
    fs::create_directories(src);
    // Several corpus folders may hold the same file name; skip_existing keeps the first copy
    // found, so the order of the folders decides which one is compiled.
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *name :
           {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMP-FRAMEWORK-MIB.mib"})
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
    // The compiler's output is kept so that a test finding too few modules can print why.
    compileOutput_ = kxtest::CompileWithAnvil(loomtest::AnvilPath(), src, env_.Path("db"));
    NewBuild();
    // The registration library reads the folders of this environment.
    (void)PrismMibReInit();
    // The host comes first because the bar is built on a reference to it; TearDown undoes this in
    // the opposite order.
    fake_ = std::make_unique<FakeHost>(*build_);
    bar_ = std::make_unique<loom::CModuleBar>(
        *fake_,
        std::make_unique<kx::CListOfModuleGroups>(GroupsFile().string(), env_.Path("shared").string()));
    // The bar needs a size and has to be shown, since later tests grab pixels from the list, click
    // at row positions and wait for the window.
    bar_->resize(400, 600);
    bar_->show();
  }
  void TearDown() override {
    bar_.reset();
    fake_.reset();
    BuildTest::TearDown();
  }

  CModuleList &List() { return bar_->ModuleList(); }
  loom::CModuleGroupView &Groups() { return bar_->GroupView(); }
  // The same path is handed to the bar in SetUp. Tests open further CListOfModuleGroups objects on
  // it to act as another program or to check what was really saved.
  fs::path GroupsFile() const { return env_.Path("shared/SMI Modules/Groups/groups.ini"); }

  // Registers a module with files of its own in the environment.
  void RegisterOwn(const std::string &name, bool withSource, bool withDatabase, const char *oid) {
    const std::string source = env_.Path(name + ".mib").string(),
                      database = env_.Path(name + ".smidb").string();
    // The source is a one-line module and the database just the bytes "db": these tests look at
    // whether the files exist and where, not at their contents.
    if (withSource) std::ofstream(source) << name << " DEFINITIONS ::= BEGIN END\n";
    if (withDatabase) std::ofstream(database) << "db";
    // An ASSERT in a helper returns from the helper alone, so the test goes on after a failed
    // registration and is merely marked as failed.
    ASSERT_TRUE(PrismRegisterMibModule(name.c_str(), withSource ? source.c_str() : nullptr,
                                       withDatabase ? database.c_str() : nullptr, oid, nullptr, 1, 1));
    // Saving puts the registration into its .ini file, where a later reading of the registry finds
    // it and where the delete test looks for it.
    ASSERT_TRUE(PrismWriteToRegistry());
  }
  int RowOf(const std::string &name) {
    // Gives -1 for a module that is not listed. Row numbers change with each sort or refresh, so
    // tests ask again by name instead of keeping a number.
    return List().Rows().RowOf(QString::fromStdString(name), Qt::CaseSensitive);
  }
  QString Cell(int row, int column) { return List().Rows().index(row, column).data().toString(); }

  std::string compileOutput_;
  std::unique_ptr<FakeHost> fake_;
  // Declared after fake_, so the bar would also be destroyed before its host if TearDown did not
  // run.
  std::unique_ptr<loom::CModuleBar> bar_;
};

TEST_F(ModuleBarTest, RowsAreTheRegistrationsWithTheirPicturesAndCounts) {
  RegisterOwn("NO-SOURCE-MIB", false, true, nullptr);
  RegisterOwn("NOT-COMPILED-MIB", true, false, "None");
  ASSERT_TRUE(PrismRegisterMibModule("ALIAS-MIB", nullptr, nullptr, nullptr, "SNMPv2-SMI", 1, 1));
  ASSERT_TRUE(List().RefreshList());
  const auto registered = Registrations();
  // Six is the four corpus modules plus the two registered above; the alias does not count, as
  // Registrations() leaves it out.
  ASSERT_GE(registered.size(), 6u) << compileOutput_;
  ASSERT_EQ(List().Rows().rowCount(), static_cast<int>(registered.size()));
  EXPECT_EQ(RowOf("ALIAS-MIB"), -1) << "aliases are not listed";
  for (const auto &[name, oid] : registered) {
    const int row = RowOf(name);
    ASSERT_GE(row, 0) << name;
    // "Unknown" replaces an empty root OID only; any other text the library reports, a word
    // included, has to appear unchanged.
    EXPECT_EQ(Cell(row, 1), oid.empty() ? QStringLiteral("Unknown") : QString::fromStdString(oid)) << name;
  }
  auto image = [&](const char *name, int role) {
    return List().Rows().index(RowOf(name), 0).data(role).toInt();
  };
  EXPECT_EQ(image("SNMP-FRAMEWORK-MIB", loom::CModuleRows::kImageRole), loom::kImageCompiled);
  EXPECT_EQ(image("SNMP-FRAMEWORK-MIB", loom::CModuleRows::kOverlayRole), 0);
  EXPECT_EQ(image("NOT-COMPILED-MIB", loom::CModuleRows::kImageRole), loom::kImageNotCompiled);
  EXPECT_EQ(image("NO-SOURCE-MIB", loom::CModuleRows::kOverlayRole), loom::kOverlayNoSource);

  List().SelectRows({RowOf("SNMP-FRAMEWORK-MIB"), RowOf("NOT-COMPILED-MIB")});
  List().UpdateStatusPanes(true);
  const int modules = static_cast<int>(registered.size());
  // The first pane is skipped. With six modules the texts are "Modules:  6", "Compiled:  5" and
  // "Selected:  2": NOT-COMPILED-MIB is the one without a database, while NO-SOURCE-MIB has one
  // and counts as compiled.
  EXPECT_EQ(fake_->panes.mid(1),
            (QStringList{QStringLiteral("Modules:  %1").arg(modules),
                         QStringLiteral("Compiled:  %1").arg(modules - 1), QStringLiteral("Selected:  2")}));
}

// The list style: a selected row is highlighted across its columns, or
// only in its first column as a classic list shows it.
TEST_F(ModuleBarTest, ListStyleChoosesWhereTheSelectionShows) {
  ASSERT_TRUE(List().RefreshList());
  const int row = RowOf("SNMP-FRAMEWORK-MIB");
  ASSERT_GE(row, 0);
  List().SelectRows({row});
  // Both highlight colours are accepted, because the window may or may not be active while the
  // picture is taken.
  const QRgb highlight = List().palette().color(QPalette::Active, QPalette::Highlight).rgb();
  const QRgb inactive = List().palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
  const auto highlighted = [&](int column) {
    const QRect cell = List().visualRect(List().Rows().index(row, column));
    const QImage shot = List().viewport()->grab().toImage();
    int count = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
      // Samples one line of pixels just under the cell's top edge, where text and image hardly
      // reach.
      const QRgb pixel = shot.pixel(x, cell.top() + 1);
      count += pixel == highlight || pixel == inactive;
    }
    // More than half of the cell's width must be highlighted, so a cell 100 pixels wide needs 51;
    // borders or an image may cover the rest.
    return count > cell.width() / 2;
  };
  EXPECT_TRUE(List().FullRowSelect());
  EXPECT_TRUE(highlighted(0));
  EXPECT_TRUE(highlighted(1));
  // Switching the style changes the painting alone: column 1 loses its highlight, while
  // SelectedRows() still reports the row.
  List().SetFullRowSelect(false);
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(1));
  EXPECT_EQ(List().SelectedRows(), std::vector<int>{row}) << "the selection itself stays the row";
  List().SetFullRowSelect(true);
  EXPECT_TRUE(highlighted(1));
}

TEST_F(ModuleBarTest, RootOidColumnSortsNumericallyAndRefreshKeepsTheSelection) {
  RegisterOwn("TEN-MIB", true, true, "1.3.6.1.10");
  RegisterOwn("TWO-MIB", true, true, "1.3.6.1.2");
  RegisterOwn("NONE-MIB", true, true, "None");
  RegisterOwn("BARE-MIB", true, true, nullptr);
  ASSERT_TRUE(List().RefreshList());
  // Sort column and direction belong to the class, not to one list, so an earlier test may have
  // left either behind. The first line selects column 1, the second turns a descending order
  // round.
  if (loom::CModuleRows::SortColumn() != 1) List().Rows().SortByColumn(1);
  if (loom::CModuleRows::SortDirection() < 0) List().Rows().SortByColumn(1);
  EXPECT_LT(RowOf("BARE-MIB"), RowOf("NONE-MIB"));
  EXPECT_LT(RowOf("NONE-MIB"), RowOf("TWO-MIB"));
  // Compared as plain text, 1.3.6.1.10 would come before 1.3.6.1.2; the numbers 2 and 10 give the
  // order expected here.
  EXPECT_LT(RowOf("TWO-MIB"), RowOf("TEN-MIB"));
  List().Rows().SortByColumn(1);
  EXPECT_EQ(loom::CModuleRows::SortDirection(), -1) << "the same column again turns round";
  EXPECT_GT(RowOf("TWO-MIB"), RowOf("TEN-MIB"));
  List().Rows().SortByColumn(0);
  // Going to another column starts ascending again, although column 1 was left descending.
  EXPECT_EQ(loom::CModuleRows::SortDirection(), 1);

  // Sorting keeps the selection on its module (Delete and Properties act on it).
  List().SelectRows({RowOf("TEN-MIB")});
  List().Rows().SortByColumn(1);
  EXPECT_EQ(List().SelectedModules(), (std::vector<std::string>{"TEN-MIB"}));
  List().Rows().SortByColumn(0);
  EXPECT_EQ(List().SelectedModules(), (std::vector<std::string>{"TEN-MIB"}));

  // The list is sorted by name ascending here, so AAA-MIB enters above TWO-MIB. A selection kept
  // by row number would end up on a different module after the refresh.
  List().SelectRows({RowOf("TWO-MIB")});
  RegisterOwn("AAA-MIB", true, true, nullptr);  // moves every row down
  ASSERT_TRUE(List().RefreshList());
  EXPECT_EQ(List().SelectedModules(), (std::vector<std::string>{"TWO-MIB"}));
  EXPECT_EQ(fake_->statuses.first(), loom::kUpdatingModulesText);
  EXPECT_EQ(fake_->statuses.last(), "Ready");
}

TEST_F(ModuleBarTest, CompileAndScanRunJobsOfTheSelectedSources) {
  RegisterOwn("NO-SOURCE-MIB", false, true, nullptr);
  ASSERT_TRUE(List().RefreshList());
  // The fake compiler hangs so that the job is still current when the test inspects it;
  // StopCompiler() ends it further down.
  build_->settings.compilerPath = FakeCompiler("hang");
  List().SelectRows({RowOf("SNMP-FRAMEWORK-MIB"), RowOf("SNMPv2-TC")});
  kx::qt::CommandUi compile(loom::ID_MODULE_COMPILE);
  // Asks for the command's state along the route a menu or toolbar would use, not by calling the
  // list's handler.
  kx::docview::UpdateRouted(List(), loom::ID_MODULE_COMPILE, compile);
  EXPECT_EQ(compile.Enabled(), true);
  List().OnCompile(true);
  std::shared_ptr<loom::CCompile> job = build_->Jobs().CurrentJob();
  // Both selected modules go into one job of two files, and its type differs from the CFileCompile
  // that a double click on a single source creates.
  ASSERT_NE(dynamic_cast<loom::CModuleCompile *>(job.get()), nullptr);
  ASSERT_EQ(job->FileCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(job->FileAt(i)->ends_with(".mib")) << *job->FileAt(i);
  EXPECT_EQ(fake_->markersCleared, 1);
  build_->StopCompiler();
  // The stop takes effect through the event loop, so the test pumps events until the compiler has
  // ended before it goes on.
  ASSERT_TRUE(loomtest::PumpUntil([&] { return !build_->IsCompilerRunning(); }));

  // A module without source cannot be compiled from the list.
  List().SelectRows({RowOf("NO-SOURCE-MIB")});
  // A fresh CommandUi is used so that the enabled state found above cannot carry over into this
  // answer.
  kx::qt::CommandUi again(loom::ID_MODULE_COMPILE);
  kx::docview::UpdateRouted(List(), loom::ID_MODULE_COMPILE, again);
  EXPECT_EQ(again.Enabled(), false);
}

// A double click compiles a row's source, or opens the compiled modules in
// a MIB window, as the menu commands do: not while another compile runs,
// whose output a new run would empty.
TEST_F(ModuleBarTest, DoubleClickWaitsForTheRunningCompile) {
  RegisterOwn("NOT-COMPILED-MIB", true, false, nullptr);
  ASSERT_TRUE(List().RefreshList());
  build_->settings.compilerPath = FakeCompiler("hang");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar_.get()));
  auto doubleClick = [&](const std::string &name) {
    List().SelectRows({RowOf(name)});
    const QModelIndex index = List().Rows().index(RowOf(name), 0);
    // The row is scrolled into view first, because the click goes to its rectangle inside the
    // viewport and a row further down would lie outside it.
    List().scrollTo(index);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, List().visualRect(index).center());
  };

  // While the host is not ready both kinds of row are tried: the uncompiled one must start no job,
  // and the compiled one must open no window.
  fake_->ready = false;
  doubleClick("NOT-COMPILED-MIB");
  EXPECT_EQ(build_->Jobs().JobCount(), 0);
  EXPECT_FALSE(build_->IsCompilerRunning());
  doubleClick("SNMPv2-TC");
  EXPECT_TRUE(fake_->newWindows.empty());

  fake_->ready = true;
  // SNMPv2-TC has a database and so opens in a window; NOT-COMPILED-MIB has a source alone and so
  // starts a compile of that file.
  doubleClick("SNMPv2-TC");
  ASSERT_EQ(fake_->newWindows.size(), 1u);
  EXPECT_EQ(fake_->newWindows[0], std::vector<std::string>{"SNMPv2-TC"});
  doubleClick("NOT-COMPILED-MIB");
  std::shared_ptr<loom::CCompile> job = build_->Jobs().CurrentJob();
  ASSERT_NE(dynamic_cast<loom::CFileCompile *>(job.get()), nullptr);
  EXPECT_EQ(job->FileAt(0), env_.Path("NOT-COMPILED-MIB.mib").string());
  build_->StopCompiler();
  ASSERT_TRUE(loomtest::PumpUntil([&] { return !build_->IsCompilerRunning(); }));
}

TEST_F(ModuleBarTest, DeleteRemovesDatabaseAndRegistrationAndKeepsTheSource) {
  RegisterOwn("GONE-MIB", true, true, "1.3.6.1.4.1.1");
  RegisterOwn("STUCK-MIB", true, true, nullptr);
  RegisterOwn("LATER-MIB", true, false, nullptr);
  // A database that cannot be removed: a folder with something in it.
  const fs::path stuck = env_.Path("STUCK-MIB.smidb");
  // The database file is replaced by a folder with content, since a plain remove cannot delete a
  // folder that is not empty.
  fs::remove(stuck);
  fs::create_directories(stuck / "inside");
  ASSERT_TRUE(List().RefreshList());
  build_->settings.warnDelete = 0;
  List().SelectRows({RowOf("GONE-MIB"), RowOf("LATER-MIB"), RowOf("STUCK-MIB")});
  List().OnDelete();
  EXPECT_EQ(fake_->deleteQuestions, 0) << "no question while Warn Delete is off";

  EXPECT_FALSE(fs::exists(env_.Path("GONE-MIB.smidb")));
  EXPECT_TRUE(fs::exists(env_.Path("GONE-MIB.mib")));
  // Registrations() initialises the library again before counting, so this checks what was saved
  // and not merely what the list holds.
  const auto registered = Registrations();
  EXPECT_EQ(registered.count("GONE-MIB"), 0u);
  EXPECT_FALSE(fs::exists(env_.Path("shared/SMI Modules/Module Registrations/GONE-MIB.ini")));
  EXPECT_EQ(RowOf("GONE-MIB"), -1);
  // Ignore keeps the row and the registration of the module that failed,
  // and only of that one.
  ASSERT_EQ(fake_->failures.size(), 1);
  EXPECT_TRUE(fake_->failures.front().startsWith("Cannot remove STUCK-MIB MIB module database file "));
  EXPECT_GE(RowOf("STUCK-MIB"), 0);
  EXPECT_EQ(registered.count("STUCK-MIB"), 1u);
  EXPECT_EQ(RowOf("LATER-MIB"), -1);
  // All three modules are taken out of the open windows, the one whose database could not be
  // removed included, yet the windows are refreshed once for the whole batch.
  EXPECT_EQ(fake_->removedFromWindows.size(), 3u);
  EXPECT_EQ(fake_->windowRefreshes, 1);
}

// Another program holding the registration folder's lock keeps the removal
// from its file: the user is told, where the row alone would say it is gone.
TEST_F(ModuleBarTest, ADeleteThatCannotReachTheRegistryIsSaid) {
  RegisterOwn("GONE-MIB", true, true, "1.3.6.1.4.1.1");
  ASSERT_TRUE(List().RefreshList());
  build_->settings.warnDelete = 0;
  const fs::path registration = env_.Path("shared/SMI Modules/Module Registrations/GONE-MIB.ini");
  ASSERT_TRUE(fs::exists(registration));
  const int held = ::open(env_.Path("shared/SMI Modules/lock.file").c_str(), O_RDWR | O_CREAT, 0664);
  ASSERT_GE(held, 0);
  // flock() locks belong to the opened file, not to the process, so a lock taken through this
  // separate open() also blocks the library within the same program.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fake_->errors.clear();
  // Let go once told, so that the list's reading again does not wait.
  fake_->onError = [&] { ::close(held); };
  List().SelectRows({RowOf("GONE-MIB")});
  List().OnDelete();
  // The function refers to the local descriptor and closes it. It is dropped here so that a later
  // error can neither close that number again nor use a variable that has gone.
  fake_->onError = {};
  EXPECT_EQ(fake_->errors, QStringList{"Cannot save MIB module information to registry"});
  EXPECT_TRUE(fs::exists(registration));
  // The list, read again, shows the registration that is still there.
  EXPECT_GE(RowOf("GONE-MIB"), 0);
}

TEST_F(ModuleBarTest, PropertiesAndNewRegisterThroughTheLibrary) {
  ASSERT_TRUE(List().RefreshList());
  const std::string newSource = env_.Path("NEW-MIB.mib").string();
  // Plays the dialog for a new module: a name and a source path are enough, and the root OID left
  // out shows up as "Unknown".
  fake_->edit = [&](loom::CMibModule &record, bool isNew) {
    EXPECT_TRUE(isNew);
    record.SetName("NEW-MIB");
    record.SetSourcePath(newSource);
  };
  List().UpdateStatusPanes(true);
  ASSERT_GE(fake_->panes.size(), 2);
  const QString before = fake_->panes[1];
  List().OnNew();
  ASSERT_GE(RowOf("NEW-MIB"), 0);
  EXPECT_EQ(Cell(RowOf("NEW-MIB"), 1), "Unknown");
  // OnNew() has to renew the panes by itself; the test does not call UpdateStatusPanes() again
  // after it.
  EXPECT_EQ(fake_->panes[1], QStringLiteral("Modules:  %1").arg(List().Rows().rowCount()));
  EXPECT_NE(fake_->panes[1], before);

  List().SelectRows({RowOf("NEW-MIB")});
  const std::string database = env_.Path("new.smidb").string();
  fake_->edit = [&](loom::CMibModule &record, bool isNew) {
    EXPECT_FALSE(isNew);
    EXPECT_EQ(record.SourcePath(), newSource);
    // Database and source change in one edit, so the saved record must take the new path and also
    // lose the old one; the row then shows the no-source overlay.
    record.SetDatabasePath(database);
    record.ClearSourcePath();
  };
  List().OnProperties();
  char path[256] = {};
  int32_t flags = 0;
  const int index = PrismFindMibModule("NEW-MIB");
  ASSERT_GE(index, 0);
  // Reads the path back from the library and not from the row, which proves that the edit was
  // registered.
  ASSERT_TRUE(PrismEnumMibModule(index, ROSTER_ITEM_DATABASE_PATH, path, 255, &flags));
  EXPECT_EQ(std::string(path), database);
  EXPECT_EQ(List().Rows().index(RowOf("NEW-MIB"), 0).data(loom::CModuleRows::kOverlayRole).toInt(),
            loom::kOverlayNoSource);
  // The status bar counts the module compiled now.
  ASSERT_GE(fake_->panes.size(), 3);
  EXPECT_EQ(fake_->panes[2], QStringLiteral("Compiled:  %1").arg(List().Rows().CompiledCount()));
  const QString compiledBefore = fake_->panes[2];
  fake_->edit = [&](loom::CMibModule &record, bool) { record.ClearDatabasePath(); };
  // The selection has survived the reading after the first edit, so this acts on NEW-MIB again and
  // lowers the compiled count by one.
  List().OnProperties();
  EXPECT_NE(fake_->panes[2], compiledBefore) << "clearing the database path counts it out";
}

// New and Properties read the list again right after registering: what the
// library refused, or could not write, must not vanish without a word.
TEST_F(ModuleBarTest, NewAndPropertiesTellWhenTheRegistrationIsNotKept) {
  RegisterOwn("STUCK-MIB", true, true, nullptr);
  ASSERT_TRUE(List().RefreshList());
  // A registration file that cannot be replaced: a folder of that name.
  const fs::path stuckFile = env_.Path("shared/SMI Modules/Module Registrations/STUCK-MIB.ini");
  struct Case {
    const char *what;
    bool isNew;
    const char *name;
  } cases[] = {
      {"a name the library refuses", true, "BAD/NAME"},
      {"a registration file that cannot be written", false, "STUCK-MIB"},
  };
  // Both cases must give the same message with the module's name in it, whether the library
  // refuses the name or the file cannot be written.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fake_->errors.clear();
    if (c.isNew) {
      fake_->edit = [&](loom::CMibModule &record, bool) {
        record.SetName(c.name);
        record.SetDatabasePath(env_.Path("bad.smidb").string());
      };
      List().OnNew();
    } else {
      fs::remove(stuckFile);
      // The inner folder matters: an empty folder in place of the file could simply be removed,
      // one with content cannot.
      fs::create_directories(stuckFile / "inside");
      List().SelectRows({RowOf(c.name)});
      fake_->edit = [&](loom::CMibModule &record, bool) { record.ClearDatabasePath(); };
      List().OnProperties();
    }
    ASSERT_EQ(fake_->errors.size(), 1);
    EXPECT_EQ(fake_->errors.front(),
              QStringLiteral("Cannot save %1 MIB module information to registry").arg(c.name));
  }
  // A registration that works says nothing.
  fs::remove_all(stuckFile);
  fake_->errors.clear();
  fake_->edit = [&](loom::CMibModule &record, bool) {
    record.SetName("FINE-MIB");
    record.SetSourcePath(env_.Path("FINE-MIB.mib").string());
  };
  List().OnNew();
  EXPECT_GE(RowOf("FINE-MIB"), 0);
  EXPECT_TRUE(fake_->errors.isEmpty()) << fake_->errors.join("; ").toStdString();
}

TEST_F(ModuleBarTest, MenusOfferTheWindowsAndDraggingNeedsCompiledModules) {
  RegisterOwn("NOT-COMPILED-MIB", true, false, nullptr);
  ASSERT_TRUE(List().RefreshList());
  // More windows than the menu shows. The last entry is MIB129 at texts[129], after "New MIB
  // Group" at 0, so kMostMenuWindows is 129 and the other 11 windows are left out.
  for (int i = 0; i < 140; ++i) fake_->windows << QStringLiteral("MIB%1").arg(i + 1);
  List().SelectRows({RowOf("SNMP-FRAMEWORK-MIB"), RowOf("SNMPv2-TC")});
  std::unique_ptr<QMenu> menu = List().MakeContextMenu();
  QMenu *addModule = menu->actions().front()->menu();
  ASSERT_NE(addModule, nullptr);
  QStringList texts;
  for (QAction *action : addModule->actions())
    if (!action->isSeparator()) texts << action->text();
  ASSERT_EQ(texts.size(), 1 + loom::kMostMenuWindows);
  EXPECT_EQ(texts[0], "New MIB Group");
  EXPECT_EQ(texts[1], "MIB1") << "front-most first";
  EXPECT_EQ(texts.last(), "MIB129");
  addModule->actions().back()->trigger();
  ASSERT_EQ(fake_->added.size(), 1u);
  // The last entry must pass on the window's place in the host's list, 128, and not its place in
  // the menu, where the entry for a new group comes first.
  EXPECT_EQ(fake_->added[0].first, 128);
  EXPECT_EQ(fake_->added[0].second.size(), 2u);

  std::unique_ptr<QMimeData> data = List().MakeDragData();
  ASSERT_NE(data, nullptr);
  kx::ui::CDragObject drag;
  ASSERT_TRUE(drag.Attach(kx::ui::CDragObject::HandleFromMimeData(data.get())));
  EXPECT_EQ(drag.Kind(), loom::kDragModules);
  std::vector<uint64_t> rows;
  while (const kx::ui::DragItem *item = drag.GetNextItem()) rows.push_back(item->value1);
  EXPECT_EQ(rows.size(), 2u);
  drag.Free();
  // The picture following the pointer: both rows' images and names.
  const QImage picture = List().MakeDragPicture().toImage();
  ASSERT_FALSE(picture.isNull());
  // Two rows of images 16 pixels high set the least height; the width must exceed the longest
  // name, since the image stands beside it.
  EXPECT_GE(picture.height(), 2 * 16);
  EXPECT_GT(picture.width(), QFontMetrics(List().font()).horizontalAdvance("SNMP-FRAMEWORK-MIB"));
  int drawn = 0;
  // Each pixel that is not fully transparent adds one, so a picture of the right size with nothing
  // drawn in it would fail.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) != 0;
  EXPECT_GT(drawn, 100) << "images and names are drawn";

  // One module that is not compiled is enough to refuse the drag of the whole selection.
  List().SelectRows({RowOf("SNMP-FRAMEWORK-MIB"), RowOf("NOT-COMPILED-MIB")});
  EXPECT_EQ(List().MakeDragData(), nullptr);
}

TEST_F(ModuleBarTest, GroupViewFollowsTheFileAndRefusesTakenNames) {
  kx::CListOfModuleGroups &groups = Groups().Groups();
  ASSERT_EQ(groups.NewGroup("Agents", {"SNMP-FRAMEWORK-MIB", "SNMPv2-TC"}), kx::GroupChange::Done);
  ASSERT_EQ(groups.NewGroup("Single", {"SNMPv2-SMI"}), kx::GroupChange::Done);
  Groups().Refresh();
  ASSERT_EQ(Groups().topLevelItemCount(), 2);
  EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Agents");
  EXPECT_EQ(Groups().topLevelItem(0)->childCount(), 2);

  // Another program adds a group; a refresh shows it.
  kx::CListOfModuleGroups other(GroupsFile().string(), env_.Path("shared").string());
  ASSERT_EQ(other.NewGroup("Theirs", {"X"}), kx::GroupChange::Done);
  Groups().Refresh();
  EXPECT_EQ(Groups().topLevelItemCount(), 3);

  // "sINGLE" differs from the existing "Single" in case alone and still counts as taken; the item
  // must keep its old label.
  EXPECT_FALSE(Groups().RenameItem(Groups().topLevelItem(0), "sINGLE"));
  EXPECT_EQ(fake_->errors.value(0), loom::kGroupExistsText);
  EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Agents");
  EXPECT_TRUE(Groups().RenameItem(Groups().topLevelItem(0), "Managers"));
  EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Managers");

  // Removing the only module of a group removes the group, in tree and file.
  Groups().setCurrentItem(Groups().topLevelItem(1)->child(0));
  Groups().OnRemoveModule();
  EXPECT_TRUE(fake_->questions.last().startsWith("Because this is the last module in group"));
  EXPECT_EQ(Groups().topLevelItemCount(), 2);
  kx::CListOfModuleGroups reread(GroupsFile().string(), env_.Path("shared").string());
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.FindGroup("Single"), nullptr);
  EXPECT_NE(reread.FindGroup("Theirs"), nullptr);

  // A group whose name is no UTF-8 (a file from a single-byte code page):
  // its label is a display form, and Remove still finds the group.
  ASSERT_EQ(other.NewGroup("\xc4rger", {"SNMPv2-SMI"}), kx::GroupChange::Done);
  Groups().Refresh();
  QTreeWidgetItem *latin = nullptr;
  for (int i = 0; i < Groups().topLevelItemCount(); ++i)
    if (Groups().topLevelItem(i)->text(0).endsWith("rger")) latin = Groups().topLevelItem(i);
  ASSERT_NE(latin, nullptr);
  Groups().setCurrentItem(latin);
  Groups().OnRemoveGroup();
  kx::CListOfModuleGroups after(GroupsFile().string(), env_.Path("shared").string());
  ASSERT_TRUE(after.Load());
  EXPECT_EQ(after.FindGroup("\xc4rger"), nullptr);
  EXPECT_NE(after.FindGroup("Theirs"), nullptr);
}

// A change of the groups file that cannot be written (a file-size limit, as
// a full disk) keeps the file and the tree as they were and says why: the
// text names the disk, not another program.
TEST_F(ModuleBarTest, GroupChangeThatCannotBeWrittenSaysSo) {
  kx::CListOfModuleGroups &groups = Groups().Groups();
  ASSERT_EQ(groups.NewGroup("Agents", {"SNMP-FRAMEWORK-MIB", "SNMPv2-TC"}), kx::GroupChange::Done);
  Groups().Refresh();
  ASSERT_EQ(Groups().topLevelItemCount(), 1);
  const auto read = [this] {
    std::ifstream in(GroupsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = read();
  // The file must already be longer than the 16 bytes allowed below; otherwise writing it again
  // might fit and the failure would not occur.
  ASSERT_GT(before.size(), 16u);

  bool renamed = false;
  {
    // The limit holds for the whole process, so it lives in a block of its own around the rename
    // and has ended before the checks write or read anything.
    const kxtest::ScopedFileSizeLimit limit(16);
    renamed = Groups().RenameItem(Groups().topLevelItem(0), "Managers");
  }

  EXPECT_FALSE(renamed);
  // Joining the messages checks the text and the number at once, as a second error would add "|"
  // and more text.
  EXPECT_EQ(fake_->errors.join('|').toStdString(), loom::kGroupsWriteFailedText);
  EXPECT_EQ(Groups().topLevelItem(0)->text(0), "Agents");
  EXPECT_EQ(read(), before);
}

TEST_F(ModuleBarTest, GroupDragsCarryLiveGroupsAndCommandsFollowTheFocus) {
  ASSERT_EQ(Groups().Groups().NewGroup("Agents", {"SNMP-FRAMEWORK-MIB"}), kx::GroupChange::Done);
  Groups().FillTree();
  QTreeWidgetItem *group = Groups().topLevelItem(0);
  EXPECT_EQ(Groups().MakeDragData(group->child(0)), nullptr) << "a module starts no drag";
  EXPECT_TRUE(Groups().MakeDragPicture(group->child(0)).isNull());
  EXPECT_FALSE(Groups().MakeDragPicture(group).isNull());
  std::unique_ptr<QMimeData> data = Groups().MakeDragData(group);
  ASSERT_NE(data, nullptr);
  kx::ui::CDragObject drag;
  ASSERT_TRUE(drag.Attach(kx::ui::CDragObject::HandleFromMimeData(data.get())));
  EXPECT_EQ(drag.Kind(), loom::kDragGroup);
  // The value is copied out before Free() ends the drag data, because it is needed twice below.
  const uint64_t item = drag.GetNextItem()->value1;
  drag.Free();
  EXPECT_EQ(Groups().GroupOfDragItem(item), "Agents");
  // Filling the tree again replaces its items, so the pointer group must not be used from here on.
  // The old drag value now has to give a null name instead of a group.
  Groups().FillTree();  // the dragged item is gone
  EXPECT_EQ(Groups().GroupOfDragItem(item), QString());

  // "&Add Group" lists the windows front-most first.
  fake_->windows = {"MIB2", "MIB1"};
  Groups().setCurrentItem(Groups().topLevelItem(0));
  std::unique_ptr<QMenu> menu = Groups().MakeContextMenu();
  QStringList texts;
  for (QAction *action : menu->actions().front()->menu()->actions()) texts << action->text();
  // The empty text in second place is the separator between the entry for a new window and the
  // open windows.
  EXPECT_EQ(texts, (QStringList{"New MIB Group", QString(), "MIB2", "MIB1"}));

  // Refresh (F5) goes to whichever tab has the focus.
  bar_->Tabs().SetActiveTab(1);
  bar_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(bar_.get()));
  Groups().setFocus();
  // Focus arrives through events after setFocus(), and the routing of the command depends on it,
  // so the test waits for the flag.
  ASSERT_TRUE(loomtest::PumpUntil([&] { return Groups().HasFocusFlag(); }, 5000));
  ASSERT_EQ(Groups().Groups().NewGroup("Later", {"Y"}), kx::GroupChange::Done);
  // Empties the tree but not the file. Two items afterwards, "Agents" and "Later", show that the
  // command reached the group view and read both groups.
  Groups().clear();
  EXPECT_TRUE(bar_->OnCmdMsg(loom::ID_MODULE_REFRESH, kx::docview::CommandCode::kExecute, nullptr));
  EXPECT_EQ(Groups().topLevelItemCount(), 2);
  EXPECT_FALSE(List().HasFocusFlag());
}

}  // namespace
