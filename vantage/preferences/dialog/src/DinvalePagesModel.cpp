// The notification port list and the notification user of the preferences.
#include "prefdialog/DinvalePagesModel.h"

#include <algorithm>
#include <cstdio>

#include "preferences/PreferencesDlg.h"

namespace {

// Colours here keep red in the low byte and blue in the high one, the order in which
// TFormPreferences::RefreshPorts takes them apart: 0xFA0000 gives red 0, green 0, blue 250.
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kStatusBlue = 0xFA0000;
constexpr uint32_t kTransportIp = 1, kTransportIpx = 2, kTransportIp6 = 3;

// Sort key of the transport column. It has a name of its own for IPX, which TransportText shows as
// "Unknown", so such ports sort under "IPX".
std::string SortTransportText(uint32_t word) {
  switch (PortTransport(word)) {
    case kTransportIp:
      return "IP/UDP";
    case kTransportIp6:
      return "IPv6/UDP";
    case kTransportIpx:
      return "IPX";
    default:
      return "Unknown";
  }
}

// An id made wholly of printable ASCII is shown as text. A single byte outside 32 to 126 turns the
// whole id into dotted hex, so the bytes 80 00 1F become "80.00.1F".
std::string EngineIdText(const smiOCTETS &id) {
  if (id.len == 0 || !id.ptr) return "Not assigned.";
  const bool printable =
      std::all_of(id.ptr, id.ptr + id.len, [](unsigned char c) { return c >= 32 && c < 127; });
  if (printable) return std::string(reinterpret_cast<const char *>(id.ptr), id.len);
  std::string text;
  // Two hex digits and the terminating zero need three bytes.
  char buffer[4];
  for (smiUINT32 i = 0; i < id.len; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02X", id.ptr[i]);
    if (i) text += '.';
    text += buffer;
  }
  return text;
}

}  // namespace

// ---- ports ---------------------------------------------------------------------------------

TNotificationPortsModel::TNotificationPortsModel(TPreferencesDlg &store, TNotificationPortsHost host)
    : store_(store), host_(std::move(host)) {}

// The number sits in the low bits of the word under kPortNumberMask; a word with number 162 and
// the default mark gives "162 (Default)".
std::string TNotificationPortsModel::PortText(uint32_t word) {
  return std::to_string(word & kPortNumberMask) + ((word & kPortDefault) ? " (Default)" : "");
}

std::string TNotificationPortsModel::TransportText(uint32_t word) {
  const int transport = PortTransport(word);
  return transport == 1 ? "IP/UDP" : transport == 3 ? "IPv6/UDP" : "Unknown";
}

// The first matching bit wins, so a word that carries both the verified and the failed bit reads
// "Ready". Rebuild picks the colour by these texts and SortByColumn sorts by them, so a changed
// wording has to be changed there too.
std::string TNotificationPortsModel::StatusText(uint32_t word) {
  if (word & kPortVerified) return "Ready";
  if (word & kPortFailed) return "Down";
  if (word & kPortDisabled) return "Disabled";
  if (word & kPortNotInstalled) return "Transport Not Installed";
  return "Unknown";
}

// Asks the host for the present state of the ports and writes it back into the store's words, then
// rebuilds the rows. Ports of other transports than 1 and 3, and disabled ones, keep the word they
// have.
void TNotificationPortsModel::Fill() {
  for (TPortWord &word : store_.DinvalePorts()) {
    const int transport = PortTransport(word);
    if ((transport != 1 && transport != 3) || (word & kPortDisabled)) continue;
    uint32_t status = word;
    const uint32_t port = word & kPortNumberMask;
    // For a default port the host alone sets the status; without that callback the word stays as
    // it was.
    if (word & kPortDefault) {
      if (host_.isDefaultPortListening) host_.isDefaultPortListening(port, transport, &status);
    } else {
      // Old status bits go first, so that the test below sees just what the host reports now.
      status &= kPortClearStatus;
      const bool ready = host_.isPortListening && host_.isPortListening(port, transport, &status) == 1;
      // A missing transport overrides whatever the listening query wrote. Otherwise a status set
      // by the host stands, and only a word still without one gets it from the return value: with
      // no isPortListening callback, ready is false and the port reads "Down".
      if (host_.isTransportAvailable && !host_.isTransportAvailable(transport))
        status = (status & kPortClearStatus) | kPortNotInstalled;
      else if (!(status & (kPortVerified | kPortFailed | kPortNotInstalled)))
        status |= ready ? kPortVerified : kPortFailed;
    }
    word = status;
  }
  Rebuild();
  // The earlier selection is dropped because the list is shown afresh.
  selected = -1;
}

