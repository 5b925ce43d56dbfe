// The registered-module list: refresh, status panes, selection commands,
// compile jobs, registration, deletion, menus and dragging.
#include "loommodules/ModuleList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>
#include <filesystem>

#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/Compile.h"
#include "loomcompiling/CompileList.h"
#include "loommodules/ModuleCommands.h"
#include "roster/roster.h"

namespace loom {

using kx::ui::AddCommandItem;
using kx::ui::RunDrag;

namespace {

// Runs the registered-module list: it shows the rows of the registration library, and turns
// commands on the selected rows into compile jobs, registry changes, file deletions and group
// windows. Commands are bound once in the constructor, each mostly paired with an update rule that
// enables it. The row model owns the records, and a reload replaces them, so code that may have
// run a dialog looks its record up again by name. Changes go to the library first, and the list is
// then read back from it and the status panes recounted.
const char *Or(const std::string &text) {
  return text.empty() ? nullptr : text.c_str();
}

QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// One text of the registration of NAME as the registration library holds it
// now; empty when the module or the text is not there.
std::string ModuleListRegisteredText(const std::string &name, int item) {
  const int32_t index = PrismFindMibModule(name.c_str());
  if (index < 0) return {};
  // The buffer is zeroed and offered one byte short, so a text filling all 1023 offered bytes
  // still ends in a zero.
  char buffer[1024] = {};
  int32_t flags = 0;
  if (!PrismEnumMibModule(index, item, buffer, sizeof buffer - 1, &flags)) return {};
  return buffer;
}

QIcon ModuleIcon(int image, int overlay) {
  return kx::ui::ModuleListIcon(image == kImageCompiled, overlay == kOverlayNoSource);
}

// The rows' model with its pictures.
class IconRows : public CModuleRows {
 public:
  using CModuleRows::CModuleRows;
  QVariant data(const QModelIndex &index, int role) const override {
    // Only the first column carries a picture; all other roles and the second column go to the
    // plain model.
    if (role != Qt::DecorationRole || index.column() != 0) return CModuleRows::data(index, role);
    const int image = CModuleRows::data(index, kImageRole).toInt();
    const int overlay = CModuleRows::data(index, kOverlayRole).toInt();
    // Built on the first request and shared by all rows. The first index is 0 for compiled, the
    // second is 1 for no source, so a compiled module without a source gets icons[0][1].
    static const QIcon icons[2][2] = {
        {ModuleIcon(kImageCompiled, 0), ModuleIcon(kImageCompiled, kOverlayNoSource)},
        {ModuleIcon(kImageNotCompiled, 0), ModuleIcon(kImageNotCompiled, kOverlayNoSource)}};
    return icons[image == kImageCompiled ? 0 : 1][overlay ? 1 : 0];
  }
};

// Loom's list is a drag source only; a command's selection becomes the
// current row; the menus keep it the target of their commands; its menu by
// key opens at its corner; its column widths are kept under
// "Layout"/"Columns".
kx::ui::ModuleListSetup LoomListSetup() {
  kx::ui::ModuleListSetup setup;
  setup.selectionMovesCurrent = true;
  setup.menusKeepTarget = true;
  setup.keyMenuAtCorner = true;
  setup.widthsSection = CModuleList::kWidthsSection;
  setup.widthsKey = CModuleList::kWidthsKey;
  return setup;
}

}  // namespace

// The base receives the IconRows model, and rows_ is that same object seen through model(). The
// static cast holds only while the model passed here derives from CModuleRows.
CModuleList::CModuleList(IModuleHost &host, QWidget *parent)
    : CModuleListBase(LoomListSetup(), new IconRows, parent),
      host_(host),
      rows_(static_cast<CModuleRows *>(model())) {
  // A flag taken without the keyboard focus goes when another widget gets it
  // (no focus-out event comes to a list that never had the focus).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    // Focus moving to a menu or menu bar leaves the flag set, so a command chosen there still
    // reaches this list. A null widget, as when the application loses focus, leaves it too.
    if (now != nullptr && now != this && qobject_cast<QMenu *>(now) == nullptr &&
        qobject_cast<QMenuBar *>(now) == nullptr)
      SetFocusFlag(false);
  });
  MapCommands();
}

