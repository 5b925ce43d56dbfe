// One million messages posted from four threads to one window and delivered
// on the GUI thread inside the Qt event loop, against the same number of
// QCoreApplication::postEvent calls to one object in the same run. Items per
// second is posts delivered per second; BM_PlatformPosts reports its rate as
// a fraction of postEvent's ("vs_postEvent", aim: at least 0.5).
//
//   QT_QPA_PLATFORM=offscreen bench_qt_pump [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <atomic>
#include <thread>
#include <vector>

#include "kxqt/MessagePump.h"

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 250000;
constexpr int kTotal = kThreads * kPerThread;
constexpr UINT kMsgTick = WM_USER + 10;

double gPostEventRate = 0;

struct Counter {
  int count = 0;
  QEventLoop *loop = nullptr;
};

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  auto *counter = reinterpret_cast<Counter *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (message == kMsgTick && ++counter->count == kTotal) counter->loop->quit();
  return 0;
}

class CountingObject : public QObject {
 public:
  int count = 0;
  QEventLoop *loop = nullptr;
  bool event(QEvent *e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (++count == kTotal) loop->quit();
    return true;
  }
};

template <class Post>
void RunPosters(Post post) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&post, t] {
      for (int i = 0; i < kPerThread; ++i) post(t, i);
    });
  for (auto &thread : threads) thread.join();
}

void BM_QtPostEvent(benchmark::State &state) {
  for (auto _ : state) {
    CountingObject receiver;
    QEventLoop loop;
    receiver.loop = &loop;
    QElapsedTimer clock;
    clock.start();
    std::thread posters([&] {
      RunPosters([&](int, int) { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); });
    });
    loop.exec();
    posters.join();
    double seconds = clock.nsecsElapsed() / 1e9;
    gPostEventRate = kTotal / seconds;
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}

void BM_PlatformPosts(benchmark::State &state) {
  kx::qt::MessagePump pump;
  double rate = 0;
  for (auto _ : state) {
    Counter counter;
    QEventLoop loop;
    counter.loop = &loop;
    HWND hwnd = KxCreateWindow(&CountingProc, "KxBenchCounter");
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&counter));
    QElapsedTimer clock;
    clock.start();
    std::thread posters([&] {
      // A full queue refuses the post; the poster tries again, as the
      // engine's posting rules do.
      RunPosters([&](int t, int i) {
        while (!PostMessage(hwnd, kMsgTick, static_cast<WPARAM>(t), i)) std::this_thread::yield();
      });
    });
    loop.exec();
    posters.join();
    double seconds = clock.nsecsElapsed() / 1e9;
    rate = kTotal / seconds;
    state.SetIterationTime(seconds);
    DestroyWindow(hwnd);
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
  if (gPostEventRate > 0) state.counters["vs_postEvent"] = rate / gPostEventRate;
}

BENCHMARK(BM_QtPostEvent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PlatformPosts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
