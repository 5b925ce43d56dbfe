// The report template's settings store on the program's profile: binary
// values of the profile's sections, and a write error shown in a message box.
#pragma once

#include "atlasreports/DocWizardTemplate.h"

class QWidget;

namespace kx::docview {
class Profile;
}

namespace atlas {

class ProfileReportSettings : public ReportSettingsStore {
 public:
  explicit ProfileReportSettings(const kx::docview::Profile &profile, QWidget *owner = nullptr)
      : profile_(profile), owner_(owner) {}

  std::optional<std::string> ReadBinary(const std::string &section, const std::string &entry) override;
  bool WriteBinary(const std::string &section, const std::string &entry, std::string_view bytes) override;
  void ShowError(const std::string &text) override;

 private:
  const kx::docview::Profile &profile_;
  QWidget *owner_;
};

}  // namespace atlas