CModuleList::~CModuleList() {
  SaveColumnWidths();
}

// Reloads the rows and puts the selection back by module name, because a reload discards the
// records and may shift every row. Only the first selected row is restored; a wider selection
// shrinks to that one module.
bool CModuleList::RefreshList() {
  host_.SetStatusText(QString::fromLatin1(kUpdatingModulesText));
  const std::vector<int> before = SelectedRows();
  const int oldRow = before.empty() ? -1 : before.front();
  // The name is copied out before the reload, since the record it comes from is destroyed by it.
  const QString oldName = oldRow >= 0 ? Q(rows_->Record(oldRow)->Name()) : QString();
  (void)rows_->ReloadModules();
  // A reload delivers rows in registration order; -1 applies the current sort column and direction
  // again without flipping them.
  SortByColumn(-1);
  if (oldRow >= 0) {
    int row = -1;
    // The old row is tried first with an exact name match, then the whole list is searched
    // ignoring case. If "IF-MIB" was at row 4 and a new module sorts before it, row 4 no longer
    // matches and the search finds it at row 5. A module that is gone leaves nothing selected by
    // this step.
    if (CMibModule *same = rows_->Record(oldRow); same && Q(same->Name()) == oldName)
      row = oldRow;
    else
      row = rows_->RowOf(oldName, Qt::CaseInsensitive);
    if (row >= 0) {
      SelectRows({row});
      scrollTo(rows_->index(row, 0));
    }
  }
  host_.SetStatusText(QStringLiteral("Ready"));
  return true;
}

// With all false only the selected count is rebuilt, and the two totals keep the texts cached in
// panes_. The complete set is handed to the host either way. Anything that adds, removes or
// compiles modules has to pass true, or the totals go stale.
void CModuleList::UpdateStatusPanes(bool all) {
  QStringList &panes = panes_;
  if (all) {
    panes[1] = QStringLiteral("Modules: ") + QStringLiteral(" %1").arg(rows_->rowCount());
    panes[2] = QStringLiteral("Compiled: ") + QStringLiteral(" %1").arg(rows_->CompiledCount());
  }
  panes[3] = QStringLiteral("Selected: ") + QStringLiteral(" %1").arg(SelectedRows().size());
  host_.SetModulePanes(panes);
}

// Gives the library the record's paths and root OID, with empty texts passed as null. It returns
// false when the library refuses the entry or, with write set, when saving to the registry fails;
// with write false the caller has to save.
bool CModuleList::RegisterModule(const CMibModule &record, bool write) {
  // With both flags set a missing root OID would clear the registered one.
  std::string rootOid = record.RootOid();
  if (rootOid.empty()) rootOid = ModuleListRegisteredText(record.Name(), ROSTER_ITEM_ROOT_OID);
  if (!PrismRegisterMibModule(record.Name().c_str(), Or(record.SourcePath()), Or(record.DatabasePath()),
                              Or(rootOid), nullptr, 1, 1))
    return false;
  return !write || PrismWriteToRegistry();
}

// Changes only the database path in the library and does not save to the registry; that is left to
// the caller.
bool CModuleList::RegisterDatabasePath(const std::string &name, const std::string &databasePath) {
  // The registration library replaces the root OID together with the
  // database path, so both keys that stay go along as they are registered.
  const std::string sourcePath = ModuleListRegisteredText(name, ROSTER_ITEM_SOURCE_PATH);
  const std::string rootOid = ModuleListRegisteredText(name, ROSTER_ITEM_ROOT_OID);
  return PrismRegisterMibModule(name.c_str(), Or(sourcePath), databasePath.c_str(), Or(rootOid), nullptr, 0,
                                1) != 0;
}

