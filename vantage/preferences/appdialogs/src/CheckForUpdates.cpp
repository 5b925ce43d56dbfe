// The update check's request, worker and answers.
#include "appdialogs/CheckForUpdates.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <utility>

#include "common/SystemInfo.h"
#include "platform/ascii_case.h"
#include "platform/text.h"
#include "preferences/PreferencesDlg.h"
#include "snmpvalues/TimeStamps.h"

namespace {

constexpr char kCaption[] = "Korinex Vantage - Check for Updates";
constexpr uint32_t kFlagNoUpdates = HERALD_FLAG_NO_UPDATES;
constexpr uint32_t kFlagsOffer = HERALD_FLAG_UPGRADE | HERALD_FLAG_RENEWAL;

template <size_t N>
void PutWide(WCHAR (&field)[N], const std::u16string &text, size_t maxChars) {
  const size_t count = std::min({text.size(), maxChars, N - 1});
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), count * sizeof(WCHAR));
}

template <size_t N>
std::u16string WideField(const WCHAR (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length] != 0) ++length;
  return std::u16string(field, length);
}

uint32_t CurrentThreadId() {
  return static_cast<uint32_t>(syscall(SYS_gettid));
}

TUpdateMessage ErrorMessage(bool vista, const std::string &instruction, const std::string &content,
                            const std::string &classic) {
  TUpdateMessage m;
  m.taskDialog = vista;
  m.icon = TUpdateMessageIcon::Error;
  m.caption = kCaption;
  m.instruction = instruction;
  m.content = vista ? content : classic;
  return m;
}

}  // namespace

std::optional<TProgramVersion> ReadProgramVersion() {
  TProgramVersion v;
  if (!GetProgramFileVersion(&v.major, &v.minor, &v.release, &v.build)) return std::nullopt;
  return v;
}

TUpdateCheckCall HeraldUpdateCheckCall() {
  return [](UpdateCheckRecordW *record, int *code) { return KXCCheckForUpdates2W(record, code, 0, 0); };
}

std::optional<UpdateCheckRecordW> BuildCheckForUpdatesRequest(const TProgramVersionReader &version,
                                                              bool alternateServerEnabled,
                                                              const std::string &alternateServer) {
  UpdateCheckRecordW request{};
  request.size = sizeof request;
  PutWide(request.platform, u"WIN32", 31);
  PutWide(request.product, u"VANTAGE5", 31);
  const std::optional<TProgramVersion> v = version ? version() : std::nullopt;
  if (!v) return std::nullopt;
  request.versionA = v->major;
  request.versionB = v->minor;
  request.versionC = v->release;
  request.versionD = v->build;
  if (alternateServerEnabled && !alternateServer.empty())
    PutWide(request.host, kx::Utf8ToUtf16(alternateServer), 254);
  request.answerFlags = 0;
  return request;
}

// ---- the worker ----

TThreadCheckForUpdates::TThreadCheckForUpdates(const UpdateCheckRecordW &request, TUpdateCheckCall call,
                                               bool silent, TPost post)
    : shared_(std::make_shared<TShared>()),
      call_(std::move(call)),
      bFSilent_(silent),
      post_(std::move(post)) {
  shared_->FCommandStruct = request;
}

TThreadCheckForUpdates::~TThreadCheckForUpdates() {
  Abandon();
}

void TThreadCheckForUpdates::Start() {
  // The thread holds its own copies: it may outlive this object.
  thread_ = std::thread([shared = shared_, call = call_, silent = bFSilent_, post = post_] {
    Execute(shared, call, silent, post);
  });
}

void TThreadCheckForUpdates::Abandon() {
  SetCanTerminate();
  {
    std::lock_guard<std::mutex> lock(shared_->postLock);
    shared_->abandoned = true;
  }
  if (!thread_.joinable()) return;
  if (FunctionComplete())
    thread_.join();  // at most one pause of its wait loop
  else
    thread_.detach();
}

void TThreadCheckForUpdates::Join() {
  if (thread_.joinable()) thread_.join();
}

