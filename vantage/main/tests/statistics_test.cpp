// The SNMP statistics: samples over tables and a clock the test sets, the
// engine's own counters during a walk of snmpd (counted on the wire), and
// the one statistics window of "Statistics...".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <cstring>

#include "main/SnmpStatistics.h"
#include "main/SnmpStatisticsData.h"
#include "testsupport/tshark.h"
#include "window_support.h"

namespace {

using namespace wintest;
using Clock = std::chrono::system_clock;

constexpr int kOutGetNext = 7;  // snmpOutGetNextRequests: 64-bit 31, general 23

class StatisticsDataTest : public ::testing::Test {
 protected:
  TSnmpStatisticsData::Row Row(TSnmpStatisticsData &d, int index) {
    TSnmpStatisticsData::Row row;
    EXPECT_TRUE(d.GetData(index, &row));
    return row;
  }
  std::array<uint8_t, 29 * 20> general_{};
  std::array<uint64_t, 81> counters_{};
  Clock::time_point now_ = Clock::time_point(std::chrono::seconds(1700000000));
  TSnmpStatisticsData::Clock clock_ = [this] { return now_; };
};

TEST_F(StatisticsDataTest, SamplesPeaksAndRestart) {
  TSnmpStatisticsData d(nullptr, {general_.data(), 29, counters_.data(), 81}, clock_);
  counters_[31] = 5;
  now_ += std::chrono::milliseconds(400);
  ASSERT_TRUE(d.CalculateStatistics());
  EXPECT_EQ(d.Interval(), 1) << "same second counts as 1 s";
  TSnmpStatisticsData::Row r = Row(d, kOutGetNext);
  EXPECT_EQ(r.name, "snmpOutGetNextRequests");
  EXPECT_EQ(r.value, 5u);
  EXPECT_EQ(r.delta, 5);
  EXPECT_EQ(r.peakDelta, 5);
  EXPECT_DOUBLE_EQ(r.average, 5.0);
  const Clock::time_point peakTime = now_;
  EXPECT_EQ(r.peakDeltaTime, peakTime);

  // An unchanged counter: delta 0, the earlier peak kept.
  now_ += std::chrono::seconds(10);
  ASSERT_TRUE(d.CalculateStatistics());
  r = Row(d, kOutGetNext);
  EXPECT_EQ(d.Interval(), 10);
  EXPECT_EQ(r.delta, 0);
  EXPECT_EQ(r.peakDelta, 5);
  EXPECT_EQ(r.peakDeltaTime, peakTime);
  EXPECT_DOUBLE_EQ(r.peakAverage, 5.0);

  counters_[31] = 25;
  now_ += std::chrono::seconds(4);
  ASSERT_TRUE(d.CalculateStatistics());
  r = Row(d, kOutGetNext);
  EXPECT_EQ(r.delta, 20);
  EXPECT_DOUBLE_EQ(r.average, 5.0);
  EXPECT_EQ(r.peakAverageTime, now_) << "an equal average moves the peak's time";

  // Restart: values from here on, everything zero, the peak times now.
  now_ += std::chrono::seconds(3);
  ASSERT_TRUE(d.ResetStatistics(true));
  for (int i = 0; i < TSnmpStatisticsData::kCounters; ++i) {
    r = Row(d, i);
    EXPECT_EQ(r.value, 0u) << r.name;
    EXPECT_EQ(r.delta, 0);
    EXPECT_EQ(r.peakDelta, 0);
    EXPECT_EQ(r.peakDeltaTime, now_);
    EXPECT_EQ(r.peakAverageTime, now_);
  }
  // Without the flag the base stays: the value keeps counting from it.
  counters_[31] = 30;
  ASSERT_TRUE(d.ResetStatistics(false));
  EXPECT_EQ(Row(d, kOutGetNext).value, 5u);
}

TEST_F(StatisticsDataTest, TablesAndLimits) {
  // No 64-bit table: the general table's entry (value at byte 4 of 20).
  const uint32_t value = 77;
  std::memcpy(general_.data() + 23 * 20 + 4, &value, 4);
  TSnmpStatisticsData generalOnly(nullptr, {general_.data(), 29, nullptr, 0}, clock_);
  ASSERT_TRUE(generalOnly.CalculateStatistics());
  EXPECT_EQ(Row(generalOnly, kOutGetNext).value, 77u);
  EXPECT_EQ(Row(generalOnly, 8).value, 0u) << "snmpOutGetBulkRequests has no general entry";
  TSnmpStatisticsData none(nullptr, {}, clock_);
  ASSERT_TRUE(none.CalculateStatistics());
  EXPECT_EQ(Row(none, kOutGetNext).value, 0u);

  TSnmpStatisticsData::Row row;
  EXPECT_FALSE(none.GetData(17, &row));
  EXPECT_FALSE(none.GetData(-1, &row));
  std::string name;
  EXPECT_TRUE(none.GetColumn(7, &name));
  EXPECT_EQ(name, "Peak Average/s Time");
  EXPECT_FALSE(none.GetColumn(8, &name));
  int32_t direction = 0;
  EXPECT_TRUE(none.GetDataDirection(1, &direction));
  EXPECT_EQ(direction, 2);
  EXPECT_FALSE(none.GetDataDirection(17, &direction));
}

class StatisticsWindowTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

TEST_F(StatisticsWindowTest, AWalkGrowsOutGetNextByTheRequestsSent) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  const int port = Agent::Get()->Port();
  UseAgent(w, "127.0.0.1", port, SPV_SNMPv1);
  ASSERT_TRUE(Contact(w));
  TSnmpStatisticsData &data = *w.StatisticsData();
  ASSERT_TRUE(data.ResetStatistics(true));
  kxtest::TsharkCapture capture;
  // Every datagram of the walk (it ends well inside the capture's time):
  // all were captured by the time the walk has its last answer.
  const bool capturing = capture.Start(port, 5000, 12);
  w.ClearQueryResults();
  ASSERT_TRUE(Walk(w));
  capture.EndAfterWaitingFrames();
  ASSERT_TRUE(data.CalculateStatistics());
  TSnmpStatisticsData::Row row;
  ASSERT_TRUE(data.GetData(kOutGetNext, &row));
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  int requests = 0;
  for (const std::string &line : capture.Fields({"snmp.data"}))
    if (line == "1") ++requests;
  EXPECT_GT(requests, 3);
  EXPECT_EQ(row.value, static_cast<uint64_t>(requests));
  EXPECT_EQ(row.delta, requests);
}

