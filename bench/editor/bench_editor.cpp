// GUI-thread times of the source editor on a 5 MB MIB source (the corpus
// modules repeated, about 130,000 lines): opening it with every line lexed
// (target 1 s), one screen painted anywhere (10 ms), Ctrl+End with its paint
// (20 ms), one character typed mid-file with re-lexing and repaint (2 ms),
// and a typed '"' that opens a string to the end of the file (300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "editortest/MibTestDoc.h"
#include "editortest/TestSourceView.h"
#include "testsupport/run_program.h"

using kx::editor::SourcePos;

namespace fs = std::filesystem;
using editortest::MibTestDoc;
using editortest::TestSourceView;

namespace {

constexpr size_t kTargetBytes = 5 * 1024 * 1024;

// The 5 MB source, written once into a temporary folder. Without quotes
// (each '"' written as an apostrophe) a typed '"' opens a string that runs
// to the end of the file.
fs::path WriteBigSource(bool withoutQuotes) {
  {
    std::string corpus;
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const auto &entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
        if (entry.path().filename() == "SNMPv2-TC.mib") continue;  // its line is longer than 1024 bytes
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        corpus += bytes.str();
        if (!corpus.empty() && corpus.back() != '\n') corpus += '\n';
      }
    if (withoutQuotes)
      for (char &c : corpus)
        if (c == '"') c = '\'';
    fs::path file = fs::temp_directory_path() / ("bench_editor_" + std::to_string(getpid()) +
                                                 (withoutQuotes ? "_noquotes" : "") + ".mib");
    std::ofstream out(file, std::ios::binary);
    for (size_t written = 0; !corpus.empty() && written < kTargetBytes; written += corpus.size())
      out << corpus;
    return file;
  }
}

const fs::path &BigSource(bool withoutQuotes = false) {
  static const fs::path plain = WriteBigSource(false);
  static const fs::path unquoted = WriteBigSource(true);
  return withoutQuotes ? unquoted : plain;
}

// One loaded document and a view on it, 1000 x 800 pixels.
struct Editor {
  explicit Editor(bool withoutQuotes = false) {
    if (doc.Load(BigSource(withoutQuotes).c_str()) != 1) std::abort();
    view.resize(1000, 800);
    view.SetCaretBlinking(false);
    view.SetDocument(&doc);
    view.show();
    QApplication::processEvents();
    screen = QImage(view.viewport()->size(), QImage::Format_RGB32);
  }
  void Paint() {
    QPainter painter(&screen);
    view.Draw(painter, screen.rect());
  }
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString &text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&view, &event);
  }
  // A line in the middle that starts and ends outside any string.
  int MiddleLine() {
    for (int line = doc.GetLineCount() / 2;; ++line)
      if ((doc.GetLineFlags(line - 1) & 0xFF) == 0 && (doc.GetLineFlags(line) & 0xFF) == 0 &&
          doc.GetLineLength(line) > 0)
        return line;
  }
  MibTestDoc doc;
  TestSourceView view;
  QImage screen;
};

Editor &TheEditor(bool withoutQuotes = false) {
  static Editor plain(false);
  if (!withoutQuotes) return plain;
  static Editor unquoted(true);
  return unquoted;
}

void BM_OpenWithEveryLineLexed(benchmark::State &state) {
  for (auto _ : state) {
    MibTestDoc doc;
    benchmark::DoNotOptimize(doc.Load(BigSource().c_str()));
    state.counters["lines"] = doc.GetLineCount();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(BigSource()));
}
BENCHMARK(BM_OpenWithEveryLineLexed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintOneScreen(benchmark::State &state) {
  Editor &e = TheEditor();
  std::mt19937 rng(5);
  for (auto _ : state) {
    state.PauseTiming();
    e.view.ScrollTo(SourcePos(0, static_cast<int>(rng() % static_cast<unsigned>(e.doc.GetLineCount()))));
    state.ResumeTiming();
    e.Paint();
  }
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

void BM_CtrlEndWithPaint(benchmark::State &state) {
  Editor &e = TheEditor();
  for (auto _ : state) {
    state.PauseTiming();
    e.view.MoveCaretTo(SourcePos(0, 0), 1);
    e.view.ScrollTo(SourcePos(0, 0));
    state.ResumeTiming();
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Paint();
  }
}
BENCHMARK(BM_CtrlEndWithPaint)->Unit(benchmark::kMillisecond);

// Types one character at the start of a mid-file line and repaints; the
// undo after each one is not timed.
void TypeAndPaint(benchmark::State &state, Editor &e, char ch) {
  int line = e.MiddleLine();
  e.view.ScrollTo(SourcePos(0, line - 10));
  for (auto _ : state) {
    state.PauseTiming();
    e.view.MoveCaretTo(SourcePos(0, line), 1);
    state.ResumeTiming();
    e.Key(ch, Qt::NoModifier, QString(QChar(ch)));
    e.Paint();
    state.PauseTiming();
    // 2 when the typed character left the last line inside a string.
    state.counters["endState"] = e.doc.GetLineFlags(e.doc.GetLineCount() - 1) & 0xFF;
    e.doc.Undo();
    state.ResumeTiming();
  }
}

void BM_TypeCharacterMidFile(benchmark::State &state) {
  TypeAndPaint(state, TheEditor(), 'x');
}
BENCHMARK(BM_TypeCharacterMidFile)->Unit(benchmark::kMillisecond);

void BM_TypeQuoteOpeningAStringToTheEnd(benchmark::State &state) {
  Editor &e = TheEditor(true);
  TypeAndPaint(state, e, '"');
  state.counters["lines"] = e.doc.GetLineCount() - e.MiddleLine();
}
BENCHMARK(BM_TypeQuoteOpeningAStringToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(BigSource(false), ec);
  fs::remove(BigSource(true), ec);
  return 0;
}
