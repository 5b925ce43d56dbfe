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

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "forge_document_bench.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"

namespace {

using namespace forge;
using namespace forge::shell;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 200, kPerGroup = 100;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

using forgebench::TheWorkspace;
using forgebench::Workspace;

// "g3", or with a second number "s3x7".
std::string Numbered(const char *prefix, int first, int second = -1) {
  char name[48];
  if (second < 0)
    std::snprintf(name, sizeof name, "%s%d", prefix, first);
  else
    std::snprintf(name, sizeof name, "%s%dx%d", prefix, first, second);
  return name;
}

// A shown document with the convention and the 20,000 scalars using it.
ForgeView *Fill(ItemId *convention, ItemId *firstGroup) {
  ForgeView *view = TheWorkspace().NewView();
  if (view == nullptr) return nullptr;
  TreeEditor &editor = *view->Editor();
  ComponentTree &tree = editor.Tree();
  auto tc = CreateComponent(kKindTextualConvention, kCreationDefined, kFormViewFromKind);
  tc->SetName("DisplayName");
  auto tcSyntax = std::make_unique<CSyntax>();
  tcSyntax->SetBaseType(kTypeOctetString, kSyntaxSimple, tree.GetTypeList());
  dynamic_cast<CTextualConventionComponent *>(tc.get())->SetSyntax(std::move(tcSyntax));
  *convention = tree.InsertComponent(std::move(tc), tree.GetTcFolder(), kInsertLast, true, true, false).item;
  if (tree.FindBaseTypeIndex("DisplayName") < 0)
    tree.AddTypeEntry("DisplayName", tree.FindBaseTypeIndex("OCTET STRING"));
  const int position = tree.FindBaseTypeIndex("DisplayName");
  auto make = [&editor](int kind, const std::string &name) {
    std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    return c;
  };
  auto insert = [&tree](std::unique_ptr<CComponentNode> c, ItemId parent) {
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    tree.RenumberItem(item, false, true, -1);
    return item;
  };
  ItemId top = insert(make(kKindOidNode, "top"), tree.GetRootItem());
  for (int g = 0; g < kGroups; ++g) {
    ItemId group = insert(make(kKindOidNode, Numbered("g", g)), top);
    if (g == 0) *firstGroup = group;
    for (int i = 0; i < kPerGroup; ++i) {
      auto scalar = make(kKindScalar, Numbered("s", g, i));
      auto syntax = std::make_unique<CSyntax>();
      syntax->Set(position, kSyntaxSimple, "DisplayName");
      dynamic_cast<CObjectTypeComponent *>(scalar.get())->SetSyntax(std::move(syntax));
      insert(std::move(scalar), group);
    }
  }
  while (view->SelectionTimer()->isActive()) QApplication::processEvents();
  return view;
}

void BM_FormAfterSelection(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ItemId convention = kNoItem, group = kNoItem;
    ForgeView *view = Fill(&convention, &group);
    if (view == nullptr) {
      state.SkipWithError("no view");
      return;
    }
    ComponentTree &tree = view->Editor()->Tree();
    state.ResumeTiming();
    ItemId at = tree.GetFirstChild(group);
    for (int i = 0; i < 100 && at != kNoItem; ++i, at = tree.GetNextSibling(at)) {
      view->SelectItem(at);
      view->SelectionTimer()->stop();
      const auto start = Clock::now();
      view->OnSelectionSettled();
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

void BM_RenameTcEverywhere(benchmark::State &state) {
  Workspace &workspace = TheWorkspace();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ItemId convention = kNoItem, group = kNoItem;
    ForgeView *view = Fill(&convention, &group);
    if (view == nullptr || convention == kNoItem) {
      state.SkipWithError("no view");
      return;
    }
    view->SelectItem(convention);
    view->SelectionTimer()->stop();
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
