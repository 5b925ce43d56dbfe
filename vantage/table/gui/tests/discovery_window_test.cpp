// The discovery window's reports and hand-over against snmpd on 127.0.0.1:
// the log report (one "No log entries." row before a run; then time,
// message and extended information per entry, communities masked), the
// printed report as a PDF (captions on page 1, the agent's row, the
// community masked; "Nothing to do." for an empty list), and the hand-over
// of a discovered agent's profile into a MIB-module scan window. Two snmpd
// on 127.0.0.2 and 127.0.0.3: the pop-up actions hand the right agents over
// (also while a live search shows a subset), the compare window gets both
// sides; the live search's columns and options; the settings are stored
// when the window is hidden and read back when it is shown.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "kxqt/MessagePump.h"
#include "kxqt/StatusPanels.h"
#include "query/SnmpQuery.h"
#include "querygui/SecureBar.h"
#include "snmpvalues/TimeStamps.h"
#include "table_gui_support.h"
#include "table_test_support.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "testsupport/snmpd.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

using namespace tabletest;

bool Wait(const std::function<bool()> &done, int timeoutMs) {
  return RunLoopUntil(done, timeoutMs);
}

kxtest::Snmpd *ReportAgent() {
  static std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd({".1.3.6.1.2.1.1"});
  return agent.get();
}

// Starts a SNMPv2c run from 127.0.0.1 to last without waiting for it.
void StartRun(TFormDiscover &w, int port, const char *last) {
  TAgentProfile &ap = w.Engine().ap;
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  w.ComboBoxStartDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  w.ComboBoxStopDiscover()->setEditText(QString::fromLatin1(last));
  w.SpeedButtonStartDiscoverClick();
}

// A paint device that keeps every image painted onto it, to see which
// pictures a printed page holds.
class ImageRecorder : public QPaintDevice {
 public:
  std::vector<QImage> images;
  [[nodiscard]] QPaintEngine *paintEngine() const override { return &engine_; }

 protected:
  [[nodiscard]] int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 10000;
      case PdmWidthMM:
      case PdmHeightMM:
        return 1000;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      case PdmDevicePixelRatio:
        return 1;
      default:
        return 254;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(ImageRecorder &owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &pm, const QRectF &) override {
      owner_.images.push_back(pm.toImage().convertToFormat(QImage::Format_ARGB32));
    }
    void drawImage(const QRectF &, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override {
      owner_.images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawRects(const QRectF *, int) override {}
    [[nodiscard]] Type type() const override { return User; }

   private:
    ImageRecorder &owner_;
  };
  mutable Engine engine_{*this};
};

class DiscoveryWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQueryUnit(); }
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
        ImageRecorder recorder;
        QPainter painter(&recorder);
        QPicture page = preview->PrintPreview()->Page(1);
        page.play(&painter);
        painter.end();
        pageImages_ = recorder.images;
        EXPECT_TRUE(preview->PrintPreview()->SaveAsPDF(QString::fromStdString(pdf_)));
      }
      return static_cast<int>(QDialog::Accepted);
    };
  }
  void TearDown() override { std::filesystem::remove(pdf_); }
  // A SNMPv2c run from 127.0.0.1 to the last address that lists the agents.
  static void Discover(TFormDiscover &w, int port, const char *last, size_t agents) {
    StartRun(w, port, last);
    ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
    ASSERT_EQ(w.Engine().DiscoverList().size(), agents);
    // The list follows at the next tick of the window's one-second timer.
    ASSERT_TRUE(Wait([&] { return w.ListView()->Model().RowCount() == static_cast<int>(agents); }, 3000));
  }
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
  std::vector<QImage> pageImages_;  // the pictures painted on page 1
};

