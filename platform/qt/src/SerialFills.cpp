// Painting on the GUI thread alone.
//
// Qt 6.4's raster engine hands every blended fill of 96 rows or more (a
// scroll bar, a frame, a translucent or patterned rectangle) and every large
// image conversion or smooth scale to a thread pool (the global one; later
// versions a pool of Qt Gui's own), split in pieces, and waits for them.
// For the widgets' fills that is far dearer than the fill: each piece wakes
// a pooled thread, and the GUI thread sleeps until the last is done. A 500-pixel Fusion
// scroll bar took 85 us painted on the GUI thread alone against 540 us and
// 1 ms of CPU with the pool, on a virtual machine where a wake-up crosses to
// another processor; the pooled threads' work also runs beside the engine's
// and the agent's threads while a walk streams into a pane.
//
// Before handing work over, Qt asks the pool whether the calling thread is
// one of its own (a pooled thread fills by itself rather than wait for its
// pool). The definition of QThreadPool::contains below is the one Qt Gui
// calls where it comes before Qt Core in the dynamic linker's search order:
// in libkxqt, which programs name before Qt, and compiled into the programs
// (and the window library) that name Qt's libraries first, the program
// itself (or the library opened) being searched before its libraries. Qt
// Core's own calls stay inside Qt Core, and no other library of Qt or of
// these programs asks. It gives Qt's answer, and also
// says that the GUI thread belongs to every pool, so that Qt Gui paints and
// converts on it by itself. Newer Qt versions offer the same as a switch
// (QT_NO_GUI_THREADPOOL).
#include <dlfcn.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace {

using ContainsCall = bool (*)(const QThreadPool *, const QThread *);

// Qt Core's own definition, the next one after this library's.
ContainsCall QtContains() {
  static const ContainsCall call =
      reinterpret_cast<ContainsCall>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
  return call;
}

}  // namespace

bool QThreadPool::contains(const QThread *thread) const {
  const ContainsCall qt = QtContains();
  if (qt && qt(this, thread)) return true;
  const QCoreApplication *app = QCoreApplication::instance();
  return app && thread == app->thread() && thread == QThread::currentThread();
}