// Binds each command to its handler and to the rule that enables it. The handlers mostly do not
// repeat these conditions, so a loosened rule also changes what a handler can meet.
void CModuleList::MapCommands() {
  using kx::qt::CommandUi;
  auto whenReady = [this](CommandUi &ui) { ui.Enable(host_.IsReady()); };
  OnCommand(ID_MODULE_COMPILE, [this] { OnCompile(false); });
  OnCommand(ID_MODULE_SCAN, [this] { OnCompile(true); });
  OnCommand(ID_MODULE_COMPILE_ALL, [this] { OnBatchCompile(true); });
  OnCommand(ID_MODULE_BATCH_COMPILE, [this] { OnBatchCompile(false); });
  OnCommand(ID_MODULE_EDIT, [this] { OnEdit(); });
  OnCommand(ID_MODULE_DELETE, [this] { OnDelete(); });
  OnCommand(ID_MODULE_PROPERTIES, [this] { OnProperties(); });
  OnCommand(ID_MODULE_NEW, [this] { OnNew(); });
  OnCommand(ID_NEW_MIB_GROUP, [this] { OnNewMibGroup(); });
  // The offset in the id range is the window's index: ID_ADD_TO_MIB_FIRST + 2 means the third
  // title in MibWindowTitles(). AddWindowItems numbers its items the same way, and the two must
  // stay in step.
  OnCommandRange(ID_ADD_TO_MIB_FIRST, ID_ADD_TO_MIB_LAST,
                 [this](int id) { OnAddToMibWindow(id - ID_ADD_TO_MIB_FIRST); });
  OnCommand(ID_MODULE_REFRESH, [this] {
    RefreshList();
    UpdateStatusPanes(true);
  });
  OnCommand(ID_SELECT_COMPILED,
            [this] { SelectWhere([this](int row, bool) { return rows_->Record(row)->compiled; }); });
  OnCommand(ID_UNSELECT_NOT_COMPILED, [this] {
    // Testing the old selection as well means this can only narrow it; a compiled row that was not
    // selected stays unselected.
    SelectWhere([this](int row, bool selected) { return selected && rows_->Record(row)->compiled; });
  });
  OnCommand(ID_INVERT_SELECTION, [this] { SelectWhere([](int, bool selected) { return !selected; }); });
  OnCommand(ID_MODULE_SELECT_ALL, [this] { SelectWhere([](int, bool) { return true; }); });

  auto compiledAndReady = [this](CommandUi &ui) { ui.Enable(host_.IsReady() && AllSelectedCompiled()); };
  OnUpdateCommand(ID_NEW_MIB_GROUP, compiledAndReady);
  OnUpdateCommandRange(ID_ADD_TO_MIB_FIRST, ID_ADD_TO_MIB_LAST, compiledAndReady);
  OnUpdateCommand(ID_MODULE_PROPERTIES,
                  [this](CommandUi &ui) { ui.Enable(host_.IsReady() && SelectedRows().size() == 1); });
  for (int id : {int(ID_MODULE_DELETE), int(ID_UNSELECT_NOT_COMPILED)})
    OnUpdateCommand(id, [this](CommandUi &ui) { ui.Enable(host_.IsReady() && !SelectedRows().empty()); });
  for (int id :
       {int(ID_MODULE_COMPILE), int(ID_MODULE_SCAN), int(ID_MODULE_EDIT), int(ID_MODULE_BATCH_COMPILE)})
    OnUpdateCommand(id, [this](CommandUi &ui) { ui.Enable(host_.IsReady() && AllSelectedHaveSource()); });
  for (int id : {int(ID_MODULE_COMPILE_ALL), int(ID_SELECT_COMPILED), int(ID_MODULE_SELECT_ALL),
                 int(ID_MODULE_REFRESH)})
    OnUpdateCommand(id, whenReady);
  // These two stay enabled even while the host is not ready.
  for (int id : {int(ID_MODULE_NEW), int(ID_INVERT_SELECTION)})
    OnUpdateCommand(id, [](CommandUi &ui) { ui.Enable(true); });
}