// A first start shows a screenful of agents under the tool bar and the range.
TEST_F(DiscoveryWindowTest, FirstStartShowsAScreenfulOfAgents) {
  (void)TRegistryIniFile::VantageSettings().EraseSection(LayoutKeyPath("Discovery"));
  TFormDiscover w(nullptr, services_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_GE(w.ListView()->viewport()->height(), 12 * w.ListView()->fontMetrics().height());
  EXPECT_GE(w.width(), w.minimumSizeHint().width());
}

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

  Discover(w, port, "127.0.0.2", 1);
  ASSERT_FALSE(HasFatalFailure());
  const std::string sysName = w.Engine().DiscoverList()[0]->sys.sysName;
  ASSERT_FALSE(sysName.empty());

  // The log report: every entry with its time; communities masked.
  w.SpeedButtonReportClick();
  ASSERT_EQ(rows_.size(), w.Engine().Log().size());
  bool discovered = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TGeneralReportRow &row = rows_[i];
    EXPECT_FALSE(row.name.isEmpty()) << row.value.toStdString();
    // Every status but a query's has its picture (the run's start and end too).
    EXPECT_EQ(row.image >= 0, w.Engine().Log()[i].status != 0) << row.value.toStdString();
    EXPECT_FALSE(row.comment.contains(QStringLiteral("public"))) << row.comment.toStdString();
    discovered = discovered || row.value.startsWith(QStringLiteral("Discovered 127.0.0.1:"));
  }
  EXPECT_TRUE(discovered);
  // The times in the program's formats, the milliseconds after the seconds.
  for (const auto &[formats, pattern] :
       {std::pair{TFormatSettings{"%d.%m.%Y", "%H:%M:%S"}, R"(^\d\d\.\d\d\.\d{4}  \d\d:\d\d:\d\d\.\d{3}$)"},
        std::pair{TFormatSettings{"%d.%m.%Y", "%I:%M:%S %p"},
                  R"(^\d\d\.\d\d\.\d{4}  \d\d:\d\d:\d\d\.\d{3} (AM|PM)$)"}}) {
    SetFormatSettings(formats);
    w.SpeedButtonReportClick();
    ASSERT_FALSE(rows_.empty());
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(pattern)).match(rows_[0].name).hasMatch())
        << rows_[0].name.toStdString();
  }
  SetFormatSettings(RegionalFormatSettings());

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
  // The row shows its own picture (local host or remote agent), as in the list.
  kx::qt::ImageList rowImages;
  ASSERT_TRUE(LoadImageListFromResource(rowImages, "MIB_IMAGE_LIST_MODERN", 0x008080));
  const int image = w.Engine().DiscoverList()[0]->nFImageIndex;
  ASSERT_TRUE(image == 8 || image == 14) << image;
  const QImage expected = rowImages.Image(image).convertToFormat(QImage::Format_ARGB32);
  EXPECT_TRUE(
      std::any_of(pageImages_.begin(), pageImages_.end(), [&](const QImage &i) { return i == expected; }))
      << pageImages_.size() << " pictures on page 1, none the row's picture " << image;

  // The hand-over into a scan window copies the entry's profile.
  TFormDiscoverMibModules scan;
  w.nHandOverRow = 0;
  ASSERT_TRUE(w.SetSnmpParameters(scan.AgentProfile()));
  EXPECT_EQ(scan.AgentProfile().sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(scan.AgentProfile().dwFAgentSnmpPort, static_cast<uint32_t>(port));
  EXPECT_EQ(scan.AgentProfile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
}

// Two snmpd sharing one port on 127.0.0.2 and 127.0.0.3, named after their address.
class TwoAgents {
 public:
  TwoAgents() : port_(kxtest::FreeLoopbackPort()) {
    for (const char *address : {"127.0.0.2", "127.0.0.3"}) {
      kxtest::SnmpdOptions options;
      options.address = address;
      options.port = port_;
      options.viewSubtrees = {".1.3.6.1.2.1.1"};
      options.extraConfig = {std::string("sysName kx-agent-") + address};
      agents_.push_back(std::make_unique<kxtest::Snmpd>(options));
      started_ = agents_.back()->Start() && started_;
    }
  }
  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] int Port() const { return port_; }

 private:
  int port_;
  bool started_ = true;
  std::vector<std::unique_ptr<kxtest::Snmpd>> agents_;
};

// What the main window's actions saw of the hand-over: one entry per opened
// window, with the profile the window got.
struct HandedOver {
  std::string kind;
  bool pending = false;
  bool wholeTree = false;
  std::string address;      // the window's agent (the compare window: its right side)
  std::string leftAddress;  // the compare window's left side
  bool twoAgents = false;
};

