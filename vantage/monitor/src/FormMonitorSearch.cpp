// The packet monitor window's live search: its options, the test of one
// packet, the search over all packets with its progress and cancelling, and
// the virtual list's rows while a search narrows it.
#include <QApplication>
#include <QLabel>
#include <algorithm>

#include "monitor/FormMonitor.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"

namespace {

constexpr char kPreferencesSection[] = "Preferences\\Monitor";
// Columns use their own index as the filter bit, 0 to 21 for the 22 captions below, so the two
// match options take the next two numbers. Adding a column means moving both.
constexpr int kMatchCaseBit = 22;
constexpr int kWholeWordBit = 23;

// Entry c is the caption of column c, so the order must follow the column index used by
// MonitorColumnText and the filter bits.
const char *const kFilterCaptions[kMonitorColumnCount] = {"No",
                                                          "Direction",
                                                          "Date",
                                                          "Time",
                                                          "Version",
                                                          "Type",
                                                          "Source address",
                                                          "Source port",
                                                          "Destination address",
                                                          "Destination port",
                                                          "Transport",
                                                          "Community",
                                                          "Request ID",
                                                          "Message ID",
                                                          "Error Status",
                                                          "Error Index",
                                                          "Non Repeaters",
                                                          "Max Repetitions",
                                                          "Generic Trap Number",
                                                          "Specific Trap Number",
                                                          "Size",
                                                          "Data"};
// Runs parallel to kFilterCaptions. The number inside a name is one higher than the column index:
// LiveSearch_07 belongs to index 6.
const char *const kFilterNames[kMonitorColumnCount] = {"LiveSearch_01_No",
                                                       "LiveSearch_02_Direction",
                                                       "LiveSearch_03_Date",
                                                       "LiveSearch_04_Time",
                                                       "LiveSearch_05_Version",
                                                       "LiveSearch_06_Type",
                                                       "LiveSearch_07_SourceAddress",
                                                       "LiveSearch_08_SourcePort",
                                                       "LiveSearch_09_DestinationAddress",
                                                       "LiveSearch_10_DestinationPort",
                                                       "LiveSearch_11_Transport",
                                                       "LiveSearch_12_Community",
                                                       "LiveSearch_13_RequestId",
                                                       "LiveSearch_14_MessageId",
                                                       "LiveSearch_15_ErrorStatus",
                                                       "LiveSearch_16_ErrorIndex",
                                                       "LiveSearch_17_NonRepeaters",
                                                       "LiveSearch_18_MaxRepetitions",
                                                       "LiveSearch_19_v1TrapGenericNumber",
                                                       "LiveSearch_20_v1TrapSpecificNumber",
                                                       "LiveSearch_21_Size",
                                                       "LiveSearch_22_Data"};

}  // namespace

// Creates the search object, describes its filter items and connects it to the form. If Initialize
// fails, MonitorLiveSearch stays set but has no filter items or handlers.
void TFormMonitor::InitializeMonitorLiveSearch() {
  MonitorLiveSearch = new TLiveSearch(this);
  if (!MonitorLiveSearch->Initialize(SearchEdit, PanelSearchStatus)) return;
  SearchEdit->setToolTip("Search SNMP Messages");
  MonitorLiveSearch->sSearchedItemName = "Message";
  MonitorLiveSearch->sSearchedItemNamePlural = "Messages";
  MonitorLiveSearch->SetBalloonHintImages(&imageListActions_);
  // The -1 marks an item without a filter bit; AssignMonitorHookSearchFilterStructure asks for the
  // column indexes and the two option bits.
  MonitorLiveSearch->AddFilterItem("Search Columns", QString(), -1, true);
  for (int c = 0; c < kMonitorColumnCount; ++c)
    MonitorLiveSearch->AddFilterItem(kFilterCaptions[c], kFilterNames[c], c, true);
  MonitorLiveSearch->AddFilterItem("Search Options", QString(), -1, true);
  MonitorLiveSearch->AddFilterItem("Match Case", "LiveSearch_23_OPT_CaseSensitive", kMatchCaseBit, false);
  MonitorLiveSearch->AddFilterItem("Match Whole Word Only", "LiveSearch_24_OPT_WholeWordOnly", kWholeWordBit,
                                   false);
  // The option bits handed over are ignored, because OnLiveSearch collects the options itself
  // through AssignMonitorHookSearchFilterStructure.
  MonitorLiveSearch->OnLiveSearch = [this](TLiveSearch *, const QString &pattern, const TBits &,
                                           TSearchList &list) { OnLiveSearch(pattern, list); };
  MonitorLiveSearch->OnUpdateSearchStatus =
      [this](TLiveSearch *, int results, const QString &, QString &balloon, const TSearchList &,
             const TSearchList &, const TSearchList &, const TSearchList &, bool &useDefault) {
        useDefault = true;
        // The balloon describes the hits by the counters that Filter raised during the run. With
        // no hits it is left as it came in.
        if (results > 0) balloon = QString::fromStdString(LiveSearchBalloonHint(results, searchCounters_));
      };
  MonitorLiveSearch->OnVerifySearchOptions = [](TLiveSearch *) {};
  MonitorLiveSearch->OnActivateSearch = [this](TLiveSearch *) { OnLiveSearchActivateSearch(); };
  MonitorLiveSearch->OnResetSearch = [this](TLiveSearch *) { OnLiveSearchResetSearch(); };
  MonitorLiveSearch->OnFinishSearch = [this](TLiveSearch *) { OnLiveSearchFinishedSearch(); };
  (void)MonitorLiveSearch->ReadRegIni(kPreferencesSection);
  searchCounters_ = {};
}

