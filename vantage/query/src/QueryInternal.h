// What the parts of the query object share inside the library.
#pragma once

#include <string>

#include "query/SnmpQuery.h"

// The engine calls in force (Conduit's, or a test's fake engine).
const TQueryEngineCalls &QueryEngine();

// Remembers a temporary snapshot log, deleted from disk at the unit's end.
void AddSnapshotLogFile(const std::string &path);
void RemoveSnapshotLogFile(const std::string &path);

// The OID's dotted text (at most 2048 characters); empty when it has none.
std::string OidText(const smiOID &oid);
