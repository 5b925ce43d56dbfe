// The gallery of `make screens`: every window the suite has built so far,
// with realistic content, each saved as one PNG (named after the window's
// class) under the offscreen platform with the Fusion style.
//
// A windowed area adds its windows with one source file in its program's
// gallery library (vantage/screens/src, loom/screens/src, atlas/screens/src,
// forge/screens/src) or, for the windows the programs share, in screens/src:
//
//   KX_SCREEN(FindDialog, 0, 0) {
//     auto dialog = std::make_unique<kx::qt::FindDialog>();
//     ...
//     return dialog;
//   }
//
// A size of 0 x 0 keeps the window's own size (dialogs sized by their
// contents); any other size is fixed.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace screens {

struct Screen {
  QString name;
  QSize size;
  std::function<std::unique_ptr<QWidget>()> make;
};

std::vector<Screen> &Gallery();

// A UDP port free on 127.0.0.1 at the time of asking (0 if none), for the
// agents some windows are shown talking to.
int FreeUdpPort();

// Runs the window system's events and the program's message pump until
// done() says so or ms milliseconds have passed (without done: ms pass).
void PumpUntil(int ms, const std::function<bool()> &done = {});

// Points the settings, data, run-time and shared folders at folders of
// their own, named prefix + the variable's name (made, owner only), so that
// a picture neither reads nor writes the user's folders.
void UsePrivateFolders(const std::string &prefix);

// The folder variables UsePrivateFolders sets, as they are at construction,
// set back at destruction: a picture whose folders go with it leaves the
// run's folders to the pictures after it.
class FolderVariables {
 public:
  FolderVariables();
  ~FolderVariables();
  FolderVariables(const FolderVariables &) = delete;
  FolderVariables &operator=(const FolderVariables &) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes one temporary folder for the whole run and points TMPDIR at it, so
// that the temporary folders of the pictures, also those kept for the run,
// lie inside it; it is removed when the process ends. Call it first.
void UseRunFolder();

// The look of every picture, once the application exists: the Fusion style
// with its standard palette and a fixed font.
void UseGalleryLook();

// Makes the screen's window and shows it at the screen's size (its own size
// for 0 x 0), with the window system's events run; null when the window
// could not be made.
std::unique_ptr<QWidget> ShowScreen(const Screen &screen);

// Compiles the MIB corpus with anvil once, into a scratch shared folder
// registered for this process, and starts the MIB tree control library;
// the names of the registered modules.
const std::vector<std::string> &CorpusModules();

struct Registrar {
  Registrar(const char *name, int width, int height, std::function<std::unique_ptr<QWidget>()> make) {
    Gallery().push_back({QString::fromLatin1(name), QSize(width, height), std::move(make)});
  }
};

}  // namespace screens

#define KX_SCREEN(name, width, height)                                                           \
  static std::unique_ptr<QWidget> MakeScreen_##name();                                           \
  static const ::screens::Registrar kRegistrar_##name(#name, width, height, &MakeScreen_##name); \
  static std::unique_ptr<QWidget> MakeScreen_##name()