// Makes one row for each port word in the same order, so an index into the rows is also an index
// into the store's ports. It has to run after each change of the ports.
void TNotificationPortsModel::Rebuild() {
  rows_.clear();
  for (TPortWord word : store_.DinvalePorts()) {
    const std::string status = StatusText(word);
    const int32_t color = status == "Down"                                             ? kRed
                          : status == "Unknown" || status == "Transport Not Installed" ? kStatusBlue
                                                                                       : clWindowText;
    rows_.push_back({PortText(word), TransportText(word), status, color});
  }
}

// Takes 64 bits so that a negative or too large entry such as 70000 is still recognisable; the
// callers narrow the number to 32 bits only after this check.
bool TNotificationPortsModel::CheckRange(int64_t port) {
  if (port >= 1 && port <= 65535) return true;
  store_.Environment().ShowMessage(
      TMessageKind::Error,
      "Port " + std::to_string(port) + " is out of range. Select values between 1 and 65535.");
  return false;
}

// A port is the pair of number and transport: 162 over IP and 162 over IPv6 can stand side by
// side. Status and default bits play no part in the comparison.
bool TNotificationPortsModel::IsDuplicate(int64_t port, int transport) const {
  for (TPortWord word : store_.DinvalePorts())
    if ((word & kPortNumberMask) == static_cast<uint32_t>(port) && PortTransport(word) == transport)
      return true;
  return false;
}

// Chooses the message by the likely cause. Without an isTransportAvailable callback the transport
// counts as present and the port is reported as occupied.
void TNotificationPortsModel::ReportFailure(int transport) {
  if (!host_.isTransportAvailable || host_.isTransportAvailable(transport))
    store_.Environment().ShowMessage(TMessageKind::Information, "Port is occupied.");
  else
    store_.Environment().ShowMessage(TMessageKind::Error, "Transport is not installed.");
}

// The picker starts with port 162 on transport 1 (IP). A cancelled picker or a number out of range
// ends the call with the list unchanged.
void TNotificationPortsModel::Add() {
  if (!host_.pickPort) return;
  auto pick = host_.pickPort(162, 1);
  if (!pick || !CheckRange(pick->first)) return;
  const auto [port, transport] = *pick;
  if (IsDuplicate(port, transport)) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Port is already set.");
    return;
  }
  uint32_t word = 0;
  if (!host_.addPort || host_.addPort(static_cast<uint32_t>(port), transport, &word) != 1)
    ReportFailure(transport);
  store_.DinvalePorts().push_back(word);
  // The new port goes to the end, so the list no longer follows the sorted column.
  sortedColumn_ = -1;
  Rebuild();
}

void TNotificationPortsModel::Edit() {
  auto &ports = store_.DinvalePorts();
  if (selected < 0 || selected >= static_cast<int>(ports.size())) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Port is not selected.");
    return;
  }
  // A copy, because the entry itself is overwritten further down while the old word is still
  // needed for the comparison and for the host.
  const TPortWord old = ports[selected];
  if (old & kPortDefault) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Default port cannot be edited.");
    return;
  }
  if (!host_.pickPort) return;
  auto pick = host_.pickPort(old & kPortNumberMask, PortTransport(old));
  if (!pick || !CheckRange(pick->first)) return;
  const auto [port, transport] = *pick;
  // Confirming the picker without a change must pass: IsDuplicate would find the edited port
  // itself and refuse it.
  const bool same = static_cast<uint32_t>(port) == (old & kPortNumberMask) && transport == PortTransport(old);
  if (!same && IsDuplicate(port, transport)) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Port is already set.");
    return;
  }
  if (host_.deletePort) host_.deletePort(old);
  uint32_t word = 0;
  if (!host_.editPort || host_.editPort(static_cast<uint32_t>(port), transport, old, &word) != 1)
    ReportFailure(transport);
  ports[selected] = word;
  sortedColumn_ = -1;
  Rebuild();
}

void TNotificationPortsModel::Delete() {
  auto &ports = store_.DinvalePorts();
  if (selected < 0 || selected >= static_cast<int>(ports.size())) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Port is not selected.");
    return;
  }
  if (ports[selected] & kPortDefault) {
    store_.Environment().ShowMessage(TMessageKind::Information, "Default port cannot be deleted.");
    return;
  }
  // The host needs the word, so it is called before the entry is erased.
  if (host_.deletePort) host_.deletePort(ports[selected]);
  ports.erase(ports.begin() + selected);
  // Later ports move up by one, and the old index would now point at a different port.
  selected = -1;
  sortedColumn_ = -1;
  Rebuild();
}

