// Module names dragged between Atlas's windows: drag data of kind 1 whose
// items each hold a global memory block with one module name and its
// terminating zero. Names are read only from data this process built.
#pragma once

#include <QMimeData>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "platform/globalmem.h"

class QWidget;

namespace atlas {

// The drag data of NAMES (kind 1, zero hot spot); null when out of memory.
[[nodiscard]] std::unique_ptr<QMimeData> MakeModuleDragData(const std::vector<std::string> &names);
// The module names a drop carries, in order; empty unless DATA is module
// data of this process whose every block is live.
[[nodiscard]] std::vector<std::string> ModuleNamesFromDrag(const QMimeData *data);
// Frees the chain of HEADER and every name block it holds.
void FreeModuleDragData(HGLOBAL header);
// Drags NAMES from SOURCE for copying; when nothing takes them, the data
// is freed here.
void RunModuleDrag(QWidget *source, const std::vector<std::string> &names, const QPixmap &picture);

}  // namespace atlas
