// TMib: the names of the modules the MIB database knows: registered, loaded,
// and registered but not loaded. It keeps nothing of its own; every call
// asks the database and appends to the caller's list (never emptying it).
#pragma once

#include "common/StringList.h"

class TMib {
 public:
  // Every registered module in the database's order. With refresh (the
  // caller passes whether Ctrl is held down) the database first drops its
  // cached list and reads the registration folder afresh.
  void EnumerateRegisteredModules(TStringList &list, bool refresh = false);
  // Every loaded module in the database's order.
  void EnumerateLoadedModules(TStringList &list);
  // The registered modules, in their order, that are not loaded (letter case
  // ignored).
  void EnumerateNotLoadedModules(TStringList &list, bool refresh = false);
};