class DiscoveryActionsTest : public DiscoveryWindowTest {
 protected:
  void SetUp() override {
    DiscoveryWindowTest::SetUp();
    const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
    for (const char *section : {"Layouts\\Discovery", "Preferences\\Discovery",
                                "HistoryLists\\Start Discovery", "HistoryLists\\Stop Discovery"})
      (void)ini.EraseSection(section);
  }
  void Bind(TFormDiscover *&window) {
    auto open = [this, &window](const char *kind) {
      return [this, &window, kind] {
        HandedOver h;
        h.kind = kind;
        h.pending = window->DiscoverFormStartInfoFormPending;
        h.wholeTree = window->DiscoverFormStartInfoFormWholeArbor;
        TAgentProfile profile, left;
        if (std::string(kind) == "compare")
          h.twoAgents = window->SetCompareParameters(left, profile);
        else
          (void)window->SetSnmpParameters(profile);
        h.address = profile.sFAgentAddress;
        h.leftAddress = left.sFAgentAddress;
        opened_.push_back(h);
      };
    };
    services_.openInfoWindow = open("info");
    services_.openScanWindow = open("scan");
    services_.openSnapshotWindow = open("snapshot");
    services_.openCompareWindow = open("compare");
    services_.cascadeWindows = [this] { ++cascades_; };
    services_.addAgentAddressHistory = [this](const std::string &a) { history_.push_back(a); };
    services_.contactAgent = [this](const TAgentProfile &p) { contacted_.push_back(p.sFAgentAddress); };
    services_.traceRoute = [this](const std::string &a) { traced_.push_back(a); };
    services_.localAddress = [] { return std::string("10.1.2.3"); };
  }
  // Sorts by "System Address" ascending: .2 in view row 0, .3 in row 1.
  static void SortByAddress(TFormDiscover &w) {
    w.ListView()->SetColumnSorted(-1);
    emit w.ListView()->header()->sectionClicked(2);
    ASSERT_EQ(w.ListView()->Model().RowCount(), 2);
  }
  // Shows the window, finds the two agents and sorts them by address.
  static void FindBothByAddress(TFormDiscover &w, const TwoAgents &agents) {
    w.show();
    Discover(w, agents.Port(), "127.0.0.4", 2);
    ASSERT_FALSE(HasFatalFailure());
    SortByAddress(w);
  }
  static void Select(TFormDiscover &w, std::initializer_list<int> rows) {
    w.ListView()->clearSelection();
    for (int r : rows)
      w.ListView()->selectionModel()->select(w.ListView()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static void Search(TFormDiscover &w, const QString &pattern) {
    w.SearchEdit()->setText(pattern);
    w.DiscoverLiveSearch()->SearchTimerTick();
  }
  std::vector<HandedOver> opened_;
  std::vector<std::string> history_, contacted_, traced_;
  int cascades_ = 0;
};

TEST_F(DiscoveryActionsTest, PopupActionsHandOverTheAgentsTheRowsShow) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover *window = nullptr;
  Bind(window);
  TFormDiscover w(nullptr, services_);
  window = &w;
  w.show();
  Discover(w, agents.Port(), "127.0.0.4", 2);
  ASSERT_FALSE(HasFatalFailure());
  SortByAddress(w);
  ASSERT_EQ(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(0)->profile.sFAgentAddress, "127.0.0.2");
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(2), -1);
  EXPECT_EQ(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(-1), nullptr);

  // Without a row under the mouse the row actions are disabled; "Copy" is not.
  Select(w, {});
  w.PopupMenuDiscoveryPopup(-1);
  EXPECT_FALSE(w.MenuItem("Cont&act")->isEnabled());
  EXPECT_FALSE(w.MenuItem("Standard Info &Window")->isEnabled());
  EXPECT_FALSE(w.MenuItem("IP To &History List")->isEnabled());
  EXPECT_TRUE(w.MenuItem("&Copy")->isEnabled());
  EXPECT_FALSE(w.CompareToItem()->isVisible());
  // Actions without a selected row do nothing.
  w.DiscoverListViewDblClick();
  w.DiscoveryScanAgentForMibsClick();
  w.PopupMenuItemCompareTwoAgentsClick();
  w.DiscoveryContactClick();
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(contacted_.empty());

