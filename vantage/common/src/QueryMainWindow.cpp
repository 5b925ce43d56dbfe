// The main window's services as the query objects see them, and the object
// in force.
#include "common/QueryMainWindow.h"

#include <atomic>

void IQueryMainWindow::MyCWrite2(const std::string &, TQueryResultsText) {}
void IQueryMainWindow::MyCWriteLn2(const std::string &, TQueryResultsText) {}
void IQueryMainWindow::MyWriteLn(const std::string &) {}
void IQueryMainWindow::SnmpOutputValue(const smiOID &, const smiVALUE &, bool) {}

namespace {
IQueryMainWindow gDefaultMainWindow;
std::atomic<IQueryMainWindow *> gQueryMainWindow{nullptr};
}  // namespace

void SetQueryMainWindow(IQueryMainWindow *mainWindow) {
  gQueryMainWindow.store(mainWindow);
}

IQueryMainWindow &QueryMainWindow() {
  IQueryMainWindow *installed = gQueryMainWindow.load();
  return installed ? *installed : gDefaultMainWindow;
}
