// Forge's spelling check, Node Preview and report list over the real corpus
// (the erlang-snmp and net-snmp modules compiled by anvil and imported into
// documents), on the GUI thread:
//   BM_CheckTextsVsHunspell     every free text of the module with the most
//                               text checked through to its end, against
//                               `hunspell -d en_US -l` over the same texts in
//                               the same run (the two take turns at going
//                               first). Counters: ratio, the median per
//                               round of ours over hunspell's whole run, with
//                               its quartiles ratio_q1 and ratio_q3;
//                               net_ratio (and net_ratio_q1, _q3), the same
//                               over hunspell's run less its run on empty
//                               input (its start and dictionary load taken
//                               off); within_budget 1 when net_ratio is at
//                               most 2. check_ms is the plain check All Tabs
//                               makes (each text up to its first word to
//                               correct).
//   BM_PreviewLargestComponent  the Node Preview of that module's component
//                               with the longest preview text, written and
//                               painted; counter ms, the GUI thread's CPU
//                               time in the slowest round (goal: at most 30).
//   BM_ReportOf10000Messages    a log of 10,000 messages handed to the report
//                               page, painted, scrolled to its end and back,
//                               every row selected, then emptied; counter
//                               longest_stall_ms, the longest gap between two
//                               turns of the event loop (goal: at most 100).
//
//   bench_forge_spelling [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forge_bench.h"
#include "forgechecks/MessageLog.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgespelling/Ssce.h"
#include "forgetree/SpellWalk.h"
#include "forgeviews/LogListCtrl.h"
#include "forgeviews/SourceEditCtrl.h"
#include "forgewriter/SmiWriter.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;
using namespace forge;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string ModuleNameOf(const fs::path &file) {
  static const std::regex kDefinitions(R"(^\s*([A-Za-z][A-Za-z0-9-]*)\s+DEFINITIONS\s*::=)");
  std::ifstream in(file);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, kDefinitions)) return m[1];
  return {};
}

struct Setup {
  fs::path root, texts, empty;
  std::unique_ptr<CForgeDoc> doc;
  std::string module;
  std::vector<std::string> strings;
  size_t bytes = 0;
  ItemId largest = kNoItem;
  size_t largestPreview = 0;
  shell::CForgeApp *app = nullptr;
  shell::CMainFrame *frame = nullptr;
  bool ok = false;
};

PolicyQuestions &Yes() {
  static PolicyQuestions questions(AlwaysAnswer(kAnswerYes));
  return questions;
}

// The texts All Tabs checks in a document, in its order.
std::vector<std::string> TextsOf(const CForgeDoc &doc) {
  std::vector<std::string> texts;
  const ComponentTree &tree = *doc.GetTreeView();
  for (ItemId item = tree.GetRootItem(); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false))
    if (const CComponentNode *c = tree.GetTreeItemComponent(item))
      for (int cursor = 0; cursor <= kSpellLast; ++cursor)
        if (const char *text = SpellTextOf(*c, cursor)) texts.emplace_back(text);
  return texts;
}

Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) return s;
    s.root = kxbench::MakeForgeBenchFolders("/tmp/bench-forge-spelling-XXXXXX");
    if (s.root.empty()) return s;
    setenv("HOME", s.root.c_str(), 1);
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    if (kxtest::CopyMibCorpus(s.root / "src") == 0) return s;
    (void)kxtest::CompileWithAnvil((bin / "anvil").string(), s.root / "src", s.root / "db");
    // The module with the most text to check.
    for (const auto &entry : fs::directory_iterator(s.root / "src")) {
      const std::string module = ModuleNameOf(entry.path());
      if (module.empty() || !fs::exists(s.root / "db" / (module + ".smidb"))) continue;
      if (!VltLoadModule(module.c_str())) continue;
      auto doc = std::make_unique<CForgeDoc>(&Yes());
      if (ModuleImporter(*doc).ImportModule(module) != 1) continue;
      std::vector<std::string> texts = TextsOf(*doc);
      size_t bytes = 0;
      for (const std::string &t : texts) bytes += t.size();
      if (bytes <= s.bytes) continue;
      s.bytes = bytes;
      s.module = module;
      s.strings = std::move(texts);
      s.doc = std::move(doc);
    }
    if (!s.doc) return s;
    s.texts = s.root / "texts.txt";
    s.empty = s.root / "empty.txt";
    std::ofstream out(s.texts);
    for (const std::string &t : s.strings) out << t << "\n";
    out.close();
    std::ofstream(s.empty).close();
    // Its component with the longest preview.
    const ComponentTree &tree = *s.doc->GetTreeView();
    SmiWriter writer(*s.doc, s.doc->Options(), false);
    for (ItemId item = tree.GetRootItem(); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false))
      if (const CComponentNode *c = tree.GetTreeItemComponent(item)) {
        const size_t size = writer.NodePreview(item, *c).size();
        if (size > s.largestPreview) {
          s.largestPreview = size;
          s.largest = item;
        }
      }
    s.app = new shell::CForgeApp;
    // No modal new-module wizard once the splash closes.
    (void)s.app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0);
    s.frame = s.app->InitInstance();
    s.app->SetSkipNextNew(false);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    s.ok = s.largest != kNoItem && s.frame != nullptr;
    return s;
  }();
  return s;
}

double HunspellSeconds(const fs::path &input) {
  return kxbench::SecondsOf({"/bin/sh", "-c", "LC_ALL=C.UTF-8 exec hunspell -d en_US -i UTF-8 -l < \"$0\" > /dev/null",
                             input.string()});
}

