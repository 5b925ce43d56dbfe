// Start-up of the windowed programs against the smallest Qt 6 program that
// shows a QMainWindow (bench_startup_minimal_qt, among the test helpers):
// each program runs as a whole process, from its start to the first paint of
// its main window, where KX_EXIT_AT_FIRST_PAINT ends it, in turns with the
// minimal program (ours, minimal, minimal, ours, ...). Reported: the median of the pairs' wall-time
// ratios ours / minimal (counter ratio) and the CPU-time ratio (cpu_ratio).
//   BM_Start/vantage  Vantage contacting mimic (-a 127.0.0.1 -p PORT -v 2 -c public -au),
//                     its splash off: the first paint after the contact succeeded;
//   BM_Start/loom, BM_Start/atlas, BM_Start/forge  the program with no arguments.
// Every run starts as a new user of its own: HOME, the XDG folders, the shared
// and the machine folder are empty folders of the benchmark (Vantage's
// "Splash on startup" set to 0 there). The display is an Xvfb server the
// benchmark starts (Debian's xvfb), as a user's X display would be: it stays
// up from one program to the next (-noreset), and a session message bus of
// the benchmark's own (Debian's dbus-daemon) is there, as in a user's desktop
// session. With QT_QPA_PLATFORM set (offscreen, say), or without Xvfb, that
// platform (or the offscreen one) is used instead; without dbus-daemon, no
// bus. KX_BENCH_PAIRS sets the pairs (15).
//
// Figures (Release, pinned to two cores with taskset, Xvfb, 31 pairs, two
// rounds each side taken in turns on a machine at load 7-8; wall ratio, then
// CPU ratio):
//   loom   1.46 / 1.49 (2.22 / 2.28)
//   atlas  1.62 / 1.64 (2.34 / 2.36)
//   forge  2.02 / 2.02 (2.95 / 3.00) before its tool bar's standard pictures
//          were read in the size painted (and its command line's document
//          made from the event loop under the splash): 1.81 / 1.81 (2.71 / 2.73)
//   after fontconfig's configuration was read on a thread of its own while
//   the display opens (both), the windows' library bound lazily and the
//   splash shown once the main window has painted (Atlas), aliases.ini no
//   longer rewritten and flushed at each start and the hidden Output
//   window's face set at its first show (Loom), and the tool bar pictures
//   drawn on a thread while the frame is built (both); the same machine,
//   taskset two cores, load 5, three rounds of 21 pairs each side in turns:
//   loom   1.50 / 1.58 / 1.45 before, 1.40 / 1.35 / 1.37 after
//   atlas  1.57 / 1.69 / 1.58 before, 1.34 / 1.31 / 1.30 after
// The ratio's quartiles span about 0.3 at that load. Forge again, 21 and 31
// pairs, six rounds each side in turns at load 5-12 (median of the rounds'
// medians): 1.82 (2.78) before fontconfig's set-up, the icon theme's index,
// the palette's drawings and the image plugins were read on threads beside
// the main thread; 1.74 (2.74) since. The gain is in wall time only, and
// only with the second core free: under load it shrinks to a few ms.
// Forge again after the tool bar's pictures (also those whose files are not
// of their stated sizes) were read, and the Components palette's strip
// drawn, on threads while the frame is built, and a new profile key written
// with its first value (a fresh user's start wrote the profile file five
// times, each flushed to disk, and now three): the same two cores, load
// below 1, 21 and 31 pairs, four rounds: 1.68, 1.62, 1.67, 1.62 (2.68 to
// 2.80 CPU) against 1.72 to 1.82 the same morning before. Then the
// splash's picture drawn on a thread too, and the preview's fixed font
// found there: 1.61, 1.61 (31 pairs, load 3); at load 3 to 7 with every
// peer run slower (85 ms): 1.56 and 1.58.
// Then the Additional Properties bar's seven clause edits made when a tab
// first needs one, and the network library (with Kerberos, eight libraries)
// loaded only with the enterprise-number download: 1.66 (2.82 CPU) before,
// 1.52, 1.58, 1.61 and 1.64 (2.64 CPU) after, rounds of 31 pairs at load
// below 2 while the machine's neighbours took CPU time (up to 7 % steal).
// What is left (Forge): the first text (the minimal program paints none:
// the first font, the fixed fonts of the preview and of the comment boxes,
// some 3 ms; Qt loads fonts for each thread), the menu bar's, tool bar's
// and docks' set-up (some 9 ms, no part above 2) and first paint, all of
// which the first picture shows; and the libraries themselves. The dynamic
// loader's own statistics (LD_DEBUG=statistics) count only its relocation
// work (4.3 to 5.2 million cycles against 2.8 to 3.4 million); whole
// processes with an empty main() linked against each program's libraries,
// 60 alternated runs, give the full price, start and exit: Forge's 67
// libraries 6.4 ms above the minimal program's 48, of which the network
// library's group 1.7, print support, SVG and spelling 1.0, and the
// suite's own seven shared libraries 2.7 (their Qt subclasses' virtual
// tables are bound at load).
//
// All the figures above were taken on a display that reset whenever its
// last client left, with no session bus. A reset runs the keymap compiler
// again (some 25 to 40 ms of the server's time), and the next program's
// connection waited for it: every run, ours and the minimal one, paid about
// 30 ms that a user's display, which stays up, never costs, so the ratios
// came out low. Without a session bus, the menu bar's question for a
// desktop-wide menu made the D-Bus library try to start a bus (Forge: about
// 9 ms). On a display that stays up and with a session bus, the same tree
// (two cores, 31 pairs, load below 1; wall ratio, then CPU ratio): the
// minimal program 37 to 41 ms where it took 70; vantage 3.60 (4.12), loom
// 1.92 (2.14), atlas 1.86 (2.11), forge 2.16 (2.69).
// Then the icon set's drawings kept once drawn (Vantage's start drew some
// 800 icons of 140 names and sizes, each image list drawing its own): three
// rounds of 21 pairs each side in turns, vantage 3.67, 3.61, 3.69 before and
// 2.96, 3.08, 3.03 after. And the style's standard icons (the overflow
// buttons of menu bars and tool bars, the notification console's buttons)
// read in the sizes painted for Loom, Atlas and Vantage as for Forge: the
// same pixels in the first picture and in the console (compared under
// Xvfb); 31 alternated starts each, CPU 191.6 against 204.2 ms (Vantage),
// wall 108.5 against 112.9 ms (Loom) and 105.8 against 107.8 ms (Atlas).
// All four after both, two rounds of 31 pairs at a quiet moment (the
// minimal program 36 to 40 ms): vantage 3.16 and 3.17 (3.60, 3.63), loom
// 1.84 and 1.87 (2.04, 2.09), atlas 1.85 and 1.87 (2.05, 2.08), forge 2.08
// and 2.12 (2.71, 2.62). An earlier round with the minimal program at 51 ms
// (the machine's neighbours busy) gave 2.90, 1.66, 1.63 and 2.14: a slower
// machine adds more to the minimal program's time than to ours.
// Measured and left out: fontconfig's configuration read on a thread while
// Vantage's display opens (no difference in three alternated rounds); again,
// with the font list built on that thread after it as Loom's is, 61
// alternated starts: 1.3 ms slower, 4.3 ms more CPU.
// Vantage's start, timed with probes at its functions (12 starts): 31 ms
// from exec to main (the minimal program's 13.5; linking the XML library
// alone adds 11 to 13 ms to an empty Qt program, most of it the network
// library's group it brings), 16 ms to the program's start, 14 ms of
// engine, XML library and settings, 21 ms building the window, 17 ms its
// other windows, 13 ms the first show and paint. The main thread is busy
// throughout and the second core idle, so the start now hands work to a
// helper thread, started with the program: the XML library's set-up
// (about 2 ms), then the icons of the image lists the window loads (kept by
// the icon set, so the window finds them drawn). The notification
// console's button icons are looked up when they first paint (the first
// look-up of the icon theme reads its index, some 3 ms; the console starts
// hidden), and the node properties window and the Set dialog are built
// when first asked for. 61 alternated starts: the helper thread 9.2 ms
// (median of the pairs' differences), the console's icons 5.8 ms. Fonts on
// the helper thread (the fixed-pitch family resolved there) cost 3 to 4 ms
// more, in two rounds: Qt loads fonts for each thread, and the main thread
// loads them again. After all of it (31 pairs, the minimal program 36 to 40
// ms): vantage 2.85 and 2.78 (3.47, 3.38), loom 1.83 and 1.78 (2.01,
// 2.08), atlas 1.85 and 1.90 (2.08, 2.14), forge 2.19 and 2.20 (2.70,
// 2.69).
// The dynamic loader's symbol look-ups, counted in instructions with
// callgrind (a start to the first paint, user space, all threads; the same
// count every run): Loom's start took 116.8 million instructions, 17.6
// million of them in the loader's look-up loop; the minimal program 26.7
// million (9.0). Most look-ups are for symbols of Qt and of the C and C++
// run-times, which came after the suite's own libraries in the order the
// loader searches. With those first among the programs' libraries (and
// libatlasui's): Loom 111.8 million (12.9), Forge 192.7 before and 188.4
// after (17.2, 13.5), Atlas 123.9 and 122.0 (20.3, 18.3: its program links
// neither, and the window library's look-ups pass the program's libraries
// first). A quarter of Loom's instructions is fontconfig reading its
// configuration (FcInit, 27.7 million, on the warm-up thread), which the
// minimal program, painting no text, never does; the first font's load on
// the main thread (the status bar's height) is 11.7 million more.
// Measured and left out: the suite's shared libraries linked with
// -Bsymbolic-functions (about 2,000 of their relocations bound within the
// library): 0.8 to 1.2 million instructions fewer (under 1 %), and no
// difference in wall time above the noise in alternated starts.
// Counted per thread (callgrind --separate-threads), Loom's main thread took
// 75.4 million instructions to the minimal program's 26.1. Two of its waits
// were not its own work: the font database's list of the installed fonts
// (6.9 million, built at the first text, the status bar's height), and the
// menu bar's question to the session bus whether the desktop shows the
// programs' menus itself (connecting to the bus, then a call). The list is
// now built on the font warm-up's thread as soon as the QApplication is
// made, and the question is asked at the program's start on a thread of its
// own; where the bus says no desktop menu bar is there, the window keeps
// its own and the toolkit does not ask. The main thread then took 68.3
// million. Alternated starts of each program with both and without them
// (the same binaries, 81 pairs, two cores, load 3 to 4; median of the
// pairs' differences): Loom 2.8 ms, Atlas 2.2 ms, Forge 4.4 ms faster. The
// ratios then, 31 pairs, load about 4: vantage 2.81 (3.45), loom 1.87
// (2.14), atlas 1.89 (2.16), forge 1.95 (2.68).
// Measured and left out: the session bus connected on that thread too
// (which the accessibility bridge otherwise connects on the main thread,
// at the first text given to a tool button): Loom 2.9 ms slower, Forge 1.5
// ms faster, 81 alternated pairs each.
// Where Loom's main thread goes (callgrind, one thread): of its 68.3
// million instructions, 21.9 million are the loader's relocations at the
// start (the minimal program's 15.2): some 7,600 symbol relocations of the
// program and the suite's libraries, most of them entries of the virtual
// tables of the toolkit's subclasses, which bind at load whatever the
// binding mode; 27.0 million build the window (4.4 million of them loading
// the first font's face, which the toolkit does for each thread), 9.2
// million paint it. Where it waits (perf sched, three starts of each): 3.8
// to 10.1 ms on the session bus's thread (the accessibility bridge's
// connection and its two calls), against 1.2 to 1.6 ms for the minimal
// program: the bus thread, started by the main thread, queues behind the
// warm-up threads on the same two cores. Loom, Atlas and Forge now have the
// toolkit make the bridge right after the QApplication, while fontconfig's
// configuration is still being read beside: 1.1 to 3.2 ms of waiting on the
// bus thread (Loom, four starts), and alternated starts with the bridge
// made there and left to the toolkit 1.2 and 1.0 ms faster for Loom (61 and
// 81 pairs), 1.5 ms for Forge, 0.5 ms for Atlas (61 pairs, median of the
// pairs' differences); Vantage, which reads no fonts beside, showed no
// difference (2.81 and 2.81 against 2.82 and 2.87, 21 pairs) and is left as
// it was. The ratios then, 31 pairs, load 1 to 4: loom 1.82 and 1.72
// (2.15, 2.09), atlas 1.77 and 1.73 (2.09, 2.16), forge 2.04 and 2.23
// (2.77, 2.78). Measured and left out (41
// alternated pairs each): the warm-up threads at a lower priority (nice 5:
// -0.1 ms, nice 19: -1.6 ms, median of the pairs' differences), and the
// toolkit's own event dispatcher in place of GLib's (QT_NO_GLIB: -3.8 ms
// for Loom, +0.7 ms for the minimal program).
// Then three cuts of the main thread's work (callgrind, one thread, the
// same count every run): the toolkit's header measures its sections in a
// bold copy of its font, which loaded a second font (its face, its glyphs)
// for the module lists' headers, which are never painted bold: measured in
// their own font now (Loom 68.3 to 64.4 million instructions, Atlas 80.2 to
// 77.1; 81 alternated starts of Loom with and without it: 2.1 ms wall, 1.3
// ms CPU, median of the pairs' differences); Atlas's two query pages draw
// their node pictures with their first results, not at the start (77.1 to
// 73.8); the icon set lists its drawings' names once from the resources
// instead of looking each name up there at each icon's first question, and
// a style icon stops at its first file found (Loom 63.6, Atlas 73.3, Forge
// 79.5 to 78.4). The ratios then, 31 pairs, two rounds, the machine's
// neighbours busy (the minimal program 36 to 43 ms): loom 1.75, 1.60, 1.64
// and 1.76 (2.07 to 2.09 CPU), atlas 1.73, 1.65, 1.75 and 1.75, forge 2.09,
// 2.03 and 2.01. Measured and left out: the font's fallback families (a
// cache the toolkit shares between threads, 2.4 million instructions of the
// main thread's first text) asked for on the font warm-up's thread, 81 and
// 61 alternated starts: Loom 0.2 ms faster, Atlas 0.7 ms slower (the
// database's lock is held through each load, so the main thread waits for
// the warm-up's own load where it comes first). The font warm-up's thread
// at nice 19 again (81 alternated starts each): Loom 1.3 and 0.5 ms faster,
// Atlas 2.0, in 45 of 81 pairs each time; left out all the same, as the
// main thread waits for that thread's reading, which on a machine whose
// cores are busy with other work would then get under 2 % of one.
// Where Loom's start goes now, against the minimal program's: the dynamic
// loader's own count (LD_DEBUG=statistics) is 3.9 against 3.7 million
// cycles, so the libraries' relocations, which callgrind counts at 22
// against 15 million instructions, cost the same in time to a few tenths of
// a millisecond; the main thread runs 39 to 49 ms against 21 to 30 (perf
// sched, warm starts) and waits alike (some 60 round trips to the X server
// in both); perf stat, 15 starts: 49.6 ms CPU against 26.6, 2,693 page
// faults against 1,938. The difference is the window itself: building it
// (23 million instructions: menus and some 120 commands, the tool bar, the
// docking bars, the lists, the status bar and the first font's load, which
// the minimal program, painting no text, never makes) and painting it (9
// million). A start at 1.5 times the minimal program leaves about 18 ms for
// all of it on this machine.
// Atlas built its frame's menu a second time at the start, with no window
// open to ask for another; built once now: main thread 73.4 to 71.9 million.
// Measured and left out: Forge's icon theme read at the first look-up in
// place of on its warm-up thread (the tool bar's standard icons look the
// theme up on the main thread before the first paint, and reading the
// theme's index takes some 28 million instructions there): 1.5 ms slower
// in 61 alternated starts.
// Since Qt's libraries came first among the programs' own, Qt Gui had found
// Qt Core's QThreadPool::contains before libkxqt's, and the programs'
// fills had gone to the thread pool again; the programs now carry the
// definition themselves. Start-up with and without it, 61 alternated
// Forge starts: no difference above the noise (2.0 ms faster with it,
// faster in 32 of 61). Measured and left out, Forge: the splash shown, and
// its picture drawn, only once the main window has painted (as Atlas's
// is): 0.8 ms slower in 41 alternated starts. The machine's own pace moved
// by a factor of four within the hour (the minimal program at 25 to 97
// ms); the ratios stayed between 1.5 and 2.1 throughout.
// Vantage's exit had come at a paint during its start steps (they pump
// events), before the start contact was even begun, so its runs timed a
// start that never reached mimic; the steps now hold the exit as the
// contact does. Then, 15 pairs on two cores at load below 1: vantage 2.85
// (3.44 CPU), the minimal program 16.8 ms.
//
//   bench_startup [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "peer_compare.h"
#include "platform/registry.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

