// What the main window's "Multiple Variable Bindings" commands give the
// multiple-bindings window to start with: the node itself, the columns of a
// table entry, the objects of a group, or a ready notification or trap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multi/MultiQueryModel.h"

class QWidget;
class TAgentProfile;
class TFormSnmpMultiQuery;

struct TMultiQueryPrefill {
  enum TVersion { keepVersion, raiseV1ToV2c, forceV1 };
  std::string rootOid;
  std::vector<TInitialObject> objects;
  int initialOperation = 0;  // 0: the window's default
  TVersion version = keepVersion;
  bool trapNumbers = false;
  int32_t genericTrap = 0;
  int32_t specificTrap = 0;
  std::string trapEnterprise;  // an SMIv1 trap's ENTERPRISE for the trap's header; empty: the window's
};

// Makes and fills the window (not yet shown); the main window lists and
// shows it. Tests put a recording stand-in here; empty: the real window.
using TMultiQueryOpener =
    std::function<QWidget *(QWidget *owner, const TAgentProfile &profile, const TMultiQueryPrefill &fill)>;
void SetMultiQueryOpener(TMultiQueryOpener opener);

// The real window's share: profile, root, initial objects, operation,
// version and trap numbers.
void ApplyMultiQueryPrefill(TFormSnmpMultiQuery &window, const TAgentProfile &profile,
                            const TMultiQueryPrefill &fill);

// The trap OID of a converted SMIv1 trap: the six generic traps of
// snmpTraps, else enterprise + ".0." + specific.
[[nodiscard]] std::string ConvertedTrapOid(int32_t generic, int32_t specific, const std::string &enterprise);
