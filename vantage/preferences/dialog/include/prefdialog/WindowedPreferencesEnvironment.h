// The settings store's environment in the windowed program: everything of
// another environment (the system's), but messages in task dialogs and the
// assigned-number views in the report window.
#pragma once

#include <memory>

#include "preferences/PreferencesEnvironment.h"

class QWidget;

std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(IPreferencesEnvironment &inner,
                                                                              QWidget *owner = nullptr);
