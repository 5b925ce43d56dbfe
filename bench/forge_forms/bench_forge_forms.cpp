// Forge's component forms, on the GUI thread, in a shown document of 20,000
// scalars (200 OID nodes of 100) whose SYNTAX is one textual convention:
//   BM_FormAfterSelection   100 selections, each settled into its form (the
//                           old form destroyed, the new one made and filled,
//                           the Additional Properties bar filled); counter
//                           longest_ms, the slowest settle (the goal: at
//                           most 30);
//   BM_RenameTcEverywhere   the convention renamed through its form and
//                           applied, every SYNTAX renamed; counter ms (the
//                           goal: at most 100).
// The counter within_budget is 1 when the goal is met.
//
//   bench_forge_forms [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "conduit/conduit.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"

namespace fs = std::filesystem;

namespace {

using namespace forge;
using namespace forge::shell;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 200, kPerGroup = 100;

// Wall time since the given point in fractional milliseconds, from a clock that never runs
// backwards, so a settle of half a millisecond reads 0.5 and not 0.
double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The one application the benchmarks run in. The constructor's order matters: the environment
// points at the temporary folder before the application object is made, so whatever is looked up
// through these variables from then on lands there and not in the user's own folders.
struct Workspace {
  Workspace() {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) std::abort();
    // mkdtemp writes the chosen name over the X's in place, so the template has to be a writable
    // string of its own.
    std::string pattern = (fs::temp_directory_path() / "bench-forge-forms-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      // Owner-only access is what the XDG rules demand of XDG_RUNTIME_DIR; the other folders
      // simply get the same.
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    app = new CForgeApp;
    // No modal new-module wizard once the splash closes.
    (void)app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0);
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
  }
  // A shown document with the convention and the 20,000 scalars using it.
  ForgeView *Fill(ItemId *convention, ItemId *firstGroup) {
    ForgeDocument *doc = frame->NewDocument(kSmiV2);
    QApplication::processEvents();
    auto *view = doc != nullptr ? dynamic_cast<ForgeView *>(frame->GetActiveView()) : nullptr;
    if (view == nullptr) return nullptr;
    TreeEditor &editor = *view->Editor();
    ComponentTree &tree = editor.Tree();
    auto tc = CreateComponent(kKindTextualConvention, kCreationDefined, kFormViewFromKind);
    tc->SetName("DisplayName");
    auto tcSyntax = std::make_unique<CSyntax>();
    tcSyntax->SetBaseType(kTypeOctetString, kSyntaxSimple, tree.GetTypeList());
    dynamic_cast<CTextualConventionComponent *>(tc.get())->SetSyntax(std::move(tcSyntax));
    *convention = tree.InsertComponent(std::move(tc), tree.GetTcFolder(), kInsertLast, true, true, false).item;
    // A negative index means the type list has no such name yet. The entry is added only then, so
    // the list does not get the name twice, and it rests on OCTET STRING like the convention's own
    // syntax.
    if (tree.FindBaseTypeIndex("DisplayName") < 0)
      tree.AddTypeEntry("DisplayName", tree.FindBaseTypeIndex("OCTET STRING"));
    // Looked up only once the entry is sure to exist; every scalar's syntax below refers to the
    // convention by this index together with its name.
    const int position = tree.FindBaseTypeIndex("DisplayName");
    auto make = [&editor](int kind, const std::string &name) {
      std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
      c->SetName(name.c_str());
      return c;
    };
    // Appends the component as the last child and then numbers it, which needs the item to be in
    // the tree already. The item returned serves as the parent for the next level: top, then a
    // group, then its scalars.
    auto insert = [&tree](std::unique_ptr<CComponentNode> c, ItemId parent) {
      ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
      tree.RenumberItem(item, false, true, -1);
      return item;
    };
    ItemId top = insert(make(kKindOidNode, "top"), tree.GetRootItem());
    for (int g = 0; g < kGroups; ++g) {
      ItemId group = insert(make(kKindOidNode, "g" + std::to_string(g)), top);
      if (g == 0) *firstGroup = group;
      for (int i = 0; i < kPerGroup; ++i) {
        // The x keeps the names unique: group 1, scalar 11 gives s1x11, while group 11, scalar 1
        // gives s11x1; without it both would be s111.
        auto scalar = make(kKindScalar, "s" + std::to_string(g) + "x" + std::to_string(i));
        auto syntax = std::make_unique<CSyntax>();
        syntax->Set(position, kSyntaxSimple, "DisplayName");
        dynamic_cast<CObjectTypeComponent *>(scalar.get())->SetSyntax(std::move(syntax));
        insert(std::move(scalar), group);
      }
    }
    while (view->SelectionTimer()->isActive()) QApplication::processEvents();
    return view;
  }
  // Clears the modified flags first, so that no filled document still counts as changed when its
  // window closes, then lets the events of closing run before the next document is made.
  void CloseAll() {
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    frame->CloseAllChildren(false);
    QApplication::processEvents();
  }

