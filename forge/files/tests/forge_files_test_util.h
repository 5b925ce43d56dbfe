// Helpers of the Forge file tests: building documents through the model and
// reading and writing whole files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"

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

// Appends a new component of the kind under parent; its item comes back
// through item when asked.
template <class T>
T *Add(forge::CForgeDoc &doc, forge::ItemId parent, int kind, const char *name,
       forge::ItemId *item = nullptr) {
  std::unique_ptr<forge::CComponentNode> made =
      forge::CreateComponent(kind, forge::kCreationDefined, forge::kFormViewFromKind);
  made->SetName(name);
  T *typed = forge::ComponentAs<T>(made.get());
  forge::InsertResult r =
      doc.GetTreeView()->InsertComponent(std::move(made), parent, forge::kInsertLast, true, true, true);
  EXPECT_NE(r.item, forge::kNoItem) << r.reason;
  if (item != nullptr) *item = r.item;
  return typed;
}

}  // namespace forgetest
