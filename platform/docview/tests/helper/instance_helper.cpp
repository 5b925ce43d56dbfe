// A later start of a program: tries the single-instance socket of NAME with
// the remaining arguments. Exit code 0: the running instance took them; 1:
// this start became the first instance; 2: it would run on its own.
//
//   docview_instance_helper NAME [ARGUMENT...]
//
// With --together first, the start waits for a line on standard input, so
// that several of them can be let go at once; it writes its result ("0",
// "1" or "2") and a newline to standard output, and a first instance then
// keeps listening until its standard input ends.
//
//   docview_instance_helper --together NAME [ARGUMENT...]
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

#include "kxdocview/SingleInstance.h"

namespace {

int ResultCode(kx::docview::SingleInstance::StartResult result) {
  switch (result) {
    case kx::docview::SingleInstance::StartResult::kForwarded:
      return 0;
    case kx::docview::SingleInstance::StartResult::kFirst:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  const bool together = args.size() > 1 && args[1] == QStringLiteral("--together");
  if (together) args.removeAt(1);
  if (args.size() < 2) return 3;
  kx::docview::SingleInstance instance(args[1]);
  if (!together) return ResultCode(instance.Start(args.mid(2)));

  char go = 0;
  if (read(STDIN_FILENO, &go, 1) != 1) return 3;
  const int code = ResultCode(instance.Start(args.mid(2)));
  std::printf("%d\n", code);
  std::fflush(stdout);
  if (code != 1) return code;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
  });
  app.exec();
  return code;
}
