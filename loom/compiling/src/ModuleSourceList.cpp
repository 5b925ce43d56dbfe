// The store of additional module sources and aliases.
#include "loomcompiling/ModuleSourceList.h"

#include <algorithm>
#include <utility>

#include "roster/roster.h"

namespace loom {
namespace {
// The buffers below are one byte longer, for the terminating NUL.
constexpr size_t kLongestAliasLine = 255;

std::unique_ptr<CModuleSourceEntry> NewAlias(std::string name, std::string target) {
  auto entry = std::make_unique<CModuleSourceEntry>();
  entry->name = std::move(name);
  entry->isAlias = true;
  entry->aliasTarget = std::move(target);
  return entry;
}
}  // namespace

// An empty result means that all went well. Otherwise there is one line for each refused alias and
// a last one if the registry could not be written.
std::string AliasApplyMessage(const AliasApplyResult &result) {
  std::string message;
  for (const std::string &name : result.refused)
    message += "The alias " + name + " could not be stored in the module registry.\n";
  if (!result.written) message += "The module aliases could not be written to the module registry.\n";
  // Takes off the last line break; the check is needed because pop_back on an empty string is
  // undefined.
  if (!message.empty()) message.pop_back();
  return message;
}

// Finds the first entry of that name, including one marked as removed. The caller gets a pointer
// the list still owns, and index becomes -1 when there is none.
CModuleSourceEntry *CModuleSourceList::FindEntry(std::string_view name, int *index) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->name == name) {
      if (index) *index = static_cast<int>(i);
      return entries_[i].get();
    }
  }
  if (index) *index = -1;
  return nullptr;
}

// Takes ownership and does not look for an entry of the same name; only null is refused.
bool CModuleSourceList::AddEntry(std::unique_ptr<CModuleSourceEntry> entry) {
  if (!entry) return false;
  entries_.push_back(std::move(entry));
  return true;
}

// Drops the entry at once, with no call to the module registry; an index past the end does
// nothing.
void CModuleSourceList::EraseAt(size_t index) {
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Each line is "name:target". What was read before a stop or a corrupted line stays in the list.
AliasFileResult CModuleSourceList::ReadAliasFile(std::istream &in) {
  std::string line;
  while (std::getline(in, line)) {
    // Files with CR LF line ends leave the CR on the line, where it would become part of the
    // target.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLongestAliasLine) line.resize(kLongestAliasLine);
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // A line that starts with a colon ends the reading on purpose, with a result of its own.
    if (colon == 0) return AliasFileResult::kStopped;
    // "ab:cd" gives the name "ab" and the target "cd"; "ab" and "ab:" are corrupted. Only the
    // first colon divides, so "a:b:c" has the target "b:c".
    if (colon == std::string::npos || colon + 1 == line.size()) return AliasFileResult::kCorrupted;
    const std::string name = line.substr(0, colon);
    // A removed entry comes back only while no other entry of that name is
    // kept (one added after the removal): two would share the name.
    CModuleSourceEntry *removed = nullptr;
    bool kept = false;
    for (const auto &entry : entries_) {
      if (entry->name != name) continue;
      if (!entry->removed)
        kept = true;
      else if (!removed)
        removed = entry.get();
    }
    // An entry already in use wins over the file.
    if (kept) continue;
    if (removed) {
      removed->removed = false;
      continue;
    }
    entries_.push_back(NewAlias(name, line.substr(colon + 1)));
  }
  return AliasFileResult::kEnd;
}

bool CModuleSourceList::LoadRegisteredAliases() {
  const int32_t count = PrismGetNumberOfModules();
  for (int32_t i = 0; i < count; ++i) {
    // Zeroed, and passed with one byte less than its size, so the text is terminated in any case.
    char target[kLongestAliasLine + 1] = {};
    // Records that are no alias have no target.
    if (!PrismEnumMibModule(i, ROSTER_ITEM_ALIAS, target, sizeof target - 1, nullptr)) continue;
    char name[kLongestAliasLine + 1] = {};
    if (!PrismEnumMibModule(i, ROSTER_ITEM_NAME, name, sizeof name - 1, nullptr)) return false;
    // This also finds entries marked as removed, so loading does not bring back an alias that
    // waits for its removal in ApplyChanges.
    if (FindEntry(name)) continue;
    entries_.push_back(NewAlias(name, target));
    entries_.back()->committed = true;
  }
  return true;
}

AliasApplyResult CModuleSourceList::ApplyChanges() {
  AliasApplyResult result;
  // Old names of renamed aliases first, unless an alias of the list still
  // has that name (it is registered again below).
  for (const auto &held : entries_) {
    for (const std::string &dropped : held->droppedAliases) {
      // If A was renamed to B and C to A, the dropped name A is in use again and must not be
      // unregistered.
      const bool kept = std::any_of(entries_.begin(), entries_.end(), [&](const auto &entry) {
        return !entry->removed && entry->isAlias && entry->name == dropped;
      });
      if (!kept) (void)PrismUnregisterMibModule(dropped.c_str(), ROSTER_REMOVE_ALIAS, nullptr);
    }
    // Cleared so that the next call does not unregister these names again.
    held->droppedAliases.clear();
  }
  // The index moves on only past kept entries, since an erase brings the next one to the same
  // place.
  for (size_t i = 0; i < entries_.size();) {
    CModuleSourceEntry &entry = *entries_[i];
    if (entry.removed) {
      // A removed alias whose name another entry took meanwhile (renamed to
      // it) stays registered: that entry registers it, before or after this.
      const bool taken = std::any_of(entries_.begin(), entries_.end(), [&](const auto &other) {
        return !other->removed && other->isAlias && other->name == entry.name;
      });
      if (entry.isAlias && !taken)
        (void)PrismUnregisterMibModule(entry.name.c_str(), ROSTER_REMOVE_ALIAS, nullptr);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (entry.isAlias && !PrismRegisterMibModule(entry.name.c_str(), nullptr, nullptr, nullptr,
                                                 entry.aliasTarget.c_str(), 1, 1)) {
      // The name is copied before the erase, which destroys the entry that the reference points
      // to.
      result.refused.push_back(entry.name);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    entry.committed = true;
    ++i;
  }
  // Written once, after all changes, and also when some aliases were refused.
  result.written = PrismWriteAliasToRegistry() != 0;
  return result;
}

}  // namespace loom
