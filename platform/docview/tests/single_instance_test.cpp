// One running instance per user: a later start hands its arguments over
// (and the first instance opens the named file), the socket's folder is
// the user's alone, and a message above the limit is refused.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "kxdocview/SingleInstance.h"
#include "notes_fixture.h"
#include "testsupport/interrupted_call.h"
#include "testsupport/temp_env.h"

namespace {

using kx::docview::SingleInstance;

QString Helper() {
  return QString::fromStdString(kxtest::TestHelper("docview_instance_helper"));
}

// Runs a later start of the program while this one keeps serving its event
// loop; its exit code (0 forwarded, 1 first, 2 alone), -1 when it hung.
int LaterStart(const QString &name, const QStringList &arguments) {
  QProcess process;
  process.start(Helper(), QStringList{name} + arguments);
  if (!process.waitForStarted(10000)) return -1;
  if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  return process.exitCode();
}

TEST(SingleInstance, LaterStartHandsItsArgumentsToTheFirst) {
  kxtest::TempEnvironment env;
  SingleInstance first(QStringLiteral("NotesTest"));
  ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
  EXPECT_TRUE(first.Listening());
  QStringList received;
  first.SetHandler([&](const QStringList &arguments) { received = arguments; });
  EXPECT_EQ(LaterStart(QStringLiteral("NotesTest"), {"/tmp/a b.txt", "-p", "ünïcode"}), 0);
  (void)QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000);
  EXPECT_EQ(received, (QStringList{"/tmp/a b.txt", "-p", "ünïcode"}));
  // Another program's name is another instance.
  EXPECT_EQ(LaterStart(QStringLiteral("OtherProgram"), {}), 1);
}

