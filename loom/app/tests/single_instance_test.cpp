// Tried as a new user would: while one Loom runs, `loom -c other.mib` from
// another folder hands mode, file and line to it and ends; the first
// compiles the file; `loom` with no arguments only raises the first.
#include <QProcess>

#include "loom_fixture.h"

namespace {

using loomtest::PumpUntil;

class SecondStart : public loomtest::LoomTest {
 protected:
  // Runs the program in folder with the arguments; its exit code (-1: it
  // did not end), pumping the first instance meanwhile.
  int RunLoom(const QString &folder, const QStringList &arguments) {
    QProcess loom;
    loom.setWorkingDirectory(folder);
    loom.setProcessChannelMode(QProcess::MergedChannels);
    loom.start(QString::fromStdString((kxtest::BinaryDir() / "loom").string()), arguments);
    if (!loom.waitForStarted(10000)) return -1;
    if (!PumpUntil([&] { return loom.state() == QProcess::NotRunning || loom.waitForFinished(10); }, 20000))
      return -1;
    output = loom.readAll();
    return loom.exitStatus() == QProcess::NormalExit ? loom.exitCode() : -1;
  }
  QByteArray output;
};

TEST_F(SecondStart, HandsOverToTheRunningInstance) {
  RegisterCorpus();
  const auto other = Write("elsewhere/other.mib", std::string(loomtest::kPlantedModule));
  Start({}, true);
  ASSERT_TRUE(started_);
  ASSERT_TRUE(Frame().OutputBar().isHidden());

  // A relative file from another working folder arrives absolute.
  ASSERT_EQ(RunLoom(QString::fromStdString(env_.Path("elsewhere").string()), {"-c", "other.mib"}), 0)
      << output.toStdString();
  ASSERT_TRUE(PumpUntil([&] { return Frame().OutputView().toPlainText().contains("Finished."); }));
  ASSERT_TRUE(WaitReady());
  EXPECT_TRUE(
      Frame().OutputView().toPlainText().contains(QString::fromStdString(other.string()) + "(5) : Error 23"))
      << Frame().OutputView().toPlainText().toStdString();

  // No arguments: the first is only raised.
  const QString before = Frame().OutputView().toPlainText();
  ASSERT_EQ(RunLoom(QString::fromStdString(env_.Root().string()), {}), 0) << output.toStdString();
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Frame().OutputView().toPlainText(), before);
  EXPECT_TRUE(Frame().ChildFrames().empty());

  // Edit mode at a line opens the source there.
  ASSERT_EQ(RunLoom(QString::fromStdString(env_.Path("elsewhere").string()), {"-e", "other.mib,17"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return Frame().ActiveSourceView() != nullptr; }, 5000));
  EXPECT_EQ(Frame().ActiveSourceView()->Editor().Caret().line, 16);
}

}  // namespace
