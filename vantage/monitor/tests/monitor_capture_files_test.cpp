// The monitor window's "Save" and "Load": a capture saved as ".vtmx" comes
// back in a fresh window with its rows; "Nothing to save." for an empty
// list; a ".vtm" choice on Load is refused as not supported and the open
// dialog comes back; a file that is not a capture keeps the packets that
// were there.
#include <sys/resource.h>

#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialog_driver.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"
#include "monitor/CaptureFiles.h"
#include "monitor_window_fixture.h"
#include "old_format_check.h"
#include "quill/quill.h"
#include "testsupport/file_size_limit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/TaskMessages.h"

namespace {

using monitortest::MonitorWindowTest;

class MonitorCaptureFilesTest : public MonitorWindowTest {
 protected:
  void SetUp() override {
    MonitorWindowTest::SetUp();
    QuillInit();
    folder_ = std::filesystem::path(engine_.env.Root()) / "captures";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    MonitorWindowTest::TearDown();
  }
  // Answers every file dialog with the next name (empty: Cancel).
  void AnswerDialogs(std::vector<QString> names) {
    answers_ = std::move(names);
    SetFileDialogRunner([this](TFileDialogComponent &dialog, QWidget *, bool save) {
      saves_.push_back(save);
      defaultExtensions_.push_back(dialog.DefaultExt);
      options_.push_back(static_cast<unsigned>(dialog.Options));
      if (answers_.empty() || answers_.front().isEmpty()) return false;
      dialog.FileName = answers_.front();
      answers_.erase(answers_.begin());
      return true;
    });
  }
  void RecordMessages(TFormMonitor &window) {
    window.ShowMessage = [this](const QString &text, UINT) {
      messages_.push_back(text.toStdString());
      return static_cast<int>(kx::qt::IDOK);
    };
  }
  QString Path(const char *name) const { return QString::fromStdString((folder_ / name).string()); }

  std::filesystem::path folder_;
  std::vector<QString> answers_;
  std::vector<bool> saves_;
  std::vector<QString> defaultExtensions_;
  std::vector<unsigned> options_;
  std::vector<std::string> messages_;
};

TEST_F(MonitorCaptureFilesTest, SaveThenLoadInAnotherWindow) {
  AddWalk(4);
  TFormMonitor &window = Window();
  RecordMessages(window);
  ASSERT_TRUE(window.findChild<QToolButton *>("SpeedButtonSaveToFile")->isEnabled());
  AnswerDialogs({Path("walk.vtmx")});
  window.SpeedButtonSaveToFileClick();
  EXPECT_TRUE(messages_.empty());
  ASSERT_TRUE(std::filesystem::exists(folder_ / "walk.vtmx"));

  window.SpeedButtonClearClick();
  EXPECT_EQ(hook_->GetDataCount(), 0);
  AnswerDialogs({Path("walk.vtmx")});
  window.SpeedButtonLoadFromFileClick();
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(window.IsRecording());  // loading pauses
  ASSERT_EQ(hook_->GetDataCount(), 4);
  EXPECT_EQ(window.ListViewMonitor->Model().RowCount(), 4);
  EXPECT_EQ(hook_->GetDataDescriptor(3)->dwFRequestId, 1003u);
  EXPECT_TRUE(window.windowTitle().endsWith(" - " + Path("walk.vtmx")));
  EXPECT_EQ(window.FileName(), Path("walk.vtmx"));
  // A name typed without an extension gets the format that is written.
  EXPECT_EQ(defaultExtensions_, (std::vector<QString>{"vtmx", "vtmx"}));
  // Saving asks before it replaces an existing capture.
  ASSERT_EQ(options_.size(), 2u);
  EXPECT_NE(options_[0] & kx::qt::OFN_OVERWRITEPROMPT, 0u);
}

TEST_F(MonitorCaptureFilesTest, LargeCapturesShowTheirProgress) {
  // Up to 100 packets go without the progress window.
  AddWalk(100);
  TFormMonitor &window = Window();
  RecordMessages(window);
  AnswerDialogs({Path("hundred.vtmx")});
  window.SpeedButtonSaveToFileClick();
  EXPECT_EQ(window.findChild<TSearchDlg *>("CaptureProgress"), nullptr);
  // Above 100: the window's progress dialog counts the packets and hides
  // when the job ends, for saving and for loading.
  AddWalk(30);
  AnswerDialogs({Path("large.vtmx")});
  window.SpeedButtonSaveToFileClick();
  auto *progress = window.findChild<TSearchDlg *>("CaptureProgress");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->nMaxModulesCount, 130);
  EXPECT_EQ(progress->sFCaption, "Saving file " + Path("large.vtmx") + " ...");
  EXPECT_EQ(progress->ProgressBar1->value(), 98);  // 128 of 130 packets
  EXPECT_FALSE(progress->isVisible());
  AnswerDialogs({Path("large.vtmx")});
  window.SpeedButtonLoadFromFileClick();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(hook_->GetDataCount(), 130);
  EXPECT_EQ(window.findChild<TSearchDlg *>("CaptureProgress"), progress);
  EXPECT_EQ(progress->sFCaption, "Loading file " + Path("large.vtmx") + " ...");
  EXPECT_FALSE(progress->isVisible());
}

