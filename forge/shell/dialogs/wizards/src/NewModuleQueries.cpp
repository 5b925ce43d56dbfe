/*
 * Turns the wizard's source settings and vendor search result into the module to import, the
 * source name and the next or previous page, where 0 from BackPage leaves the choice to the asking
 * page.
 */
#include "forgewizards/NewModuleQueries.h"

#include <utility>

namespace forge {

std::string NewModuleSource::SelectedModule() const {
  if (selected < 0 || static_cast<size_t>(selected) >= registered.size()) return std::string();
  return registered[static_cast<size_t>(selected)];
}

int NewModuleSource::BackPage(int page) const {
  if (mode != kVendor) return 0;
  if (page == kPageRoot) return found.size() >= 2 ? kPageFound : 0;
  if (page == kPageNames) return found.empty() ? kPageSource : 0;
  return 0;
}

int NewModuleSource::NextPage() const {
  if (mode != kVendor) return kPageRoot;
  if (found.empty()) return kPageNames;
  return found.size() >= 2 ? kPageFound : kPageRoot;
}

std::string NewModuleSource::SourceName() const { return mode == kVendor ? vendorName : SelectedModule(); }

std::string NewModuleSource::ImportModule() const {
  if (mode != kVendor) return SelectedModule();
  return found.empty() ? std::string() : found.front().name;
}

void NewModuleSource::ChooseFoundModule(size_t index) {
  // ImportModule reads the front entry, so the swap makes the chosen module the imported one; an
  // index past the end changes nothing.
  if (index < found.size()) std::swap(found[index], found.front());
}

std::string EnterpriseOid(uint32_t number) { return "1.3.6.1.4.1." + std::to_string(number); }

}  // namespace forge
