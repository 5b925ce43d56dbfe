// The desktop's menu registrar, asked of the session bus on a thread.
#include "platform/desktop_menu.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace kx {

namespace {

// The name a desktop's menu registrar holds on the session bus; the
// toolkit asks for the same one.
constexpr const char *kRegistrarName = "com.canonical.AppMenu.Registrar";

struct Question {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  DesktopMenu answer = DesktopMenu::kUnknown;
};

std::mutex gStartMutex;
std::shared_ptr<Question> gQuestion;

// The bus library's calls used, opened from the copy the toolkit loads
// (libdbus-1.so.3); its connections and errors are opaque here.
struct BusLibrary {
  using GetPrivate = void *(*)(int type, void *error);
  using HasOwner = unsigned (*)(void *connection, const char *name, void *error);
  using SetExitOnDisconnect = void (*)(void *connection, unsigned exit);
  using Close = void (*)(void *connection);
  using Unref = void (*)(void *connection);
  using ErrorInit = void (*)(void *error);
  using ErrorIsSet = unsigned (*)(const void *error);
  using ErrorFree = void (*)(void *error);
  GetPrivate getPrivate = nullptr;
  HasOwner hasOwner = nullptr;
  SetExitOnDisconnect setExitOnDisconnect = nullptr;
  Close close = nullptr;
  Unref unref = nullptr;
  ErrorInit errorInit = nullptr;
  ErrorIsSet errorIsSet = nullptr;
  ErrorFree errorFree = nullptr;

  bool Open() {
    void *library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return false;
    getPrivate = reinterpret_cast<GetPrivate>(dlsym(library, "dbus_bus_get_private"));
    hasOwner = reinterpret_cast<HasOwner>(dlsym(library, "dbus_bus_name_has_owner"));
    setExitOnDisconnect =
        reinterpret_cast<SetExitOnDisconnect>(dlsym(library, "dbus_connection_set_exit_on_disconnect"));
    close = reinterpret_cast<Close>(dlsym(library, "dbus_connection_close"));
    unref = reinterpret_cast<Unref>(dlsym(library, "dbus_connection_unref"));
    errorInit = reinterpret_cast<ErrorInit>(dlsym(library, "dbus_error_init"));
    errorIsSet = reinterpret_cast<ErrorIsSet>(dlsym(library, "dbus_error_is_set"));
    errorFree = reinterpret_cast<ErrorFree>(dlsym(library, "dbus_error_free"));
    return getPrivate && hasOwner && setExitOnDisconnect && close && unref && errorInit && errorIsSet &&
           errorFree;
  }
};

// The library's error record is a few pointers and flags; room to spare.
struct alignas(void *) BusError {
  unsigned char bytes[128];
};

DesktopMenu Ask() {
  // Only a bus the session names: without one the library would start a
  // bus of its own for the question, which is the toolkit's call to make.
  const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0' || std::strncmp(address, "autolaunch:", 11) == 0)
    return DesktopMenu::kUnknown;
  BusLibrary bus;
  if (!bus.Open()) return DesktopMenu::kUnknown;
  constexpr int kSessionBus = 0;
  BusError error{};
  bus.errorInit(&error);
  // A private connection of its own, which the toolkit never sees; a lost
  // connection must not end the program, which the library's connections
  // do by default.
  void *connection = bus.getPrivate(kSessionBus, &error);
  if (connection == nullptr) {
    bus.errorFree(&error);
    return DesktopMenu::kUnknown;
  }
  bus.setExitOnDisconnect(connection, 0);
  const bool owned = bus.hasOwner(connection, kRegistrarName, &error) != 0;
  const bool failed = bus.errorIsSet(&error) != 0;
  bus.errorFree(&error);
  bus.close(connection);
  bus.unref(connection);
  if (failed) return DesktopMenu::kUnknown;
  return owned ? DesktopMenu::kPresent : DesktopMenu::kNone;
}

}  // namespace

void StartDesktopMenuQuestion() {
  std::lock_guard<std::mutex> lock(gStartMutex);
  if (gQuestion) return;
  auto question = std::make_shared<Question>();
  try {
    // Detached: a bus that never answers holds only this thread, which the
    // program's end does not wait for.
    std::thread([question] {
      const DesktopMenu answer = Ask();
      std::lock_guard<std::mutex> done(question->mutex);
      question->answer = answer;
      question->done = true;
      question->answered.notify_all();
    }).detach();
  } catch (...) {
    // No thread: no answer, and the toolkit asks itself.
    return;
  }
  gQuestion = std::move(question);
}

DesktopMenu DesktopMenuAnswer(int waitMs) {
  std::shared_ptr<Question> question;
  {
    std::lock_guard<std::mutex> lock(gStartMutex);
    question = gQuestion;
  }
  if (!question) return DesktopMenu::kUnknown;
  std::unique_lock<std::mutex> lock(question->mutex);
  question->answered.wait_for(lock, std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs),
                              [&] { return question->done; });
  return question->done ? question->answer : DesktopMenu::kUnknown;
}

}  // namespace kx