void BM_CheckTextsVsHunspell(benchmark::State &state) {
  Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile or import");
  const SSCE_S16 sid = SSCE_GetSid();
  if (sid < 0) return state.SkipWithError("no en_US dictionary");
  kxbench::PairedRatio whole("spelling against hunspell's whole run", "ms", 1e3);
  kxbench::PairedRatio net("spelling against hunspell less its start", "ms", 1e3);
  std::vector<double> checks;
  size_t words = 0, flagged = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    double theirs = 0, start_up = 0;
    auto peer = [&] {
      theirs = HunspellSeconds(s.texts);
      start_up = HunspellSeconds(s.empty);
    };
    // The two sides take turns at going first.
    if (!oursFirst) peer();
    // Every word of every text, as hunspell -l reads them.
    const Clock::time_point start = Clock::now();
    words = 0;
    for (const std::string &text : s.strings) {
      size_t from = 0;
      while (auto span = spelling::Engine().NextMisspelled(text, from)) {
        ++words;
        from = span->end;
      }
    }
    const double ours = Seconds(start);
    if (oursFirst) peer();
    oursFirst = !oursFirst;
    // The check All Tabs makes: up to the first word to correct.
    const Clock::time_point checkStart = Clock::now();
    flagged = 0;
    for (const std::string &text : s.strings) {
      SSCE_S32 cursor = 0;
      char word[81], replacement[81];
      if (SSCE_CheckString(sid, text.c_str(), &cursor, word, 81, replacement, 81) != SSCE_END_OF_BLOCK_RSLT) ++flagged;
    }
    checks.push_back(Seconds(checkStart));
    whole.Add(ours, theirs);
    net.Add(ours, std::max(theirs - start_up, 1e-6));
    state.SetIterationTime(ours);
  }
  state.counters["texts"] = static_cast<double>(s.strings.size());
  state.counters["text_kb"] = static_cast<double>(s.bytes) / 1024.0;
  state.counters["words_flagged"] = static_cast<double>(words);
  state.counters["texts_flagged"] = static_cast<double>(flagged);
  state.counters["check_ms"] = kxbench::MedianOf(checks) * 1e3;
  whole.Report(state);
  net.Report(state, "net_");
  state.counters["within_budget"] = net.Ratio().median <= 2.0 ? 1 : 0;
  state.SetLabel(s.module);
}
BENCHMARK(BM_CheckTextsVsHunspell)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PreviewLargestComponent(benchmark::State &state) {
  Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile or import");
  shell::CPreviewBar *bar = s.frame->NodePreviewBar();
  if (bar->isHidden()) s.frame->ShowControlBar(bar, true, false);
  bar->SelectPage(0);
  QApplication::processEvents();
  const ComponentTree &tree = *s.doc->GetTreeView();
  const CComponentNode *component = tree.GetTreeItemComponent(s.largest);
  double slowest = 0;
  for (auto _ : state) {
    bar->ClearNodePreview();
    QApplication::processEvents();
    const Clock::time_point wall = Clock::now();
    const double cpu = ThreadCpuMs();
    (void)bar->ShowNodePreview(s.largest, component, s.doc.get());
    bar->Preview()->repaint();
    QApplication::processEvents();
    const double ms = ThreadCpuMs() - cpu;
    state.SetIterationTime(Seconds(wall));
    slowest = std::max(slowest, ms);
  }
  state.counters["preview_bytes"] = static_cast<double>(s.largestPreview);
  state.counters["ms"] = slowest;
  state.counters["within_budget"] = slowest <= 30.0 ? 1 : 0;
  state.SetLabel(s.module + " " + component->GetName());
}
BENCHMARK(BM_PreviewLargestComponent)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReportOf10000Messages(benchmark::State &state) {
  Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the corpus did not compile or import");
  shell::CPreviewBar *bar = s.frame->NodePreviewBar();
  if (bar->isHidden()) s.frame->ShowControlBar(bar, true, false);
  views::CLogListCtrl *list = bar->ReportList();
  const ComponentTree &tree = *s.doc->GetTreeView();
  std::vector<ItemId> items;
  for (ItemId item = tree.GetRootItem(); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false))
    items.push_back(item);
  double longest = 0;
  uint64_t run = 1000;
  for (auto _ : state) {
    MessageLog log;
    log.Append(0, nullptr, reinterpret_cast<uintptr_t>(&tree), 0);
    log.Append(0, nullptr, ++run, 0);
    for (int i = 0; i < 10000; ++i) {
      const std::string text = "Message " + std::to_string(i) + " about the item \"" +
                               tree.GetText(items[static_cast<size_t>(i) % items.size()]) + "\".";
      log.Append(1 + i % 3, text.c_str(), items[static_cast<size_t>(i) % items.size()], 0);
    }
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = -1;
    double stall = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      if (last >= 0) stall = std::max(stall, static_cast<double>(now - last) / 1e6);
      last = now;
    });
    const Clock::time_point wall = Clock::now();
    clock.start();
    tick.start();
    QTimer::singleShot(20, [&] {
      bar->SetLogData(&log);
      bar->SelectPage(1);
    });
    QTimer::singleShot(120, [&] { list->scrollToBottom(); });
    QTimer::singleShot(220, [&] { list->SelectAllRows(); });
    QTimer::singleShot(320, [&] { list->scrollToTop(); });
    QTimer::singleShot(420, [&] { bar->SetLogData(nullptr); });
    QTimer::singleShot(520, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    state.SetIterationTime(Seconds(wall));
    longest = std::max(longest, stall);
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["within_budget"] = longest <= 100.0 ? 1 : 0;
}
BENCHMARK(BM_ReportOf10000Messages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