fs::path StartupBinDir() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

pid_t startupXvfbPid = -1;
pid_t startupBusPid = -1;

// Starts a server that writes one line to the descriptor it is given once it
// accepts clients ("{fd}" in args stands for that descriptor's number); the
// line without its ending, or empty when the program is missing or did not
// come up within 10 s.
std::string StartupServer(const std::string &name, std::vector<std::string> args, pid_t &pid) {
  pid = -1;
  const std::string program = kxbench::FindProgram(name);
  if (program.empty()) return {};
  int ready[2];
  if (pipe(ready) != 0) return {};
  args.insert(args.begin(), program);
  for (std::string &a : args) {
    const size_t at = a.find("{fd}");
    if (at != std::string::npos) a.replace(at, 4, std::to_string(ready[1]));
  }
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  std::string line;
  if (spawned == 0) {
    pollfd p{ready[0], POLLIN, 0};
    char buffer[256];
    while (poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(ready[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
      if (line.find('\n') != std::string::npos) break;
    }
  } else {
    pid = -1;
  }
  close(ready[0]);
  if (const size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void StopServer(pid_t &pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

// Xvfb on a display number it picks itself; the display (":N"), or empty.
// It does not reset when its last client leaves: a user's display stays up
// between one program and the next (a reset runs the keymap compiler again,
// and that would land in the next run's start).
std::string StartupXvfb() {
  const std::string number = StartupServer(
      "Xvfb", {"-displayfd", "{fd}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"}, startupXvfbPid);
  return number.empty() ? std::string() : ":" + number;
}

// A session message bus, as a user's desktop session has; its address, or
// empty. Without one, every program that asks for the session bus (the
// menu bar does, for a desktop-wide menu) pays the D-Bus library's attempt
// to start one.
std::string StartupSessionBus() {
  return StartupServer("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address={fd}"},
                       startupBusPid);
}

// The folder that holds them once made (empty before), removed at the end.
fs::path startupRoot;

// The folders every run starts with, made once.
struct StartupHome {
  fs::path root;
  std::vector<std::string> env;  // the children's environment
};

const StartupHome &Home() {
  static const StartupHome home = [] {
    StartupHome h;
    h.root = fs::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));
    startupRoot = h.root;
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"XDG_DOCUMENTS_DIR", "home/Documents"},
        {"KORINEX_SHARED_DIR", "shared"},
        {"KORINEX_MACHINE_DIR", "machine"},
        // What a start leaves there (Loom's private folder, which a start
        // ended at its first paint never removes) goes with the rest.
        {"TMPDIR", "tmp"},
    };
    for (const auto &[name, below] : folders) {
      const fs::path dir = h.root / below;
      fs::create_directories(dir);
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
      // This process too: the settings written below land in these folders.
      setenv(name, dir.c_str(), 1);
    }
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) {
      const std::string display = StartupXvfb();
      if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
      } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
      }
    }
    const std::string bus = StartupSessionBus();
    if (!bus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    std::fprintf(stderr, "bench_startup: display %s %s, session bus %s\n", std::getenv("QT_QPA_PLATFORM"),
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "", bus.empty() ? "none" : bus.c_str());
    setenv("KX_EXIT_AT_FIRST_PAINT", "1", 1);
    for (char **e = environ; *e; ++e) h.env.emplace_back(*e);
    // Vantage without its splash.
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences\\Vantage", 0, nullptr, 0,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      const DWORD off = 0;
      (void)RegSetValueEx(key, "Splash on startup", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&off),
                          sizeof off);
      (void)RegCloseKey(key);
    }
    return h;
  }();
  return home;
}

double StartupSeconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct StartupRun {
  double wall = -1, cpu = -1;
};

// Runs args to its exit, at most limit seconds (then it is killed and the run
// failed); a run counts when it ended with status 0 after saying "first paint".
StartupRun RunToFirstPaint(const std::vector<std::string> &args, double limit = 20) {
  StartupRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char *> argv, envp;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : Home().env) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  const auto begin = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  std::string text;
  const auto deadline = begin + std::chrono::duration<double>(limit);
  bool killed = false;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended (or closed its output)
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (killed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.find("first paint") == std::string::npos)
    return run;
  run.wall = wall;
  run.cpu = StartupSeconds(usage.ru_utime) + StartupSeconds(usage.ru_stime);
  return run;
}

int StartupFreeUdpPort() {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr *>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// mimic on its built-in sample, for the length of the benchmark.
class StartupMimic {
 public:
  ~StartupMimic() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  // False when it did not answer within a few seconds.
  bool Start() {
    port_ = StartupFreeUdpPort();
    const std::string program = (StartupBinDir() / "mimic").string();
    const std::vector<std::string> args = {program, "-g", "-u3600", "-p" + std::to_string(port_)};
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return false;
    }
    return Answers();
  }
  [[nodiscard]] int Port() const { return port_; }

 private:
  // A GetNext of sysUpTime answered: mimic is serving.
  [[nodiscard]] bool Answers() const {
    // SNMPv2c GetNext, community "public", request id 1, sysUpTime.
    const unsigned char request[] = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',
                                     0xa1, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0e,
                                     0x30, 0x0c, 0x06, 0x08, 0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05,
                                     0x00};
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port_));
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
      (void)sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) {
        unsigned char answer[1500];
        answered = recv(s, answer, sizeof answer, 0) > 0;
      }
    }
    close(s);
    return answered;
  }

  pid_t pid_ = -1;
  int port_ = -1;
};

