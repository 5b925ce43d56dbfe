// A picture whose window talks to an agent on loopback.
#include "engine_screen.h"

#include <csignal>

#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"

namespace screens {

// Gives a picture its own engine, engine thread and agent process, and takes them down in the
// destructor, the thread before the agent it may be querying.
EngineScreen::~EngineScreen() {
  if (thread) {
    thread->Stop();
    // Other code reaches the thread through this global, so it is cleared before the object is
    // freed.
    EngineThread = nullptr;
  }
  if (agent.Running()) {
    agent.Kill(SIGKILL);
    (void)agent.Wait(5000);
  }
}

void EngineScreen::StartEngine(const std::string &prefix) {
  UsePrivateFolders(folder.path().toStdString() + "/" + prefix);
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  // An existing pump is shared; only one made here is freed with the picture.
  if (!kx::qt::MessagePump::Instance()) pump = std::make_unique<kx::qt::MessagePump>();
  SnmpQueryUnitInit();
  thread = std::make_unique<TSnmpEngineThread>(true);
  EngineThread = thread.get();
}

int EngineScreen::StartMimic() {
  const int port = FreeUdpPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  (void)agent.Start(ProgramFolder() + "/mimic", {"-g", "-u3600", "-p" + std::to_string(port)}, options);
  return port;
}

}  // namespace screens
