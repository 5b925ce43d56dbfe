// Documents built through the model for the writer tests.
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "forge_files_test_util.h"
#include "forgemodel/ForgeDocument.h"
#include "forgewriter/SmiWriter.h"

namespace forgetest {

// Appends a component under parent with its OID built from the parent's.
template <class T>
T *Node(forge::CForgeDoc &doc, forge::ItemId parent, int kind, const char *name, int arc,
        forge::ItemId *item = nullptr) {
  std::unique_ptr<forge::CComponentNode> made = Made(kind, name);
  const forge::CComponentNode *above = doc.GetTreeView()->GetTreeItemComponent(parent);
  if (arc >= 0 && (above == nullptr || above->GetOid().Get().len == 0))
    made->SetOidString(std::to_string(arc).c_str());
  else if (arc >= 0)
    made->BuildOid(above, arc);
  else
    made->SetSubId(arc);
  return Insert<T>(doc, parent, std::move(made), item);
}

// Every href of an HTML page names an anchor of the page.
inline void ExpectLinksResolve(const std::string &page, const std::string &context) {
  static const std::regex kAnchor(R"re(<a name="([^"]*)">)re");
  static const std::regex kHref(R"re(<a href="#([^"]*)">)re");
  std::set<std::string> anchors;
  for (std::sregex_iterator it(page.begin(), page.end(), kAnchor), end; it != end; ++it)
    anchors.insert((*it)[1]);
  for (std::sregex_iterator it(page.begin(), page.end(), kHref), end; it != end; ++it)
    EXPECT_TRUE(anchors.count((*it)[1]) != 0) << context << ": #" << (*it)[1];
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
