// The framework's part of the command line: the file name and the switches
// for printing, embedding and registration.
#include "kxdocview/CommandLine.h"

#include <QFileInfo>

namespace kx::docview {

CommandLineInfo::~CommandLineInfo() = default;

void CommandLineInfo::ParseParam(const QString &param, bool flag, bool last) {
  if (flag)
    ParseFlag(param);
  else
    ParseFileName(param);
  if (last) {
    if (shellCommand == FileNew && !fileName.isEmpty()) shellCommand = FileOpen;
    showSplash = !runEmbedded && !runAutomated;
  }
}

void CommandLineInfo::ParseFlag(const QString &flag) {
  const QString lower = flag.toLower();
  if (lower == QLatin1String("pt")) {
    shellCommand = FilePrintTo;
    printToArgs_ = 3;
  } else if (lower == QLatin1String("p")) {
    shellCommand = FilePrint;
  } else if (lower == QLatin1String("dde")) {
    shellCommand = FileDDE;
  } else if (lower == QLatin1String("embedding")) {
    runEmbedded = true;
    shellCommand = FileNothing;
  } else if (lower == QLatin1String("automation")) {
    runAutomated = true;
    shellCommand = FileNothing;
  } else if (lower == QLatin1String("register") || lower == QLatin1String("regserver")) {
    shellCommand = AppRegister;
  } else if (lower == QLatin1String("unregister") || lower == QLatin1String("unregserver")) {
    shellCommand = AppUnregister;
  }
}

void CommandLineInfo::ParseFileName(const QString &param) {
  if (shellCommand == FilePrintTo && printToArgs_ > 0 && !fileName.isEmpty()) {
    QString *field[] = {&printerName, &driverName, &portName};
    *field[3 - printToArgs_] = param;
    --printToArgs_;
    return;
  }
  if (fileName.isEmpty()) fileName = param;
}

namespace {

// Switches start with "-", or with "/" as on the original platform; an
// absolute path starts with "/" too, so a "/" switch holds no further "/"
// and names no existing file.
bool IsSwitch(const QString &arg) {
  if (arg.size() < 2) return false;
  if (arg[0] == QLatin1Char('-')) return true;
  return arg[0] == QLatin1Char('/') && arg.indexOf(QLatin1Char('/'), 1) < 0 && !QFileInfo::exists(arg);
}

}  // namespace

void ParseCommandLine(const QStringList &arguments, CommandLineInfo &info) {
  for (int i = 0; i < arguments.size(); ++i) {
    const QString &arg = arguments[i];
    const bool flag = IsSwitch(arg);
    info.ParseParam(flag ? arg.mid(1) : arg, flag, i + 1 == arguments.size());
  }
}

}  // namespace kx::docview
