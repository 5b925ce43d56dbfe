// The platform's message queues pumped from the Qt event loop, and the
// payloads that travel with posted messages.
#include "kxqt/MessagePump.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/thread.h"

namespace kx::qt {
namespace {

// Who a payload was posted to, so that only its own message frees it. The
// serial tells two posts apart that the allocator gave the same address: the
// payload of a delivered message is freed and its address may carry a new
// post before the pump has finished with the first message.
struct PayloadAddress {
  HWND hwnd;
  UINT message;
  uint64_t serial;
};

class PayloadTable {
 public:
  void Add(PostedPayload *payload, HWND hwnd, UINT message) {
    std::lock_guard lock(mutex_);
    table_.emplace(payload, PayloadAddress{hwnd, message, ++serial_});
  }
  // Removes and returns the payload that a message carries, if it carries
  // one; with a serial, only the payload of that post.
  std::unique_ptr<PostedPayload> Take(HWND hwnd, UINT message, LPARAM lParam, uint64_t serial = 0) {
    auto *key = reinterpret_cast<PostedPayload *>(lParam);
    std::lock_guard lock(mutex_);
    auto it = table_.find(key);
    if (it == table_.end() || it->second.hwnd != hwnd || it->second.message != message) return nullptr;
    if (serial != 0 && it->second.serial != serial) return nullptr;
    table_.erase(it);
    return std::unique_ptr<PostedPayload>(key);
  }
  // The serial of the post whose payload a message carries; 0 for none.
  uint64_t SerialOf(const MSG &msg) {
    std::lock_guard lock(mutex_);
    auto it = table_.find(reinterpret_cast<PostedPayload *>(msg.lParam));
    if (it == table_.end() || it->second.hwnd != msg.hwnd || it->second.message != msg.message) return 0;
    return it->second.serial;
  }
  size_t Size() {
    std::lock_guard lock(mutex_);
    return table_.size();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<PostedPayload *, PayloadAddress> table_;
  uint64_t serial_ = 0;
};

PayloadTable &Payloads() {
  // Never destroyed: workers may post while the process exits.
  static auto *table = new PayloadTable;
  return *table;
}

// The pump's wake-up. The eventfd is made once and never closed, so a worker
// that is inside the hook while the pump goes away never writes to a reused
// descriptor.
std::atomic<MessagePump *> gPump{nullptr};
std::atomic<DWORD> gPumpThread{0};
std::atomic<bool> gWakePending{false};

int WakeFd() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

void SignalWakeFd() {
  uint64_t one = 1;
  while (write(WakeFd(), &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void DrainWakeFd() {
  uint64_t value;
  while (read(WakeFd(), &value, sizeof value) < 0 && errno == EINTR) {
  }
}

BOOL PostWith(std::unique_ptr<PostedPayload> payload, HWND hwnd, UINT message,
              const std::function<BOOL(LPARAM)> &post) {
  auto *raw = payload.release();
  Payloads().Add(raw, hwnd, message);
  if (post(reinterpret_cast<LPARAM>(raw))) return TRUE;
  // Never queued: free it here (the last error of the post stays).
  Payloads().Take(hwnd, message, reinterpret_cast<LPARAM>(raw)).reset();
  return FALSE;
}

}  // namespace

PostedPayload::~PostedPayload() = default;

BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<PostedPayload> payload) {
  if (!payload) return PostMessage(hwnd, message, wParam, 0);
  // A post without a window goes to the calling thread as a thread message.
  return PostWith(std::move(payload), hwnd, message,
                  [&](LPARAM lParam) { return PostMessage(hwnd, message, wParam, lParam); });
}

BOOL PostThreadPayload(DWORD threadId, UINT message, WPARAM wParam, std::unique_ptr<PostedPayload> payload) {
  if (!payload) return PostThreadMessage(threadId, message, wParam, 0);
  return PostWith(std::move(payload), nullptr, message,
                  [&](LPARAM lParam) { return PostThreadMessage(threadId, message, wParam, lParam); });
}

std::unique_ptr<PostedPayload> TakePayload(const MSG &msg) {
  return Payloads().Take(msg.hwnd, msg.message, msg.lParam);
}

std::unique_ptr<PostedPayload> TakePayload(HWND hwnd, UINT message, LPARAM lParam) {
  return Payloads().Take(hwnd, message, lParam);
}

size_t PendingPayloadCount() {
  return Payloads().Size();
}

MessagePump::MessagePump() : threadId_(GetCurrentThreadId()) {
  Q_ASSERT(QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread());
  // Make sure the GUI thread has its queue, so posts to it succeed at once.
  MSG probe;
  PeekMessage(&probe, nullptr, 0, 0, PM_NOREMOVE);
  notifier_ = new QSocketNotifier(WakeFd(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { Pump(); });
  gPump.store(this);
  gPumpThread.store(threadId_);
  KxSetQueueWakeHook(&MessagePump::WakeHook);
  // Messages posted before the pump existed are served on the first turn.
  Wake();
}

MessagePump::~MessagePump() {
  KxSetQueueWakeHook(nullptr);
  gPumpThread.store(0);
  gPump.store(nullptr);
  delete notifier_;
  DrainWakeFd();
  gWakePending.store(false);
  // What is still queued is never delivered; its payloads go now.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) TakePayload(msg).reset();
}

MessagePump *MessagePump::Instance() {
  return gPump.load();
}

void MessagePump::SetThreadMessageHandler(std::function<void(const MSG &)> handler) {
  threadHandler_ = std::move(handler);
}

void MessagePump::WakeHook(DWORD threadId) {
  if (threadId != gPumpThread.load(std::memory_order_relaxed)) return;
  // One write per batch: the pump clears the flag before it reads the queue.
  if (gWakePending.exchange(true, std::memory_order_acq_rel)) return;
  SignalWakeFd();
}

void MessagePump::Wake() {
  gWakePending.store(true);
  SignalWakeFd();
}

int MessagePump::Pump(int budgetMs) {
  DrainWakeFd();
  gWakePending.store(false, std::memory_order_release);
  QElapsedTimer clock;
  clock.start();
  int delivered = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      QCoreApplication::exit(static_cast<int>(msg.wParam));
      continue;
    }
    Deliver(msg);
    ++delivered;
    // Leave the rest for the next turn once the budget is spent, so that
    // painting and input are not starved by a flood of posts.
    if ((delivered & 63) == 0 && clock.elapsed() >= budgetMs) {
      Wake();
      break;
    }
  }
  return delivered;
}

void MessagePump::Deliver(const MSG &msg) {
  const uint64_t payload = Payloads().SerialOf(msg);
  if (msg.hwnd) {
    if (IsWindow(msg.hwnd)) DispatchMessage(&msg);
  } else if (threadHandler_) {
    threadHandler_(msg);
  }
  // A payload the receiver did not take (or whose receiver is gone) ends
  // here; one posted since at the same address belongs to a later message.
  if (payload != 0) Payloads().Take(msg.hwnd, msg.message, msg.lParam, payload).reset();
}

void CallOnGuiThread(const std::function<void()> &fn) {
  auto *app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

}  // namespace kx::qt
