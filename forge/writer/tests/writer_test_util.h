// Documents built through the model for the writer tests.
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "forge_files_test_util.h"
#include "forgemodel/ForgeDocument.h"
#include "forgewriter/SmiWriter.h"

namespace forgetest {

// Appends a component under parent with its OID built from the parent's.
template <class T>
T *Node(forge::CForgeDoc &doc, forge::ItemId parent, int kind, const char *name, int arc,
        forge::ItemId *item = nullptr) {
  std::unique_ptr<forge::CComponentNode> made =
      forge::CreateComponent(kind, forge::kCreationDefined, forge::kFormViewFromKind);
  made->SetName(name);
  const forge::CComponentNode *above = doc.GetTreeView()->GetTreeItemComponent(parent);
  if (arc >= 0 && (above == nullptr || above->GetOid().Get().len == 0))
    made->SetOidString(std::to_string(arc).c_str());
  else if (arc >= 0)
    made->BuildOid(above, arc);
  else
    made->SetSubId(arc);
  T *typed = forge::ComponentAs<T>(made.get());
  forge::InsertResult r =
      doc.GetTreeView()->InsertComponent(std::move(made), parent, forge::kInsertLast, true, true, true);
  EXPECT_NE(r.item, forge::kNoItem) << r.reason;
  if (item != nullptr) *item = r.item;
  return typed;
}

// A fixed time of generation: Tuesday, March 05, 2024 at 06:07:08 UTC.
inline std::time_t FixedClock() {
  setenv("TZ", "UTC", 1);
  tzset();
  return 1709618828;
}

inline std::string Generate(forge::CForgeDoc &doc, const forge::ForgeOptions &options, bool html = false,
                            const std::string &outputName = "TEST.my") {
  forge::SmiWriter writer(doc, options, html);
  writer.SetOutputName(outputName);
  writer.SetClock(FixedClock());
  std::string out;
  EXPECT_EQ(writer.GenerateSource(&out), 1);
  return out;
}

}  // namespace forgetest