  // Two rows: "Compare Two Agents" names both; it opens one compare window
  // with .2 on the left and .3 on the right.
  Select(w, {0, 1});
  w.PopupMenuDiscoveryPopup(1);
  QAction *two = w.CompareTwoAgentsItem();
  EXPECT_TRUE(two->isVisible());
  EXPECT_EQ(two->text(), QStringLiteral("Compare \"kx-agent-127.0.0.2\" to \"kx-agent-127.0.0.3\""));
  EXPECT_TRUE(w.MenuItem("Cont&act")->isEnabled());
  two->trigger();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].kind, "compare");
  EXPECT_TRUE(opened_[0].pending);
  EXPECT_TRUE(opened_[0].twoAgents);
  EXPECT_EQ(opened_[0].leftAddress, "127.0.0.2");
  EXPECT_EQ(opened_[0].address, "127.0.0.3");
  EXPECT_FALSE(w.DiscoverFormStartInfoFormPending);

  // "Standard Info Window" on both: two info windows in view order, cascaded;
  // the first address goes to the history. The whole tree: one more cascade.
  opened_.clear();
  w.DiscoverListViewDblClick();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].address, "127.0.0.2");
  EXPECT_EQ(opened_[1].address, "127.0.0.3");
  EXPECT_FALSE(opened_[0].wholeTree);
  EXPECT_EQ(cascades_, 1);
  EXPECT_EQ(history_, std::vector<std::string>{"127.0.0.2"});
  Select(w, {1});
  opened_.clear();
  w.QueryWholeMibTreeClick();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].wholeTree);
  EXPECT_EQ(opened_[0].address, "127.0.0.3");
  EXPECT_EQ(cascades_, 2);
  EXPECT_FALSE(w.DiscoverFormStartInfoFormWholeArbor);

  // Left side and "Compare To": shown only for a selected right-clicked row.
  opened_.clear();
  Select(w, {0});
  w.PopupMenuDiscoveryPopup(0);
  w.PopupMenuItemLeftSideCompareClick();
  EXPECT_EQ(w.CompareToItem()->text(), QStringLiteral("Compare To \"kx-agent-127.0.0.2\""));
  EXPECT_TRUE(w.CompareToItem()->isVisible());
  Select(w, {1});
  w.PopupMenuDiscoveryPopup(1);
  EXPECT_FALSE(w.CompareTwoAgentsItem()->isVisible());
  w.PopupMenuItemCompareToClick();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].leftAddress, "127.0.0.2");
  EXPECT_EQ(opened_[0].address, "127.0.0.3");
  EXPECT_TRUE(opened_[0].twoAgents);

  // With a live search showing only .3, view row 0 is .3 for every action.
  Search(w, QStringLiteral("127.0.0.3"));
  ASSERT_TRUE(w.DiscoverLiveSearch()->IsSearchActive());
  ASSERT_EQ(w.ListView()->Model().RowCount(), 1);
  EXPECT_EQ(w.GetAbsoluteItemIndexFromItemIndependentAndSafe(1), -1);
  opened_.clear();
  history_.clear();
  Select(w, {0});
  w.PopupMenuDiscoveryPopup(0);
  w.DiscoveryContactClick();
  w.DiscoveryScanAgentForMibsClick();
  w.PopupMenuItemAgentSnapshotClick();
  w.TraceRoute1Click();
  w.IPToClipboard1Click();
  EXPECT_EQ(contacted_, std::vector<std::string>{"127.0.0.3"});
  EXPECT_EQ(traced_, std::vector<std::string>{"127.0.0.3"});
  EXPECT_EQ(history_, std::vector<std::string>(3, "127.0.0.3"));
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].kind, "scan");
  EXPECT_EQ(opened_[0].address, "127.0.0.3");
  EXPECT_EQ(opened_[1].kind, "snapshot");
  EXPECT_EQ(opened_[1].address, "127.0.0.3");

  // The menu's keys work in the list itself: Ctrl+Insert puts the address
  // into the history, Ctrl+C copies the table rather than one cell.
  history_.clear();
  w.activateWindow();
  w.ListView()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.ListView(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(history_, std::vector<std::string>{"127.0.0.3"});
  QApplication::clipboard()->clear();
  QTest::keyClick(w.ListView(), Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(QStringLiteral("kx-agent-127.0.0.3")) &&
              copied.contains(QStringLiteral("127.0.0.3")))
      << copied.toStdString();
  EXPECT_GT(copied.count(QLatin1Char('\n')), 1) << copied.toStdString();

  // Clear forgets the compare positions.
  w.SpeedButtonClearDiscoverListViewClick();
  EXPECT_EQ(w.nFLeftSideCompareAbsoluteIndex, -1);
  EXPECT_EQ(w.nFRightSideCompareAbsoluteIndex, -1);
  EXPECT_EQ(w.ListView()->Model().RowCount(), 0);
}

