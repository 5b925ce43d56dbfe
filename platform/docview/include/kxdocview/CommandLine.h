// The parsed command line of a windowed program: the file it names, what
// the start is asked to do with it, and the switches the framework knows.
// A program derives its own record and parses its own switches in
// ParseParam, handing the rest to the base.
#pragma once

#include <QString>
#include <QStringList>

#include "kxdocview/Export.h"

namespace kx::docview {

class KXDV_API CommandLineInfo {
 public:
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1,
  };

  virtual ~CommandLineInfo();

  // One argument: param without its leading "/" or "-" when flag is true.
  virtual void ParseParam(const QString &param, bool flag, bool last);

  ShellCommand shellCommand = FileNew;
  QString fileName;
  QString printerName, driverName, portName;
  bool showSplash = true;
  bool runEmbedded = false;
  bool runAutomated = false;

 private:
  void ParseFlag(const QString &flag);
  void ParseFileName(const QString &param);

  int printToArgs_ = 0;  // printer, driver and port still expected after /pt
};

// Parses the arguments after the program name into the record.
KXDV_API void ParseCommandLine(const QStringList &arguments, CommandLineInfo &info);

}  // namespace kx::docview
