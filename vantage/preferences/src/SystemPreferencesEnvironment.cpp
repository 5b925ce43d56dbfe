// The settings store's environment in the running program, before the
// windowed program installs its own: the system's folders, locale, sockets
// and services database; messages on standard error.
#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>

#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "common/SystemInfo.h"
#include "preferences/PreferencesEnvironment.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// An object for callers that ask for a notification user while none can be looked up: each
// ReadUser fails and the name stays empty, so they need no null check for it.
class TNoNotificationUser : public INotificationUser {
 public:
  bool ReadUser(const std::string &, bool) override { return false; }
  [[nodiscard]] std::string GetUserName() const override { return ""; }
};

// The regional formats as the locale gives them (its date and its time form).
TDateTimeFormats RegionalFormats() {
  const TFormatSettings regional = RegionalFormatSettings();
  // The short date fills both date places and the long time both time places, in the field order
  // of TDateTimeFormats.
  return {regional.ShortDateFormat, regional.ShortDateFormat, regional.LongTimeFormat,
          regional.LongTimeFormat};
}

class TSystemPreferencesEnvironment : public IPreferencesEnvironment {
 public:
  [[nodiscard]] bool SplashWindowExists() const override { return false; }
  [[nodiscard]] bool UpgradeFromOlderVersion() const override { return GlobalParameters.bUpgrade_v12_to_v13; }
  // The leading :: picks the free function; without it the method would call itself without end.
  // DocumentationFolder and IsTransportAvailable depend on the same prefix.
  [[nodiscard]] std::string ProgramFolder() const override { return ::ProgramFolder(); }
  [[nodiscard]] std::string DocumentationFolder() const override { return ::DocumentationFolder(); }
  [[nodiscard]] std::string UserDataFolder() const override {
    // Read from GlobalParameters at each call and not kept here, so a path set there after
    // construction is still seen.
    return GlobalParameters.szApplicationCurrentuserRootPath;
  }
  [[nodiscard]] std::string MyDocumentsFolder() const override {
    return GlobalParameters.szVantageMyDocumentsPath;
  }
  void SetApplicationHelpFile(const std::string &path) override { helpFile_ = path; }
  [[nodiscard]] TPreferenceFont IconTitleFont() const override { return {"Sans Serif", 9, clWindowText}; }
  [[nodiscard]] TPreferenceFont ConsoleFont() const override { return {"Monospace", 11, clWindowText}; }
  // The classic defaults: window and button faces light, texts black.
  [[nodiscard]] TColor SystemColorRgb(int index) const override {
    switch (index) {
      case 5:  // window
        return clWhite;
      case 15:  // button face
        // The three bytes are equal, so the order of the colour channels does not matter.
        return 0xF0F0F0;
      default:
        return 0;
    }
  }
  [[nodiscard]] std::string LocaleDecimalSeparator() const override { return RegionalDecimalSeparator(); }
  [[nodiscard]] TDateTimeFormats ProgramFormats() const override { return formats_; }
  void SetProgramFormats(const TDateTimeFormats &formats) override { formats_ = formats; }
  [[nodiscard]] bool IsTransportAvailable(int transport) const override {
    return ::IsTransportAvailable(transport);
  }
  [[nodiscard]] std::vector<std::string> LocalAddresses(int transport) const override {
    TStringList list;
    std::vector<std::string> addresses;
    // A failed enumeration gives an empty list, which the caller cannot tell from a transport
    // without addresses.
    if (EnumerateLocalAddresses(transport, list))
      for (int i = 0; i < list.Count(); ++i) addresses.push_back(list[i]);
    return addresses;
  }
  [[nodiscard]] std::optional<uint16_t> ServicePort(const std::string &service,
                                                    const std::string &protocol) const override {
    servent entry{};
    servent *found = nullptr;
    char buffer[1024];
    // A service that is not listed can still return 0 with found left null, so both are tested.
    // The strings of the entry lie in the local buffer; nothing but the port number may leave this
    // method.
    if (getservbyname_r(service.c_str(), protocol.c_str(), &entry, buffer, sizeof buffer, &found) != 0 ||
        !found)
      return std::nullopt;
    // s_port is in network byte order: port 161 reads as 41216 on a little-endian machine until
    // ntohs swaps it.
    return ntohs(static_cast<uint16_t>(found->s_port));
  }
  [[nodiscard]] std::unique_ptr<INotificationUser> CreateNotificationUser() const override {
    return std::make_unique<TNoNotificationUser>();
  }
  void ShowMessage(TMessageKind, const std::string &text) override {
    // The text goes through "%s", so a percent sign in a message is printed and not taken as a
    // format.
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  // There is no window to show a report in; a caller has to test the pointer before using it.
  [[nodiscard]] std::unique_ptr<IReportWindow> CreateReportWindow() override { return nullptr; }
  void ProcessMessages() override {}
  [[nodiscard]] TUrlDownloadLimits DownloadLimits() const override { return {}; }

 private:
  // Taken from the locale once, at construction; SetProgramFormats replaces the set as a whole.
  TDateTimeFormats formats_ = RegionalFormats();
  std::string helpFile_;
};

}  // namespace

std::unique_ptr<IPreferencesEnvironment> CreateSystemPreferencesEnvironment() {
  return std::make_unique<TSystemPreferencesEnvironment>();
}
