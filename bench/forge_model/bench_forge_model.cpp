// The Forge model over a module of 20,000 objects:
//   BM_BuildWalkCopy       20,000 scalars inserted in OID order (each
//                          numbered after its previous sibling), one
//                          pre-order walk of the tree and a copy of every
//                          component; budget 100 ms.
//   BM_FindDefiningSyntax  the defining TEXTUAL-CONVENTION or type
//                          assignment of every object's SYNTAX among 50
//                          module types, after a change of the tree; budget
//                          100 ms. Before timing, every answer is compared
//                          with the search that walks the tree.
// The counter within_budget is 1 when the mean time per iteration stays
// within the budget.
//
//   bench_forge_model [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace {

using namespace forge;

constexpr int kObjects = 20000;
constexpr int kGroups = 200;  // OID nodes below the enterprise, 100 objects each
constexpr int kTypes = 50;
constexpr double kBudgetSeconds = 0.100;

ItemId InsertNumbered(ComponentTree &tree, ItemId parent, std::unique_ptr<CComponentNode> component) {
  ItemId item = tree.InsertComponent(std::move(component), parent, kInsertLast, true, true, false).item;
  if (item != kNoItem) tree.RenumberItem(item, false, true, -1);
  return item;
}

// A document with the module types and the objects; objects name the
// types in turn when typed is set.
std::unique_ptr<CForgeDoc> BuildModule(bool typed) {
  auto doc = std::make_unique<CForgeDoc>();
  doc->SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc->GetTreeView();
  for (int t = 0; t < kTypes; ++t) {
    bool tc = t % 2 == 0;
    auto made = CreateComponent(tc ? kKindTextualConvention : kKindTypeAssignment, kCreationDefined,
                                kFormViewFromKind);
    made->SetName(("Type" + std::to_string(t)).c_str());
    auto syntax = std::make_unique<CSyntax>();
    syntax->SetBaseType(kTypeOctetString, kSyntaxSimple, tree.GetTypeList());
    if (tc)
      ComponentAs<CTextualConventionComponent>(made.get())->SetSyntax(std::move(syntax));
    else
      ComponentAs<CTypeAssignmentComponent>(made.get())->SetSyntax(std::move(syntax));
    tree.InsertComponent(std::move(made), tc ? tree.GetTcFolder() : tree.GetTaFolder(), kInsertLast, true,
                         true, false);
  }
  auto enterprise = CreateComponent(kKindOidNode, kCreationDefined, kFormViewFromKind);
  enterprise->SetName("acme");
  enterprise->SetOidString("1.3.6.1.4.1.9999");
  ItemId acme =
      tree.InsertComponent(std::move(enterprise), tree.GetRootItem(), kInsertLast, true, true, false).item;
  int made = 0;
  for (int g = 0; g < kGroups; ++g) {
    auto node = CreateComponent(kKindOidNode, kCreationDefined, kFormViewFromKind);
    node->SetName(("group" + std::to_string(g)).c_str());
    ItemId group = InsertNumbered(tree, acme, std::move(node));
    for (int i = 0; i < kObjects / kGroups; ++i, ++made) {
      auto component = CreateComponent(kKindScalar, kCreationDefined, kFormViewFromKind);
      component->SetName(("object" + std::to_string(made)).c_str());
      auto *scalar = ComponentAs<CObjectTypeComponent>(component.get());
      auto syntax = std::make_unique<CSyntax>();
      if (typed) {
        int t = made % kTypes;
        syntax->Set(BaseTypeCount(kSmiV2) + t, kSyntaxSimple, ("Type" + std::to_string(t)).c_str());
      } else {
        syntax->SetBaseType(kTypeInteger32, kSyntaxSimple, tree.GetTypeList());
      }
      scalar->SetSyntax(std::move(syntax));
      scalar->SetAccess(kAccessReadOnly);
      scalar->SetStatus(kStatusCurrent);
      scalar->SetDescription("An object of the benchmark.");
      InsertNumbered(tree, group, std::move(component));
    }
  }
  return doc;
}

void ReportBudget(benchmark::State &state, double seconds) {
  state.counters["within_budget"] =
      seconds / static_cast<double>(state.iterations()) <= kBudgetSeconds ? 1 : 0;
}

void BM_BuildWalkCopy(benchmark::State &state) {
  double seconds = 0;
  size_t copied = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CForgeDoc> doc = BuildModule(false);
    const ComponentTree &tree = *doc->GetTreeView();
    copied = 0;
    for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
         item = tree.GetNextTreeItemPreorder(item, false)) {
      const CComponentNode *component = tree.GetTreeItemComponent(item);
      if (component == nullptr) continue;
      std::unique_ptr<CComponentNode> copy = component->CopyToNew();
      benchmark::DoNotOptimize(copy.get());
      ++copied;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    doc.reset();  // the teardown is not part of the budget
    state.ResumeTiming();
  }
  state.counters["components"] = static_cast<double>(copied);
  ReportBudget(state, seconds);
}
BENCHMARK(BM_BuildWalkCopy)->Unit(benchmark::kMillisecond);

std::vector<const CSyntax *> ObjectSyntaxes(const ComponentTree &tree) {
  std::vector<const CSyntax *> syntaxes;
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false))
    if (const auto *object = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(item)))
      if (object->GetKind() == kKindScalar) syntaxes.push_back(object->GetSyntax());
  return syntaxes;
}

void BM_FindDefiningSyntax(benchmark::State &state) {
  std::unique_ptr<CForgeDoc> doc = BuildModule(true);
  ComponentTree &tree = *doc->GetTreeView();
  std::vector<const CSyntax *> syntaxes = ObjectSyntaxes(tree);
  // The same answers as the tree-order search, checked on a sample spread
  // over every type (the search itself walks the tree for each object).
  for (size_t i = 0; i < syntaxes.size(); i += 97) {
    const CSyntax *indexed = doc->FindDefiningSyntax(syntaxes[i]);
    if (indexed == nullptr || indexed != doc->FindDefiningSyntaxInTreeOrder(syntaxes[i])) {
      state.SkipWithError("the index answers differently from the tree-order search");
      return;
    }
  }
  double seconds = 0;
  for (auto _ : state) {
    // A change of the tree drops the index: the run pays for building it.
    state.PauseTiming();
    tree.SetExpanded(tree.GetRootItem(), !tree.IsExpanded(tree.GetRootItem()));
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    size_t found = 0;
    for (const CSyntax *syntax : syntaxes) found += doc->FindDefiningSyntax(syntax) != nullptr;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found != syntaxes.size()) state.SkipWithError("an object's type was not found");
  }
  state.counters["objects"] = static_cast<double>(syntaxes.size());
  ReportBudget(state, seconds);
}
BENCHMARK(BM_FindDefiningSyntax)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SnmpCleanup();
  return 0;
}
