// The settings store's environment in the windowed program: everything of
// another environment (the system's), but messages in task dialogs and the
// assigned-number views in the report window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "kxqt/TaskDialog.h"
#include "preferences/PreferencesEnvironment.h"

class QDialog;

std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(IPreferencesEnvironment &inner,
                                                                              QWidget *owner = nullptr);

// What a program gives the environment once its main window exists: the
// runners of its task dialogs and modal windows (messages before that go to
// the inner environment only), and the notification user it keeps.
struct TWindowedEnvironmentHooks {
  std::function<int(const kx::qt::TaskDialogSpec &spec)> taskDialog;
  std::function<int(QDialog &dialog)> dialog;
  std::function<std::unique_ptr<INotificationUser>()> notificationUser;
  QPointer<QWidget> owner;
};
// The environment of a program: owns inner; hooks filled later.
std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(
    std::unique_ptr<IPreferencesEnvironment> inner, std::shared_ptr<TWindowedEnvironmentHooks> hooks);
// The hooks of such an environment; null for any other.
[[nodiscard]] TWindowedEnvironmentHooks *WindowedEnvironmentHooks(IPreferencesEnvironment &environment);