// Puts all selected sources into a single job and starts the queue; scanOnly is the one difference
// between Scan and Compile. Selected rows without a source are passed over.
void CModuleList::OnCompile(bool scanOnly) {
  // A refused preparation returns before the markers are cleared, so the results of the previous
  // build stay in place.
  if (!host_.PrepareBuild(true, true)) return;
  host_.ClearSourceMarkers();
  auto job = std::make_shared<CModuleCompile>(host_.Build());
  job->SetScanOnly(scanOnly);
  for (int row : SelectedRows())
    if (const CMibModule *record = rows_->Record(row); record->hasSource)
      (void)job->AddFile(record->SourcePath());
  (void)host_.Build().Jobs().Append(job);
  (void)host_.Build().Jobs().Start();
}

// Compiles through a list file: the source paths are written to a file in the temporary folder,
// and that file is the only one the job is given. With allRows the selection is ignored and every
// row is considered.
void CModuleList::OnBatchCompile(bool allRows) {
  if (!host_.PrepareBuild(true, true)) return;
  host_.ClearSourceMarkers();
  std::vector<std::string> paths;
  std::vector<int> rows = allRows ? std::vector<int>() : SelectedRows();
  if (allRows)
    for (int row = 0; row < rows_->rowCount(); ++row) rows.push_back(row);
  // Rows without a source path are left out, so with 10 modules of which 3 have no source the list
  // file gets 7 paths.
  for (int row : rows)
    if (const CMibModule *record = rows_->Record(row); !record->SourcePath().empty())
      paths.push_back(record->SourcePath());
  const std::string list = CBatchCompile::WriteListFile(host_.Build().Paths().temporaryFolder, paths);
  // An empty name means there is no list file to work from, so no job is queued.
  if (list.empty()) return;
  auto job = std::make_shared<CBatchCompile>(host_.Build());
  (void)job->AddFile(list);
  job->SetBatchOptions(true, false, false, true);
  (void)host_.Build().Jobs().Append(job);
  (void)host_.Build().Jobs().Start();
}

void CModuleList::OnEdit() {
  for (int row : SelectedRows())
    if (const CMibModule *record = rows_->Record(row); record->hasSource && !record->SourcePath().empty())
      host_.OpenSource(Q(record->SourcePath()));
}

void CModuleList::OnNewMibGroup() {
  if (!SelectedRows().empty()) (void)host_.OpenModulesInNewWindow(SelectedModules());
}

void CModuleList::OnAddToMibWindow(int index) {
  // The range's update rule looks at the selection and not at the number of windows, so an id
  // beyond the open windows can arrive here and is ignored.
  if (index >= 0 && index < host_.MibWindowTitles().size())
    (void)host_.AddModulesToWindow(index, SelectedModules());
}

// The list is read again from the registration folder right after, so what
// the library refused or could not write would vanish without a word: the
// user is told that the entry was not kept.
void CModuleList::ReportNotRegistered(const std::string &name) {
  host_.ShowError(QStringLiteral("Cannot save %1 MIB module information to registry").arg(Q(name)));
}

// Edits a copy, so a cancelled dialog leaves the record as it was. Only the two paths are taken
// back from the copy, and the module is then registered and the list read again.
void CModuleList::OnProperties() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  CMibModule edited = *rows_->Record(rows.front());
  if (!host_.EditModule(edited, false)) return;
  // The dialog runs the compiler over a source; the list may have been
  // reloaded meanwhile, so the record is looked up again.
  CMibModule *record = rows_->Records().Find(edited.Name());
  if (!record) return;
  // An empty path in the dialog means the user removed it, which goes through the clearing call
  // and not through setting an empty text.
  if (edited.DatabasePath().empty())
    record->ClearDatabasePath();
  else
    record->SetDatabasePath(edited.DatabasePath());
  if (edited.SourcePath().empty())
    record->ClearSourcePath();
  else
    record->SetSourcePath(edited.SourcePath());
  if (!RegisterModule(*record, true)) ReportNotRegistered(record->Name());
  // Done even when registration failed, so the rows show what the library holds and not what was
  // typed. It also destroys the record used above, which must not be touched after this line.
  RefreshList();
  UpdateStatusPanes(true);  // a database path given or cleared changes the compiled count
}

