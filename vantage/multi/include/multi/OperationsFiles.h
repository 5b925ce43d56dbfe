// The files of the multiple-operations window: the operations file
// (".mofx"), the agent snapshot import (one operation per scalar and per
// table row) and the notification log import (traps and informs). The
// readers append to the list; they show nothing.
#pragma once

#include <string>

#include "multi/MultiBindingsFiles.h"
#include "multi/SnmpMultiSetClasses.h"
#include "quill/quill.h"

// Writes every operation (beside the name, then renamed). False when the
// file could not be written; the old one then stays.
bool SaveOperationsFile(const std::string &path, const TSnmpMultiSetList &list);
// Appends the jobs of an operations file; false (nothing appended) when the
// file is not one of version 1.0. A job without its required elements ends
// the read; the jobs before it stay, and *whole (when given) is set false.
bool LoadOperationsFile(const std::string &path, TSnmpMultiSetList &list, bool *whole = nullptr);

struct TSnapshotImport {
  bool ok = false;
  bool stopped = false;  // the progress callback asked to stop
  int objects = 0;       // objects read
};
// Appends one Get per scalar object and one per table row (the row's columns
// joined, also into rows made before the import).
TSnapshotImport ImportAgentSnapshotFile(const std::string &path, TSnmpMultiSetList &list,
                                        const TImportProgress &progress = {});
// Appends one operation per trap, SNMPv1 trap and inform of a notification log.
bool ImportNotificationLogFile(const std::string &path, TSnmpMultiSetList &list);

// One operation per group of sibling leaf objects under the node: Gets of
// scalars with ".0" and Get Nexts of table columns, named "n: parent".
bool SetStartupParametersHvltNode(hVltNode hVltNode, TSnmpMultiSetList &list);

// The SNMPv1 trap fields of a "pdu" element into an operation (each field
// emptied first; the agent address only when it is an IPv4 address).
void ReadV1TrapFieldsXml(HQUILLDOC doc, HQUILLNODE pdu, TSnmpMultiSetDescriptor &op);
