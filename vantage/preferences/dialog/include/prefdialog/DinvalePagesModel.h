// The notification console pages without their widgets: the registered
// port list of page "Ports" (rows, status colours, sorting, Add, Edit and
// Delete through the console) and the notification user of page "Users"
// (labels, Load, Edit and Delete).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TPreferencesDlg;

// What the port list asks of the notification console and the port picker.
struct TNotificationPortsHost {
  std::function<int(uint32_t port, int transport, uint32_t *word)> addPort;
  std::function<int(uint32_t port, int transport, uint32_t oldWord, uint32_t *word)> editPort;
  std::function<int(uint32_t word)> deletePort;
  std::function<int(uint32_t port, int transport, uint32_t *status)> isPortListening;
  std::function<int(uint32_t port, int transport, uint32_t *status)> isDefaultPortListening;
  std::function<bool(int transport)> isTransportAvailable;
  // The port and transport picker, preset; nullopt when cancelled.
  std::function<std::optional<std::pair<int64_t, int>>(int64_t port, int transport)> pickPort;
};

struct TPortRow {
  std::string port;
  std::string transport;
  std::string status;
  int32_t statusColor;  // 0x00BBGGRR, or the window-text reference
};

class TNotificationPortsModel {
 public:
  TNotificationPortsModel(TPreferencesDlg &store, TNotificationPortsHost host);

  // Refreshes every row's status from the console and rebuilds the rows.
  void Fill();
  [[nodiscard]] const std::vector<TPortRow> &Rows() const { return rows_; }
  // The selected row (-1 none).
  int selected = -1;

  void Add();
  void Edit();
  void Delete();
  // A click on a column header sorts the list itself.
  void SortByColumn(int column);
  [[nodiscard]] int SortedColumn() const { return sortedColumn_; }
  TNotificationPortsHost &Host() { return host_; }

  // The texts of one port word.
  [[nodiscard]] static std::string PortText(uint32_t word);
  [[nodiscard]] static std::string TransportText(uint32_t word);
  [[nodiscard]] static std::string StatusText(uint32_t word);

 private:
  [[nodiscard]] bool CheckRange(int64_t port);
  [[nodiscard]] bool IsDuplicate(int64_t port, int transport) const;
  void ReportFailure(int transport);
  void Rebuild();

  TPreferencesDlg &store_;
  TNotificationPortsHost host_;
  std::vector<TPortRow> rows_;
  int sortedColumn_ = -1;
  bool ascending_[3] = {false, false, false};
};

// What the notification user page asks of the SNMPv3 user windows.
struct TNotificationUserHost {
  // The USM user list dialog: writes the chosen user to the notification
  // user database and returns its name; nullopt when cancelled.
  std::function<std::optional<std::string>()> loadUser;
  // The security parameters dialog on the named user; the edited user's
  // name (written to the database), nullopt when cancelled.
  std::function<std::optional<std::string>(const std::string &name)> editUser;
  std::function<void(const std::string &name)> deleteUserFile;
  // "No security", "Authentication" or "Authentication and Privacy".
  std::function<std::string(const std::string &name)> securityLevel;
  std::function<bool(const std::string &text)> askYesNo;
  // The console applies its context parameters again.
  std::function<void()> applyContext;
};

class TNotificationUserModel {
 public:
  TNotificationUserModel(TPreferencesDlg &store, TNotificationUserHost host);

  // Reads the user and shows it.
  void Fill();
  [[nodiscard]] bool UserAssigned() const { return assigned_; }
  [[nodiscard]] const std::string &NameLabel() const { return name_; }
  [[nodiscard]] const std::string &SecurityLevelLabel() const { return level_; }
  [[nodiscard]] const std::string &EngineIdLabel() const { return engineId_; }
  [[nodiscard]] const std::string &EngineBootsLabel() const { return boots_; }

  void LoadUser();
  void EditUser();
  void DeleteUser();
  TNotificationUserHost &Host() { return host_; }

 private:
  void TakeUser(const std::string &name);

  TPreferencesDlg &store_;
  TNotificationUserHost host_;
  bool assigned_ = false;
  std::string name_, level_, engineId_, boots_;
};