// Columns are 0 port, 1 transport and 2 status; other values are ignored. The sort reorders the
// store's own list, not just the rows.
void TNotificationPortsModel::SortByColumn(int column) {
  if (column < 0 || column > 2) return;
  // Clicking the same column again turns its direction round. The other columns are reset to
  // false, so a click on one of them starts ascending.
  const bool ascending = !ascending_[column];
  for (bool &a : ascending_) a = false;
  ascending_[column] = ascending;
  auto key = [column](TPortWord word) -> std::string {
    if (column == 1) return SortTransportText(word);
    return StatusText(word);
  };
  auto &ports = store_.DinvalePorts();
  // The selected port stays selected wherever the sort puts it.
  const bool chosen = selected >= 0 && static_cast<size_t>(selected) < ports.size();
  const TPortWord selectedWord = chosen ? ports[static_cast<size_t>(selected)] : 0;
  // Ports are compared as numbers, as text would put 1162 before 162. The sort is stable, so ports
  // with equal keys keep the order of the previous sort.
  std::stable_sort(ports.begin(), ports.end(), [&](TPortWord a, TPortWord b) {
    if (column == 0) {
      const uint32_t pa = a & kPortNumberMask, pb = b & kPortNumberMask;
      return ascending ? pa < pb : pa > pb;
    }
    return ascending ? key(a) < key(b) : key(a) > key(b);
  });
  sortedColumn_ = column;
  if (chosen)
    selected = static_cast<int>(std::find(ports.begin(), ports.end(), selectedWord) - ports.begin());
  Rebuild();
}

// ---- the notification user -------------------------------------------------------------------

TNotificationUserModel::TNotificationUserModel(TPreferencesDlg &store, TNotificationUserHost host)
    : store_(store), host_(std::move(host)) {}

void TNotificationUserModel::Fill() {
  TPreferenceFields &fields = store_.EditFields();
  const std::string profile = fields.sFDinvaleUserProfileName;
  // The order of the tests matters: ReadUser needs a profile name and a user object, and the name
  // below is taken only after it has succeeded.
  assigned_ = !profile.empty() && store_.DinvaleUsmUser() && store_.DinvaleUsmUser()->ReadUser(profile, true);
  fields.bFDinvaleSnmpV3UserSelected = assigned_;
  name_ = assigned_ ? store_.DinvaleUsmUser()->GetUserName() : "No user profile selected";
  level_ = assigned_ && host_.securityLevel ? host_.securityLevel(name_) : "No security";
  engineId_ = EngineIdText(store_.oidSnmpTrapEngineId());
  // Engine boots are shown unsigned; a field holding -1 would read 4294967295.
  boots_ = std::to_string(static_cast<uint32_t>(fields.dwFSnmpTrapEngineBoots));
}

// Makes the given profile the notification user. The file of the earlier profile is deleted only
// if the name differs, since under the same name it is the file now in use.
void TNotificationUserModel::TakeUser(const std::string &name) {
  TPreferenceFields &fields = store_.EditFields();
  // Copied before the field is overwritten.
  const std::string earlier = fields.sFDinvaleUserProfileName;
  if (!earlier.empty() && earlier != name && host_.deleteUserFile) host_.deleteUserFile(earlier);
  fields.sFDinvaleUserProfileName = name;
  // Fill updates the "user selected" field, so it runs before applyContext.
  Fill();
  if (host_.applyContext) host_.applyContext();
}

void TNotificationUserModel::LoadUser() {
  if (!host_.loadUser) return;
  // An empty result means that no user was chosen, and the present one stays.
  if (std::optional<std::string> name = host_.loadUser()) TakeUser(*name);
}

void TNotificationUserModel::EditUser() {
  if (!host_.editUser) return;
  if (std::optional<std::string> name = host_.editUser(store_.Fields().sFDinvaleUserProfileName))
    TakeUser(*name);
}

void TNotificationUserModel::DeleteUser() {
  if (!assigned_) {
    store_.Environment().ShowMessage(TMessageKind::Information, "No user profile is currently assigned.");
    return;
  }
  // Without an askYesNo callback the user is deleted without a question.
  if (host_.askYesNo && !host_.askYesNo("Delete user '" + name_ + "'?")) return;
  // This must come before Fill, which replaces name_ with "No user profile selected" once the
  // profile name is empty.
  if (host_.deleteUserFile) host_.deleteUserFile(name_);
  store_.EditFields().sFDinvaleUserProfileName.clear();
  Fill();
  // The console sets up its reception again, now without the user: the
  // deleted user's notifications were accepted until the program ended.
  if (host_.applyContext) host_.applyContext();
}
