// What the pages of the new-module wizard ask one another, and the state of
// the source page that answers most of it: the vendor or the registered
// module chosen, the enterprise number, and the modules a vendor search
// found under the enterprise's OID.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forge {

// Query codes passed between the pages.
enum WizQuery : int {
  WizQueryBackPage = 1,
  WizQuerySourceName = 2,
  WizQueryGlobalRegistration = 3,
  WizQueryFoundModuleCount = 4,
  WizQueryFoundModuleName = 5,
  WizQueryChooseFoundModule = 6,
  WizQueryImportModule = 7,
  WizQueryRootOid = 8,
  WizQueryNamePrefix = 9,
  WizQueryModuleName = 10,
  WizQueryEnterpriseNumber = 11,
};

// Dialog numbers of the pages, which the page order names.
enum NewModulePage : int {
  kPageWelcome = 269,
  kPageSource = 270,
  kPageRoot = 274,
  kPageNames = 275,
  kPagePreview = 276,
  kPageFound = 277,
};

struct FoundModule {
  std::string name;
  std::string filePath;
};

struct NewModuleSource {
  enum Mode : int { kVendor = 0, kImport = 1 };
  int mode = kVendor;
  std::string vendorName;
  uint32_t enterprise = 0;
  std::vector<std::string> registered;  // the combo box's modules
  int selected = 0;                     // the combo box's selection
  std::vector<FoundModule> found;

  std::string SelectedModule() const;
  // The page Back leads to from 274 or 275 instead of the previous one; 0
  // for the default.
  int BackPage(int page) const;
  // The page Next leads to from 270 once a vendor search has run.
  int NextPage() const;
  std::string SourceName() const;
  bool GlobalRegistration() const { return mode == kVendor && found.empty(); }
  std::string ImportModule() const;
  // Moves a found module to the front.
  void ChooseFoundModule(size_t index);
};

// "1.3.6.1.4.1.N".
std::string EnterpriseOid(uint32_t number);

}  // namespace forge
