// The desktop's program for PDF files, which opens a program's user manual.
#pragma once

#include <QString>

#include "kxqt/Export.h"

namespace kx::qt {

// The program "xdg-mime query default application/pdf" names; empty when
// none is set or the query fails (it waits at most 5 seconds).
KXQT_API QString DefaultPdfViewer();

}  // namespace kx::qt