// The live search: every column by default, "Order Discovered" as shown
// (the number + 1), the case option; the options stored with the window.
TEST_F(DiscoveryActionsTest, LiveSearchColumnsOptionsAndStoredSettings) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover *window = nullptr;
  Bind(window);
  {
    TFormDiscover w(nullptr, services_);
    window = &w;
    EXPECT_EQ(w.SearchEdit()->placeholderText(), "Search Discovered Devices");
    w.show();
    // No history stored: the local network's first and last address.
    EXPECT_EQ(w.ComboBoxStartDiscover()->currentText(), "10.1.2.1");
    EXPECT_EQ(w.ComboBoxStopDiscover()->currentText(), "10.1.2.254");
    Discover(w, agents.Port(), "127.0.0.4", 2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(HasFatalFailure());
    SortByAddress(w);
    struct Case {
      const char *name;
      QString pattern;
      std::vector<int> onlyBits;  // empty: the defaults
      bool matchCase;
      std::vector<std::string> shown;
    };
    const int second = w.Engine().DiscoverList()[1]->nFNo + 1;
    const std::string secondAddress = w.Engine().DiscoverList()[1]->profile.sFAgentAddress;
    const Case cases[] = {
        {"name_any_case", "KX-AGENT-127.0.0.2", {}, false, {"127.0.0.2"}},
        {"name_match_case", "KX-AGENT-127.0.0.2", {}, true, {}},
        {"port_column", QString::number(agents.Port()), {7}, false, {"127.0.0.2", "127.0.0.3"}},
        {"order_discovered_as_shown", QString::number(second), {13}, false, {secondAddress}},
        {"other_columns_off", "127.0.0.3", {5}, false, {}},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      TLiveSearch &search = *w.DiscoverLiveSearch();
      for (int bit = 1; bit <= 13; ++bit)
        (void)search.SetSearchFilterOption(
            bit,
            c.onlyBits.empty() || std::find(c.onlyBits.begin(), c.onlyBits.end(), bit) != c.onlyBits.end());
      (void)search.SetSearchFilterOption(14, c.matchCase);
      Search(w, c.pattern);
      std::vector<std::string> shown;
      for (int r = 0; r < w.ListView()->Model().RowCount(); ++r)
        shown.push_back(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(r)->profile.sFAgentAddress);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(w.ListView()->bLiveSearchEmptyStripes(), c.shown.empty());
    }
    // Ending the search shows every agent again.
    Search(w, QString());
    EXPECT_EQ(w.ListView()->Model().RowCount(), 2);
    // Settings written when the window is hidden.
    w.CheckBoxFastDiscovery()->setChecked(false);
    w.ListView()->setColumnWidth(1, 123);
    w.resize(640, 300);
    w.hide();
  }
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(ini.ReadInteger("Preferences\\Discovery", "C1", 0), 123);
  EXPECT_EQ(ini.ReadInteger("Preferences\\Discovery", "FastDiscovery", 1), 0);
  EXPECT_EQ(ini.ReadString("HistoryLists\\Start Discovery", "StartIP_0", ""), "127.0.0.1");
  EXPECT_EQ(ini.ReadString("HistoryLists\\Stop Discovery", "StopIP_0", ""), "127.0.0.4");
  EXPECT_EQ(ini.ReadString("Preferences\\Discovery", "LiveSearch_02_SysName", ""), "1");
  EXPECT_EQ(ini.ReadString("Preferences\\Discovery", "LiveSearch_13_OPT_CaseSensitive", ""), "0");
  // The search options as the options popup leaves them.
  (void)ini.WriteString("Preferences\\Discovery", "LiveSearch_13_OPT_CaseSensitive", "1");
  (void)ini.WriteString("Preferences\\Discovery", "LiveSearch_02_SysName", "0");
  {
    TFormDiscover w(nullptr, services_);
    window = &w;
    w.show();
    EXPECT_EQ(w.ListView()->columnWidth(1), 123);
    EXPECT_EQ(w.width(), 640);
    EXPECT_FALSE(w.CheckBoxFastDiscovery()->isChecked());
    EXPECT_TRUE(w.DiscoverLiveSearch()->GetSearchFilterOption(14));
    EXPECT_FALSE(w.DiscoverLiveSearch()->GetSearchFilterOption(1));
    EXPECT_TRUE(w.DiscoverLiveSearch()->GetSearchFilterOption(2));
    EXPECT_EQ(w.ComboBoxStartDiscover()->currentText(), "127.0.0.1");
    EXPECT_EQ(w.ComboBoxStopDiscover()->currentText(), "127.0.0.4");
    w.hide();
  }
  // One stored width of zero resets the first twelve to their captions' widths.
  (void)ini.WriteInteger("Preferences\\Discovery", "C5", 0);
  TFormDiscover w(nullptr, services_);
  window = &w;
  w.show();
  const QFontMetrics metrics(w.ListView()->font());
  EXPECT_EQ(w.ListView()->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("System NameAAA")));
  w.hide();
}

// The addresses the view shows, in view order.
std::vector<std::string> Shown(const TFormDiscover &w) {
  std::vector<std::string> shown;
  for (int r = 0; r < w.ListView()->Model().RowCount(); ++r)
    if (const TDiscoverDescriptor *d = w.GetDiscoveryDescriptorFromItemIndependentAndSafe(r))
      shown.push_back(d->profile.sFAgentAddress);
  return shown;
}

// A header click keeps the chosen agent selected wherever the sort puts it,
// so that the row commands hand over the agent the user chose.
TEST_F(DiscoveryActionsTest, SortKeepsTheSelectedAgent) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover w(nullptr, services_);
  FindBothByAddress(w, agents);
  ASSERT_FALSE(HasFatalFailure());
  w.ListView()->selectionModel()->setCurrentIndex(
      w.ListView()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(1)->profile.sFAgentAddress, "127.0.0.3");
  for (int column : {2, 3, 1, 0}) {
    SCOPED_TRACE(column);
    emit w.ListView()->header()->sectionClicked(column);
    const std::vector<int> rows = w.ListView()->SelectedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(rows[0])->profile.sFAgentAddress,
              "127.0.0.3");
    EXPECT_EQ(w.ListView()->currentIndex().row(), rows[0]);
  }
}

