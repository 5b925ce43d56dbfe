// The profile's values, the recent-file list and the command line.
#include "kxdocview/Profile.h"

#include <gtest/gtest.h>

#include <QDir>

#include "kxdocview/CommandLine.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::docview;

TEST(Profile, ValuesBySectionAndEntry) {
  kxtest::TempEnvironment env;
  Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Notes"));
  // Nothing is written yet, so the reads return the caller's defaults, and the binary read, which
  // has no default, returns an empty result.
  EXPECT_EQ(profile.GetInt("Settings", "Wrap", 7), 7);
  EXPECT_EQ(profile.GetString("Settings", "Name", "none"), "none");
  EXPECT_FALSE(profile.GetBinary("Layout", "Main Window"));
  ASSERT_TRUE(profile.WriteInt("Settings", "Wrap", -3));
  ASSERT_TRUE(profile.WriteString("Settings", "Name", QStringLiteral("Grüße")));
  // The length is given because the data starts with a zero byte; without it QByteArray would stop
  // there and store nothing.
  ASSERT_TRUE(profile.WriteBinary("Layout", "Main Window", QByteArray("\0\1\2", 3)));
  ASSERT_TRUE(profile.WriteString("Current Version", "", QStringLiteral("2.0")));
  // Another object over the same store reads what was written.
  Profile again(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Notes"));
  EXPECT_EQ(again.GetInt("settings", "wrap", 0), -3) << "names compare without case";
  EXPECT_EQ(again.GetString("Settings", "Name"), QStringLiteral("Grüße"));
  EXPECT_EQ(*again.GetBinary("Layout", "Main Window"), QByteArray("\0\1\2", 3));
  EXPECT_EQ(again.GetString("Current Version", ""), "2.0") << "the section's default value";
  ASSERT_TRUE(again.WriteString("Settings", "Count", "12"));
  EXPECT_EQ(again.GetInt("Settings", "Count", 0), 12) << "a number written as text";
  EXPECT_EQ(again.GetInt("Settings", "Name", 5), 5) << "text that is no number";
  EXPECT_TRUE(again.DeleteSection("Settings"));
  EXPECT_FALSE(again.SectionExists("Settings"));
  // Deleting a section that is already gone counts as success, so callers need not test for it
  // first.
  EXPECT_TRUE(again.DeleteSection("Settings"));
}

TEST(RecentFileList, LastUsedFirstNoDuplicatesAtMostTheSize) {
  kxtest::TempEnvironment env;
  Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Notes"));
  RecentFileList list(profile, 3);
  // Newest first, the list goes c, b, a after three files. Adding a again moves it to the front
  // (a, c, b), and d then pushes out b, the oldest, because the size is 3.
  for (const char *path : {"/n/a.txt", "/n/b.txt", "/n/c.txt", "/n/a.txt", "/n/d.txt"}) list.Add(path);
  EXPECT_EQ(list.Entries(), (QStringList{"/n/d.txt", "/n/a.txt", "/n/c.txt"}));
  list.WriteList();
  // A second object starts without the entries, so equality shows that they went through the
  // profile and kept their order.
  RecentFileList read(profile, 3);
  read.ReadList();
  EXPECT_EQ(read.Entries(), list.Entries());
  EXPECT_EQ(read.MenuText(0), "&1 /n/d.txt");
  list.Remove(0);
  // An index past the end is ignored; only the removal at 0 changes the list.
  list.Remove(7);
  list.WriteList();
  read.ReadList();
  EXPECT_EQ(read.Entries(), (QStringList{"/n/a.txt", "/n/c.txt"}));
  // The first write stored three entries and the second only two. The old File3 must be removed,
  // or a later read would bring back a dropped file.
  EXPECT_EQ(profile.GetString("Recent File List", "File3", "gone"), "gone");
}

TEST(RecentFileList, MenuTextShortensLongPathsAndShowsAmpersands) {
  kxtest::TempEnvironment env;
  Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Notes"));
  const QString here = QDir::currentPath() + QLatin1Char('/');
  // 12 letters repeated 12 times plus the extension make 149 characters, too long to show even
  // without a folder.
  const QString longName = QStringLiteral("verylongname").repeated(12) + QStringLiteral(".frgx");
  struct Case {
    QString path;
    QString shown;
  } cases[] = {
      {"/tmp/h/home/docs/R & D.frgx", "&1 /tmp/h/home/docs/R && D.frgx"},
      {"/home/someone/projects/mibs/notes.txt", "&1 /.../projects/mibs/notes.txt"},
      {QStringLiteral("/srv/Grüße/ünïcødé/каталог/файл данных.mib"),
       QStringLiteral("&1 /.../каталог/файл данных.mib")},
      {"/a/" + longName, "&1 verylongnameve...longname.frgx"},
      {"/home/someone/projects/a very long & odd name.mib", "&1 a very long && odd name.mib"},
      {here + longName, "&1 verylongnameve...longname.frgx"},
  };
  // The texts shown after the number have at most 30 characters, before ampersands are doubled.
  // Leading folders go first: "/.../projects/mibs/notes.txt" has 28. If the name with "/.../" is
  // still too long, as with 31 for "a very long & odd name.mib", the name stands alone. A name
  // that is itself too long loses its middle: 14 characters, three dots, 13 characters.
  for (const Case &c : cases) {
    RecentFileList list(profile, 4);
    list.Add(c.path);
    EXPECT_EQ(list.MenuText(0).toStdString(), c.shown.toStdString());
    EXPECT_EQ(list.Entries().value(0), c.path) << "the list keeps the full path";
  }
}

TEST(CommandLine, FileAndSwitches) {
  kxtest::TempEnvironment env;
  const QString existing = QDir::tempPath();  // an absolute path that exists
  // A slash starts a switch but also an absolute path, so both forms are listed, with a path that
  // exists and one that need not. "-pt" takes the file first and the printer second, and a second
  // plain file name does not replace the first.
  struct Case {
    QStringList args;
    CommandLineInfo::ShellCommand command;
    QString file;
    QString printer;
    bool splash;
  } cases[] = {
      {{}, CommandLineInfo::FileNew, "", "", true},
      {{"notes.txt"}, CommandLineInfo::FileOpen, "notes.txt", "", true},
      {{"/home/user/notes.txt"}, CommandLineInfo::FileOpen, "/home/user/notes.txt", "", true},
      {{existing}, CommandLineInfo::FileOpen, existing, "", true},
      {{"/p", "notes.txt"}, CommandLineInfo::FilePrint, "notes.txt", "", true},
      {{"-pt", "notes.txt", "Laser", "driver", "port"},
       CommandLineInfo::FilePrintTo,
       "notes.txt",
       "Laser",
       true},
      {{"/Embedding"}, CommandLineInfo::FileNothing, "", "", false},
      {{"a.txt", "b.txt"}, CommandLineInfo::FileOpen, "a.txt", "", true},
  };
  for (const auto &c : cases) {
    // A new object for each case keeps one case's switches out of the next.
    CommandLineInfo info;
    ParseCommandLine(c.args, info);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(info.shellCommand, c.command) << what;
    EXPECT_EQ(info.fileName, c.file) << what;
    EXPECT_EQ(info.printerName, c.printer) << what;
    EXPECT_EQ(info.showSplash, c.splash) << what;
  }
}

}  // namespace
