// Helpers of the Forge file tests: building documents through the model and
// reading and writing whole files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "testsupport/run_program.h"

namespace forgetest {

inline std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Copies the named module sources of the corpus into src.
inline void CopyCorpusModules(const std::filesystem::path &src, const std::vector<std::string> &names) {
  std::filesystem::create_directories(src);
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const std::string &name : names)
      if (std::filesystem::exists(std::filesystem::path(folder) / name))
        std::filesystem::copy_file(std::filesystem::path(folder) / name, src / name,
                                   std::filesystem::copy_options::skip_existing);
}

// A new component of the kind, named.
inline std::unique_ptr<forge::CComponentNode> Made(int kind, const char *name) {
  std::unique_ptr<forge::CComponentNode> made =
      forge::CreateComponent(kind, forge::kCreationDefined, forge::kFormViewFromKind);
  made->SetName(name);
  return made;
}

// Hangs a made component under parent (the insertion rules aside); its item
// comes back through item when asked.
template <class T>
T *Insert(forge::CForgeDoc &doc, forge::ItemId parent, std::unique_ptr<forge::CComponentNode> made,
          forge::ItemId *item) {
  T *typed = forge::ComponentAs<T>(made.get());
  forge::InsertResult r =
      doc.GetTreeView()->InsertComponent(std::move(made), parent, forge::kInsertLast, true, true, true);
  EXPECT_NE(r.item, forge::kNoItem) << r.reason;
  if (item != nullptr) *item = r.item;
  return typed;
}

// Appends a new component of the kind under parent.
template <class T>
T *Add(forge::CForgeDoc &doc, forge::ItemId parent, int kind, const char *name,
       forge::ItemId *item = nullptr) {
  return Insert<T>(doc, parent, Made(kind, name), item);
}

}  // namespace forgetest
