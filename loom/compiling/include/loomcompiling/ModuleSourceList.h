// The additional module sources and aliases that every compile passes to the
// compiler ("-M" and "-A"): entries added at start from the default aliases
// file, by the user's answers to missing modules and on the preferences.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

struct CModuleSourceEntry {
  std::string name;
  bool isAlias = false;
  std::string aliasTarget;  // for an alias
  std::string sourcePath;   // otherwise: the module's source file
  bool committed = false;   // applied, or shown on the preferences page
  bool removed = false;     // marked for removal, not yet applied
  // Alias names the entry held before an edit renamed it or made it a
  // source: the next apply takes them out of the global aliases.
  std::vector<std::string> droppedAliases;
};

// How reading the default aliases file ended.
enum class AliasFileResult {
  kEnd,        // every line read
  kCorrupted,  // a line without ":" or without a target
  kStopped,    // a line with an empty name
};

// What an apply could not store in the module registry.
struct AliasApplyResult {
  std::vector<std::string> refused;  // aliases the registry would not register
  bool written = true;               // the registry's aliases file was written
  bool Ok() const { return refused.empty() && written; }
};

// The message that tells the user what an apply did not store; empty when
// everything was stored.
std::string AliasApplyMessage(const AliasApplyResult &result);

class CModuleSourceList {
 public:
  // The first entry of exactly that name and its index (-1 when none).
  CModuleSourceEntry *FindEntry(std::string_view name, int *index = nullptr) const;
  bool AddEntry(std::unique_ptr<CModuleSourceEntry> entry);
  const std::vector<std::unique_ptr<CModuleSourceEntry>> &Entries() const { return entries_; }
  // Removes the entry at index (the preferences page's removals and cancels).
  void EraseAt(size_t index);

  // Reads lines "NAME:TARGET" (name and target taken as they are, lines of
  // at most 255 characters, empty lines skipped): an unknown name becomes a
  // new alias entry, an entry marked removed is kept again unless another
  // entry of its name is kept. Stops at the
  // first bad line; the entries of the lines before it stay.
  AliasFileResult ReadAliasFile(std::istream &in);
  // Adds the aliases of the module registry (those the preferences page
  // wrote before, or another program) that no entry names yet. False when a
  // registry record cannot be read; the entries added before it stay.
  bool LoadRegisteredAliases();
  // Drops the entries marked removed (unregistering their aliases) and
  // registers the other aliases with the module registry, then writes the
  // registry's aliases file. An alias the registry refuses (a name its files
  // cannot hold, a folder it cannot write) leaves the list, so neither the
  // page nor the compiler shows an alias that a restart would not have.
  AliasApplyResult ApplyChanges();

 private:
  std::vector<std::unique_ptr<CModuleSourceEntry>> entries_;
};

}  // namespace loom