std::optional<TCheckResultMessage> TThreadCheckForUpdates::SilentReport(bool result,
                                                                        const UpdateCheckRecordW &answer,
                                                                        uint32_t threadId) {
  const uint32_t id = threadId & 0x0FFFFFFFu;
  if (!result) return TCheckResultMessage{kCheckResultFailed | id, std::nullopt};
  if (answer.answerFlags & kFlagNoUpdates)
    return TCheckResultMessage{kCheckResultAnswered | id, std::nullopt};
  if (answer.answerFlags & kFlagsOffer)
    return TCheckResultMessage{kCheckResultAnswered | id | answer.answerFlags,
                               WideField(answer.link).substr(0, 255)};
  return std::nullopt;
}

void TThreadCheckForUpdates::Execute(const std::shared_ptr<TShared> &shared, const TUpdateCheckCall &call,
                                     bool silent, const TPost &post) {
  int code = 0;
  const int result = call ? call(&shared->FCommandStruct, &code) : 0;
  shared->dwFLastError = code;
  shared->bFResult = result != 0;
  shared->bFFunctionComplete.store(true, std::memory_order_release);
  if (silent && post) {
    if (auto report = SilentReport(shared->bFResult, shared->FCommandStruct, CurrentThreadId())) {
      std::lock_guard<std::mutex> lock(shared->postLock);
      if (!shared->abandoned) post(std::move(*report));
    }
  }
  while (!shared->bFCanTerminate.load(std::memory_order_acquire))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// ---- the checks ----

TCheckForUpdates::TCheckForUpdates(TPreferencesDlg &settings, ICheckForUpdatesUi &ui, TUpdateCheckTexts texts,
                                   TProgramVersionReader version, TUpdateCheckCall call)
    : settings_(settings),
      ui_(ui),
      texts_(std::move(texts)),
      version_(std::move(version)),
      call_(std::move(call)) {}

TCheckForUpdates::~TCheckForUpdates() {
  for (auto &worker : workers_) worker->Abandon();
  workers_.clear();
}

std::optional<UpdateCheckRecordW> TCheckForUpdates::Request() {
  return BuildCheckForUpdatesRequest(version_, settings_.bGeneralCheckForUpdatesAlternateServerEnabled(),
                                     settings_.sGeneralCheckForUpdatesAlternateServer());
}

std::string TCheckForUpdates::AskedHost() const {
  if (!settings_.bGeneralCheckForUpdatesAlternateServerEnabled()) return {};
  return settings_.sGeneralCheckForUpdatesAlternateServer().substr(0, 254);
}

void TCheckForUpdates::ShowVersionError() {
  TUpdateMessage m;
  m.taskDialog = true;
  m.icon = TUpdateMessageIcon::Error;
  m.caption = kCaption;
  m.instruction = "Error: Can not read version.";
  m.content = "Version information can not be read from my binary file. Please report this error to <" +
              texts_.supportAddress + ">.";
  ui_.ShowMessage(m);
}

std::optional<TUpdateMessage> TCheckForUpdates::AnswerMessage(bool result, int error, uint32_t flags) const {
  const bool vista = settings_.bIsWindowsVista();
  const std::string n = std::to_string(error);
  if (result) {
    if (flags & kFlagNoUpdates) {
      TUpdateMessage m;
      m.taskDialog = vista;
      m.caption = kCaption;
      m.instruction = "No updates are available.";
      m.content = "No updates are available for " + texts_.programName + " at this time.";
      return m;
    }
    if (flags & kFlagsOffer) return std::nullopt;
    TUpdateMessage m = ErrorMessage(vista, "Error(X): Strange query result parameters.",
                                    "Strange query result parameters. Please try again later.",
                                    "Error(X): Strange query result parameters.");
    if (!vista) m.icon = TUpdateMessageIcon::Information;
    return m;
  }
  switch (error) {
    case 1:
    case 3:
    case 4:
    case 6:
      return ErrorMessage(vista, "Error(" + n + "): Internal error.",
                          "Error occured during network connection. Please try again later.",
                          "Error(" + n + "): Internal error.");
    case 2:
      return ErrorMessage(vista, "Error(" + n + "): No connection.",
                          "Could not establish connection to the server. Please try again later.",
                          "Error(" + n + "): Could not establish connection to the server.");
    case 5:
      return ErrorMessage(vista, "Error(" + n + "): Service currently not running.",
                          "Updates service currently not running. Please try again later.",
                          "Error(" + n + "): Service currently not running. Please try later.");
    default:
      return ErrorMessage(vista, "Error(X): Internal error.",
                          "Unknown error occured during network connection. Please try again later.",
                          "Error(X): Internal error.");
  }
}

bool TCheckForUpdates::IsOpenableOffer(const std::string &url, const std::string &askedHost) {
  std::string rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    return false;
  const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string::npos) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return false;
  if (askedHost.empty()) return true;
  // The authority may carry a port; the host must be the one asked.
  std::string host = authority;
  if (host.front() != '[') host = host.substr(0, host.find(':'));
  std::string asked = askedHost;
  for (std::string *s : {&host, &asked})
    for (char &c : *s) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return host == asked;
}

