// List downloads and updates against loopback servers started by the test:
// the transfer's safe forms, the download window's result and texts, and
// the IEEE and IANA updates with the messages they give.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.h"
#include "PreferencesTestSupport.h"
#include "common/StaticTypes.h"
#include "platform/process.h"
#include "preferences/FormUrlDownload.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/wait.h"

namespace {

namespace fs = std::filesystem;
using heraldtest::LoopbackHttpServer;

std::string ReadFile(const std::string &path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// True when a TCP connection to the loopback port is accepted.
bool Listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

TEST(DownloadUrl, OnlyHttpAndHttpsAddressesAreTaken) {
  const std::tuple<const char *, bool, std::string, uint16_t, std::string> cases[] = {
      {"http://example.org/oui/oui.txt", false, "example.org", 0, "/oui/oui.txt"},
      {"HTTPS://Example.org:8443", true, "Example.org", 8443, "/"},
      {"http://[::1]:8080/a?b=c#frag", false, "::1", 8080, "/a?b=c"},
      {"http://127.0.0.1?x", false, "127.0.0.1", 0, "/?x"},
  };
  for (const auto &[text, https, host, port, target] : cases) {
    auto url = ParseDownloadUrl(text);
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(std::make_tuple(url->https, url->host, url->port, url->target),
              std::make_tuple(https, host, port, target))
        << text;
  }
  for (const char *bad :
       {"", "ftp://example.org/x", "file:///etc/passwd", "example.org/x", "http://",
        "http://user:secret@example.org/", "http://example.org:0/", "http://example.org:99999/",
        "http://example.org/a b", "http://[::1/", "http://[example]/", "http://a:b:c/"})
    EXPECT_FALSE(ParseDownloadUrl(bad)) << bad;
}

class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QuillInit(), 1);
    ASSERT_TRUE(server_.Start("127.0.0.1"));
    environment_.limits.idleTimeoutMs = 1500;
    environment_.limits.connectTimeoutMs = 3000;
    GlobalParameters.szApplicationCurrentuserRootPath = temp_.Path("user").string();
    environment_.userDataFolder = GlobalParameters.szApplicationCurrentuserRootPath;
    fs::create_directories(temp_.Path("user/Ieee"));
    fs::create_directories(temp_.Path("user/Iana"));
  }
  void TearDown() override { QuillCleanup(); }
  std::string Url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(server_.Port()) + path;
  }
  std::string Target() const { return temp_.Path("list.txt").string(); }

  // Runs the download window as its caller does and gives its result.
  bool Download(const std::string &url, std::string *error = nullptr) {
    TFormUrlDownload form(environment_);
    form.sFUrl = url;
    form.sFFileName = Target();
    form.FormShow();
    EXPECT_EQ(form.Caption, "Downloading URL From Internet ...");
    EXPECT_EQ(form.LabelProgress, "Initializing " + url + " ...");
    form.RunTransfer();
    EXPECT_FALSE(form.bFDownloading);
    EXPECT_EQ(form.bFError, !form.bFDownloadSucceeded);
    if (form.bFDownloadSucceeded) {
      EXPECT_EQ(form.Caption, "Finished Downloading URL From Internet.");
      EXPECT_EQ(form.LabelProgress, "Finished " + url + ".");
    }
    if (error) *error = form.sFErrorMessage;
    return form.bFDownloadSucceeded;
  }

  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  LoopbackHttpServer server_;
};

