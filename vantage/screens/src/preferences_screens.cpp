// Vantage's preferences dialog on each of its thirty pages over a seeded
// store (ports Ready and Down, a notification user, the IEEE table from the
// system's ieee-data lists), the download window and the two table views.
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include "conduit/conduit.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/FormUrlDownloadWindow.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "screens/Gallery.h"
#include "vantagecontrols/FormGeneralReport.h"

namespace {

// Registers one gallery entry for each record of PreferencePages and adds the download window and
// two table reports. The entries are made during static initialisation but hold only a callback;
// MakeDialog runs when a picture is wanted. Its first call to Shared builds the seeded store and
// number tables, which later dialogs and both reports reuse. The port and user services are stubs
// with fixed answers, so the dialog's status does not depend on real listeners.
constexpr char kIeeeList[] = "/usr/share/ieee-data/oui.txt";

// The store and tables the pictures share; they live for the whole run and
// are never written back.
struct TPreferenceScreens {
  // Declared ahead of the store, which is constructed from a reference to it.
  std::unique_ptr<IPreferencesEnvironment> environment;
  std::unique_ptr<TPreferencesDlg> store;
  TIeeeAssignedNumbersHwAddress ieee;
  TIanaAssignedNumbersSmiPen iana;
  TPreferenceScreens() {
    smiUINT32 a, b, c, d, e;
    SnmpStartup(&a, &b, &c, &d, &e);
    environment = CreateSystemPreferencesEnvironment();
    store = std::make_unique<TPreferencesDlg>(*environment);
    std::string error;
    int32_t added = 0, modified = 0, duplicated = 0;
    // Neither the error nor the counts are looked at, so a system without this list still gets its
    // pictures.
    ieee.ParseIeeeFileAndMerge(kIeeeList, error, added, modified, duplicated, false);
    // The store is given the addresses of these two members, so they have to live as long as it
    // does.
    store->SetAssignedNumberTables(&ieee, &iana);
    TPreferenceFields &f = store->EditFields();
    f.nFMaxDropDownListSize = 40;
    f.bFSpecificContactOid = true;
    f.sFSpecificContactOid = "1.3.6.1.2.1.1.5.0";
    f.bFGeneralDateTimeEnableCustomFormat = true;
    f.bFArborOpenAtOid = true;
    f.nFResolveOctetsMode = 3;
    f.sFDinvaleUserProfileName = "trapuser";
    // A port word combines transport bits with the port number. Besides the two defaults, 10162 is
    // seeded for IPv4 and IPv6 and 10163 for IPv4 only.
    f.FDinvalePorts = {kDefaultPortWordIp, kDefaultPortWordIp6, kPortTransportIp | 10162,
                       kPortTransportIp | 10163, kPortTransportIp6 | 10162};
  }
};

TPreferenceScreens &Shared() {
  // Built on the first call and deliberately never deleted, so no dialog can outlive the store it
  // refers to, whatever the order of destruction at exit.
  static auto *shared = new TPreferenceScreens;
  return *shared;
}

std::unique_ptr<TFormPreferences> MakeDialog(const std::string &tab) {
  TPreferenceScreens &shared = Shared();
  TPreferencesDialogServices services;
  // Drops the old status bits, then sets the verified one, so default ports come out as listening
  // and verified.
  services.ports.isDefaultPortListening = [](uint32_t, int, uint32_t *status) {
    *status = (*status & kPortClearStatus) | kPortVerified;
    return 1;
  };
  services.ports.isPortListening = [](uint32_t port, int, uint32_t *status) {
    *status &= kPortClearStatus;
    // Only 10162 counts as listening; the seeded 10163 therefore supplies the page's example of a
    // port that is down.
    return port == 10162 ? 1 : 0;
  };
  services.ports.isTransportAvailable = [](int) { return true; };
  services.user.securityLevel = [](const std::string &) { return std::string("Authentication and Privacy"); };
  auto dialog = std::make_unique<TFormPreferences>(*shared.store, services);
  dialog->show();
  dialog->SelectPage(tab);
  // The colours page also needs a chosen list entry; the other pages are shown as SelectPage
  // leaves them.
  if (tab == "QRColors") dialog->Colors().ChooseListItem(qrciProtocolInfo);
  return dialog;
}

// A report window filled by a table, shown without waiting.
class TScreenReport : public IReportWindow {
 public:
  explicit TScreenReport(TFormGeneralReport &form) : form_(form) {}
  void SetCaption(const std::string &caption) override {
    form_.setWindowTitle(QString::fromStdString(caption));
  }
  void SetNewColumnNames(const std::string &a, const std::string &b, const std::string &c) override {
    form_.SetNewColumnNames(QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c));
  }
  // The integer argument is dropped, as the form's AddItem is called with the three texts alone.
  void AddItem(const std::string &a, const std::string &b, const std::string &c, int) override {
    form_.AddItem(QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c));
  }
  // Does nothing, so a table's view function returns after filling the form and does not wait for
  // a user to close it.
  void ShowModal() override {}

 private:
  TFormGeneralReport &form_;
};

// The value itself doesn't matter: initialising it runs the lambda that fills the gallery before
// any entry is looked up.
const bool kRegistered = [] {
  for (const TTabSheetRecord &page : PreferencePages()) {
    QString name = QString("TFormPreferences_") + page.TabSheetCaption;
    name.replace(' ', '_');
    // The unaltered caption is kept for SelectPage, since only the gallery name has its spaces
    // replaced by underscores. The callback captures it by value because it runs long after this
    // loop.
    const std::string tab = page.TabSheetCaption;
    screens::Gallery().push_back({name, QSize(780, 580), [tab] { return MakeDialog(tab); }});
  }
  return true;
}();

}  // namespace

KX_SCREEN(TFormUrlDownload, 0, 0) {
  auto window = std::make_unique<TFormUrlDownloadWindow>("https://standards-oui.ieee.org/oui/oui.txt",
                                                         "/tmp/oui.txt", TUrlDownloadLimits{});
  window->setWindowTitle("Downloading URL From Internet ...");
  window->LabelProgress()->setText("Downloading https://standards-oui.ieee.org/oui/oui.txt ...");
  window->ProgressBar()->setValue(42);
  return window;
}

KX_SCREEN(TFormGeneralReport_Ieee, 720, 480) {
  auto form = std::make_unique<TFormGeneralReport>();
  // The adapter is needed only while the view function runs; the form it fills outlives it and is
  // returned.
  TScreenReport report(*form);
  Shared().ieee.IeeeAssignedNumbersHwAddressesView(report);
  return form;
}

KX_SCREEN(TFormGeneralReport_Iana, 720, 480) {
  auto form = std::make_unique<TFormGeneralReport>();
  TScreenReport report(*form);
  Shared().iana.IanaAssignedNumbersSmiPenView(report);
  return form;
}
