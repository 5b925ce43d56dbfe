// The gallery's list of windows and the helpers its windows share.
#include "screens/Gallery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <filesystem>

#include "kxqt/MessagePump.h"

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

void UseGalleryLook() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  QApplication::setFont(QFont("DejaVu Sans", 9));
}

std::unique_ptr<QWidget> ShowScreen(const Screen &screen) {
  std::unique_ptr<QWidget> window = screen.make();
  if (!window) return window;
  if (screen.size.isEmpty())
    window->adjustSize();
  else
    window->resize(screen.size);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return window;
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