// Clearing the search box shows every agent again: the agents chosen stay
// selected at their rows among them, whether chosen among the hits or in
// the whole list before the search's first tick with an empty box.
TEST_F(DiscoveryActionsTest, ClearingTheSearchKeepsTheSelectedAgent) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover w(nullptr, services_);
  FindBothByAddress(w, agents);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown(w), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
  auto selected = [&w] {
    std::vector<std::string> out;
    for (int r : w.ListView()->SelectedRows())
      out.push_back(w.GetDiscoveryDescriptorFromItemIndependentAndSafe(r)->profile.sFAgentAddress);
    return out;
  };
  TLiveSearch &search = *w.DiscoverLiveSearch();
  // The second agent chosen in the whole list, the empty box's tick.
  w.ListView()->selectionModel()->setCurrentIndex(
      w.ListView()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  search.SearchTimerTick();
  EXPECT_EQ(selected(), std::vector<std::string>{"127.0.0.3"});
  // The same agent chosen as the only hit (row 0), then the box cleared.
  w.SearchEdit()->setText(QStringLiteral("kx-agent-127.0.0.3"));
  search.SearchTimerTick();
  ASSERT_EQ(Shown(w), std::vector<std::string>{"127.0.0.3"});
  w.ListView()->selectionModel()->setCurrentIndex(
      w.ListView()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w.SearchEdit()->clear();
  ASSERT_EQ(w.ListView()->Model().RowCount(), 2);
  EXPECT_EQ(selected(), std::vector<std::string>{"127.0.0.3"});
  EXPECT_EQ(w.ListView()->currentIndex().row(), 1);
}

// The list is refreshed by the one-second timer, not by each answer: until
// the tick the view keeps its rows; the tick shows every new agent in the
// marked column's order; a search active during a run shows only matching
// new agents; Clear empties the view at once. "No" clicked twice keeps the
// discovery order and leaves no mark.
// The "No" cell of a row shows whether the agent found is the local host
// (the computer picture of the MIB pictures) or a remote one (the agent).
TEST_F(DiscoveryActionsTest, RowsShowTheLocalHostOrARemoteAgent) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover w(nullptr, services_);
  w.show();
  w.TimerUpdate()->stop();
  w.Engine().prefs.sLocalAddress = "127.0.0.2";
  StartRun(w, agents.Port(), "127.0.0.4");
  ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
  w.TimerUpdateTimer();
  ASSERT_EQ(w.ListView()->Model().RowCount(), 2);
  RegisterVantageImages();
  kx::qt::ImageList mib;
  ASSERT_TRUE(LoadImageListFromResource(mib, "MIB_IMAGE_LIST_MODERN", 0x008080));
  for (int r = 0; r < 2; ++r) {
    const TDiscoverDescriptor *d = w.GetDiscoveryDescriptorFromItemIndependentAndSafe(r);
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(d->profile.sFAgentAddress);
    const int expected = d->profile.sFAgentAddress == "127.0.0.2" ? 8 : 14;
    const QVariant shown = w.ListView()->Model().data(w.ListView()->Model().index(r, 0), Qt::DecorationRole);
    ASSERT_TRUE(shown.canConvert<QPixmap>());
    EXPECT_EQ(shown.value<QPixmap>().toImage(), mib.Pixmap(expected).toImage());
  }
}

TEST_F(DiscoveryActionsTest, TheTimerShowsNewAgentsSortedAndFiltered) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover w(nullptr, services_);
  w.show();
  ASSERT_TRUE(w.TimerUpdate()->isActive());
  EXPECT_EQ(w.TimerUpdate()->interval(), 1000);
  w.TimerUpdate()->stop();
  // "System Address" descending, before any agent is known.
  emit w.ListView()->header()->sectionClicked(2);
  emit w.ListView()->header()->sectionClicked(2);
  EXPECT_EQ(w.ListView()->ColumnSorted(), 2);
  StartRun(w, agents.Port(), "127.0.0.4");
  ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
  ASSERT_EQ(w.Engine().DiscoverList().size(), 2u);
  EXPECT_EQ(w.ListView()->Model().RowCount(), 0) << "the answers refreshed the list";
  w.TimerUpdateTimer();
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"127.0.0.3", "127.0.0.2"}));
  w.TimerUpdateTimer();  // nothing new: the same rows
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"127.0.0.3", "127.0.0.2"}));

  // "No" twice: discovery order both times, no sort mark.
  std::vector<std::string> discovered;
  for (const auto &d : w.Engine().DiscoverList()) discovered.push_back(d->profile.sFAgentAddress);
  for (int click = 0; click < 2; ++click) {
    emit w.ListView()->header()->sectionClicked(0);
    EXPECT_EQ(Shown(w), discovered);
    EXPECT_EQ(w.ListView()->ColumnSorted(), -1);
  }

  // Clear empties the view at once; a run with an active search shows, at
  // the timer's tick, only the new agent that matches.
  w.SpeedButtonClearDiscoverListViewClick();
  EXPECT_EQ(w.ListView()->Model().RowCount(), 0);
  w.SearchEdit()->setText(QStringLiteral("kx-agent-127.0.0.3"));
  w.DiscoverLiveSearch()->SearchTimerTick();
  w.TimerUpdate()->start();
  StartRun(w, agents.Port(), "127.0.0.4");
  ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
  ASSERT_EQ(w.Engine().DiscoverList().size(), 2u);
  EXPECT_TRUE(Wait([&] { return Shown(w) == std::vector<std::string>{"127.0.0.3"}; }, 3000))
      << Shown(w).size();
  // The search ended: both again.
  w.SearchEdit()->setText(QString());
  w.DiscoverLiveSearch()->SearchTimerTick();
  EXPECT_EQ(w.ListView()->Model().RowCount(), 2);
  w.hide();
  EXPECT_FALSE(w.TimerUpdate()->isActive());
}

