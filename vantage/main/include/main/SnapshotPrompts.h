// The prompts the main window lends the snapshot windows: the MIB tree's OID
// picker for the walk range, the OID and value prompt of one binding (the
// snapshot file editor) and the one-line text prompt (session names).
#pragma once

#include "snapshotgui/SnapshotServices.h"

void FillSnapshotPrompts(TSnapshotWindowServices &services);
