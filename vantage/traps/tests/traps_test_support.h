// What the notification console's tests share: one temporary environment
// per test program with a few MIB modules compiled by anvil (the SNMPv2 and
// SNMPv1 base modules and KX-TRAP-TEST-MIB beside this header), the engine
// started, and the trap service started on a free high port for the tests
// that receive.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "traps/NotificationConsoleCore.h"
#include "vault/vault.h"

namespace trapstest {

namespace fs = std::filesystem;

// The trap service on a free high port, one for the whole program (the
// engine keeps its connection to the service between tests).
class TBeacon {
 public:
  TBeacon() {
    port_ = kxtest::FreeLoopbackPort();
    setenv("KORINEX_TRAP_PORT", std::to_string(port_).c_str(), 1);
    started_ = beacon_.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, {});
    for (int i = 0; i < 200 && started_ && !Published(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started_ = started_ && Published();
  }
  ~TBeacon() {
    beacon_.Kill(SIGTERM);
    (void)beacon_.Wait(10000);
    unsetenv("KORINEX_TRAP_PORT");
  }
  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] int Port() const { return port_; }

  static bool Published() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    DWORD size = 0;
    const bool found =
        RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && size == 2;
  }

 private:
  kx::Process beacon_;
  int port_ = 0;
  bool started_ = false;
};

class TTrapsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
    InitGlobalParameters();
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    for (const std::string &folder : kxtest::MibCorpusFolders()) {
      for (const char *name : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib",
                               "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib"}) {
        if (fs::exists(fs::path(folder) / name))
          fs::copy_file(fs::path(folder) / name, src / name, fs::copy_options::skip_existing);
      }
    }
    fs::copy_file(kxtest::SourcePath("vantage/traps/tests/KX-TRAP-TEST-MIB.txt"),
                  src / "KX-TRAP-TEST-MIB.txt");
    anvilOutput_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out"));
  }
  void TearDown() override {
    beacon_.reset();
    VltUnloadAllModules();
    SnmpCleanup();
    env_.reset();
  }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }
  static const std::string &AnvilOutput() { return anvilOutput_; }
  // Started on first use.
  static TBeacon &Beacon() {
    if (!beacon_) beacon_ = std::make_unique<TBeacon>();
    return *beacon_;
  }

 private:
  static inline std::string anvilOutput_;
  static inline std::unique_ptr<TBeacon> beacon_;
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
};

inline ::testing::Environment *const kTrapsEnvironment =
    ::testing::AddGlobalTestEnvironment(new TTrapsEnvironment);

// Loads exactly these modules (after unloading all); false when one fails.
inline bool LoadOnly(const std::vector<std::string> &modules) {
  VltUnloadAllModules();
  for (const std::string &m : modules) {
    if (!VltLoadModule(m.c_str())) {
      ADD_FAILURE() << m << " does not load: " << VltGetLastError() << "\n"
                    << TTrapsEnvironment::AnvilOutput();
      return false;
    }
  }
  return true;
}

inline std::string At(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

// Pumps the console's window until the live list holds count messages or
// the time is up.
inline bool WaitForCount(TNotificationConsoleCore &core, size_t count, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    core.PumpMessages();
    if (core.TrapsList().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  core.PumpMessages();
  return core.TrapsList().size() >= count;
}

// Pumps for a while (for notifications that must not arrive).
inline void PumpFor(TNotificationConsoleCore &core, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    core.PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace trapstest
