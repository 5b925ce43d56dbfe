// conch: starts the console tool named on its command line in a terminal,
// with parameters asked for in a one-line dialog. Inside that terminal it
// runs again in hold mode to keep the window open after the tool ends.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "conch/ConchDlg.h"
#include "conch/ConchLaunch.h"
#include "kxqt/DisplayOpen.h"
#include "kxqt/KeyboardMenus.h"
#include "kxqt/OneLineEdits.h"
#include "kxqt/WindowActivation.h"
#include "platform/display.h"

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--hold") == 0)
    return conch::RunHold(std::vector<std::string>(argv + 2, argv + argc));
  // The tool and its fixed options, one word each, as the shortcut gives them:
  // taken before the windowing library sees the command line, which would
  // take words such as "-display" or "--name" as its own options.
  std::vector<std::string> tool(argv + 1, argv + argc);
  if (!kx::DisplayNamed(0, nullptr)) {
    std::fprintf(stderr, "%s\n", kx::NoDisplayMessage("conch").c_str());
    return 1;
  }
  int qtArgc = 1;
  char *qtArgv[] = {argv[0], nullptr};
  kx::qt::DisplayOpenGuard opening("conch", 1);
  QApplication app(qtArgc, qtArgv);
  opening.End();
  QApplication::setApplicationName(QStringLiteral("Conch"));
  kx::qt::KeepLineEditsToOneLine();
  kx::qt::OpenContextMenusOnShiftF10();
  kx::qt::ReturnActivationToOwners();
  conch::CconchDlg dialog(tool);
  dialog.exec();
  return 0;
}