// Turns the search box's filter items into the structure Filter works with. Without a search
// object everything is false, and a filter with no columns matches no packet. The result is true
// in either case.
bool TFormMonitor::AssignMonitorHookSearchFilterStructure(TMonitorHookSearchFilter &mhsf) const {
  for (int c = 0; c < kMonitorColumnCount; ++c)
    mhsf.columns[static_cast<size_t>(c)] = MonitorLiveSearch && MonitorLiveSearch->GetSearchFilterOption(c);
  mhsf.bSearchOptionCaseSensitive =
      MonitorLiveSearch && MonitorLiveSearch->GetSearchFilterOption(kMatchCaseBit);
  mhsf.bSearchOptionWholeWordOnly =
      MonitorLiveSearch && MonitorLiveSearch->GetSearchFilterOption(kWholeWordBit);
  return true;
}

// Builds a matcher for a single test. OnLiveSearch uses the other overload, so that one matcher
// serves the whole run.
bool TFormMonitor::Filter(int nIndex, const QString &sSearchPattern, const TMonitorHookSearchFilter &mhsf) {
  return Filter(
      nIndex,
      TLiveSearchMatcher(sSearchPattern, mhsf.bSearchOptionCaseSensitive, mhsf.bSearchOptionWholeWordOnly),
      mhsf);
}

// Tests one packet, given by its zero-based index in the hook, and counts it in searchCounters_
// when it matches. Calling it twice for the same packet therefore counts that packet twice. A
// missing hook or packet is no match.
bool TFormMonitor::Filter(int nIndex, const TLiveSearchMatcher &matcher,
                          const TMonitorHookSearchFilter &mhsf) {
  if (!MonitorHook) return false;
  const TMonitorHookData *p = MonitorHook->GetDataDescriptor(nIndex);
  if (!p) return false;
  // Only the searched columns' texts are made, in column order, until one matches.
  for (int c = 0; c < kMonitorColumnCount; ++c) {
    if (!mhsf.columns[static_cast<size_t>(c)]) continue;
    // The number comes from the packet's position and not from its data: index 0 is searched as
    // "1".
    if (c == mcNo)
      filterText_ = std::to_string(nIndex + 1);
    else
      MonitorColumnText(*p, c, filterText_);
    // Returning at the first matching column counts a packet once, even if several of its columns
    // contain the pattern.
    if (matcher.Matches(filterText_)) {
      searchCounters_.Count(p->nFSnmpProtocolVersion, p->nFSnmpPacketType);
      return true;
    }
  }
  return false;
}

// Tests the packets present at the start and appends the indexes of the hits to the list in
// ascending order. Pending events are handled along the way, so packets may arrive or drop out,
// the search may be cancelled, or the search object may be destroyed in the middle of the loop;
// the checks after processEvents deal with these.
void TFormMonitor::OnLiveSearch(const QString &pattern, TSearchList &list) {
  const int64_t started = Clock();
  TMonitorHookSearchFilter filter;
  (void)AssignMonitorHookSearchFilterStructure(filter);
  const TLiveSearchMatcher matcher(pattern, filter.bSearchOptionCaseSensitive,
                                   filter.bSearchOptionWholeWordOnly);
  int n = MonitorHook ? MonitorHook->GetDataCount() : 0;
  // Stays 0 if the run ends early, by cancelling or by losing the hook or a packet; the full count
  // is stored after the loop.
  nFSearchedCount = 0;
  // The run counts its hits afresh: it searches every packet again.
  searchCounters_ = {};
  bool progress = false;
  int shownStep = 0;
  // Becomes null if the search object is deleted while events are processed, which the plain
  // member pointer would not show.
  QPointer<TLiveSearch> search(MonitorLiveSearch);
  for (int i = 0; i < n; ++i) {
    // Events, dropped packets, progress and cancelling are handled at every index divisible by
    // 100, beginning with 0, and not for each packet.
    if (i % 100 == 0) {
      QApplication::processEvents();
      // Leaves before any member is used again, since the form may be going away along with its
      // search object.
      if (!search) return;
      // Packets that left the hook's front meanwhile renumber the rest.
      if (const int gone = CatchUpWithDroppedPackets(); gone > 0) {
        // Hits on dropped packets are removed and the others shifted to their new indexes. With 30
        // gone, hits 10, 45 and 90 become 15 and 60, position 100 becomes 70 and an end of 500
        // becomes 470.
        list.erase(std::remove_if(list.begin(), list.end(), [gone](intptr_t packet) { return packet < gone; }),
                   list.end());
        for (intptr_t &packet : list) packet -= gone;
        // If more packets dropped out than had been searched, the position is held at 0 and the
        // run goes on with the first remaining packet.
        i = std::max(0, i - gone);
        n = std::max(0, n - gone);
        if (i >= n) break;
      }
      if (progress) {
        const int count = MonitorHook ? MonitorHook->GetDataCount() : 0;
        // The product is formed in 64 bits, because i * 100 would overflow an int for an index
        // above about 21 million.
        const int p = count > 0 ? static_cast<int>(static_cast<int64_t>(i) * 100 / count) : 0;
        // Rounds down to tens, so the status changes at most once per step: 4700 of 10000 packets
        // is 47 percent and shows as 40%.
        const int step = p / 10 * 10;
        if (step >= 10 && step > shownStep) {
          shownStep = step;
          (void)search->UpdateSearchStatus(-2, QString("Searching ... [%1%]").arg(step));
        }
      } else if (Clock() - started > 1000) {
        progress = true;
      }
      // Checked after the events have run, as a cancel request arrives through them. Hits found so
      // far stay in the list.
      if (search->IsSearchCanceled()) {
        (void)search->UpdateSearchStatus(-1, QString());
        return;
      }
    }
    if (!MonitorHook || !MonitorHook->GetDataDescriptor(i)) return;
    if (Filter(i, matcher, filter)) list.push_back(i);
  }
  // Packets that arrived while it ran are the next refresh's.
  nFSearchedCount = n;
}

