// The simulator window's settings and the rules that need no window: the
// stored values, the engine boots count, the port and start checks, the
// items of the contact menu and the agent profile a contact writes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/LayoutHistory.h"
#include "snapshotgui/MimicRunner.h"

class TAgentProfile;
class TUsmUser;

inline constexpr char kMimicPreferencesSection[] = "Preferences\\Mimic";
inline constexpr char kMimicLayoutSection[] = "Layouts\\Mimic";
inline constexpr char kMimicHistorySection[] = "History\\Mimic";
inline constexpr char kMimicPortHistoryPrefix[] = "AgentBindingPort_";
// The binding list's text for every interface.
inline constexpr char kMimicBindingAny[] = "Any";
// The binding list's text for the simulator's own loopback default.
inline constexpr char kMimicBindingLoopback[] = "Loopback (default)";

// A refused action: the message box's instruction and text.
struct TMimicRefusal {
  std::string instruction;
  std::string text;
};

// One item of the contact menu.
struct TMimicContactItem {
  std::string caption;
  bool enabled = false;
  int tag = 0;  // 1 SNMPv1, 2 SNMPv2c, 3..5 SNMPv3 user 1..3
};

class TMimicSettings {
 public:
  TMimicSettings();
  ~TMimicSettings();
  TMimicSettings(const TMimicSettings &) = delete;
  TMimicSettings &operator=(const TMimicSettings &) = delete;

  // Everything but the users (which are below) and the engine boots.
  TMimicRunSettings run;
  std::array<std::unique_ptr<TUsmUser>, 3> users;
  bool bFShowSimulatorOutputWindow = false;
  // Wide enough for the counter names and the peak times.
  static constexpr std::array<int32_t, 8> kDefaultColumnWidths{170, 80, 70, 80, 80, 130, 100, 130};
  std::array<int32_t, 8> columnWidths = kDefaultColumnWidths;
  TComboBoxHistory portHistory;

  // Reads the stored settings; the stored engine boots advance by one.
  void ReadRegIni();
  // Writes the settings (never the engine boots).
  void WriteRegIni() const;
  // The stored engine boots plus one, stored at once and kept in run.
  uint32_t IncrementEngineBoots();
  // What a run gets: the settings with copies of the users in use, the
  // binding list's text turned into the simulator's binding address.
  [[nodiscard]] TMimicRunSettings RunSettings() const;
  // The registry path (below the current user's root) of a user's profile.
  [[nodiscard]] static std::string UserProfilePath(int profile);

  // ---- contact ----
  [[nodiscard]] std::vector<TMimicContactItem> ContactItems() const;
  // The kind the contact button uses: 1..5, 0 for nothing to do (SNMPv3 on
  // without a user in use), -1 when no version is enabled.
  [[nodiscard]] int DefaultContactKind() const;
  // Writes the settings of a contact of that kind into the profile and
  // returns the address the main window is to contact.
  std::string FillContactProfile(int kind, TAgentProfile &profile) const;
};

// The binding address the simulator gets for a binding list text.
[[nodiscard]] std::string MimicBindingAddress(const std::string &listText);

// A port text as a decimal number, -1 when it is not one.
[[nodiscard]] int32_t MimicPortNumber(const std::string &text);
// The check when the port box loses the focus: a message for 0, a
// non-number and anything above 65535.
[[nodiscard]] std::optional<std::string> MimicPortExitRefusal(const std::string &text);
// The checks of Start: the snapshot file first, then the port (1 to 65535).
[[nodiscard]] std::optional<TMimicRefusal> MimicStartRefusal(const std::string &snapshotFile,
                                                             const std::string &portText);
