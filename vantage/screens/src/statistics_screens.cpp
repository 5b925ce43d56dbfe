// The SNMP statistics window over counter tables that grow the way a walk
// and a few traps make them grow, sampled once a second.
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <cstring>

#include "main/SnmpStatistics.h"
#include "main/SnmpStatisticsData.h"
#include "preferences/PreferencesDlg.h"
#include "preferences/PreferencesEnvironment.h"
#include "screens/Gallery.h"

namespace {

struct TStatisticsScreen : QWidget {
  std::array<uint8_t, 29 * 20> general{};
  std::array<uint64_t, 81> counters{};
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
  std::unique_ptr<IPreferencesEnvironment> environment = CreateSystemPreferencesEnvironment();
  std::unique_ptr<TPreferencesDlg> store = std::make_unique<TPreferencesDlg>(*environment);
  std::unique_ptr<TSnmpStatisticsData> data;
  // The window goes before the counters and the store it reads.
  ~TStatisticsScreen() override { qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly)); }
};

}  // namespace

KX_SCREEN(TSnmpStatisticsDlg, 860, 560) {
  auto screen = std::make_unique<TStatisticsScreen>();
  TStatisticsScreen *s = screen.get();
  s->data = std::make_unique<TSnmpStatisticsData>(
      nullptr, TSnmpStatisticsData::Tables{s->general.data(), 29, s->counters.data(), 81},
      [s] { return s->now; });
  auto *dialog = new TSnmpStatisticsDlg(
      *s->data, *s->store, [] {}, screen.get());
  dialog->setWindowFlags(Qt::Widget);
  auto *layout = new QVBoxLayout(screen.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog);
  dialog->show();
  // Octets, packets, objects and requests of a walk, then a few traps.
  const std::array<int, 12> walk = {3, 7, 9, 8, 4, 6, 9, 5, 2, 7, 8, 6};
  for (size_t step = 0; step < walk.size(); ++step) {
    const uint64_t n = static_cast<uint64_t>(walk[step]);
    s->counters[31] += n;                     // GetNext requests
    s->counters[21] += n;                     // responses
    s->counters[3] += n;                      // packets out
    s->counters[2] += n;                      // packets in
    s->counters[5] += n;                      // objects out
    s->counters[4] += n;                      // objects in
    s->counters[1] += n * 43;                 // octets out
    s->counters[0] += n * 71;                 // octets in
    if (step % 4 == 0) s->counters[35] += 2;  // traps out
    s->now += std::chrono::seconds(1);
    dialog->TimerSnmpStatisticsTimer();
  }
  return screen;
}