  fs::path root;
  CForgeApp *app = nullptr;
  CMainFrame *frame = nullptr;
};

// Built at the first call and shared by both benchmarks, which call it before their loops, so the
// application's start is in neither measurement. Being held by pointer, it is not destroyed at
// exit.
Workspace &TheWorkspace() {
  static Workspace *workspace = new Workspace;
  return *workspace;
}

// Each iteration fills a fresh document with the timing paused, then walks the 100 scalars of the
// first group. The counter keeps the slowest settle over all iterations, so a single one above 30
// ms misses the goal however fast the rest are.
void BM_FormAfterSelection(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ItemId convention = kNoItem, group = kNoItem;
    ForgeView *view = workspace.Fill(&convention, &group);
    if (view == nullptr) {
      state.SkipWithError("no view");
      return;
    }
    ComponentTree &tree = view->Editor()->Tree();
    state.ResumeTiming();
    ItemId at = tree.GetFirstChild(group);
    for (int i = 0; i < 100 && at != kNoItem; ++i, at = tree.GetNextSibling(at)) {
      view->SelectItem(at);
      // The settle is called directly instead of waiting for the timer, which keeps the delay out
      // of the figure; a timer left running could settle the same selection again while events are
      // processed.
      view->SelectionTimer()->stop();
      const auto start = Clock::now();
      view->OnSelectionSettled();
      // Inside the measured span, so that layout and painting queued by the new form count too.
      QApplication::processEvents();
      longest = std::max(longest, Milliseconds(start));
    }
    state.PauseTiming();
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["longest_ms"] = longest;
  state.counters["within_budget"] = longest <= 30 ? 1 : 0;
}
BENCHMARK(BM_FormAfterSelection)->Unit(benchmark::kMillisecond)->Iterations(2);

// Times only the apply. Filling the document, opening the convention's form and typing the new
// name happen before the clock starts, and each iteration needs a new document because the last
// one's convention is already renamed.
void BM_RenameTcEverywhere(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ItemId convention = kNoItem, group = kNoItem;
    ForgeView *view = workspace.Fill(&convention, &group);
    if (view == nullptr || convention == kNoItem) {
      state.SkipWithError("no view");
      return;
    }
    view->SelectItem(convention);
    view->SelectionTimer()->stop();
    // Settling by hand brings up the convention's form, which is then reached through the active
    // child window; without this step the form fetched below need not be the convention's.
    view->OnSelectionSettled();
    auto *child = dynamic_cast<ForgeFrame *>(workspace.frame->MDIGetActive());
    forms::CMibFormBaseView *form = child != nullptr ? child->Form() : nullptr;
    if (form == nullptr || form->NameEdit() == nullptr) {
      state.SkipWithError("no form");
      return;
    }
    form->NameEdit()->setText(QStringLiteral("ShortName"));
    state.ResumeTiming();
    const auto start = Clock::now();
    const bool applied = form->OnFormKey(forms::kFormKeyApply);
    longest = std::max(longest, Milliseconds(start));
    state.PauseTiming();
    // A refused apply would give a short, meaningless time, so it ends the benchmark with an error
    // before any counter is set.
    if (!applied) {
      state.SkipWithError("the rename was refused");
      return;
    }
    workspace.CloseAll();
    state.ResumeTiming();
  }
  state.counters["ms"] = longest;
  state.counters["within_budget"] = longest <= 100 ? 1 : 0;
}
BENCHMARK(BM_RenameTcEverywhere)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
