// The discovery window's reports and hand-over against snmpd on 127.0.0.1:
// the log report (one "No log entries." row before a run; then time,
// message and extended information per entry, communities masked), the
// printed report as a PDF (captions on page 1, the agent's row, the
// community masked; "Nothing to do." for an empty list), and the hand-over
// of a discovered agent's profile into a MIB-module scan window.
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "kxqt/MessagePump.h"
#include "query/SnmpQuery.h"
#include "table_test_support.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "testsupport/snmpd.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"

namespace {

using namespace tabletest;

bool Wait(const std::function<bool()> &done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

kxtest::Snmpd *ReportAgent() {
  static std::unique_ptr<kxtest::Snmpd> agent = []() -> std::unique_ptr<kxtest::Snmpd> {
    if (kxtest::FindTool("snmpd").empty()) return nullptr;
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    auto a = std::make_unique<kxtest::Snmpd>(options);
    return a->Start() ? std::move(a) : nullptr;
  }();
  return agent.get();
}

class DiscoveryWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static kx::qt::MessagePump *pump = kx::qt::MessagePump::Instance() ? nullptr : new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
  }
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
    pdf_ = std::string(::testing::TempDir()) + "/kx-discovery-report.pdf";
    std::filesystem::remove(pdf_);
    services_.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
      dialogs_.push_back(spec.mainInstruction.toStdString());
      return static_cast<int>(kx::qt::IDOK);
    };
    services_.printDialog = [](QPrinter &, QWidget *) { return true; };
    services_.execDialog = [this](QDialog &dialog) {
      if (auto *report = dynamic_cast<TFormGeneralReport *>(&dialog)) {
        title_ = report->windowTitle().toStdString();
        for (int c = 0; c < 3; ++c) captions_.push_back(report->ColumnCaption(c).toStdString());
        rows_ = report->Rows();
      }
      if (auto *preview = dynamic_cast<TFormPrintPreview *>(&dialog)) {
        pages_ = preview->PrintPreview()->TotalPages();
        EXPECT_TRUE(preview->PrintPreview()->SaveAsPDF(QString::fromStdString(pdf_)));
      }
      return static_cast<int>(QDialog::Accepted);
    };
  }
  void TearDown() override { std::filesystem::remove(pdf_); }
  std::string PdfText(bool firstPageOnly) {
    std::string out;
    std::vector<std::string> args = {"pdftotext", "-layout"};
    if (firstPageOnly) args.insert(args.end(), {"-f", "1", "-l", "1"});
    args.insert(args.end(), {pdf_, "-"});
    EXPECT_EQ(kxtest::RunCommand(args, 30000, &out), 0);
    return out;
  }
  TDiscoverWindowServices services_;
  std::vector<std::string> dialogs_;
  std::string title_, pdf_;
  std::vector<std::string> captions_;
  std::vector<TGeneralReportRow> rows_;
  int pages_ = 0;
};

TEST_F(DiscoveryWindowTest, LogReportPrintedReportAndHandOver) {
  if (!kxtest::RequireTool("snmpd")) return;
  if (!kxtest::RequireTool("pdftotext")) return;
  ASSERT_NE(ReportAgent(), nullptr);
  const int port = ReportAgent()->Port();
  TFormDiscover w(nullptr, services_);
  w.show();
  // Before a run: an empty log and nothing to print.
  w.SpeedButtonReportClick();
  EXPECT_EQ(title_, "Discovery Log");
  EXPECT_EQ(captions_, (std::vector<std::string>{"Time", "Log Message", "Extended Information"}));
  ASSERT_EQ(rows_.size(), 1u);
  EXPECT_EQ(rows_[0].name, "No log entries.");
  w.SpeedButtonPrintPreviewClick();
  EXPECT_EQ(dialogs_, std::vector<std::string>{"Nothing to do."});
  EXPECT_FALSE(std::filesystem::exists(pdf_));

  TAgentProfile &ap = w.Engine().ap;
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  w.ComboBoxStartDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  w.ComboBoxStopDiscover()->setEditText(QStringLiteral("127.0.0.2"));
  w.SpeedButtonStartDiscoverClick();
  ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
  ASSERT_EQ(w.Engine().DiscoverList().size(), 1u);
  const std::string sysName = w.Engine().DiscoverList()[0]->sys.sysName;
  ASSERT_FALSE(sysName.empty());

  // The log report: every entry with its time; communities masked.
  w.SpeedButtonReportClick();
  ASSERT_EQ(rows_.size(), w.Engine().Log().size());
  bool discovered = false;
  for (const TGeneralReportRow &row : rows_) {
    EXPECT_FALSE(row.name.isEmpty()) << row.value.toStdString();
    EXPECT_FALSE(row.comment.contains(QStringLiteral("public"))) << row.comment.toStdString();
    discovered = discovered || row.value.startsWith(QStringLiteral("Discovered 127.0.0.1:"));
  }
  EXPECT_TRUE(discovered);

  // The printed report: the captions on page 1 with the agent's row.
  w.SpeedButtonPrintPreviewClick();
  ASSERT_TRUE(std::filesystem::exists(pdf_));
  EXPECT_EQ(pages_, 1);
  const std::string text = PdfText(true);
  for (const std::string &expected :
       {std::string("Discover Agents Report"), std::string("System Name"), std::string("System Address"),
        std::string("Security Model"), std::string("Community"), std::string("Security User Name"), sysName,
        std::string("127.0.0.1"), std::to_string(port), std::string("SNMPv2c")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("public"), std::string::npos) << text;
  EXPECT_EQ(text.find("System Description"), std::string::npos) << "nine columns only";

  // The hand-over into a scan window copies the entry's profile.
  TFormDiscoverMibModules scan;
  w.nHandOverRow = 0;
  ASSERT_TRUE(w.SetSnmpParameters(scan.AgentProfile()));
  EXPECT_EQ(scan.AgentProfile().sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(scan.AgentProfile().dwFAgentSnmpPort, static_cast<uint32_t>(port));
  EXPECT_EQ(scan.AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
}

}  // namespace