TEST_F(Downloads, AListIsFetchedIntoTheFile) {
  const std::string body(200000, 'x');
  server_.Answer("/oui.txt", body);
  server_.AnswerRaw("/sized.txt", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  server_.AnswerRaw("/moved", "HTTP/1.0 302 Found\r\nLocation: /sized.txt\r\n\r\n");
  ASSERT_TRUE(Download(Url("/oui.txt")));
  EXPECT_EQ(ReadFile(Target()), body);
  ASSERT_TRUE(Download(Url("/moved")));  // a redirect on the same host is followed
  EXPECT_EQ(ReadFile(Target()), "hello");
  EXPECT_EQ(server_.Targets(), (std::vector<std::string>{"/oui.txt", "/moved", "/sized.txt"}));
  EXPECT_TRUE(environment_.messages.empty());
  // No file is left beside the target.
  size_t files = 0;
  for (const auto &entry : fs::directory_iterator(temp_.Root())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(Downloads, FailuresKeepTheOldFileAndReportOnce) {
  LoopbackHttpServer other;
  ASSERT_TRUE(other.Start("127.0.0.2"));
  server_.Silent("/stalled");
  server_.AnswerRaw(
      "/short",
      "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly fifty bytes, far fewer than a hundred.......");
  server_.AnswerRaw("/elsewhere", "HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.2:" +
                                      std::to_string(other.Port()) + "/oui.txt\r\n\r\n");
  server_.AnswerRaw("/huge", "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'h'));
  server_.Answer("/unsized", std::string(5000, 'u'));
  server_.AnswerRaw("/missing", "HTTP/1.0 404 Not Found\r\n\r\nnope");
  server_.AnswerRaw("/loop", "HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
  environment_.limits.maxBytes = 1000;
  const std::pair<std::string, const char *> cases[] = {
      {Url("/stalled"), "No data arrived"},
      {Url("/short"), "ended after"},
      {Url("/elsewhere"), "another host"},
      {Url("/huge"), "limit"},
      {Url("/unsized"), "limit"},
      {Url("/missing"), "404"},
      {Url("/loop"), "too often"},
      {"", "not an http or https address"},
      {"ftp://127.0.0.1/oui.txt", "not an http or https address"},
      {"http://127.0.0.1:1/oui.txt", "Could not connect"},
  };
  for (const auto &[url, reason] : cases) {
    SCOPED_TRACE(url);
    std::ofstream(Target()) << "old list";
    environment_.messages.clear();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(Download(url, &error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    ASSERT_EQ(environment_.messages.size(), 1u);
    EXPECT_EQ(environment_.messages[0], std::make_pair(TMessageKind::Error, error));
    EXPECT_EQ(ReadFile(Target()), "old list");
  }
  EXPECT_TRUE(other.Requests().empty());
}

// A download killed while it writes (here by the signal of a file-size limit
// it runs into) keeps the earlier file, and what it left beside it goes with
// the next download of that file.
TEST_F(Downloads, ADownloadKilledMidwayLeavesNothingTheNextOneKeeps) {
  server_.Answer("/oui.txt", std::string(200000, 'x'));
  std::ofstream(Target()) << "old list";
  ASSERT_TRUE(kxtest::KilledAtFileSizeLimit(1024, [&] {
    TFormUrlDownload form(environment_);
    form.sFUrl = Url("/oui.txt");
    form.sFFileName = Target();
    form.FormShow();
    form.RunTransfer();
  }));
  EXPECT_EQ(ReadFile(Target()), "old list");
  ASSERT_TRUE(Download(Url("/oui.txt")));
  EXPECT_EQ(ReadFile(Target()), std::string(200000, 'x'));
  std::vector<std::string> files;
  for (const auto &entry : fs::directory_iterator(temp_.Root()))
    if (entry.is_regular_file()) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"list.txt"});
}

TEST_F(Downloads, AbortEndsTheTransferAtTheNextProgressReport) {
  server_.Silent("/slow");
  environment_.limits.idleTimeoutMs = 30000;  // far beyond the abort, so only the abort ends it
  TFormUrlDownload form(environment_);
  int calls = 0;
  environment_.onProcessMessages = [&] {
    if (++calls == 3) form.ButtonAbortClick();
  };
  form.sFUrl = Url("/slow");
  form.sFFileName = Target();
  form.FormShow();
  const auto start = std::chrono::steady_clock::now();
  form.RunTransfer();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));  // before the idle time-out
  EXPECT_FALSE(form.bFDownloadSucceeded);
  EXPECT_TRUE(form.bFError);
  EXPECT_FALSE(form.bFDownloading);
  EXPECT_EQ(form.sFErrorMessage, "The download was aborted.");
  EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(Downloads, HttpsVerifiesTheServersCertificate) {
  KXTEST_REQUIRE_TOOL("openssl");
  const fs::path folder = temp_.Path("www");
  fs::create_directories(folder);
  const std::string openssl = kxtest::FindTool("openssl");
  const std::string key = (folder / "server.key").string(), cert = (folder / "server.pem").string();
  ASSERT_EQ(kxtest::RunCommand(
                {openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                 "subjectAltName=DNS:localhost,IP:127.0.0.1"},
                30000),
            0);
  std::ofstream(folder / "oui.txt") << "AC-DE-48   (hex)\t\tACME\n";
  const int port = kxtest::FreeLoopbackPort();
  kx::Process server;
  kx::ProcessOptions options;
  options.workingDir = folder.string();
  options.pipeStdout = true;
  options.pipeStdin = true;
  ASSERT_TRUE(server.Start(openssl,
                           {"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-WWW", "-cert", cert,
                            "-key", key, "-quiet"},
                           options));
  ASSERT_TRUE(kxtest::WaitFor([&] { return Listening(port); }, 10000, 50));
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/oui.txt";
  std::string error;
  EXPECT_FALSE(Download(url, &error));  // the system's store does not know this certificate
  EXPECT_NE(error.find("TLS"), std::string::npos) << error;
  environment_.limits.caFile = cert;
  ASSERT_TRUE(Download(url, &error)) << error;
  EXPECT_EQ(ReadFile(Target()), "AC-DE-48   (hex)\t\tACME\n");
  ASSERT_TRUE(Download("https://localhost:" + std::to_string(port) + "/oui.txt", &error)) << error;
  server.Kill(SIGTERM);
}

// ---- updates ------------------------------------------------------------------

class ListUpdates : public Downloads {
 protected:
  void SetUp() override {
    Downloads::SetUp();
    // The tables take their files from the user's folder set above.
    ieee_ = std::make_unique<TIeeeAssignedNumbersHwAddress>();
    iana_ = std::make_unique<TIanaAssignedNumbersSmiPen>();
    store_ = std::make_unique<TPreferencesDlg>(environment_);
    store_->SetAssignedNumberTables(ieee_.get(), iana_.get());
  }
  void TearDown() override {
    store_.reset();
    Downloads::TearDown();
  }

  std::unique_ptr<TIeeeAssignedNumbersHwAddress> ieee_;
  std::unique_ptr<TIanaAssignedNumbersSmiPen> iana_;
  std::unique_ptr<TPreferencesDlg> store_;
};

TEST_F(ListUpdates, AnIeeeUpdateFetchesMergesSavesAndReports) {
  const std::string first = "AA-00-01   (hex)\t\tFirst\nAA-00-02   (hex)\t\tSecond\n";
  const std::string second =
      "AA-00-01   (hex)\t\tChanged One\nAA-00-02   (hex)\t\tChanged Two\n"
      "AA-00-03   (hex)\t\tThird\nAA-00-04   (hex)\t\tFourth\nAA-00-05   (hex)\t\tFifth\n";
  server_.Answer("/first/oui.txt", first);
  server_.Answer("/second/oui.txt", second);
  server_.Answer("/again/oui.txt", second + second);
  TAssignedNumbersUpdate update = store_->UpdateIeeeOui24List(Url("/first/oui.txt"));
  EXPECT_TRUE(update.downloaded && update.saved);
  EXPECT_EQ(update.message, "Added 2 Hardware MAC Address entries.");
  EXPECT_EQ(ReadFile(temp_.Path("user/Ieee/IeeeAssignedNumbersOui24.txt").string()), first);
  EXPECT_TRUE(fs::exists(ieee_->sXmlFileName()));

  update = store_->UpdateIeeeOui24List(Url("/second/oui.txt"));
  EXPECT_EQ(update.message,
            "Added 3 Hardware MAC Address entries.\r\n\r\nModified 2 Hardware MAC Address entries.");
  EXPECT_EQ(environment_.messages.back(), std::make_pair(TMessageKind::Information, update.message));

  update = store_->UpdateIeeeOui24List(Url("/again/oui.txt"));
  EXPECT_FALSE(update.saved);
  EXPECT_EQ(
      update.message,
      "No new Hardware MAC Address entries added.\r\n\r\n5 duplicated Hardware MAC Address entries detected "
      "in the source file.");
  // Every update sent one GET, and nothing else was asked for.
  EXPECT_EQ(server_.Targets(),
            (std::vector<std::string>{"/first/oui.txt", "/second/oui.txt", "/again/oui.txt"}));

  // The saved table holds what was merged.
  TIeeeAssignedNumbersHwAddress reloaded;
  ASSERT_TRUE(reloaded.LoadFromFileXml("", true));
  EXPECT_EQ(reloaded.Count(), 5u);
}

TEST_F(ListUpdates, TwoLineListsAndTheTablesView) {
  server_.Answer("/oui36.txt", "70-B3-D5   (hex)\t\tAcme\n001000-001FFF     (base 16)\t\tAcme\n");
  server_.Answer("/iab.txt", "40-D8-55   (hex)\t\tFoo\n000000-000FFF     (base 16)\t\tFoo\n");
  EXPECT_EQ(store_->UpdateIeeeOui36List(Url("/oui36.txt")).added, 1);
  EXPECT_EQ(store_->UpdateIeeeIab36List(Url("/iab.txt")).added, 1);
  EXPECT_TRUE(fs::exists(temp_.Path("user/Ieee/IeeeAssignedNumbersOui36.txt")));
  EXPECT_TRUE(fs::exists(temp_.Path("user/Ieee/IeeeAssignedNumbersIab36.txt")));
  store_->ViewIeeeHwAddresses();
  ASSERT_EQ(environment_.report.rows.size(), 2u);
  EXPECT_EQ(std::get<0>(environment_.report.rows[0]), "40:D8:55:00:00:00/36");
  EXPECT_TRUE(environment_.report.shown);
}

TEST_F(ListUpdates, FailedDownloadsAndSavesAreReported) {
  server_.Answer("/oui.txt", "AA-00-01   (hex)\t\tFirst\n");
  // An address of another scheme: the window reports it, nothing is merged.
  TAssignedNumbersUpdate update = store_->UpdateIeeeOui24List("");
  EXPECT_FALSE(update.downloaded);
  EXPECT_EQ(ieee_->Count(), 0u);
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(environment_.messages[0].first, TMessageKind::Error);

  // A table file that cannot be written: the merged entries stay in memory.
  ieee_->SetsXmlFileName(temp_.Path("no/such/folder/table.xml").string());
  update = store_->UpdateIeeeOui24List(Url("/oui.txt"));
  EXPECT_FALSE(update.saved);
  EXPECT_EQ(update.message, "Failed to add / modify 1 / 0 Hardware MAC Address entries to file [" +
                                temp_.Path("no/such/folder/table.xml").string() + "].");
  EXPECT_EQ(environment_.messages.back().first, TMessageKind::Error);
  EXPECT_EQ(ieee_->Count(), 1u);

  // A transfer that ends without a file on the disk.
  environment_.messages.clear();
  const std::string target = temp_.Path("user/Ieee/IeeeAssignedNumbersOui24.txt").string();
  environment_.onProcessMessages = [&] { fs::remove(target); };
  update = store_->UpdateIeeeOui24List(Url("/oui.txt"));
  EXPECT_FALSE(update.downloaded);
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(environment_.messages[0].second,
            "Downloading URL is finished but file is not located on the disk. URL: [" + Url("/oui.txt") +
                "] File: [" + target + "]");
}

// The preferences window runs the transfer itself and then merges: when the
// file it fetched is gone, the error names the address as well as the file.
TEST_F(ListUpdates, AMergeOfAMissingDownloadNamesTheAddressAndTheFile) {
  using L = TPreferencesDlg::TAssignedNumbersList;
  for (const L list : {L::IeeeOui24, L::IeeeOui36, L::IeeeIab36, L::IanaSmiPen}) {
    environment_.messages.clear();
    const std::string file = store_->AssignedNumbersListFile(list);
    fs::remove(file);
    const TAssignedNumbersUpdate update = store_->MergeDownloadedList(list, Url("/list.txt"));
    EXPECT_FALSE(update.saved);
    ASSERT_EQ(environment_.messages.size(), 1u) << file;
    EXPECT_EQ(environment_.messages[0].first, TMessageKind::Error);
    EXPECT_EQ(environment_.messages[0].second,
              "Downloading URL is finished but file is not located on the disk. URL: [" + Url("/list.txt") +
                  "] File: [" + file + "]");
  }
}

TEST_F(ListUpdates, AnIanaUpdateFetchesMergesSavesAndReports) {
  server_.Answer(
      "/enterprise-numbers",
      "0\n  Reserved\n    IANA\n      iana&iana.org\n9\n  ciscoSystems\n    Someone\n      x&cisco.com\n"
      "9\n  ciscoSystems\n    Someone\n      x&cisco.com\n");
  TAssignedNumbersUpdate update = store_->UpdateIanaSmiPenList(Url("/enterprise-numbers"));
  EXPECT_TRUE(update.saved);
  EXPECT_EQ(update.message, "Added 2 IANA SMI Private Enterprise Number entries.");
  update = store_->UpdateIanaSmiPenList(Url("/enterprise-numbers"));
  EXPECT_EQ(
      update.message,
      "No new IANA SMI Private Enterprise entries added.\r\n\r\n1 duplicated IANA SMI Private Enterprise "
      "entries detected in the source file.");
  EXPECT_TRUE(fs::exists(temp_.Path("user/Iana/IanaAssignedNumbersSmiPen.txt")));
  TIanaAssignedNumbersSmiPen reloaded;
  ASSERT_TRUE(reloaded.LoadFromFileXml("", false));
  EXPECT_EQ(reloaded.Count(), 2u);
  store_->ViewIanaSmiPens();
  EXPECT_EQ(environment_.report.rows.size(), 2u);
  EXPECT_EQ(server_.Targets().size(), 2u);
}

TEST_F(ListUpdates, WithoutATableAnUpdateDoesNothing) {
  store_->SetAssignedNumberTables(nullptr, nullptr);
  server_.Answer("/oui.txt", "AA-00-01   (hex)\t\tFirst\n");
  EXPECT_FALSE(store_->UpdateIeeeOui24List(Url("/oui.txt")).downloaded);
  EXPECT_FALSE(store_->UpdateIanaSmiPenList(Url("/oui.txt")).downloaded);
  store_->ViewIeeeHwAddresses();
  EXPECT_FALSE(environment_.report.shown);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