// Empties the view for a new search. The cached packet is forgotten as well, because the rows will
// stand for other packets.
void TFormMonitor::OnLiveSearchActivateSearch() {
  nFSearchedCount = 0;
  cachedPacket_ = -1;
  SetRows(0);
  MyWriteClear();
  MyWriteClearDecode();
  searchCounters_ = {};
}

// Rebuilds the rows and tries to keep the selection. The selected packet's index is noted first,
// before UpdateMessages changes the list.
void TFormMonitor::OnLiveSearchResetSearch() {
  const int selected = nFLastSelectedAbsoluteItemIndex;
  // No restart here: this also runs when a search finishes, and a restart would begin the next run
  // from the end of the last.
  UpdateMessages(false);
  if (selected < 0)
    SpeedButtonFirstClick();
  else
    SelectAbsoluteItemIndexOrFirstOne(selected);
}

// The stripes are set last, because UpdateMessages may switch them off on its way through
// OnLiveSearchResetSearch.
void TFormMonitor::OnLiveSearchFinishedSearch() {
  OnLiveSearchResetSearch();
  ListViewMonitor->SetLiveSearchEmptyStripes(MonitorLiveSearch->SearchList().empty());
}

// Gives the list one row per hit while a search is active, otherwise one per packet in the hook.
// The cached packet is dropped first, since the same row may now show a different one.
void TFormMonitor::UpdateMessages(bool bRestartSearch) {
  cachedPacket_ = -1;
  if (MonitorLiveSearch && MonitorLiveSearch->IsSearchActive()) {
    SetRows(static_cast<int>(MonitorLiveSearch->SearchList().size()));
    // The repaint is asked for explicitly, as the rows can stand for other packets even when their
    // number has not changed.
    ListViewMonitor->viewport()->update();
  } else if (MonitorHook) {
    SetRows(MonitorHook->GetDataCount());
    ListViewMonitor->viewport()->update();
    ListViewMonitor->SetLiveSearchEmptyStripes(false);
  }
  if (bRestartSearch && MonitorLiveSearch && MonitorLiveSearch->IsSearchActive())
    (void)MonitorLiveSearch->RestartSearchNoDelay();
}

// Translates a packet index into a list row and selects it, falling back to the first row when the
// packet is not shown or the index is negative.
void TFormMonitor::SelectAbsoluteItemIndexOrFirstOne(int nAbsoluteItemIndex) {
  const int rows = RowCount();
  if (nAbsoluteItemIndex >= 0 && rows > 0) {
    int row = nAbsoluteItemIndex;
    if (MonitorLiveSearch && MonitorLiveSearch->IsSearchActive()) {
      const TSearchList &hits = MonitorLiveSearch->SearchList();
      // During a search the row is the packet's place in the hit list. With hits 2, 5 and 9,
      // packet 5 is row 1, while packet 7 gives -1 and leads to the first row.
      const auto at = std::find(hits.begin(), hits.end(), static_cast<intptr_t>(nAbsoluteItemIndex));
      row = at == hits.end() ? -1 : static_cast<int>(at - hits.begin());
    }
    const int packets = MonitorHook ? MonitorHook->GetDataCount() : 0;
    // The row is checked against both the list and the hook's current packet count before it is
    // selected.
    if (row >= 0 && row < rows && row < packets) {
      SelectRow(row);
      return;
    }
  }
  SpeedButtonFirstClick();
}
