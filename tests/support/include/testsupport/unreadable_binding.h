// A fault of the engine on demand: reading the last binding of an answer
// fails for one OID. A test program that links the interposer
// (tests/support/interpose/unreadable_binding.cpp) into its own sources
// reaches every SnmpGetVb of the process through it; all other reads pass
// through to the engine unchanged.
#pragma once

#include <vector>

#include "conduit/conduit.h"

namespace kxtest {

// From now on, SnmpGetVb fails for the binding with this OID when it is the
// last of a list of two or more bindings (the answer's last one).
void MakeLastBindingUnreadable(const std::vector<smiUINT32> &oid);
// Every read passes again; returns how many reads failed meanwhile.
int ClearUnreadableBinding();

}  // namespace kxtest
