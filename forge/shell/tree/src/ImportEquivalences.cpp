// The IMPORTS equivalences and their stored form.
#include "forgetree/ImportEquivalences.h"

#include <algorithm>
#include <cstdlib>

namespace forge {

std::vector<CImportEquData> ImportEquivalences::BuiltIn() {
  std::vector<CImportEquData> entries;
  for (const char *name : {"iso", "org", "dod", "internet", "directory", "mgmt", "experimental", "private",
                           "enterprises", "mgmt"})
    entries.push_back({"RFC1155-SMI", "SNMPv2-SMI", name, ""});
  entries.push_back({"RFC1213-MIB", "SNMPv2-SMI", "mib-2", ""});
  for (const char *name : {"DisplayString", "PhysAddress"})
    entries.push_back({"RFC1213-MIB", "SNMPv2-TC", name, ""});
  // "DateAndTime" is the textual convention SNMPv2-TC defines.
  for (const char *name : {"MacAddress", "TruthValue", "TestAndIncr", "AutonomousType", "InstancePointer",
                           "VariablePointer", "RowPointer", "RowStatus", "TimeStamp", "TimeInterval",
                           "DateAndTime", "StorageType", "TDomain", "TAddress"})
    entries.push_back({"", "SNMPv2-TC", name, ""});
  return entries;
}

CImportEquData ImportEquivalences::Parse(const std::string &text) {
  CImportEquData entry;
  std::string rest = text;
  auto take = [&rest](std::string *field) {
    size_t semicolon = rest.find(';');
    if (semicolon == std::string::npos) return;
    *field = rest.substr(0, semicolon);
    rest.erase(0, semicolon + 1);
  };
  take(&entry.itemName);
  take(&entry.smiV1Module);
  take(&entry.smiV2Module);
  take(&entry.alternateItemName);
  return entry;
}

std::string ImportEquivalences::Format(const CImportEquData &entry) {
  return entry.itemName + ";" + entry.smiV1Module + ";" + entry.smiV2Module + ";" + entry.alternateItemName +
         ";";
}

void ImportEquivalences::Load(const CRegistry &registry, const std::string &key) {
  std::vector<std::pair<std::string, std::string>> values;
  entries_.clear();
  if (registry.ReadValues(key, &values)) {
    std::stable_sort(values.begin(), values.end(), [](const auto &a, const auto &b) {
      return std::strtoul(a.first.c_str(), nullptr, 10) < std::strtoul(b.first.c_str(), nullptr, 10);
    });
    for (const auto &[name, text] : values) entries_.push_back(Parse(text));
  } else {
    entries_ = BuiltIn();
  }
  Reindex();
}

bool ImportEquivalences::Save(const CRegistry &registry, const std::string &key) const {
  // One store write: a failure or a crash half way would otherwise leave
  // the key emptied or cut short, and the next start would read a short list
  // (or the built-in one) as the user's.
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    values.emplace_back(std::to_string(i + 1), Format(entries_[i]));
  return registry.ReplaceWithStrings(key, values);
}

void ImportEquivalences::Clear() {
  entries_.clear();
  index_.clear();
}

void ImportEquivalences::SetEntries(std::vector<CImportEquData> entries) {
  entries_ = std::move(entries);
  Reindex();
}

const CImportEquData *ImportEquivalences::Find(const std::string &name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void ImportEquivalences::Reindex() {
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].itemName.empty()) index_[entries_[i].itemName] = i;
}

}  // namespace forge
