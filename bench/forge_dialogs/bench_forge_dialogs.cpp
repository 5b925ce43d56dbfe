// Forge's Find, node selection and table editor on a shown document of
// 20,000 objects (a MODULE-IDENTITY, 100 OBJECT IDENTIFIERs and 19,900
// scalars below them), GUI-thread CPU time, each with the goal of at most
// 1 s:
//   BM_FindNothing           a text search in every field (name,
//                            DESCRIPTION, REFERENCE, comments) that finds
//                            nothing, from the root to the end;
//   BM_SelectObjectsDialog   the selection dialog in mode 5 (the objects of
//                            a group) filled and shown;
//   BM_TableEditor200Columns the table editor's sheet on a table of 200
//                            columns built and shown.
// The counter within_budget is 1 when the goal is met.
//
//   bench_forge_dialogs [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conduit/conduit.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeselect/ArborFindDlg.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgetableedit/TableEdit.h"
#include "kxdocview/PropertySheet.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;

constexpr int kGroups = 100, kPerGroup = 199, kColumns = 200;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Folders of the benchmark's own, the engine started as the program starts
// it (OIDs are numbered through it), and the program with its main window.
struct Workspace {
  Workspace() {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) std::abort();
    std::string pattern = (fs::temp_directory_path() / "bench-forge-dialogs-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    app = new CForgeApp;
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  ForgeView *NewView() {
    ForgeDocument *doc = frame->NewDocument(kSmiV2);
    QApplication::processEvents();
    return doc != nullptr ? dynamic_cast<ForgeView *>(frame->GetActiveView()) : nullptr;
  }
  void CloseAll() {
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    frame->CloseAllChildren(false);
    QApplication::processEvents();
  }
  fs::path root;
  CForgeApp *app = nullptr;
  CMainFrame *frame = nullptr;
};

Workspace &TheWorkspace() {
  static Workspace *workspace = new Workspace;
  return *workspace;
}

void RunUntilIdle(ForgeView *view) {
  do QApplication::processEvents(QEventLoop::AllEvents, 10);
  while (view->SelectionTimer()->isActive());
}

// Groups [from, to) of the module: an OBJECT IDENTIFIER each under the
// MODULE-IDENTITY with its scalars; false when a numbering failed.
bool Fill(TreeEditor &editor, ItemId identity, int from, int to) {
  ComponentTree &tree = editor.Tree();
  bool ok = true;
  auto insert = [&](int kind, const std::string &name, ItemId parent) {
    std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    if (item == kNoItem || !tree.RenumberItem(item, false, true, -1)) ok = false;
    return item;
  };
  for (int g = from; g < to; ++g) {
    ItemId group = insert(kKindOidNode, "benchGroup" + std::to_string(g + 1), identity);
    for (int i = 1; i <= kPerGroup; ++i)
      insert(kKindScalar, "benchScalar" + std::to_string(g + 1) + "x" + std::to_string(i), group);
  }
  return ok;
}

ItemId Identity(TreeEditor &editor) {
  ComponentTree &tree = editor.Tree();
  return editor.DropPaletteKind(kKindModuleIdentity, tree.GetRootItem(), kDropInto);
}

// The document every measurement shares, built once.
ForgeView *Document() {
  static ForgeView *view = [] {
    ForgeView *made = TheWorkspace().NewView();
    const ItemId identity = made != nullptr ? Identity(*made->Editor()) : kNoItem;
    if (identity == kNoItem || !Fill(*made->Editor(), identity, 0, kGroups))
      return static_cast<ForgeView *>(nullptr);
    RunUntilIdle(made);
    return made;
  }();
  return view;
}

void Report(benchmark::State &state, double seconds) {
  state.counters["seconds"] = seconds;
  state.counters["within_budget"] = seconds <= 1.0 ? 1 : 0;
  if (ForgeView *view = Document()) state.counters["objects"] = view->Editor()->Tree().GetNodeCount();
}

class QuietFindHost : public select::FindHost {
 public:
  explicit QuietFindHost(ForgeView &view) : view_(view) {}
  const ComponentTree &FindTree() const override { return view_.Editor()->Tree(); }
  ItemId FindSelectedItem() const override { return view_.Editor()->Tree().GetRootItem(); }
  void ShowFound(ItemId, int, int, bool) override { ++found; }
  ForgeQuestions *FindQuestions() override { return nullptr; }
  int found = 0;

 private:
  ForgeView &view_;
};

void BM_FindNothing(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    QuietFindHost host(*view);
    select::CArborFindDlg find(host, nullptr);
    find.searchText = "no such text anywhere";
    find.fieldName = find.fieldDescription = find.fieldReference = find.fieldComment = true;
    const double start = ThreadSeconds();
    (void)find.FindNext();
    seconds = std::max(seconds, ThreadSeconds() - start);
    if (host.found != 0) state.SkipWithError("the search found something");
  }
  Report(state, seconds);
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectObjectsDialog(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    {
      select::CIndexSelectionDlg dialog(view->Editor()->Tree(), view->Editor()->Tree().GetRootItem(), false,
                                        select::kModeObjects);
      dialog.Populate();
      dialog.show();
      QApplication::processEvents();
      if (dialog.Available()->topLevelItemCount() == 0) state.SkipWithError("no objects offered");
    }
    seconds = std::max(seconds, ThreadSeconds() - start);
  }
  Report(state, seconds);
}
BENCHMARK(BM_SelectObjectsDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableEditor200Columns(benchmark::State &state) {
  ForgeView *view = Document();
  if (view == nullptr) {
    state.SkipWithError("the document was not built");
    return;
  }
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  static ItemId table = [&] {
    const ItemId parent = tree.GetFirstChild(tree.GetRootItem());
    const ItemId column = editor.DropPaletteKind(kKindTable, parent, kDropInto);
    if (column == kNoItem) return kNoItem;
    const ItemId row = tree.GetParent(column);
    for (int i = 1; i < kColumns; ++i)
      if (editor.DropPaletteKind(kKindColumn, row, kDropInto) == kNoItem) return kNoItem;
    return tree.GetParent(row);
  }();
  if (table == kNoItem) {
    state.SkipWithError("the table was not built");
    return;
  }
  RunUntilIdle(view);
  double seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    {
      tableedit::TableEditSession session(*view, table);
      session.Sheet().show();
      QApplication::processEvents();
      session.Sheet().reject();
      QApplication::processEvents();
    }
    seconds = std::max(seconds, ThreadSeconds() - start);
  }
  Report(state, seconds);
}
BENCHMARK(BM_TableEditor200Columns)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
