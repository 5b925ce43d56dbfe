// What the shared helpers ask of the rest of the program: the preferences
// they read (with their default values until the settings store provides
// them) and a few services of the main window. The program installs its own
// objects at start-up; tests install theirs.
#pragma once

#include <string>
#include <vector>

#include "common/StaticEnums.h"
#include "platform/types.h"

// The preferences the helpers read. Every value defaults to what a fresh
// installation has.
class IVantagePreferences {
 public:
  virtual ~IVantagePreferences() = default;
  // "Preferences\DropDown Combo Box" "Dropdown box size": the most items a
  // drop-down history keeps.
  virtual int MaxDropDownListSize() const { return 25; }
  // "Preferences\AgentProfiles" "PasswordEncodingPlain": how a stored
  // password is written.
  virtual TVantagePasswordEncoding PasswordEncoding() const { return vpeEncrypted; }
  // The local engine ID used for sending SNMPv3 notifications.
  virtual std::vector<BYTE> SnmpTrapEngineId() const { return {}; }
};

// What the main window tells the helpers.
class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;
  // True while the main window cascades or arranges its child windows; no
  // drop-down history changes meanwhile.
  virtual bool Shuffling() const { return false; }
  // The primary screen's size in pixels, for centring windows never placed.
  virtual int ScreenWidth() const { return 1024; }
  virtual int ScreenHeight() const { return 768; }
  // Shows an error message box (the default writes it to standard error).
  virtual void ShowError(const std::string &text) const;
};

// The objects in force; null restores the defaults. The caller keeps the
// object alive while it is installed.
void SetVantagePreferences(const IVantagePreferences *preferences);
const IVantagePreferences &VantagePreferences();
void SetMainWindowServices(const IMainWindowServices *services);
const IMainWindowServices &MainWindowServices();
