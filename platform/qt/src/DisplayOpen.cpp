// Ends a program whose display cannot be opened with a line and a status.
#include "kxqt/DisplayOpen.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string>

namespace kx::qt {
namespace {

// One guard at a time: the application object is made once per process.
const char *gProgram = "";
int gStatus = 1;
std::string gFirstRemark;
QtMessageHandler gPrevious = nullptr;

void EndOnFatal(QtMsgType type, const QMessageLogContext &, const QString &message) {
  const std::string line = message.section(QLatin1Char('\n'), 0, 0).toStdString();
  if (type != QtFatalMsg) {
    if (gFirstRemark.empty()) gFirstRemark = line;
    return;
  }
  std::fprintf(stderr, "%s: cannot show the windows: %s\n", gProgram,
               (gFirstRemark.empty() ? line : gFirstRemark).c_str());
  std::fflush(stderr);
  _exit(gStatus);
}

}  // namespace

DisplayOpenGuard::DisplayOpenGuard(const char *program, int status) {
  gProgram = program;
  gStatus = status;
  gFirstRemark.clear();
  gPrevious = qInstallMessageHandler(EndOnFatal);
}

void DisplayOpenGuard::End() {
  if (ended_) return;
  ended_ = true;
  qInstallMessageHandler(gPrevious);
}

DisplayOpenGuard::~DisplayOpenGuard() {
  End();
}

}  // namespace kx::qt
