// The line templates of the MIB tree export: for each of the nine SMI
// constructs whether its nodes get a line and what the line says. The main
// frame keeps one for the whole run, so the Export MIB Tree dialog shows the
// templates used last; nothing of it is stored in the profile.
#pragma once

#include <array>
#include <string>
#include <utility>

namespace atlas {

// The constructs in their fixed order.
enum TreeConstruct {
  kTreeModuleIdentity,
  kTreeObjectIdentity,
  kTreeObjectType,
  kTreeNotificationType,
  kTreeObjectGroup,
  kTreeModuleCompliance,
  kTreeAgentCapabilities,
  kTreeObjectIdentifier,
  kTreeNotificationGroup,
};
constexpr int kTreeConstructCount = 9;

}  // namespace atlas

// Every template starts as "$NAME [$LASTOIDN]" with its flag set.
class CTreeExportFormat {
 public:
  CTreeExportFormat();

  // The setters store the flag always and the template only when it is not
  // empty, so a construct unchecked and checked again gets its last
  // non-empty template back.
  void SetModuleIdentityFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeModuleIdentity, text, enabled);
  }
  void SetObjectIdentityFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeObjectIdentity, text, enabled);
  }
  void SetObjectTypeFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeObjectType, text, enabled);
  }
  void SetNotificationTypeFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeNotificationType, text, enabled);
  }
  void SetObjectGroupFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeObjectGroup, text, enabled);
  }
  void SetModuleComplianceFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeModuleCompliance, text, enabled);
  }
  void SetAgentCapabilitiesFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeAgentCapabilities, text, enabled);
  }
  void SetObjectIdentifierFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeObjectIdentifier, text, enabled);
  }
  void SetNotificationGroupFormat(const std::string &text, bool enabled) {
    Set(atlas::kTreeNotificationGroup, text, enabled);
  }

  // By construct (atlas::TreeConstruct): the setter, a copy of the template
  // with its flag, and a copy of the template alone. Out of range: nothing
  // is stored, and the getters give an empty template and no flag.
  void Set(int construct, const std::string &text, bool enabled);
  std::pair<std::string, bool> GetFormat(int construct) const;
  std::string GetTemplate(int construct) const;

 private:
  std::array<std::string, atlas::kTreeConstructCount> templates_;
  std::array<bool, atlas::kTreeConstructCount> enabled_{};
};