TEST_F(StatisticsWindowTest, OneWindowIntervalAndCopy) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmSnmpStatistics));
  TSnmpStatisticsDlg *first = w.StatisticsForm();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(w.Commands().Execute(cmSnmpStatistics));
  EXPECT_EQ(w.StatisticsForm(), first);
  int windows = 0;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (dynamic_cast<TSnmpStatisticsDlg *>(top) && top->isVisible()) ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(first->Timer()->isActive());
  EXPECT_EQ(first->Timer()->interval(), 10000);

  EXPECT_FALSE(first->UpDownPollingIntervalChangingEx(0));
  EXPECT_EQ(first->RefreshInterval(), 10);
  EXPECT_TRUE(first->UpDownPollingIntervalChangingEx(3));
  EXPECT_EQ(first->Timer()->interval(), 3000);
  // "Refresh every" unchecked holds the refreshing, Refresh included;
  // checked again, it runs at the interval.
  first->RefreshBox()->setChecked(false);
  EXPECT_FALSE(first->Timer()->isActive());
  first->SpeedButtonRefreshClick();
  EXPECT_FALSE(first->Timer()->isActive());
  first->RefreshBox()->setChecked(true);
  EXPECT_TRUE(first->Timer()->isActive());
  EXPECT_EQ(first->Timer()->interval(), 3000);

  first->TimerSnmpStatisticsTimer();
  EXPECT_TRUE(Contains(first->StatusText(), "Last updated: ")) << first->StatusText();
  EXPECT_TRUE(Contains(first->StatusText(), ", Interval: 1 sec.")) << first->StatusText();
  ASSERT_EQ(first->List()->topLevelItemCount(), 17);
  ASSERT_EQ(first->List()->columnCount(), 8);
  EXPECT_EQ(first->List()->headerItem()->text(5).toStdString(), "Peak Delta Time");
  first->PopupMenuSimulatorCopyClick();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(Contains(copied, "snmpOutPduOctets")) << copied;
  EXPECT_TRUE(Contains(copied, "snmpInReports")) << copied;

  // Closing releases the window and keeps the settings; the next opening
  // reads the interval back.
  first->close();
  // Closing hands the window to deleteLater; the test has no running loop of
  // its own, so the deferred deletion is delivered by hand.
  ASSERT_TRUE(RunUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.StatisticsForm() == nullptr;
      },
      5000));
  ASSERT_TRUE(w.Commands().Execute(cmSnmpStatistics));
  ASSERT_NE(w.StatisticsForm(), nullptr);
  EXPECT_EQ(w.StatisticsForm()->RefreshInterval(), 3);
}

// The Average/s columns are fixed-point numbers: the locale's decimal point
// and no digit grouping, like the other columns of the row. The window
// here reads tables the test fills, in a locale that groups digits.
TEST_F(StatisticsWindowTest, RatesAreFixedPointWithoutDigitGrouping) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  const QLocale before;
  struct RestoreLocale {
    QLocale locale;
    ~RestoreLocale() { QLocale::setDefault(locale); }
  } restore{before};
  std::array<uint8_t, 29 * 20> general{};
  std::array<uint64_t, 81> counters{};
  auto now = Clock::time_point(std::chrono::seconds(1700000000));
  TSnmpStatisticsData data(nullptr, {general.data(), 29, counters.data(), 81}, [&] { return now; });
  const struct {
    const char *locale;
    const char *rate;
  } cases[] = {{"en_US", "1609.5"}, {"de_DE", "1609,5"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    TSnmpStatisticsDlg window(
        data, v.Window().Preferences(), [] {}, nullptr);
    window.show();        // restarts the samples
    counters[1] += 3219;  // snmpOutPduOctets, over two seconds
    now += std::chrono::seconds(2);
    window.TimerSnmpStatisticsTimer();
    QTreeWidgetItem *octets = window.List()->topLevelItem(0);
    ASSERT_NE(octets, nullptr);
    EXPECT_EQ(octets->text(0).toStdString(), "snmpOutPduOctets");
    EXPECT_EQ(octets->text(2).toStdString(), "3219");
    EXPECT_EQ(octets->text(3).toStdString(), c.rate);
    EXPECT_EQ(octets->text(6).toStdString(), c.rate);
    window.hide();
  }
}

}  // namespace
