// The enterprise-number list: the file's reading rules, the sorted list and
// its lookup, the parser dialog (whole and cancelled), and the download
// dialog against a local HTTP server (complete, cancelled, refused).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog_driver.h"
#include "forgewizards/IanaDialogs.h"
#include "forgewizards/IanaVendors.h"
#include "kxdocview/Profile.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using forge::IanaVendorEntry;
using forge::IanaVendorList;

namespace {

const char kHeader[] =
    "PRIVATE ENTERPRISE NUMBERS\n\n(last updated 2026-12-01)\n\nDecimal\n| Organization\n| | Contact\n| | | Email\n"
    "| | | |\n";

std::string Record(const std::string &number, const std::string &organisation) {
  // A record is four lines: the number at the margin, then organisation, contact and mail address,
  // each indented further. Only the number and the organisation are expected back from the parser.
  return number + "\n  " + organisation + "\n    Some Person\n      someone&example.com\n";
}

// The header, number 0, then the records given.
std::string IanaText(const std::string &records) {
  // Number 0 comes first in each text built here, so a parser that kept it would fail nearly every
  // case below, not just the one about it.
  return kHeader + Record("0", "Reserved") + records;
}

std::string ReadFile(const fs::path &path) {
  // Binary mode keeps line ends as they are, so two copies can be compared byte for byte. A file
  // that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each case gives a text and the records expected from it in file order, as parsing alone does not
// sort. The long name keeps 4093 of its 5000 characters, which with the two leading spaces makes
// 4095 characters of the line, and the rest must not be taken for the next record.
TEST(IanaVendors, ReadingRules) {
  struct Case {
    const char *what;
    std::string text;
    std::vector<std::pair<std::string, uint32_t>> records;
  } cases[] = {
      {"header only", kHeader, {}},
      {"number 0 never enters", IanaText(""), {}},
      {"plain records", IanaText(Record("1", "Proteon") + Record("2", "IBM")), {{"Proteon", 1}, {"IBM", 2}}},
      {"organisation of spaces only adds nothing, the next still reads",
       IanaText(Record("3", "   ") + Record("4", "Acme Networks")), {{"Acme Networks", 4}}},
      {"lines before a number are skipped",
       IanaText("garbage\n-5\n\n" + Record("7", "Seven Ltd")), {{"Seven Ltd", 7}}},
      {"line ends of either kind", IanaText("9\r\n  Nine Inc.\r\n    P\r\n      e\r\n"), {{"Nine Inc.", 9}}},
      {"a long organisation line is cut, not looped on",
       IanaText(Record("11", std::string(5000, 'x')) + Record("12", "After")),
       {{std::string(4093, 'x'), 11}, {"After", 12}}},
      {"a record cut short at the end", IanaText("13\n  Last Corp"), {{"Last Corp", 13}}},
  };
  for (const Case &c : cases) {
    std::vector<IanaVendorEntry> read = forge::ParseIanaVendors(c.text);
    std::vector<std::pair<std::string, uint32_t>> got;
    // The entries are copied into pairs so that a whole list can be compared in one step and
    // printed when it differs.
    for (const IanaVendorEntry &e : read) got.emplace_back(e.name, e.number);
    EXPECT_EQ(got, c.records) << c.what;
  }
}

TEST(IanaVendors, SortedWithoutCaseAndFoundWhateverTheCase) {
  IanaVendorList list;
  for (auto [name, number] : std::vector<std::pair<const char *, uint32_t>>{
           {"zeta", 5}, {"ACME NETWORKS", 4}, {"beta", 2}, {"Alpha", 1}, {"acme", 3}})
    list.Entries().push_back({name, number});
  // The entries went in out of order and are sorted before the lookups. Numbers travel with their
  // names: ACME NETWORKS is still 4 afterwards.
  list.Sort();
  std::vector<std::string> names;
  for (const IanaVendorEntry &e : list.Entries()) names.push_back(e.name);
  // Ignoring case, acme is a prefix of ACME NETWORKS and so comes before it, and capitals do not
  // sort ahead of small letters.
  EXPECT_EQ(names, (std::vector<std::string>{"acme", "ACME NETWORKS", "Alpha", "beta", "zeta"}));
  ASSERT_NE(list.Find("acme networks"), nullptr);
  EXPECT_EQ(list.Find("acme networks")->number, 4u);
  EXPECT_EQ(list.Find("ALPHA")->number, 1u);
  // A lookup needs the whole name: the beginning of ACME NETWORKS is not a match, and neither is
  // an empty name.
  EXPECT_EQ(list.Find("acme net"), nullptr);
  EXPECT_EQ(list.Find(""), nullptr);
}

TEST(IanaVendors, ByteSizesInTheShortForm) {
  struct Case {
    uint64_t bytes;
    const char *text;
  } cases[] = {{0, "0 bytes"},       {532, "532 bytes"},     {1023, "1023 bytes"}, {1024, "1.00 KB"},
               {1560, "1.52 KB"},    {15600, "15.2 KB"},     {156000, "152 KB"},   {1552000, "1.48 MB"},
               {1023 * 1024, "0.99 MB"}};
  // Sizes from 1024 up show three digits, cut and not rounded: 15600 / 1024 is 15.23 and gives
  // 15.2 KB. 1023 KB would need four digits, so it moves to the next unit, where 0.999 is cut to
  // 0.99 MB.
  for (const Case &c : cases) EXPECT_EQ(forge::FormatByteSize(c.bytes), c.text) << c.bytes;
}

class IanaFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name and in the profile key keeps test runs going on at the
    // same time apart.
    folder_ = fs::temp_directory_path() / ("iana-test-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The default path of the list lies below this folder, so the tests do not touch a real shared
    // copy.
    setenv("KORINEX_SHARED_DIR", (folder_ / "shared").c_str(), 1);
    profile_ = std::make_unique<kx::docview::Profile>(
        HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\ForgeTest%1").arg(getpid()));
    (void)profile_->DeleteSection(QStringLiteral("Settings"));
    // The shared list outlives each test, so entries left by an earlier one have to go.
    IanaVendorList::Instance().Clear();
  }
  void TearDown() override {
    (void)profile_->DeleteSection(QStringLiteral("Settings"));
    fs::remove_all(folder_);
  }
  fs::path Write(const std::string &name, const std::string &text) {
    fs::path path = folder_ / name;
    // The unnamed stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path folder_;
  std::unique_ptr<kx::docview::Profile> profile_;
};

TEST_F(IanaFolderTest, ParserFillsTheListAndACancelKeepsWhatWasReadSorted) {
  std::string records;
  // Names run from Vendor 999 down to Vendor 600 while numbers rise from 1 to 400, so sorting has
  // to reverse the file. With three digits in each name, text order and number order agree.
  for (int i = 1; i <= 400; ++i) records += Record(std::to_string(i), "Vendor " + std::to_string(1000 - i));
  fs::path file = Write("numbers.txt", IanaText(records));
  (void)profile_->WriteString(QStringLiteral("Settings"), QStringLiteral("IANA Numbers Path"),
                              QString::fromStdString(file.string()));
  forge::LoadIanaVendorList(nullptr, *profile_);
  ASSERT_EQ(IanaVendorList::Instance().Entries().size(), 400u);
  EXPECT_EQ(IanaVendorList::Instance().Entries().front().name, "Vendor 600");
  EXPECT_EQ(IanaVendorList::Instance().Find("VENDOR 999")->number, 1u);

  // The cancelled run fills a list of its own, so its partial result is not mixed with the 400
  // entries loaded above.
  IanaVendorList partial;
  forge::CParseIanaVendrosFile parser(partial, QString::fromStdString(file.string()));
  EXPECT_GT(parser.Progress()->maximum(), 0);
  // Escape is sent from inside the progress signal, so the cancel arrives while the parser is at
  // work and does not depend on timing.
  QObject::connect(parser.Progress(), &QProgressBar::valueChanged, &parser, [&parser](int value) {
    if (value == 10) QTest::keyClick(&parser, Qt::Key_Escape);
  });
  EXPECT_EQ(parser.exec(), QDialog::Rejected);
  // The exact count is left open, since the parser may read on a little before it notices the
  // cancel.
  ASSERT_GE(partial.Entries().size(), 10u);
  EXPECT_LT(partial.Entries().size(), 400u);
  // The records read so far, sorted by name: the first ten in the file are
  // Vendor 999 down to 990, read in that order.
  EXPECT_EQ(partial.Entries().front().name, "Vendor " + std::to_string(1000 - partial.Entries().size()));
  EXPECT_TRUE(std::is_sorted(partial.Entries().begin(), partial.Entries().end(),
                             [](const IanaVendorEntry &a, const IanaVendorEntry &b) {
                               return forge::CompareIanaVendorNames(a, b) < 0;
                             }));
}

TEST_F(IanaFolderTest, AMissingCopyLeavesTheListEmptyAndTheDefaultPathIsRead) {
  // A leftover entry shows that loading empties the list even when there is no file to read.
  IanaVendorList::Instance().Entries().push_back({"Stale", 1});
  (void)profile_->WriteString(QStringLiteral("Settings"), QStringLiteral("IANA Numbers Path"),
                              QString::fromStdString((folder_ / "gone.txt").string()));
  // The configured file does not exist, so the path falls back to the default below the shared
  // folder.
  const QString fallback = forge::EffectiveIanaNumbersPath(*profile_);
  EXPECT_EQ(fallback.toStdString(), (folder_ / "shared" / "MIB Update" / "enterprise-numbers.txt").string());
  // SetUp does not make this folder, so asking for the path must have done it. The write further
  // down relies on that.
  EXPECT_TRUE(fs::is_directory(folder_ / "shared" / "MIB Update"));
  forge::LoadIanaVendorList(nullptr, *profile_);
  EXPECT_TRUE(IanaVendorList::Instance().Entries().empty());
  // The default copy is read when it is there.
  std::ofstream(fallback.toStdString()) << IanaText(Record("42", "Answer Corp"));
  forge::LoadIanaVendorList(nullptr, *profile_);
  ASSERT_EQ(IanaVendorList::Instance().Entries().size(), 1u);
  EXPECT_EQ(IanaVendorList::Instance().Entries()[0].number, 42u);
}

// A local HTTP server: /full sends the list, /slow sends part of it and then
// waits (bounded), anything else is 404.
class IanaDownloadTest : public IanaFolderTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because Write needs the folder and SetUrl needs the profile it
    // creates.
    IanaFolderTest::SetUp();
    body_ = IanaText(Record("1", "Proteon") + Record("32473", "Example Enterprise Number for Documentation Use"));
    Write("body.txt", body_);
    fs::path script = Write("server.py", R"PY(
import http.server, sys, threading, time
body = open(sys.argv[1], 'rb').read()
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        if self.path == '/full':
            self.send_response(200)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path == '/slow':
            self.send_response(200)
            self.send_header('Content-Length', str(len(body) * 1000))
            self.end_headers()
            self.wfile.write(body[:100])
            self.wfile.flush()
            try:
                for _ in range(200):
                    time.sleep(0.1)
                    self.wfile.write(b' ')
                    self.wfile.flush()
            except Exception:
                pass
        else:
            self.send_error(404)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
# The server ends by itself, also when the test that started it did not.
threading.Timer(60, server.shutdown).start()
server.serve_forever()
)PY");
    kx::ProcessOptions options;
    // The server binds to port 0, which lets the system choose a free port, and the test learns
    // the number from its output.
    options.pipeStdout = true;
    ASSERT_TRUE(server_.Start("/usr/bin/python3", {script.string(), (folder_ / "body.txt").string()}, options));
    std::string port;
    // Reading byte by byte blocks until the server has printed its port. If the server ends early
    // the read returns 0 and the loop stops with an empty port, which the check below catches. The
    // socket already listens when the port is printed, so a first request cannot come too soon.
    char c = 0;
    while (read(server_.StdoutFd(), &c, 1) == 1 && c != '\n') port += c;
    ASSERT_FALSE(port.empty());
    base_ = "http://127.0.0.1:" + port;
    target_ = folder_ / "shared" / "MIB Update" / "enterprise-numbers.txt";
  }
  void SetUrl(const std::string &path) {
    (void)profile_->WriteString(QStringLiteral("Settings"), QStringLiteral("IANA Url"),
                                QString::fromStdString(base_ + path));
  }
  // Files in the list's folder other than the list itself.
  size_t Leftovers() const {
    // Counts partly written files that a download could leave behind. The folder must exist, as
    // iterating over a missing one throws.
    size_t n = 0;
    for (const auto &entry : fs::directory_iterator(target_.parent_path()))
      if (entry.path() != target_) ++n;
    return n;
  }
  kx::Process server_;
  std::string body_, base_;
  fs::path target_;
};

TEST_F(IanaDownloadTest, ACompletedDownloadReplacesTheCopyAndCloseGivesOk) {
  SetUrl("/full");
  forge::CDownloadFileIana dialog(*profile_);
  QStringList statuses;
  QTimer watch;
  // exec blocks until the dialog ends, so the test works from a timer that fires in the dialog's
  // own event loop. It notes each change of status it sees and clicks the button once its text has
  // become Close.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (statuses.isEmpty() || statuses.back() != dialog.Status()) statuses << dialog.Status();
    if (dialog.Button()->text() == QStringLiteral("Close")) QTest::mouseClick(dialog.Button(), Qt::LeftButton);
  });
  watch.start(5);
  // Completion alone does not end the dialog. It is the click on Close that gives Accepted.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(statuses.back(), QStringLiteral("Download complete."));
  // The setting pointed nowhere: the default path is written back and used.
  EXPECT_EQ(profile_->GetString(QStringLiteral("Settings"), QStringLiteral("IANA Numbers Path")).toStdString(),
            target_.string());
  EXPECT_EQ(ReadFile(target_), body_);
  // The finished list must not be writable by other users, whatever rights a temporary file had
  // during the transfer.
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::others_write, fs::perms::none);
  EXPECT_EQ(Leftovers(), 0u);
  // Loading through the profile shows that the path written back leads to the new copy, and that
  // the downloaded text parses.
  forge::LoadIanaVendorList(nullptr, *profile_);
  ASSERT_NE(IanaVendorList::Instance().Find("example enterprise number for documentation use"), nullptr);
}

