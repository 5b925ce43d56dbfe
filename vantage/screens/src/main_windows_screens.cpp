// The main window's "Windows" dialog over a few open windows of different
// kinds, the last activated first.
#include <QWidget>
#include <memory>
#include <vector>

#include "main/FormWindowsDlg.h"
#include "screens/Gallery.h"

namespace {

// Stand-ins named as the windows they show.
class TZormVT32 : public QWidget {};
// The unnamed namespace keeps these classes apart from the real ones of the same names. None of
// them has Q_OBJECT, so Qt's className() gives QWidget for each, and only the C++ type tells them
// apart.
class TInfoForm : public QWidget {};
class TFormTableQuery : public QWidget {};
class TFormMonitor : public QWidget {};
class TNotificationConsole : public QWidget {};
class TSnmpStatisticsDlg : public QWidget {};
class TFormAgentSnapshotEx : public QWidget {};
class TFormRemoteUsmUsers : public QWidget {};
class TFormSnmpMultiSet : public QWidget {};

struct WindowsScreen : QWidget {
  std::vector<std::unique_ptr<QWidget>> windows;
};

}  // namespace

KX_SCREEN(TFormWindowsDlg, 0, 0) {
  auto owner = std::make_unique<WindowsScreen>();
  // Moves the widget into the vector after setting its title. The order of the calls is therefore
  // the order of the windows.
  auto add = [&](std::unique_ptr<QWidget> w, const char *caption) {
    w->setWindowTitle(QString::fromUtf8(caption));
    owner->windows.push_back(std::move(w));
  };
  // Added first, ahead of the main window, so it takes the place of the window activated last.
  add(std::make_unique<TInfoForm>(), "Info 2  192.0.2.10");
  add(std::make_unique<TZormVT32>(), "Korinex Vantage - 192.0.2.10");
  add(std::make_unique<TFormTableQuery>(), "ifTable - 192.0.2.10");
  add(std::make_unique<TFormMonitor>(), "Query Windows - Generic SNMP Trace");
  add(std::make_unique<TNotificationConsole>(), "SNMP Dinvale");
  add(std::make_unique<TSnmpStatisticsDlg>(), "SNMP Statistics");
  add(std::make_unique<TFormAgentSnapshotEx>(), "Agent Snapshot - 192.0.2.10 ");
  add(std::make_unique<TFormRemoteUsmUsers>(), "Manage Agent SNMPv3 Users - 192.0.2.10");
  add(std::make_unique<TFormSnmpMultiSet>(), "SNMP Multiple Operations - untitled.mofx");
  // The dialog gets plain pointers in the order of the calls above: the info window at index 0,
  // the main window at 1, the multiple operations window at 8.
  std::vector<QWidget *> list;
  for (const auto &w : owner->windows) list.push_back(w.get());
  auto dialog = std::make_unique<TFormWindowsDlg>(nullptr, list);
  // The stand-ins live as long as the picture.
  owner->setParent(dialog.get());
  owner->hide();
  return dialog;
}
