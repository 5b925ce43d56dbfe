// The update check: the request record for Herald, the worker thread that
// makes the call, and the rules of the interactive and the silent check.
// Windows are reached only through ICheckForUpdatesUi, so tests drive both
// checks without a screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "herald/herald.h"

class TPreferencesDlg;

// Result message of a silent check.
inline constexpr uint32_t kCheckForUpdatesMessage = 1359;
inline constexpr uint32_t kCheckResultFailed = 0x10000000u;
inline constexpr uint32_t kCheckResultAnswered = 0x20000000u;

struct TProgramVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t release = 0;
  uint16_t build = 0;
};
// Reads the program's version; nullopt when it cannot be read.
using TProgramVersionReader = std::function<std::optional<TProgramVersion>()>;
// The program's own version, as built.
[[nodiscard]] std::optional<TProgramVersion> ReadProgramVersion();

// Herald's wide check: fills the answer into the record and the code.
using TUpdateCheckCall = std::function<int(UpdateCheckRecordW *record, int *code)>;
// KXCCheckForUpdates2W of libherald.
[[nodiscard]] TUpdateCheckCall HeraldUpdateCheckCall();

// The request record: "WIN32", "VANTAGE5", the version and the alternate
// server when it is enabled and not empty. Nullopt when the version cannot
// be read.
[[nodiscard]] std::optional<UpdateCheckRecordW> BuildCheckForUpdatesRequest(
    const TProgramVersionReader &version, bool alternateServerEnabled, const std::string &alternateServer);

// What a silent worker reports: the kind in the top four bits of wParam and,
// for an offered update, the page's address (owned by the receiver).
struct TCheckResultMessage {
  uint32_t wParam = 0;
  std::optional<std::u16string> url;
};

// The worker: runs one call off the user-interface thread. The state that
// both threads touch is shared, so neither side reads freed memory, and the
// two flags are the only synchronisation (release/acquire) besides the lock
// around a silent report. A worker let go while its call still runs (the
// program ends during a check of a server that does not answer) is not
// waited for: its thread finishes the call by itself and posts nothing.
class TThreadCheckForUpdates {
 public:
  using TPost = std::function<void(TCheckResultMessage)>;
  struct TShared {
    UpdateCheckRecordW FCommandStruct{};
    int dwFLastError = 0;
    bool bFResult = false;
    std::atomic<bool> bFFunctionComplete{false};
    std::atomic<bool> bFCanTerminate{false};
    std::mutex postLock;
    bool abandoned = false;  // the starter let go: nothing more is posted
  };

  TThreadCheckForUpdates(const UpdateCheckRecordW &request, TUpdateCheckCall call, bool silent, TPost post);
  ~TThreadCheckForUpdates();
  TThreadCheckForUpdates(const TThreadCheckForUpdates &) = delete;
  TThreadCheckForUpdates &operator=(const TThreadCheckForUpdates &) = delete;

  void Start();
  [[nodiscard]] bool FunctionComplete() const {
    return shared_->bFFunctionComplete.load(std::memory_order_acquire);
  }
  // Valid only once FunctionComplete() is true.
  [[nodiscard]] const TShared &Result() const { return *shared_; }
  void SetCanTerminate() { shared_->bFCanTerminate.store(true, std::memory_order_release); }
  // Waits for the thread to end (it ends once its call returned and the
  // starter let it go).
  void Join();
  // Lets the thread go without waiting: nothing is posted after this
  // returns; a thread still in its call ends by itself after it.
  void Abandon();

  // The silent worker's report of an answer (nullopt: nothing is posted).
  [[nodiscard]] static std::optional<TCheckResultMessage> SilentReport(bool result,
                                                                       const UpdateCheckRecordW &answer,
                                                                       uint32_t threadId);

 private:
  static void Execute(const std::shared_ptr<TShared> &shared, const TUpdateCheckCall &call, bool silent,
                      const TPost &post);

  std::shared_ptr<TShared> shared_;
  TUpdateCheckCall call_;
  bool bFSilent_;
  TPost post_;
  std::thread thread_;
};

// A message of the interactive check.
enum class TUpdateMessageIcon { Information, Error };
struct TUpdateMessage {
  bool taskDialog = false;
  TUpdateMessageIcon icon = TUpdateMessageIcon::Information;
  std::string caption;      // task dialogs only
  std::string instruction;  // task dialogs only
  std::string content;      // the text of a classic box
};

// What the checks ask of the windows.
class ICheckForUpdatesUi {
 public:
  virtual ~ICheckForUpdatesUi() = default;
  // The progress dialog, shown without a modal loop.
  virtual void ShowProgress(const std::string &message, const std::string &title) = 0;
  [[nodiscard]] virtual bool ProgressCancelled() = 0;
  virtual void CloseProgress() = 0;
  // Lets pending window messages run (the progress dialog's keys among them).
  virtual void ProcessMessages() = 0;
  virtual void ShowMessage(const TUpdateMessage &message) = 0;
  // The Yes/No question of an offered update; true for Yes.
  [[nodiscard]] virtual bool AskDownload(const TUpdateMessage &question) = 0;
  // Opens a web address with the desktop's browser.
  virtual void OpenLink(const std::string &url) = 0;
  // A posted report, to be handed to OnCheckForUpdatesThreadNotify on the
  // user-interface thread; called on the worker thread.
  virtual void PostResult(TCheckResultMessage message) = 0;
};

// The texts the checks need from the rest of the program.
struct TUpdateCheckTexts {
  std::string programName = "Korinex Vantage 2016";
  std::string supportAddress;
  std::string webSiteName;
};

// The interactive and the silent check of the About box.
class TCheckForUpdates {
 public:
  TCheckForUpdates(TPreferencesDlg &settings, ICheckForUpdatesUi &ui, TUpdateCheckTexts texts,
                   TProgramVersionReader version = ReadProgramVersion,
                   TUpdateCheckCall call = HeraldUpdateCheckCall());
  // Lets every worker go: one whose call returned is joined, one still in
  // its call is not waited for and posts nothing.
  ~TCheckForUpdates();
  TCheckForUpdates(const TCheckForUpdates &) = delete;
  TCheckForUpdates &operator=(const TCheckForUpdates &) = delete;

  // 1 when the check ran or was cancelled, 0 when the version is unreadable.
  int CheckForUpdates();
  // 1 when the worker was started, 0 when the version is unreadable.
  int CheckForUpdatesSilent();
  // The handler of a silent worker's report.
  void OnCheckForUpdatesThreadNotify(TCheckResultMessage message);

  // The message of an interactive answer; nullopt for an offered update.
  [[nodiscard]] std::optional<TUpdateMessage> AnswerMessage(bool result, int error, uint32_t flags) const;
  // An offered address opens only when it is http or https, carries no user
  // part and names the host asked (the alternate server when one was set).
  [[nodiscard]] static bool IsOpenableOffer(const std::string &url, const std::string &askedHost);
  // Waits for the workers that have ended their calls (a test's tidy-up).
  void JoinFinishedWorkers();

 private:
  [[nodiscard]] std::optional<UpdateCheckRecordW> Request();
  [[nodiscard]] std::string AskedHost() const;
  void ShowVersionError();
  void OpenOffer(const std::string &url);

  TPreferencesDlg &settings_;
  ICheckForUpdatesUi &ui_;
  TUpdateCheckTexts texts_;
  TProgramVersionReader version_;
  TUpdateCheckCall call_;
  std::vector<std::unique_ptr<TThreadCheckForUpdates>> workers_;
};