// The dialog fills an empty record. Cancelling it or leaving the name empty registers nothing,
// since the name is what a module is registered under.
void CModuleList::OnNew() {
  CMibModule record;
  if (!host_.EditModule(record, true) || record.Name().empty()) return;
  if (!RegisterModule(record, true)) ReportNotRegistered(record.Name());
  RefreshList();
  UpdateStatusPanes(true);  // one module more
}

// Removes one module in stages: out of the MIB windows, then the database file, the source file
// and last the registration, each file stage only if chosen and if a path is set. False means the
// user aborted and the caller should stop; true means go on to the next module, even if this one
// failed in part. Stages finished before an abort are not undone.
bool CModuleList::DeleteModule(CMibModule &record, const DeleteOptions &options, bool *keepRow) {
  const QString name = Q(record.Name());
  // Each module starts afresh: a failure with one never keeps another.
  bool databaseGone = true, sourceGone = true;
  *keepRow = false;
  // The windows let go of the module before its files are touched, and this happens whichever
  // options were chosen.
  host_.RemoveModuleFromMibWindows(record.Name(), true);
  // Tries until the file is gone or the user stops retrying. The returned kRetry therefore never
  // means "try again" to the caller, it means done; kIgnore and kAbort come back as given, with
  // gone set to false.
  auto removeFile = [&](const std::string &path, const char *format, bool *gone) {
    for (;;) {
      std::error_code ec;
      // A file that was already missing counts as removed: remove() then returns false without an
      // error and exists() is false. Only a real failure leads to the question.
      if (std::filesystem::remove(path, ec) || (!ec && !std::filesystem::exists(path))) {
        *gone = true;
        return FailureAnswer::kRetry;  // done
      }
      *gone = false;
      const FailureAnswer answer =
          host_.AskFailure(QString::asprintf(format, record.Name().c_str(), path.c_str()));
      if (answer != FailureAnswer::kRetry) return answer;
    }
  };
  if (options.database && !record.DatabasePath().empty()) {
    const FailureAnswer answer =
        removeFile(record.DatabasePath(), "Cannot remove %s MIB module database file %s", &databaseGone);
    if (answer == FailureAnswer::kAbort) return false;
    if (databaseGone) {
      // The path is forgotten in the record and the library only once the file is gone. After an
      // ignored failure both still name the file, so a later deletion can find it.
      record.ClearDatabasePath();
      (void)PrismUnregisterMibModule(record.Name().c_str(), ROSTER_FORGET_DATABASE, nullptr);
    } else {
      *keepRow = true;
    }
  }
  if (options.source && !record.SourcePath().empty()) {
    const FailureAnswer answer =
        removeFile(record.SourcePath(), "Cannot remove %s MIB module source file %s", &sourceGone);
    if (answer == FailureAnswer::kAbort) return false;
    if (sourceGone) {
      record.ClearSourcePath();
      (void)PrismUnregisterMibModule(record.Name().c_str(), ROSTER_FORGET_SOURCE, nullptr);
    } else {
      *keepRow = true;
    }
  }
  // Both flags start true, so a stage that was not chosen or had no path does not hold the
  // registration back. With database and registration chosen but not source, a removed database is
  // enough to go on, and the source file stays on disk. One ignored file failure, or registration
  // not chosen, ends here with the module still registered.
  if (!(databaseGone && sourceGone && options.registration)) {
    *keepRow = true;
    return true;
  }
  for (;;) {
    if (PrismUnregisterMibModule(record.Name().c_str(), ROSTER_REMOVE_MODULE, nullptr)) {
      (void)host_.Build().Jobs().Databases().Remove(record.Name());
      return true;
    }
    const FailureAnswer answer =
        host_.AskFailure(QStringLiteral("Cannot remove %1 MIB module information from registry").arg(name));
    if (answer == FailureAnswer::kAbort) return false;
    if (answer == FailureAnswer::kIgnore) {
      *keepRow = true;
      return true;
    }
  }
}

