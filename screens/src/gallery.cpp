// The gallery's list of windows and the helpers its windows share.
#include "screens/Gallery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>
#include <cstdlib>
#include <filesystem>

#include "kxqt/MessagePump.h"

namespace screens {

// Keeps the list of windows and prepares a process in which they can be shown. The list is built
// on the first call, so code running during static initialisation in another file can already use
// it. UseRunFolder moves temporary files under one folder, UsePrivateFolders overwrites the folder
// variables, and a FolderVariables object made beforehand puts the old values back when it is
// destroyed. ShowScreen needs a QApplication, whose look UseGalleryLook fixes.
std::vector<Screen> &Gallery() {
  static std::vector<Screen> gallery;
  return gallery;
}

// The clock is read only between rounds, so a slow handler can overrun ms. With an empty done the
// call simply runs events for the whole time.
void PumpUntil(int ms, const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !(done && done())) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

namespace {

constexpr const char *kFolderVariables[] = {"XDG_DATA_HOME",      "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                            "XDG_CACHE_HOME",     "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR",
                                            "KORINEX_MACHINE_DIR"};

}  // namespace

FolderVariables::FolderVariables() {
  for (const char *variable : kFolderVariables) {
    const char *value = getenv(variable);
    // An unset variable is stored as nullopt, apart from one set to an empty text, so that the
    // destructor can unset the first and restore the second.
    saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
  }
}

FolderVariables::~FolderVariables() {
  for (const auto &[variable, value] : saved_) {
    if (value)
      setenv(variable.c_str(), value->c_str(), 1);
    else
      unsetenv(variable.c_str());
  }
}

void UseRunFolder() {
  // Kept on the heap: the removal at exit runs after the destructors of
  // statics made later, and needs the name.
  static const std::string *folder = [] {
    std::string base = (std::filesystem::temp_directory_path() / "kx_screens-XXXXXX").string();
    // mkdtemp writes the real name over the X's in base. On failure TMPDIR stays as it was and no
    // removal is registered.
    if (!mkdtemp(base.data())) return static_cast<std::string *>(nullptr);
    setenv("TMPDIR", base.c_str(), 1);
    return new std::string(base);
  }();
  static const bool registered = folder && std::atexit([] {
                                             std::error_code ignored;
                                             std::filesystem::remove_all(*folder, ignored);
                                           }) == 0;
  (void)registered;
}

void UsePrivateFolders(const std::string &prefix) {
  for (const char *variable : kFolderVariables) {
    // The prefix is joined as it stands: "/tmp/a/" gives /tmp/a/XDG_DATA_HOME, while
    // "/tmp/a/info-" gives /tmp/a/info-XDG_DATA_HOME.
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
  // QSize counts as empty when either side is zero or less, so a 0 by 0 screen takes the size its
  // layout asks for.
  if (screen.size.isEmpty())
    window->adjustSize();
  else
    window->resize(screen.size);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return window;
}

// Binding to port 0 lets the system pick a port, which getsockname reads back. The socket is
// closed so that the caller's program can bind the port; 0 means failure.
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
