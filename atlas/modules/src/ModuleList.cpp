// Atlas's registered-module list: rows, order, counts, selection, commands,
// menus and the drag of module names.
#include "atlasmodules/ModuleList.h"

#include <unistd.h>

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "atlasmodules/ModuleCommands.h"
#include "atlasmodules/ModuleDrag.h"
#include "atlasmodules/ModulePropertiesDlg.h"
#include "atlassettings/AtlasSettings.h"
#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"
#include "roster/roster.h"

namespace atlas {

namespace {

// Shows the registered modules and turns the user's choices among them into requests to the
// program's windows. The constructor fills the row model and then maps the commands, whose
// handlers read the selection at the moment they run. Names or records of the selected rows go out
// through windows_, which opens groups, sources, comparisons, exports, queries and reports. The
// context menu uses the same command IDs, so the update handlers of MapCommands decide what is
// enabled there too. Drags leave the list as module names, while drops are refused.
struct ExportItem {
  int id;
  const char *text;
};
constexpr ExportItem kExportItems[] = {
    {ID_EXPORT_HTML, "Export to &HTML"},      {ID_EXPORT_DHTML, "Export to &Dynamic HTML"},
    {ID_EXPORT_HTML_REPORT, "Export to HTML Report"}, {ID_EXPORT_XML, "Export to &XML"},
    {ID_EXPORT_XSD, "Export to XML &Schema"}, {ID_EXPORT_PDF, "Export to PD&F"},
    {ID_EXPORT_TXT, "Export to &TXT"},        {ID_EXPORT_MOSY, "Export to &MOSY"},
    {ID_EXPORT_YANG, "Export to &YANG"},      {ID_EXPORT_CUSTOM_REPORT, "Export to Custom Report"},
    {ID_EXPORT_MIB_TREE, "Export MIB Tree"}};

}  // namespace

namespace {

// Atlas's list shows the drags passing over it; its menu by key opens at the
// first row; its column widths are kept under the settings table's entry.
kx::ui::ModuleListSetup AtlasListSetup() {
  kx::ui::ModuleListSetup setup;
  setup.showsDragsOver = true;
  // A menu opened by its key keeps the list the target of its commands.
  setup.menusKeepTarget = true;
  setup.widthsSection = settings::kModuleListColumns.section;
  setup.widthsKey = settings::kModuleListColumns.key;
  return setup;
}

}  // namespace

// The base class receives the new model first, and rows_ is then taken from model(). The
// static_cast holds only as long as model() returns that same CRegisteredModules object.
CModuleList::CModuleList(IModuleWindows &windows, QWidget *parent)
    : CModuleListBase(AtlasListSetup(), new CRegisteredModules, parent),
      windows_(windows),
      rows_(static_cast<CRegisteredModules *>(model())) {
  // When no full set of widths was saved, the even spread has to wait for a resize, since the
  // viewport may have no useful width yet.
  widthsPending_ = !RestoreColumnWidths();
  // The registration library is made ready once, with the list.
  (void)PrismMibInit();
  (void)rows_->FillList();
  SortByColumn(-1);
  MapCommands();
}

// The widths are written in the destructor body, while the tree view underneath still exists and
// can report them.
CModuleList::~CModuleList() {
  SaveColumnWidths();
}

void CModuleList::OnRefresh() {
  // The rows come back in name order; the chosen order and the selection are
  // not applied again.
  clearSelection();
  (void)rows_->Refresh();
  // The refresh has changed the totals and emptied the selection, so a list that has the focus
  // flag must post its counts again. Without the flag the panes are left alone.
  if (HasFocusFlag()) ShowStatusCounts();
}

// A row outside the model gives an empty name, because Record returns null for it.
std::string CModuleList::RowName(int row) const {
  const CMibModule *record = rows_->Record(row);
  return record ? record->name : std::string();
}

void CModuleList::ShowStatusCounts() {
  windows_.SetModulePanes({QString(), QStringLiteral("Modules: %1").arg(rows_->RegisteredCount()),
                           QStringLiteral("Compiled: %1").arg(rows_->GetCompiledCount()),
                           QStringLiteral("Selected: %1").arg(SelectedRows().size())});
}

// Divides the viewport evenly, once. A width of 0 or less leaves widthsPending_ set, so a later
// resize tries again; after a successful spread, further resizes leave the user's widths alone.
// Integer division drops the remainder: 301 pixels over two columns give 150 each.
void CModuleList::FitColumns() {
  if (!widthsPending_) return;
  const int width = viewport()->width();
  if (width <= 0) return;
  for (int column = 0; column < kColumns; ++column) setColumnWidth(column, width / kColumns);
  widthsPending_ = false;
}

void CModuleList::resizeEvent(QResizeEvent *event) {
  QTreeView::resizeEvent(event);
  // The first width there is spreads the columns when none were saved.
  FitColumns();
}

void CModuleList::SaveColumnWidths() const {
  WriteColumnWidths();
}

bool CModuleList::RestoreColumnWidths() {
  // Saved widths apply only when every column has one.
  const std::vector<int> saved = SavedColumnWidths();
  // The size is checked before the first column is touched, so a short set changes nothing and the
  // even spread still takes place. Extra entries are ignored.
  if (saved.size() < static_cast<size_t>(kColumns)) return false;
  for (int column = 0; column < kColumns; ++column) setColumnWidth(column, saved[static_cast<size_t>(column)]);
  return true;
}

// Pairs each command with an update handler that sets its enabled state. The handlers capture this
// and look at the selection when called, so nothing needs to be mapped again when rows or
// selection change.
void CModuleList::MapCommands() {
  using kx::qt::CommandUi;
  auto whenCompiled = [this](CommandUi &ui) { ui.Enable(AllSelectedCompiled()); };
  OnCommand(ID_MODULES_NEW_GROUP, [this] { OnNewMibGroup(); });
  OnUpdateCommand(ID_MODULES_NEW_GROUP, whenCompiled);
  // One handler serves the whole ID range, and the distance from the first ID is the position of
  // the group window. ID_MODULES_ADD_TO_GROUP_FIRST + 2 therefore means index 2, the third title
  // in GroupWindowTitles.
  OnCommandRange(ID_MODULES_ADD_TO_GROUP_FIRST, ID_MODULES_ADD_TO_GROUP_LAST,
                 [this](int id) { OnAddToMibGroup(id - ID_MODULES_ADD_TO_GROUP_FIRST); });
  OnUpdateCommandRange(ID_MODULES_ADD_TO_GROUP_FIRST, ID_MODULES_ADD_TO_GROUP_LAST,
                       [this](CommandUi &ui) { ui.Enable(AllSelectedCompiled()); });
  OnCommand(ID_MODULES_DEPENDENCY, [this] { OnDependency(); });
  OnUpdateCommand(ID_MODULES_DEPENDENCY, whenCompiled);
  OnCommand(ID_MODULES_COMPARE, [this] { OnCompare(); });
  // A comparison takes exactly two modules, so one or three selected rows disable it even when
  // they are compiled.
  OnUpdateCommand(ID_MODULES_COMPARE,
                  [this](CommandUi &ui) { ui.Enable(SelectedRows().size() == 2 && AllSelectedCompiled()); });
  OnCommand(ID_MODULES_VIEW_SOURCE, [this] { OnViewSource(); });
  OnUpdateCommand(ID_MODULES_VIEW_SOURCE, [this](CommandUi &ui) { ui.Enable(AllSelectedHaveSource()); });
  for (const ExportItem &item : kExportItems) {
    // The ID is copied so that each handler keeps its own value after the loop has moved on.
    const int id = item.id;
    OnCommand(id, [this, id] { windows_.RunExport(id, SelectedModules()); });
    OnUpdateCommand(id, whenCompiled);
  }
  // The command for all modules passes an empty name list, and the one for the selection passes
  // the chosen names. The report commands below follow the same pattern.
  OnCommand(ID_QUERY_ALL, [this] { windows_.RunQuery({}); });
  OnUpdateCommand(ID_QUERY_ALL, [](CommandUi &ui) { ui.Enable(true); });
  OnCommand(ID_QUERY_SELECTED, [this] { windows_.RunQuery(SelectedModules()); });
  OnUpdateCommand(ID_QUERY_SELECTED, whenCompiled);
  OnCommand(ID_REPORT_ALL, [this] { windows_.RunReportWizard({}); });
  OnUpdateCommand(ID_REPORT_ALL, [this](CommandUi &ui) { ui.Enable(rows_->GetCompiledCount() > 0); });
  OnCommand(ID_REPORT_SELECTED, [this] { windows_.RunReportWizard(SelectedModules()); });
  OnUpdateCommand(ID_REPORT_SELECTED, whenCompiled);
  auto always = [](CommandUi &ui) { ui.Enable(true); };
  // Both IDs select every row, so either source of the command gets the same result.
  for (int id : {int(ID_MODULES_SELECT_ALL), int(ID_EDIT_SELECT_ALL_ITEMS)}) {
    OnCommand(id, [this] { SelectWhere([](int, bool) { return true; }); });
    OnUpdateCommand(id, always);
  }
  // The record is used without a null check, which relies on SelectWhere passing rows that the
  // model holds.
  OnCommand(ID_MODULES_SELECT_COMPILED,
            [this] { SelectWhere([this](int row, bool) { return rows_->Record(row)->Compiled(); }); });
  OnUpdateCommand(ID_MODULES_SELECT_COMPILED, always);
  OnCommand(ID_MODULES_INVERT_SELECTION, [this] { SelectWhere([](int, bool selected) { return !selected; }); });
  OnUpdateCommand(ID_MODULES_INVERT_SELECTION, always);
  OnCommand(ID_MODULES_REFRESH, [this] { OnRefresh(); });
  OnUpdateCommand(ID_MODULES_REFRESH, always);
  OnCommand(ID_MODULES_PROPERTIES, [this] { OnProperties(); });
  OnUpdateCommand(ID_MODULES_PROPERTIES, [this](CommandUi &ui) { ui.Enable(SelectedRows().size() == 1); });
}

// The compiled check is repeated here because a double click calls this method directly, without
// going through the command's update handler.
void CModuleList::OnNewMibGroup() {
  if (!AllSelectedCompiled()) return;
  (void)windows_.OpenModulesInNewGroup(SelectedModules());
}

// The window titles are read again when the command runs, since the number of group windows may
// have changed after the menu was built. With three titles, indexes 0 to 2 are accepted and 3 is
// refused.
void CModuleList::OnAddToMibGroup(int index) {
  if (!AllSelectedCompiled() || index < 0 || index >= windows_.GroupWindowTitles().size()) return;
  (void)windows_.AddModulesToGroupWindow(index, SelectedModules());
}

// Opens one dependency window per selected module and stops at the first that does not open, so
// the remaining names are not tried.
void CModuleList::OnDependency() {
  for (const std::string &name : SelectedModules())
    if (!windows_.OpenDependencies(name)) break;
}

void CModuleList::OnCompare() {
  const std::vector<std::string> names = SelectedModules();
  // The count is tested before names[0] and names[1] are read, so a selection of another size ends
  // here quietly.
  if (names.size() == 2 && AllSelectedCompiled()) (void)windows_.OpenCompare(names[0], names[1]);
}

void CModuleList::OnViewSource() {
  for (int row : SelectedRows()) {
    const CMibModule &record = *rows_->Record(row);
    if (windows_.OpenSource(record.sourcePath, 0)) continue;
    // The source window opens a missing file without a word; a source moved
    // or removed since it was registered is named here. A file that is
    // there was refused with a message of its own (or by the user).
    if (access(record.sourcePath.c_str(), R_OK) != 0)
      windows_.ShowError(
          QStringLiteral("Cannot open %1 MIB module source file %2")
              .arg(QString::fromStdString(record.name), QString::fromStdString(record.sourcePath)));
    // The first source that does not open ends the loop, so one command does not bring up a series
    // of messages.
    break;
  }
}

void CModuleList::OnProperties() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const CMibModule &record = *rows_->Record(rows.front());
  CModulePropertiesDlg dialog(this, false, false);
  // The texts are copied into the dialog before it opens, and record is not used afterwards, so a
  // change to the rows while the dialog is up does not matter here.
  dialog.SetValues(record.name, record.rootOid, record.sourcePath, record.databasePath);
  // A showProperties callback, when set, takes the place of the modal run. The dialog lives on
  // this stack frame, so the callback must not keep a reference to it.
  if (showProperties)
    showProperties(dialog);
  else
    dialog.exec();
}