// Asks once for the options and applies them to every selected module, then saves the registry,
// rereads the list and refreshes the MIB windows.
void CModuleList::OnDelete() {
  DeleteOptions options;
  // The question appears only when the warnDelete setting is 1; otherwise the options keep their
  // default values. Cancelling the question leaves everything untouched.
  if (host_.Build().settings.warnDelete == 1 && !host_.AskDeleteOptions(&options)) return;
  // Names are collected up front because a reload during a failure question would destroy the
  // records and renumber the rows. Each name is looked up when its turn comes, and one that has
  // gone is skipped.
  std::vector<std::string> names = SelectedModules();
  for (const std::string &name : names) {
    CMibModule *record = rows_->Records().Find(name);
    if (!record) continue;
    bool keepRow = false;
    // An abort ends the loop but not the method: modules already removed still have to be saved
    // and the views refreshed.
    if (!DeleteModule(*record, options, &keepRow)) break;
  }
  // Removals that do not reach their files come back at the next start
  // (another program may hold the folder's lock).
  if (!PrismWriteToRegistry())
    host_.ShowError(QStringLiteral("Cannot save MIB module information to registry"));
  RefreshList();
  UpdateStatusPanes(true);
  host_.RefreshMibWindows(true);
}

// Builds the menu afresh for the current selection. Without one it offers only commands that need
// no selected module; with one it adds the window submenu and the commands on the selected
// modules. The caller owns the menu through the returned pointer, though the list is also its
// parent.
std::unique_ptr<QMenu> CModuleList::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto add = [this](QMenu *into, int id, const QString &text) {
    return AddCommandItem(into, *this, id, text);
  };
  if (SelectedRows().empty()) {
    add(menu.get(), ID_MODULE_NEW, QStringLiteral("Ne&w..."));
    add(menu.get(), ID_MODULE_COMPILE_ALL, QStringLiteral("C&ompile All"));
    add(menu.get(), ID_SELECT_COMPILED, QStringLiteral("Se&lect Compiled"));
    add(menu.get(), ID_MODULE_SELECT_ALL, QStringLiteral("&Select All"));
    menu->addSeparator();
    add(menu.get(), ID_MODULE_REFRESH, QStringLiteral("&Refresh\tF5"));
    return menu;
  }
  QMenu *addModule = menu->addMenu(QStringLiteral("&Add Module"));
  kx::ui::SetCommandPrompt(addModule->menuAction(), ID_ADD_TO_MIB_FIRST);
  add(addModule, ID_NEW_MIB_GROUP, QStringLiteral("New MIB Group"));
  // The separator is added only if window titles follow it.
  if (!host_.MibWindowTitles().isEmpty()) addModule->addSeparator();
  (void)AddWindowItems(addModule);
  menu->addSeparator();
  add(menu.get(), ID_MODULE_EDIT, QStringLiteral("&Edit"));
  add(menu.get(), ID_MODULE_SCAN, QStringLiteral("Sca&n"));
  add(menu.get(), ID_MODULE_COMPILE, QStringLiteral("&Compile"));
  add(menu.get(), ID_MODULE_BATCH_COMPILE, QStringLiteral("&Batch Compile"));
  add(menu.get(), ID_MODULE_COMPILE_ALL, QStringLiteral("&Compile All"));
  menu->addSeparator();
  add(menu.get(), ID_SELECT_COMPILED, QStringLiteral("Se&lect Compiled"));
  add(menu.get(), ID_UNSELECT_NOT_COMPILED, QStringLiteral("&Unselect Not Compiled"));
  add(menu.get(), ID_INVERT_SELECTION, QStringLiteral("&Invert Selection"));
  add(menu.get(), ID_MODULE_SELECT_ALL, QStringLiteral("&Select All"));
  menu->addSeparator();
  add(menu.get(), ID_MODULE_NEW, QStringLiteral("Ne&w..."));
  add(menu.get(), ID_MODULE_DELETE, QStringLiteral("&Delete..."));
  add(menu.get(), ID_MODULE_REFRESH, QStringLiteral("&Refresh\tF5"));
  menu->addSeparator();
  add(menu.get(), ID_MODULE_PROPERTIES, QStringLiteral("&Properties..."));
  return menu;
}

