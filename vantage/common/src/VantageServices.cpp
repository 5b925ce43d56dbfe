// The installed preferences and main-window services, with their defaults.
#include "common/VantageServices.h"

#include <atomic>
#include <cstdio>

namespace {

// Returned by the getters while no pointer is installed, so callers always get a valid reference.
const IVantagePreferences kDefaultPreferences;
const IMainWindowServices kDefaultServices;
// Nothing is copied or owned: an installed object must outlive its use, and nullptr brings the
// default back.
std::atomic<const IVantagePreferences *> gPreferences{nullptr};
std::atomic<const IMainWindowServices *> gServices{nullptr};

}  // namespace

void IMainWindowServices::ShowError(const std::string &text) const {
  std::fprintf(stderr, "Error: %s\n", text.c_str());
}

void SetVantagePreferences(const IVantagePreferences *preferences) {
  gPreferences = preferences;
}

const IVantagePreferences &VantagePreferences() {
  // One load into a local, so the null test and the dereference see the same pointer even if
  // another thread installs a different one in between.
  const IVantagePreferences *p = gPreferences;
  return p ? *p : kDefaultPreferences;
}

void SetMainWindowServices(const IMainWindowServices *services) {
  gServices = services;
}

const IMainWindowServices &MainWindowServices() {
  const IMainWindowServices *s = gServices;
  return s ? *s : kDefaultServices;
}