// Status panel 0 holds the run's progress bar (as many steps as addresses,
// over the panel) and "Ready." otherwise; panel 1 the indicator of the
// profile's protocol and security, made when the window is shown and
// freed when it is hidden; panel 2 the counters.
TEST_F(DiscoveryActionsTest, StatusBarShowsProgressCountersAndSecurity) {
  if (!kxtest::RequireTool("snmpd")) return;
  TwoAgents agents;
  ASSERT_TRUE(agents.Started());
  TFormDiscover w(nullptr, services_);
  EXPECT_EQ(w.VTSecureBar(), nullptr);
  TAgentProfile &ap = w.Engine().ap;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slAuthPriv;
  w.show();
  ASSERT_NE(w.VTSecureBar(), nullptr);
  EXPECT_EQ(w.VTSecureBar()->dwSnmpProtocolVersion(), SPV_SNMPv3);
  EXPECT_EQ(w.VTSecureBar()->SecurityIconIndex(), TSecureBar::kIconAuthPriv);
  w.hide();
  EXPECT_EQ(w.VTSecureBar(), nullptr);
  ap.dwFSecurityLevel = slNone;
  w.show();
  EXPECT_EQ(w.VTSecureBar()->SecurityIconIndex(), TSecureBar::kIconNone);
  EXPECT_EQ(w.PanelText(0), "Ready.");
  EXPECT_FALSE(w.DiscoverProgressBar()->isVisible());

  // 60 addresses take a few batches: the bar is seen while the run goes on.
  StartRun(w, agents.Port(), "127.0.0.60");
  ASSERT_TRUE(w.Engine().Pending());
  QProgressBar *bar = w.DiscoverProgressBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 60);
  EXPECT_EQ(bar->geometry(), w.StatusBar1()->PanelRect(0).translated(-1, -1));
  EXPECT_EQ(w.PanelText(0), "");
  // The counters follow the answers while the run still goes on.
  ASSERT_TRUE(Wait([&] { return w.PanelText(2) == "New: 2 /  Total discovered: 2"; }, 20000));
  EXPECT_TRUE(w.Engine().Pending());
  int seen = 0;
  ASSERT_TRUE(Wait(
      [&] {
        if (w.Engine().Pending()) seen = std::max(seen, bar->value());
        return !w.Engine().Pending();
      },
      40000));
  EXPECT_GT(seen, 0);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(w.PanelText(0), "Ready.");
  EXPECT_EQ(w.PanelText(2), "New: 2 /  Total discovered: 2");
  EXPECT_EQ(w.PanelText(3), "Ready.");
  w.SpeedButtonClearDiscoverListViewClick();
  EXPECT_EQ(w.PanelText(2), "");
  // Closing during a run cancels it with the summary and hides the window.
  StartRun(w, agents.Port(), "127.0.0.60");
  ASSERT_TRUE(w.Engine().Pending());
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.Engine().Pending());
  ASSERT_FALSE(w.Engine().Log().empty());
  EXPECT_EQ(w.Engine().Log().back().message.rfind("Discovery canceled. Number of discovered devices: ", 0),
            0u)
      << w.Engine().Log().back().message;
  EXPECT_FALSE(w.DiscoverProgressBar()->isVisible());
  // A range of more than 2^31 addresses still shows a bar that starts empty
  // (the count, cast to int, turned negative and the bar showed busy).
  w.show();
  StartRun(w, agents.Port(), "255.0.0.1");
  ASSERT_TRUE(w.Engine().Pending());
  ASSERT_GT(w.Engine().MaxQueries(), 0x7FFFFFFFu);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_GE(bar->maximum(), 1 << 30);
  EXPECT_GE(bar->value(), 0);
  EXPECT_LT(bar->value(), bar->maximum() / 1000);
  w.SpeedButtonCancelDiscoverClick();
  EXPECT_FALSE(w.Engine().Pending());
}