TEST_F(IanaDownloadTest, CancelMidTransferAndARefusedAddressKeepTheOldCopy) {
  // Nothing has asked for the default path yet in this test, so the folder is made by hand.
  fs::create_directories(target_.parent_path());
  std::ofstream(target_) << IanaText(Record("5", "Old Copy"));
  (void)profile_->WriteString(QStringLiteral("Settings"), QStringLiteral("IANA Numbers Path"),
                              QString::fromStdString(target_.string()));
  const std::string old = ReadFile(target_);

  // This address announces a length 1000 times that of the real body, so the transfer cannot
  // complete before the cancel.
  SetUrl("/slow");
  {
    forge::CDownloadFileIana dialog(*profile_);
    QString seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // Waiting for this status makes sure that data has already arrived, so the click interrupts
      // a transfer and not just the connecting.
      if (dialog.Status().startsWith(QStringLiteral("Downloaded "))) {
        seen = dialog.Status();
        // Stopped before the click so that the button is pressed only once.
        watch.stop();
        QTest::mouseClick(dialog.Button(), Qt::LeftButton);
      }
    });
    watch.start(5);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(seen.contains(QStringLiteral(" of ")) && seen.endsWith(QStringLiteral(" KB."))) << seen.toStdString();
  }
  // The dialog has been destroyed by the end of the block above, so any clean-up in its destructor
  // is done before the files are checked.
  EXPECT_EQ(ReadFile(target_), old);
  EXPECT_EQ(Leftovers(), 0u);

  SetUrl("/missing");
  forge::CDownloadFileIana refused(*profile_);
  QString message, caption;
  // Set up before exec, because the error box opens inside that call and would otherwise keep it
  // waiting. The callback copies the texts and then closes the box, which lets the dialog return
  // Rejected.
  kxtest::WhenModalShown(
      [&](QWidget *box) {
        caption = box->windowTitle();
        for (QLabel *label : box->findChildren<QLabel *>())
          if (label->text().startsWith(QStringLiteral("Download failed"))) message = label->text();
        box->close();
      },
      20000, &refused);
  EXPECT_EQ(refused.exec(), QDialog::Rejected);
  // Only the frame of the message is fixed here; the reason between the parentheses is left open.
  EXPECT_TRUE(message.startsWith(QStringLiteral("Download failed (")) && message.endsWith(QStringLiteral(").")))
      << message.toStdString();
  EXPECT_EQ(caption, QStringLiteral("Download error"));
  // A refused address must not replace the old copy with the server's error page.
  EXPECT_EQ(ReadFile(target_), old);
  EXPECT_EQ(Leftovers(), 0u);
}

}  // namespace
