// The set-up of the window tests that also query agents: the engine, Quill
// and the folders, the window thread's message pump inside the widget
// tests' Qt application, the query unit and a main window that records the
// results pane and owns a TLS public-key database.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "kxqt/MessagePump.h"
#include "query_fixture.h"
#include "securitygui/PasswordDialog.h"
#include "vantagegui/TaskMessages.h"

namespace securitytest {

class QueryWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    database_ = std::make_unique<TTlsPublicKeysDatabase>();
    window_.database = database_.get();
    SetQueryMainWindow(&window_);
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    SetSecurityWindowPreferences({});
    SetQueryMainWindow(nullptr);
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
  }
  kxtest::TempEnvironment env_;
  qtest::RecordingWindow window_;
  std::unique_ptr<TTlsPublicKeysDatabase> database_;
};

}  // namespace securitytest