// Adds one item per open MIB window, up to kMostMenuWindows, and returns how many were added. Item
// and window share an index, so the titles must keep the host's order.
int CModuleList::AddWindowItems(QMenu *menu) {
  const QStringList windows = host_.MibWindowTitles();
  int added = 0;
  for (; added < windows.size() && added < kMostMenuWindows; ++added)
    (void)AddCommandItem(menu, *this, ID_ADD_TO_MIB_FIRST + added, windows[added]);
  return added;
}

void CModuleList::FillAddModuleMenu(QMenu *menu) {
  // The menu is reused, so the old titles go first; otherwise each filling would add them again.
  menu->clear();
  const int windows = AddWindowItems(menu);
  menu->setEnabled(windows > 0 && !SelectedRows().empty());
}

// Offers the selected rows for dragging, or null when the selection does not pass the compiled
// check or the drag object cannot be created.
std::unique_ptr<QMimeData> CModuleList::MakeDragData() const {
  if (!AllSelectedCompiled()) return nullptr;
  kx::ui::CDragObject drag;
  if (!drag.Create(kDragModules, 0, 0, nullptr)) return nullptr;
  // The items are row numbers and not names, so they mean something only against the row order at
  // this moment.
  for (int row : SelectedRows()) (void)drag.AddItem(static_cast<uint64_t>(row), 0);
  return kx::ui::CDragObject::MakeMimeData(drag.Detach());
}

void CModuleList::startDrag(Qt::DropActions) {
  RunDrag(this, MakeDragData(), MakeDragPicture());
}

void CModuleList::SaveColumnWidths() const {
  // Widths never applied are not worth keeping.
  if (!widthsPending_) WriteColumnWidths();
}

// Applies the saved widths. With one saved width and a viewport of 301 pixels, the first column
// gets the saved value and the second 150; the mask keeps the fallback within 16 bits.
void CModuleList::RestoreColumnWidths() {
  // A column without a saved width takes half the list.
  const std::vector<int> saved = SavedColumnWidths();
  for (int column = 0; column < kColumns; ++column)
    setColumnWidth(column, column < static_cast<int>(saved.size())
                               ? saved[static_cast<size_t>(column)]
                               : static_cast<int>(static_cast<uint32_t>(viewport()->width() / 2) & 0xFFFFu));
  // From here on later resizes leave the user's widths alone, and SaveColumnWidths has something
  // to write.
  widthsPending_ = false;
}

void CModuleList::resizeEvent(QResizeEvent *event) {
  QTreeView::resizeEvent(event);
  // Waits for a viewport with a real width, because half of zero would give columns nobody can
  // see.
  if (widthsPending_ && viewport()->width() > 0) RestoreColumnWidths();
}

void CModuleList::TakeFocusFlag() {
  SetFocusFlag(true);
  UpdateStatusPanes(true);
}

// Acts on the first selected row: a compiled module opens a new group window, one with only a
// source is compiled, and one with neither does nothing.
void CModuleList::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeView::mouseDoubleClickEvent(event);
  // Like the commands it stands for: a compile under way keeps its output.
  if (!host_.IsReady()) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const CMibModule *record = rows_->Record(rows.front());
  if (record->compiled) {
    // This opens the whole selection, not just the row tested above.
    OnNewMibGroup();
  } else if (record->hasSource && host_.PrepareBuild(true, true)) {
    auto job = std::make_shared<CFileCompile>(host_.Build());
    // A job that did not accept its file is dropped without being queued.
    if (job->AddFile(record->SourcePath())) {
      (void)host_.Build().Jobs().Append(job);
      (void)host_.Build().Jobs().Start();
    }
  }
}

}  // namespace loom