// Opened from the main window, discovery starts from the agent in use: the
// range is the agent's network (not the local host's), the probes go with
// its version, community and port. A run over the agent's address alone
// ends at once after its answer; the counters still count it and equal the
// rows listed, and a second run over it adds nothing new.
TEST_F(DiscoveryActionsTest, StartsFromTheAgentInUseAndCountsTheRowsListed) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(ReportAgent(), nullptr);
  const int port = ReportAgent()->Port();
  services_.localAddress = [] { return std::string("192.0.2.7"); };
  TFormDiscover w(nullptr, services_);
  TAgentProfile inUse;
  inUse.sFAgentAddress = "127.0.0.1";
  inUse.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  inUse.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  inUse.sFCommunity = "public";
  inUse.dwFTimeout = 1;
  inUse.dwFRetransmits = 0;
  w.StartFromAgent(inUse);
  w.show();
  EXPECT_EQ(w.ComboBoxStartDiscover()->currentText(), "127.0.0.1");
  EXPECT_EQ(w.ComboBoxStopDiscover()->currentText(), "127.0.0.254");
  const TAgentProfile &ap = w.Engine().ap;
  EXPECT_EQ(ap.dwFAgentSnmpPort, static_cast<uint32_t>(port));
  EXPECT_EQ(ap.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(ap.sFCommunity, "public");
  ASSERT_NE(w.VTSecureBar(), nullptr);
  EXPECT_EQ(w.VTSecureBar()->dwSnmpProtocolVersion(), SPV_SNMPv2c);

  w.ComboBoxStopDiscover()->setEditText(QStringLiteral("127.0.0.1"));
  QToolButton *start = nullptr;
  for (QToolButton *b : w.findChildren<QToolButton *>())
    if (b->toolTip() == QStringLiteral("Start Remote SNMP Agent Discovery")) start = b;
  ASSERT_NE(start, nullptr);
  // Enter or a double click in the first address box moves on to the
  // second, and starts nothing.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QLineEdit *first = w.ComboBoxStartDiscover()->lineEdit();
  QLineEdit *last = w.ComboBoxStopDiscover()->lineEdit();
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(last->hasFocus());
  first->setFocus();
  QTest::mouseDClick(first, Qt::LeftButton);
  EXPECT_TRUE(last->hasFocus());
  EXPECT_FALSE(w.Engine().Pending());
  EXPECT_TRUE(w.Engine().Log().empty());
  EXPECT_EQ(w.ComboBoxStartDiscover()->currentText(), "127.0.0.1");
  // A run starts from the button, from Enter in the second box and from a
  // double click on it.
  const std::function<void()> starts[] = {
      [&] { QTest::mouseClick(start, Qt::LeftButton); },
      [&] { QTest::keyClick(last, Qt::Key_Return); },
      [&] { QTest::mouseDClick(last, Qt::LeftButton); },
  };
  const char *counts[] = {"New: 1 /  Total discovered: 1", "New: 0 /  Total discovered: 1",
                          "New: 0 /  Total discovered: 1"};
  for (int i = 0; i < 3; ++i) {
    const char *expected = counts[i];
    SCOPED_TRACE(i);
    starts[i]();
    ASSERT_TRUE(w.Engine().Pending());
    ASSERT_TRUE(Wait([&] { return !w.Engine().Pending(); }, 40000));
    ASSERT_TRUE(Wait([&] { return w.ListView()->Model().RowCount() == 1; }, 3000));
    EXPECT_EQ(w.Engine().DiscoverList().size(), 1u);
    EXPECT_EQ(w.PanelText(2).toStdString(), expected);
  }
  EXPECT_EQ(w.ListView()->Model().data(w.ListView()->Model().index(0, 3), Qt::DisplayRole).toString(),
            QString::number(port));
}

// The go-to-main button keeps the start button's distance from the right
// edge and stays right of the print button; the window is never narrower
// than the tool bar needs nor lower than 150 pixels.
TEST_F(DiscoveryActionsTest, GoToMainButtonAndMinimumSize) {
  int toMain = 0;
  services_.gotoMainWindow = [&toMain] { ++toMain; };
  TFormDiscover w(nullptr, services_);
  w.show();
  QToolButton *gotoMain = w.SpeedButtonGotoMain();
  QToolButton *start = nullptr, *print = nullptr;
  for (QToolButton *b : w.findChildren<QToolButton *>()) {
    if (b->toolTip() == "Start Remote SNMP Agent Discovery") start = b;
    if (b->toolTip() == "Print...") print = b;
  }
  ASSERT_TRUE(start && print);
  EXPECT_EQ(gotoMain->toolTip(), "Go to Korinex Vantage");
  // It shows the go-to-main picture of the other tool windows, not the
  // agent profiles picture: this window has no agent profiles button.
  kx::qt::ImageList buttons, actions;
  ASSERT_TRUE(LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080));
  ASSERT_TRUE(LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080));
  const QImage shown = gotoMain->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(shown, buttons.Icon(7).pixmap(16, 16).toImage());
  EXPECT_NE(shown, actions.Icon(aiAgentProfiles).pixmap(16, 16).toImage());
  const int limit = print->geometry().right() + 1 + ScaleForDpi(4);
  EXPECT_EQ(w.GotoMainLeftLimit(), limit);
  EXPECT_GE(w.MinimumTrackingWidth(), limit + gotoMain->width());
  for (int width : {900, 1400, 10}) {
    SCOPED_TRACE(width);
    w.resize(width, 10);
    QApplication::processEvents();
    EXPECT_GE(w.width(), w.MinimumTrackingWidth());
    EXPECT_GE(w.height(), ScaleForDpi(150));
    const int bar = gotoMain->parentWidget()->width();
    EXPECT_GE(gotoMain->x(), limit);
    if (width > w.MinimumTrackingWidth()) {
      EXPECT_EQ(gotoMain->x(), bar - start->x() - gotoMain->width());
    }
  }
  gotoMain->click();
  EXPECT_EQ(toMain, 1);
  w.hide();
}

}  // namespace
