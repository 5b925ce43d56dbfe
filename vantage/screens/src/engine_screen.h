// A picture whose window talks to an agent on loopback: folders of its own,
// the engine, the query windows' engine thread and message pump, and the
// agent's process. Everything stops with it.
#pragma once

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"

namespace screens {

struct EngineScreen : QWidget {
  QTemporaryDir folder;
  kx::Process agent;
  std::unique_ptr<TSnmpEngineThread> thread;
  std::unique_ptr<kx::qt::MessagePump> pump;

  // The window of a derived picture goes first, being its member.
  ~EngineScreen() override;

  // Private folders named prefix + the variable below the picture's folder,
  // then the engine, the settings and the engine thread.
  void StartEngine(const std::string &prefix);
  // mimic answering from its generated snapshot on a free port of
  // 127.0.0.1; returns the port.
  int StartMimic();
};

}  // namespace screens