void TCheckForUpdates::OpenOffer(const std::string &url) {
  if (IsOpenableOffer(url, AskedHost())) {
    ui_.OpenLink(url);
    return;
  }
  // A link that is no web address of the update server is not opened, and
  // the user is told why nothing opens.
  const std::string named = url.empty() ? "." : ": " + url;
  ui_.ShowMessage(ErrorMessage(settings_.bIsWindowsVista(),
                               "An update is available for " + texts_.programName,
                               "The update service offered a link that is not on its server, so it was not "
                               "opened" +
                                   named,
                               "An update is available for " + texts_.programName +
                                   ", but the update service offered a link that is not on its server, so it "
                                   "was not opened" +
                                   named));
}

int TCheckForUpdates::CheckForUpdates() {
  const std::optional<UpdateCheckRecordW> request = Request();
  if (!request) {
    ShowVersionError();
    return 0;
  }
  ui_.ShowProgress("Checking for " + texts_.programName + " updates", "Update Status");
  ui_.ProcessMessages();
  auto worker = std::make_unique<TThreadCheckForUpdates>(*request, call_, false, nullptr);
  worker->Start();
  bool cancelled = false;
  while (!worker->FunctionComplete()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ui_.ProgressCancelled()) {
      cancelled = true;
      break;
    }
    ui_.ProcessMessages();
  }
  // The answer may have come while the last messages ran, and with them the
  // user's Cancel or the end of the program: the answer is then not shown.
  if (!cancelled) cancelled = ui_.ProgressCancelled();
  ui_.CloseProgress();
  if (!cancelled) {
    const TThreadCheckForUpdates::TShared &answer = worker->Result();
    const uint32_t flags = answer.FCommandStruct.answerFlags;
    if (std::optional<TUpdateMessage> m = AnswerMessage(answer.bFResult, answer.dwFLastError, flags))
      ui_.ShowMessage(*m);
    else
      OpenOffer(kx::Utf16ToUtf8(WideField(answer.FCommandStruct.link)));
  }
  // A cancelled worker finishes its call by itself; its answer is dropped.
  worker->SetCanTerminate();
  workers_.push_back(std::move(worker));
  JoinFinishedWorkers();
  return 1;
}

int TCheckForUpdates::CheckForUpdatesSilent() {
  const std::optional<UpdateCheckRecordW> request = Request();
  if (!request) return 0;
  auto worker = std::make_unique<TThreadCheckForUpdates>(
      *request, call_, true, [this](TCheckResultMessage m) { ui_.PostResult(std::move(m)); });
  worker->Start();
  worker->SetCanTerminate();
  workers_.push_back(std::move(worker));
  return 1;
}

void TCheckForUpdates::OnCheckForUpdatesThreadNotify(TCheckResultMessage message) {
  if ((message.wParam & 0xF0000000u) != kCheckResultAnswered) return;
  const std::string text = message.url ? kx::Utf16ToUtf8(*message.url) : std::string();
  if (!text.empty() && IsOpenableOffer(text, AskedHost())) {
    TUpdateMessage q;
    q.taskDialog = settings_.bIsWindowsVista();
    q.caption = kCaption;
    q.instruction = "An update is available for " + texts_.programName;
    q.content = "An update is available for " + texts_.programName + ". You can download this update from " +
                texts_.webSiteName + " web site by clicking Yes button.";
    if (ui_.AskDownload(q)) OpenOffer(text);
  }
  settings_.SetnGeneralCheckForUpdatesLastCheckAt(NowDateTime());
}

void TCheckForUpdates::JoinFinishedWorkers() {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if ((*it)->FunctionComplete()) {
      (*it)->Join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}
