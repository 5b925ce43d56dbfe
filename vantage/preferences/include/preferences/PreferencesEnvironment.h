// What the settings store asks of the rest of the program and of the
// system: start-up facts and folders, system fonts and number and date
// formats, transports and the services database, the notification user,
// message boxes, the report window and the transfer of downloads. The
// program installs its own environment; tests fill one of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preferences/PreferenceTypes.h"
#include "preferences/UrlDownload.h"

// The program's four date and time formats.
struct TDateTimeFormats {
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  bool operator==(const TDateTimeFormats &) const = default;
};

// The SNMPv3 user under which the notification console receives.
class INotificationUser {
 public:
  virtual ~INotificationUser() = default;
  // Reads the user file of the profile from the notification users' folder
  // (notification true) or the general one; false leaves the user as it was.
  virtual bool ReadUser(const std::string &profileName, bool notification) = 0;
  [[nodiscard]] virtual std::string GetUserName() const = 0;
};

// The kinds of the task message box.
enum class TMessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

// A report window of three columns (name, value, comment) shown modally.
class IReportWindow {
 public:
  virtual ~IReportWindow() = default;
  virtual void SetCaption(const std::string &caption) = 0;
  virtual void SetNewColumnNames(const std::string &name, const std::string &value,
                                 const std::string &comment) = 0;
  // imageIndex -1: no image.
  virtual void AddItem(const std::string &name, const std::string &value, const std::string &comment,
                       int imageIndex) = 0;
  virtual void ShowModal() = 0;
};

// The image of the main window's action list that marks an empty table view.
constexpr int kNoEntriesImageIndex = 35;

class IPreferencesEnvironment {
 public:
  virtual ~IPreferencesEnvironment() = default;

  // Start-up facts: whether the splash window exists while the settings are
  // read, and whether this is the first run after an upgrade.
  [[nodiscard]] virtual bool SplashWindowExists() const = 0;
  [[nodiscard]] virtual bool UpgradeFromOlderVersion() const = 0;

  // Folders: the running program's, the documentation folder beside it, the
  // per-user data folder and the program's folder in the user's documents.
  [[nodiscard]] virtual std::string ProgramFolder() const = 0;
  [[nodiscard]] virtual std::string DocumentationFolder() const = 0;
  [[nodiscard]] virtual std::string UserDataFolder() const = 0;
  [[nodiscard]] virtual std::string MyDocumentsFolder() const = 0;
  // The help file that the program's help command opens.
  virtual void SetApplicationHelpFile(const std::string &path) = 0;

  // The system's icon-title font and the program's console font.
  [[nodiscard]] virtual TPreferenceFont IconTitleFont() const = 0;
  [[nodiscard]] virtual TPreferenceFont ConsoleFont() const = 0;
  // The current plain colour (0x00BBGGRR) of a system colour index.
  [[nodiscard]] virtual TColor SystemColorRgb(int index) const = 0;
  // The decimal separator of the user's locale; empty when unknown.
  [[nodiscard]] virtual std::string LocaleDecimalSeparator() const = 0;
  // The program's date and time formats; the regional ones until set.
  [[nodiscard]] virtual TDateTimeFormats ProgramFormats() const = 0;
  virtual void SetProgramFormats(const TDateTimeFormats &formats) = 0;

  // Transports 1 UDP over IPv4, 2 IPX, 3 UDP over IPv6.
  [[nodiscard]] virtual bool IsTransportAvailable(int transport) const = 0;
  [[nodiscard]] virtual std::vector<std::string> LocalAddresses(int transport) const = 0;
  // The services database: the port of a service over a protocol.
  [[nodiscard]] virtual std::optional<uint16_t> ServicePort(const std::string &service,
                                                            const std::string &protocol) const = 0;

  // A new, empty notification user.
  [[nodiscard]] virtual std::unique_ptr<INotificationUser> CreateNotificationUser() const = 0;
  // Shows a task message box with an OK button.
  virtual void ShowMessage(TMessageKind kind, const std::string &text) = 0;
  // A new report window owned by the preferences dialog.
  [[nodiscard]] virtual std::unique_ptr<IReportWindow> CreateReportWindow() = 0;

  // Lets the program handle pending window messages (the download window's
  // Abort button among them) while a transfer runs.
  virtual void ProcessMessages() = 0;
  // The limits of list downloads.
  [[nodiscard]] virtual TUrlDownloadLimits DownloadLimits() const = 0;
};

// The environment of the running program: the system's folders, fonts,
// locale, sockets and services database; messages on standard error;
// a notification user that finds no profile and a report window that shows
// nothing, until the windowed program installs its own.
std::unique_ptr<IPreferencesEnvironment> CreateSystemPreferencesEnvironment();
