// kx_screens: saves one PNG per window of the gallery into a folder.
//
//   kx_screens OUTPUT_FOLDER [NAME...]
//
// Without names every window of the gallery is saved. Runs on the offscreen
// platform with the Fusion style and a fixed font, so pictures look the same
// on every machine.
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <string_view>

#include "screens/Gallery.h"

namespace {

bool Save(const screens::Screen &screen, const QDir &folder) {
  std::unique_ptr<QWidget> window = screens::ShowScreen(screen);
  if (!window) return false;
  QString path = folder.filePath(screen.name + ".png");
  bool ok = window->grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
  window->close();
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  // An option in place of the folder (--help, -h) is not taken for a folder
  // to create.
  if (argc < 2 || argv[1][0] == '-') {
    bool asked = argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
    std::fprintf(asked ? stdout : stderr, "usage: kx_screens OUTPUT_FOLDER [NAME...]\n");
    return asked ? 0 : 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  screens::UseRunFolder();
  // Settings, data and run-time folders of the run's own, so that no picture
  // depends on (or writes into) the user's folders.
  QTemporaryDir home;
  screens::UsePrivateFolders(home.path().toStdString() + "/");
  QApplication app(argc, argv);
  screens::UseGalleryLook();
  // The MIB database reads its registration folders once per process: the
  // corpus is registered before any picture starts it, so that every picture
  // showing modules finds them.
  (void)screens::CorpusModules();
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "kx_screens: cannot create %s\n", argv[1]);
    return 1;
  }
  QStringList wanted;
  for (int i = 2; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
  int failures = 0, saved = 0;
  QStringList known;
  for (const auto &screen : screens::Gallery()) {
    known << screen.name;
    if (!wanted.isEmpty() && !wanted.contains(screen.name)) continue;
    if (Save(screen, folder))
      ++saved;
    else
      ++failures;
  }
  for (const QString &name : wanted) {
    if (known.contains(name)) continue;
    std::fprintf(stderr, "kx_screens: no window named %s\n", qPrintable(name));
    ++failures;
  }
  std::printf("%d pictures in %s\n", saved, argv[1]);
  return failures ? 1 : 0;
}