// Builds a fresh menu from the present selection and group windows, and hands it to the caller.
// Items that act on chosen modules are left out when nothing is selected, except the query and
// report ones, which stay in their submenus.
std::unique_ptr<QMenu> CModuleList::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto add = [this](QMenu *into, int id, const char *text) {
    return kx::ui::AddCommandItem(into, *this, id, QString::fromLatin1(text));
  };
  const bool selected = !SelectedRows().empty();
  if (selected) {
    QMenu *group = menu->addMenu(QStringLiteral("Add to MIB &Group"));
    add(group, ID_MODULES_NEW_GROUP, "&New MIB Group");
    const QStringList windows = windows_.GroupWindowTitles();
    if (!windows.isEmpty()) group->addSeparator();
    // The item's ID encodes the window's position, so the titles must keep the order that
    // OnAddToMibGroup will index. Windows past kMostGroupWindows get no item.
    for (int i = 0; i < windows.size() && i < kMostGroupWindows; ++i)
      kx::ui::AddCommandItem(group, *this, ID_MODULES_ADD_TO_GROUP_FIRST + i, windows[i]);
    add(menu.get(), ID_MODULES_DEPENDENCY, "&Dependency");
    add(menu.get(), ID_MODULES_COMPARE, "C&ompare");
    add(menu.get(), ID_MODULES_VIEW_SOURCE, "&View Source");
    QMenu *exports = menu->addMenu(QStringLiteral("&Export"));
    for (const ExportItem &item : kExportItems) add(exports, item.id, item.text);
    menu->addSeparator();
  }
  QMenu *query = menu->addMenu(QStringLiteral("MIB &Query"));
  add(query, ID_QUERY_ALL, "&All");
  add(query, ID_QUERY_SELECTED, "&Selected");
  QMenu *report = menu->addMenu(QStringLiteral("Rep&ort Wizard"));
  add(report, ID_REPORT_ALL, "&All\tCtrl+W");
  add(report, ID_REPORT_SELECTED, "&Selected");
  menu->addSeparator();
  add(menu.get(), ID_MODULES_SELECT_ALL, "Select &All");
  add(menu.get(), ID_MODULES_SELECT_COMPILED, "Select &Compiled");
  add(menu.get(), ID_MODULES_INVERT_SELECTION, "&Invert Selection");
  menu->addSeparator();
  add(menu.get(), ID_MODULES_REFRESH, "&Refresh\tF5");
  if (selected) {
    menu->addSeparator();
    add(menu.get(), ID_MODULES_PROPERTIES, "&Properties...");
  }
  return menu;
}

void CModuleList::mouseDoubleClickEvent(QMouseEvent *event) {
  QTreeView::mouseDoubleClickEvent(event);
  OnNewMibGroup();
}

// One module that is not compiled stops the whole drag, even if it was begun on a compiled row.
// The actions passed in are not used, because RunModuleDrag offers a copy only.
void CModuleList::startDrag(Qt::DropActions) {
  if (!AllSelectedCompiled()) return;
  RunModuleDrag(this, SelectedModules(), MakeDragPicture());
}

// The list shows the program's drags passing over it but never takes one.
void CModuleList::dragEnterEvent(QDragEnterEvent *event) {
  // Accepting the enter event keeps the move events coming to this widget, and the ignore action
  // marks that nothing will be taken. Data in other formats is turned away at once.
  if (event->mimeData()->hasFormat(kx::ui::CDragObject::MimeType())) {
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// Refusing each move keeps a drop from being offered. The tree view's own handler is not called,
// so its built-in drop handling does not step in.
void CModuleList::dragMoveEvent(QDragMoveEvent *event) {
  event->setDropAction(Qt::IgnoreAction);
  event->ignore();
}

void CModuleList::dropEvent(QDropEvent *event) {
  event->ignore();
}

}  // namespace atlas