TEST_F(MonitorCaptureFilesTest, NothingToSave) {
  TFormMonitor &window = Window();
  RecordMessages(window);
  AnswerDialogs({Path("never.vtmx")});
  window.SpeedButtonSaveToFileClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing to save."});
  EXPECT_TRUE(saves_.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.vtmx"));
}

TEST_F(MonitorCaptureFilesTest, LoadRefusesBinaryAndKeepsPacketsOnABadFile) {
  AddWalk(2);
  std::ofstream(folder_ / "old.vtm") << "binary";
  std::ofstream(folder_ / "bad.vtmx") << "<not a capture/>";
  TFormMonitor &window = Window();
  RecordMessages(window);
  // The old format is refused and the dialog comes back; Cancel then ends.
  AnswerDialogs({Path("old.vtm"), QString()});
  QString notice;
  kxtest::WhenModalShown([&](QWidget *w) {
    notice = w->windowTitle();
    QTest::mouseClick(static_cast<kx::qt::TaskDialog *>(w)->Button(kx::qt::IDOK), Qt::LeftButton);
  });
  window.SpeedButtonLoadFromFileClick();
  EXPECT_EQ(notice, "Error");
  EXPECT_EQ(saves_.size(), 2u);
  EXPECT_EQ(hook_->GetDataCount(), 2);

  const QString caption = window.windowTitle();
  AnswerDialogs({Path("bad.vtmx")});
  window.SpeedButtonLoadFromFileClick();
  EXPECT_EQ(messages_.back(), "Error loading file " + Path("bad.vtmx").toStdString() + ".");
  EXPECT_EQ(hook_->GetDataCount(), 2);
  EXPECT_TRUE(window.FileName().isEmpty());
  // The packets kept are not named after the file that failed.
  EXPECT_EQ(window.windowTitle(), caption);
}

// A binary capture that cannot be written whole (the disk fills up part-way)
// says so once, keeps the old file as it was and is not taken as saved; once
// there is room again the same save goes through.
TEST_F(MonitorCaptureFilesTest, BinarySaveThatFailsPartWayKeepsTheOldFile) {
  vantagetest::SetOldFormatCheck(false);
  AddWalk(200);
  const std::string oldBytes = "an older capture";
  std::ofstream(folder_ / "walk.vtm", std::ios::binary) << oldBytes;
  TFormMonitor &window = Window();
  window.ShowMessage = [this](const QString &text, UINT) {
    messages_.push_back(text.toStdString());
    return static_cast<int>(text.startsWith("Overwrite ") ? kx::qt::IDYES : kx::qt::IDOK);
  };
  const auto fileBytes = [this] {
    std::ifstream in(folder_ / "walk.vtm", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string name = Path("walk.vtm").toStdString();

  {
    const kxtest::ScopedFileSizeLimit limit(4096);  // the header and a few packets
    AnswerDialogs({Path("walk.vtm")});
    window.SpeedButtonSaveToFileClick();
  }
  EXPECT_EQ(messages_, (std::vector<std::string>{"Overwrite " + name + "?",
                                                 "Error occured while writing into file" + name + "."}));
  EXPECT_TRUE(fileBytes() == oldBytes) << fileBytes().size() << " bytes";
  EXPECT_TRUE(window.FileName().isEmpty());

  messages_.clear();
  AnswerDialogs({Path("walk.vtm")});
  window.SpeedButtonSaveToFileClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"Overwrite " + name + "?"});
  EXPECT_GT(fileBytes().size(), 200u * kCaptureBlockSize);
  EXPECT_EQ(window.FileName(), Path("walk.vtm"));
  // The packets carry communities: the file is the user's alone.
  EXPECT_EQ(std::filesystem::status(folder_ / "walk.vtm").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  vantagetest::SetOldFormatCheck(true);
}

}  // namespace
