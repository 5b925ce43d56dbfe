// kx_screens: saves one PNG per window of the gallery into a folder.
//
//   kx_screens OUTPUT_FOLDER [NAME...]
//
// Without names every window of the gallery is saved. Runs on the offscreen
// platform with the Fusion style and a fixed font, so pictures look the same
// on every machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>

#include "kxqt/MessagePump.h"
#include "screens/Gallery.h"

namespace screens {

std::vector<Screen> &Gallery() {
  static std::vector<Screen> gallery;
  return gallery;
}

void PumpUntil(int ms, const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !(done && done())) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

void UsePrivateFolders(const std::string &prefix) {
  for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                               "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR"}) {
    const std::string path = prefix + variable;
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    setenv(variable, path.c_str(), 1);
  }
}

int FreeUdpPort() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace screens

namespace {

bool Save(const screens::Screen &screen, const QDir &folder) {
  std::unique_ptr<QWidget> window = screen.make();
  if (!window) return false;
  if (screen.size.isEmpty())
    window->adjustSize();
  else
    window->resize(screen.size);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QString path = folder.filePath(screen.name + ".png");
  bool ok = window->grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
  window->close();
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kx_screens OUTPUT_FOLDER [NAME...]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Settings, data and run-time folders of the run's own, so that no picture
  // depends on (or writes into) the user's folders.
  QTemporaryDir home;
  screens::UsePrivateFolders(home.path().toStdString() + "/");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QApplication::setFont(QFont("DejaVu Sans", 9));
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) {
    std::fprintf(stderr, "kx_screens: cannot create %s\n", argv[1]);
    return 1;
  }
  QStringList wanted;
  for (int i = 2; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
  int failures = 0, saved = 0;
  for (const auto &screen : screens::Gallery()) {
    if (!wanted.isEmpty() && !wanted.contains(screen.name)) continue;
    if (Save(screen, folder))
      ++saved;
    else
      ++failures;
  }
  std::printf("%d pictures in %s\n", saved, argv[1]);
  return failures ? 1 : 0;
}
