// The settings store's environment of the windowed program: the system's,
// with task-dialog messages and report windows that the main window runs
// once it exists, and the notification user read from the notification
// user database.
#pragma once

#include <memory>

class IPreferencesEnvironment;

[[nodiscard]] std::unique_ptr<IPreferencesEnvironment> CreateMainPreferencesEnvironment();