void BM_Start(benchmark::State &state, const std::string &program) {
  (void)Home();
  const std::string minimal = (StartupBinDir().parent_path() / "test-helpers" / "bench_startup_minimal_qt").string();
  std::vector<std::string> ours = {(StartupBinDir() / program).string()};
  StartupMimic mimic;
  if (program == "vantage") {
    if (!mimic.Start()) {
      state.SkipWithError("mimic did not answer");
      return;
    }
    ours.insert(ours.end(), {"-a", "127.0.0.1", "-p", std::to_string(mimic.Port()), "-v", "2", "-c", "public", "-au"});
  }
  // One run of each first: the files they read are then in the page cache
  // for both sides alike.
  if (RunToFirstPaint(ours).wall < 0 || RunToFirstPaint({minimal}).wall < 0) {
    state.SkipWithError((program + " or the minimal program did not reach its first paint").c_str());
    return;
  }
  kxbench::PairedRatio wall(program + " start to first paint wall", "ms", 1000);
  kxbench::PairedRatio cpu(program + " start to first paint cpu", "ms", 1000);
  const int pairs = kxbench::Pairs(15);
  int failed = 0;
  for (auto _ : state) {
    for (int i = 0; i < pairs; ++i) {
      StartupRun a, b;
      // The two sides take turns at going first.
      if (i % 2 == 0) {
        a = RunToFirstPaint(ours);
        b = RunToFirstPaint({minimal});
      } else {
        b = RunToFirstPaint({minimal});
        a = RunToFirstPaint(ours);
      }
      if (a.wall < 0 || b.wall < 0) {
        ++failed;
        continue;
      }
      wall.Add(a.wall, b.wall);
      cpu.Add(a.cpu, b.cpu);
    }
  }
  if (wall.Pairs() == 0) {
    state.SkipWithError("no pair of runs succeeded");
    return;
  }
  wall.Report(state);
  cpu.Report(state, "cpu_");
  state.counters["failed_pairs"] = failed;
  wall.Remember();
  cpu.Remember();
}

BENCHMARK_CAPTURE(BM_Start, vantage, std::string("vantage"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Start, loom, std::string("loom"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Start, atlas, std::string("atlas"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Start, forge, std::string("forge"))->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
  const int status = kxbench::RunWithSummary(argc, argv);
  StopServer(startupBusPid);
  StopServer(startupXvfbPid);
  std::error_code error;
  if (!startupRoot.empty()) fs::remove_all(startupRoot, error);
  return status;
}
