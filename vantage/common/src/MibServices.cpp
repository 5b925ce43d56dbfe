// The installed MIB preferences and main-window services, with their defaults.
#include "common/MibServices.h"

#include <langinfo.h>
#include <locale.h>

#include "common/MibModules.h"
#include "common/UnloadedMibResolving.h"
#include "platform/text.h"
#include "vault/vault.h"

namespace {

IMibPreferences *gPreferences = nullptr;
IMibMainWindow *gMainWindow = nullptr;

IMibPreferences &DefaultPreferences() {
  static IMibPreferences preferences;
  return preferences;
}

IMibMainWindow &DefaultMainWindow() {
  static IMibMainWindow mainWindow;
  return mainWindow;
}

TNumberFormat ReadUserNumberFormat() {
  TNumberFormat format;
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return format;
  auto text = [&](nl_item item) {
    const char *value = nl_langinfo_l(item, locale);
    return std::string(value ? value : "");
  };
  if (std::string point = text(RADIXCHAR); !point.empty()) format.DecimalSeparator = point;
  format.ThousandSeparator = text(THOUSEP);
  // CRNCYSTR: the symbol after a sign telling where it goes ("-" before, "+" after).
  std::string currency = text(CRNCYSTR);
  if (!currency.empty()) {
    format.CurrencyPrecedes = currency[0] == '-';
    format.CurrencySymbol = currency.substr(1);
  }
  freelocale(locale);
  return format;
}

int IndexOfNoCase(const TStringList &list, const std::string &name) {
  for (int i = 0; i < list.Count(); ++i) {
    if (kx::EqualsNoCase(list[i], name)) return i;
  }
  return -1;
}

}  // namespace

const TNumberFormat &UserNumberFormat() {
  static const TNumberFormat format = ReadUserNumberFormat();
  return format;
}

std::string IMibPreferences::FormatDisplayHintDecimalPointChar() const {
  return UserNumberFormat().DecimalSeparator;
}

void IMibMainWindow::MyCWrite2(const std::string &, TResultsRole) {}

void IMibMainWindow::MyCWriteLn2(const std::string &, TResultsRole) {}

bool IMibMainWindow::LoadModule(const std::string &name, bool) {
  if (!VltLoadModule(name.c_str())) return false;
  TStringList &registered = RegisteredMibModules();
  int index = IndexOfNoCase(registered, name);
  if (index >= 0) registered.Delete(index);
  TStringList &loaded = LoadedMibModules();
  if (IndexOfNoCase(loaded, name) < 0) loaded.Add(name);
  return true;
}

void IMibMainWindow::SpeedButtonRefreshLoadedModulesClick() {
  RefreshModuleLists();
  ++generation_;
  if (TUnloadedMibResolving *resolver = UMibRes()) resolver->Clear();
}

void IMibMainWindow::RefreshModuleLists() {
  TMib mib;
  LoadedMibModules().Clear();
  mib.EnumerateLoadedModules(LoadedMibModules());
  RegisteredMibModules().Clear();
  mib.EnumerateNotLoadedModules(RegisteredMibModules());
}

void SetMibPreferences(IMibPreferences *preferences) {
  gPreferences = preferences;
}

IMibPreferences &MibPreferences() {
  return gPreferences ? *gPreferences : DefaultPreferences();
}

void SetMibMainWindow(IMibMainWindow *mainWindow) {
  gMainWindow = mainWindow;
}

IMibMainWindow &MibMainWindow() {
  return gMainWindow ? *gMainWindow : DefaultMainWindow();
}
