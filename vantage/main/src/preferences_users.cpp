// The notification console's SNMPv3 user for the preferences dialog: the
// user database of received notifications, the users dialog and the
// security parameters dialog.
#include <QDialog>
#include <optional>
#include <string>

#include "PreferencesServices.h"
#include "main/MainPreferencesEnvironment.h"
#include "prefdialog/WindowedPreferencesEnvironment.h"
#include "security/UsmUser.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/UsmUsersDialog.h"

namespace {

// A user of the notification user database.
class TUsmNotificationUser : public INotificationUser {
 public:
  bool ReadUser(const std::string &profileName, bool notification) override {
    return user_.ReadUser(profileName, notification);
  }
  [[nodiscard]] std::string GetUserName() const override { return user_.GetUserName(); }

 private:
  TUsmUser user_;
};

// Writes the user to the notification database under its own name.
std::optional<std::string> StoreNotificationUser(TUsmUser &user) {
  (void)user.PrepareUserForDuplication();
  if (!user.WriteUser(user.GetUserName(), true)) return std::nullopt;
  return user.GetUserName();
}

}  // namespace

std::unique_ptr<INotificationUser> CreateUsmNotificationUser() {
  return std::make_unique<TUsmNotificationUser>();
}

TNotificationUserHost NotificationUserDialogs(QWidget *owner, std::function<int(QDialog &)> run) {
  TNotificationUserHost host;
  host.loadUser = [owner, run]() -> std::optional<std::string> {
    TFormUsmUsersDlg dialog(owner);
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    TUsmUser user;
    (void)user.Copy(*dialog.FUsmUser);
    return StoreNotificationUser(user);
  };
  host.editUser = [owner, run](const std::string &name) -> std::optional<std::string> {
    TFormSnmpSecurityPreferencesDlg dialog(owner);
    // An assigned user keeps its profile name; with none the name is asked
    // for, so that a user can be made here.
    dialog.bUserProfileNameDisabled = !name.empty() && dialog.FUsmUser->ReadUser(name, true);
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    TUsmUser user;
    (void)user.Copy(*dialog.FUsmUser);
    return StoreNotificationUser(user);
  };
  // The user is read first: deleting names the file of the user held.
  host.deleteUserFile = [](const std::string &name) {
    TUsmUser user;
    if (user.ReadUser(name, true)) (void)user.DeleteUser(name, true);
  };
  host.securityLevel = [](const std::string &name) -> std::string {
    TUsmUser user;
    if (!user.ReadUser(name, true)) return "No security";
    switch (user.GetSecurityLevel()) {
      case slAuthPriv:
        return "Authentication and Privacy";
      case slAuth:
        return "Authentication";
      default:
        return "No security";
    }
  };
  return host;
}

std::unique_ptr<IPreferencesEnvironment> CreateMainPreferencesEnvironment() {
  auto hooks = std::make_shared<TWindowedEnvironmentHooks>();
  hooks->notificationUser = CreateUsmNotificationUser;
  return CreateWindowedPreferencesEnvironment(CreateSystemPreferencesEnvironment(), std::move(hooks));
}
