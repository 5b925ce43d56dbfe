// loom: the compiler front end's main program.
#include <QApplication>

#include "kxqt/MessagePump.h"
#include "loomapp/AnvilApp.h"

int main(int argc, char **argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Loom"));
  kx::qt::MessagePump pump;
  loom::CAnvilGUIApp app;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!app.InitInstance(arguments)) return 0;
  return QApplication::exec();
}
