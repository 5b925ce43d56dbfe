// What the MIB node windows' tests share: the corpus loaded, the query
// unit with a main window that records the results pane, the program's
// two long-lived windows, and the message boxes and modal dialogs answered
// by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "kxqt/MessagePump.h"
#include "mib_test_support.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "query_fixture.h"

namespace nodetest {

class WindowsTest : public mibtest::MibTest {
 protected:
  void SetUp() override {
    mibtest::MibTest::SetUp();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    SetQueryMainWindow(&window_);
    SetMibNodeMessageRunner([this](const std::string &text, const std::string &caption, TMibNodeMessage) {
      messages_.push_back(text);
      captions_.push_back(caption);
    });
    SetMibNodeModalRunner([this](QDialog *dialog, QWidget *) {
      if (!modal_) return static_cast<int>(QDialog::Rejected);
      dialog->show();
      const int result = modal_(dialog);
      dialog->hide();
      return result;
    });
    CreateMibNodeWindows(nullptr);
  }
  void TearDown() override {
    DestroyMibNodeWindows();
    SetMibNodeModalRunner(nullptr);
    SetMibNodeMessageRunner(nullptr);
    SetQueryMainWindow(nullptr);
    SnmpQueryUnitDone();
    mibtest::MibTest::TearDown();
  }

  qtest::RecordingWindow window_;
  std::vector<std::string> messages_;
  std::vector<std::string> captions_;
  // Answers the next modal dialog (shown, not yet executed); none: Cancel.
  std::function<int(QDialog *)> modal_;
};

}  // namespace nodetest