TEST(SingleInstance, TheFolderIsTheUsersAloneAndAStaleSocketIsReplaced) {
  kxtest::TempEnvironment env;
  {
    SingleInstance gone(QStringLiteral("NotesTest"));
    ASSERT_EQ(gone.Start({}), SingleInstance::StartResult::kFirst);
  }
  // A socket file left behind by an instance that ended does not answer.
  QFile stale(SingleInstance(QStringLiteral("NotesTest")).SocketPath());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  SingleInstance first(QStringLiteral("NotesTest"));
  ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
  struct stat st {};
  const QByteArray folder = QFile::encodeName(QFileInfo(first.SocketPath()).path());
  ASSERT_EQ(stat(folder.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const QByteArray socketFile = QFile::encodeName(first.SocketPath());
  ASSERT_EQ(stat(socketFile.constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the socket is the user's alone";
}

TEST(SingleInstance, TheSocketGoesWithTheInstanceThatListened) {
  kxtest::TempEnvironment env;
  QString path;
  {
    SingleInstance first(QStringLiteral("NotesTest"));
    ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
    path = first.SocketPath();
    EXPECT_TRUE(QFileInfo::exists(path));
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  // With nobody listening, a later start is the first one, at once.
  EXPECT_EQ(LaterStart(QStringLiteral("NotesTest"), {}), 1);
  // A socket that another start put in this one's place stays when this
  // instance ends.
  {
    SingleInstance replaced(QStringLiteral("NotesTest"));
    ASSERT_EQ(replaced.Start({}), SingleInstance::StartResult::kFirst);
    ASSERT_TRUE(QFile::remove(path));
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(QFileInfo::exists(path));
}

// An instance too busy to answer in time still runs: a later start ends,
// its arguments left waiting on the socket, and the socket stays the busy
// instance's (the later start once took it and ran as a second instance).
TEST(SingleInstance, ALaterStartLeavesABusyInstanceItsSocket) {
  kxtest::TempEnvironment env;
  QString path;
  {
    // The instance folder made as a start makes it, and the socket's path.
    SingleInstance probe(QStringLiteral("NotesTest"));
    ASSERT_EQ(probe.Start({}), SingleInstance::StartResult::kFirst);
    path = probe.SocketPath();
  }
  // A listener that takes connections but never serves them.
  const int busy = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(busy, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray file = QFile::encodeName(path);
  ASSERT_LT(static_cast<size_t>(file.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, file.constData(), static_cast<size_t>(file.size()));
  (void)::unlink(file.constData());
  ASSERT_EQ(::bind(busy, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(busy, 4), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.constData(), &before), 0);
  EXPECT_EQ(LaterStart(QStringLiteral("NotesTest"), {"/tmp/b.txt"}), 0);
  struct stat after {};
  ASSERT_EQ(::stat(file.constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  ::close(busy);
}

// Starts at the same moment (a file manager opening several files with the
// program, each in a start of its own) make one first instance, and every
// other start hands its arguments to it. The starts are let go together a
// few times over: each time, two of them finding no instance and both
// listening would leave two first instances.
TEST(SingleInstance, StartsAtTheSameMomentMakeOneFirstInstance) {
  kxtest::TempEnvironment env;
  constexpr int kStarts = 8;
  for (int round = 0; round < 5; ++round) {
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < kStarts; ++i) {
      auto process = std::make_unique<QProcess>();
      process->start(Helper(), {"--together", "NotesTest", QStringLiteral("/tmp/file%1.txt").arg(i)});
      ASSERT_TRUE(process->waitForStarted(10000));
      starts.push_back(std::move(process));
    }
    for (auto &process : starts) process->write("g", 1);
    for (auto &process : starts) ASSERT_TRUE(process->waitForBytesWritten(10000));
    int firsts = 0;
    int forwarded = 0;
    for (auto &process : starts) {
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return process->canReadLine() || process->waitForReadyRead(10); }, 20000))
          << "a start that never said how it began";
      const QByteArray line = process->readLine().trimmed();
      if (line == "1") ++firsts;
      if (line == "0") ++forwarded;
    }
    for (auto &process : starts) {
      process->closeWriteChannel();
      if (!process->waitForFinished(20000)) process->kill();
      process->waitForFinished();
    }
    EXPECT_EQ(firsts, 1) << "round " << round;
    EXPECT_EQ(forwarded, kStarts - 1) << "round " << round;
  }
}

// A later start whose connection waits for room in a busy first
// instance's backlog goes on waiting when signals cut the wait, and hands
// its arguments over; it once took the cut wait for no instance and
// listened in the first one's place.
TEST(SingleInstance, ALaterStartWaitingForRoomOutlastsSignals) {
  kxtest::TempEnvironment env;
  SingleInstance first(QStringLiteral("NotesTest"));
  ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
  QStringList received;
  first.SetHandler([&](const QStringList &arguments) { received = arguments; });
  // Connections the first instance has not taken yet fill its backlog.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray file = QFile::encodeName(first.SocketPath());
  ASSERT_LT(static_cast<size_t>(file.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, file.constData(), static_cast<size_t>(file.size()));
  struct stat before {};
  ASSERT_EQ(::stat(file.constData(), &before), 0);
  std::vector<int> waiting;
  for (int i = 0; i < 64; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
      ::close(fd);
      break;
    }
    waiting.push_back(fd);
  }
  ASSERT_LT(waiting.size(), 64u) << "the backlog never filled";

  kxtest::InterruptingSignal signal;
  std::atomic<pid_t> tid{0};
  std::atomic<int> result{-1};
  std::thread later([&] {
    tid = kxtest::ThreadId();
    SingleInstance start(QStringLiteral("NotesTest"));
    result = static_cast<int>(start.Start({"/tmp/c.txt"}));
  });
  ASSERT_TRUE(kxtest::WaitFor([&] { return tid.load() != 0; }));
  bool interrupted = true;
  for (int i = 0; i < 2 && interrupted; ++i) interrupted = signal.InterruptWhenIn(tid.load(), SYS_connect);
  // The first instance takes the connections now.
  (void)QTest::qWaitFor([&] { return result.load() != -1; }, 10000);
  later.join();
  if (result.load() == static_cast<int>(SingleInstance::StartResult::kForwarded))
    (void)QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000);
  for (int fd : waiting) ::close(fd);
  ASSERT_TRUE(interrupted) << "the later start never waited to connect";
  EXPECT_EQ(result.load(), static_cast<int>(SingleInstance::StartResult::kForwarded));
  EXPECT_EQ(received, (QStringList{"/tmp/c.txt"}));
  struct stat after {};
  ASSERT_EQ(::stat(file.constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the later start took the first one's socket";
}

TEST(SingleInstance, AFolderThatIsNotAFolderMakesTheProgramRunAlone) {
  kxtest::TempEnvironment env;
  SingleInstance probe(QStringLiteral("NotesTest"));
  const QString folder = QFileInfo(probe.SocketPath()).path();
  QDir().rmdir(folder);
  ASSERT_TRUE(QFile::link(QDir::tempPath(), folder)) << "a link in place of the folder";
  EXPECT_EQ(probe.Start({}), SingleInstance::StartResult::kAlone);
  EXPECT_FALSE(probe.Listening());
  QFile::remove(folder);
}

TEST(SingleInstance, AnOversizedMessageIsRefused) {
  kxtest::TempEnvironment env;
  SingleInstance first(QStringLiteral("NotesTest"));
  ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
  bool called = false;
  first.SetHandler([&](const QStringList &) { called = true; });
  QLocalSocket socket;
  socket.connectToServer(first.SocketPath());
  ASSERT_TRUE(socket.waitForConnected(5000));
  QByteArray header(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(SingleInstance::kMaxMessageBytes + 1), header.data());
  socket.write(header + QByteArray(16, 'x'));
  socket.flush();
  EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
  EXPECT_FALSE(called);
}

// A later start's message may come in pieces, and a start may leave before
// its message is whole: the first is taken once complete, the second never.
TEST(SingleInstance, AMessageInPiecesIsTakenWholeAndAPartOneNever) {
  kxtest::TempEnvironment env;
  SingleInstance first(QStringLiteral("NotesTest"));
  ASSERT_EQ(first.Start({}), SingleInstance::StartResult::kFirst);
  QList<QStringList> received;
  first.SetHandler([&](const QStringList &arguments) { received << arguments; });
  const QByteArray body = QByteArray("one") + '\0' + QByteArray("two") + '\0';
  QByteArray message(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(body.size()), message.data());
  message += body;
  {
    QLocalSocket partial;
    partial.connectToServer(first.SocketPath());
    ASSERT_TRUE(partial.waitForConnected(5000));
    partial.write(message.left(6));
    partial.flush();
    QTest::qWait(20);
    partial.abort();
  }
  QLocalSocket socket;
  socket.connectToServer(first.SocketPath());
  ASSERT_TRUE(socket.waitForConnected(5000));
  for (const char byte : message) {
    socket.write(&byte, 1);
    socket.flush();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return socket.bytesAvailable() > 0 || socket.waitForReadyRead(10); }, 5000));
  EXPECT_EQ(socket.read(1), QByteArray("K"));
  EXPECT_EQ(received, (QList<QStringList>{{"one", "two"}}));
}

class SingleInstanceApp : public notes_test::NotesFixture {};

TEST_F(SingleInstanceApp, TheFirstInstanceOpensTheFileALaterStartNames) {
  const std::string path = env.Path("handed.txt").string();
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("handed over");
  }
  ASSERT_TRUE(app->EnableSingleInstance({}));
  EXPECT_EQ(LaterStart(QStringLiteral("Notes"), {QString::fromStdString(path)}), 0);
  (void)QTest::qWaitFor([&] { return !app->AllDocuments().empty(); }, 5000);
  ASSERT_EQ(app->AllDocuments().size(), 1u);
  auto *note = dynamic_cast<notes::NoteDocument *>(app->AllDocuments().front());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Text(), "handed over");
  EXPECT_EQ(note->GetTitle(), "handed.txt");
}

}  // namespace
