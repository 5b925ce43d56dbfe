// A later start of a program: tries the single-instance socket of NAME with
// the remaining arguments. Exit code 0: the running instance took them; 1:
// this start became the first instance; 2: it would run on its own.
//
//   docview_instance_helper NAME [ARGUMENT...]
#include <QCoreApplication>
#include <QStringList>

#include "kxdocview/SingleInstance.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  if (args.size() < 2) return 3;
  kx::docview::SingleInstance instance(args[1]);
  switch (instance.Start(args.mid(2))) {
    case kx::docview::SingleInstance::StartResult::kForwarded:
      return 0;
    case kx::docview::SingleInstance::StartResult::kFirst:
      return 1;
    default:
      return 2;
  }
}
