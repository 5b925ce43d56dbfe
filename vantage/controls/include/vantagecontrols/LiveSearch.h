// TLiveSearch turns a window's search box and status panel into an
// incremental filter: after a pause in typing it asks the window's search
// events for the indexes of the matching rows and shows their count. The
// options (columns to search, match case, whole word) are rows of a menu the
// live search owns, edited in the options popup (TFormSearchFilterDlg) and
// kept in the registry.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kxqt/ImageList.h"
#include "vantagecontrols/ControlSupport.h"

class QLabel;
class TButtonedEdit;

// A bit set that grows as bits are set.
using TBits = std::vector<bool>;
// Row indexes into the window's own data.
using TSearchList = std::vector<intptr_t>;

// One row of the options: caption, tick, bit number (-1: a heading without a
// bit) and the registry value name it is stored under (empty: not stored).
struct TFilterMenuItem {
  QString caption;
  bool checked = false;
  int tag = -1;
  QString hint;
};

// The panel's caption and font colour for a status; none when the status
// leaves the panel as it is.
struct TSearchStatusText {
  QString caption;
  QColor color;  // invalid: the window-text colour
};
[[nodiscard]] std::optional<TSearchStatusText> SearchStatusText(int results, const QString &extendedInfo,
                                                                const QString &itemName,
                                                                const QString &itemNamePlural);

// One pattern tested against many texts by the rule of
// TLiveSearch::CompareString. The pattern's folded form is made once; a
// UTF-8 text of plain ASCII, against an ASCII pattern, is compared byte by
// byte with no conversion and no allocation; any other text goes through
// CompareString itself, so the results are the same.
class TLiveSearchMatcher {
 public:
  TLiveSearchMatcher(const QString &pattern, bool caseSensitive, bool wholeWordOnly);
  [[nodiscard]] bool Matches(std::string_view utf8) const;

 private:
  QString pattern_;
  bool caseSensitive_;
  bool wholeWordOnly_;
  // The pattern's bytes (upper-case unless case-sensitive); empty when the
  // pattern is empty or not plain ASCII.
  std::string ascii_;
};

class TLiveSearch : public QObject {
 public:
  using NotifyEvent = std::function<void(TLiveSearch *sender)>;
  using SearchEvent = std::function<void(TLiveSearch *sender, const QString &pattern, const TBits &filter,
                                         TSearchList &list)>;
  using StatusEvent =
      std::function<void(TLiveSearch *sender, int results, const QString &extendedInfo, QString &balloonHint,
                         const TSearchList &list, const TSearchList &list1, const TSearchList &list2,
                         const TSearchList &list3, bool &useDefaultHandler)>;

  static constexpr unsigned kSearchDelayMs = 1000;

  // owner: the window; it frees the live search. timers: for tests.
  explicit TLiveSearch(QObject *owner, const TimerFactory &timers = {});
  ~TLiveSearch() override;

  bool ApplyDpiScalingStyle();
  // Binds the search box and the status panel; false when either is missing.
  bool Initialize(TButtonedEdit *searchEdit, QLabel *panelSearchStatus);
  bool AddFilterItem(const QString &menuName, const QString &registryName, int bitId, bool defaultValue);
  [[nodiscard]] bool GetSearchFilterOption(int filterIndex) const;
  bool SetSearchFilterOption(int filterIndex, bool value);
  // The matching rule of the search events.
  [[nodiscard]] static bool CompareString(const QString &pattern, const QString &text, bool caseSensitive,
                                          bool wholeWordOnly);
  [[nodiscard]] bool IsSearchActive() const { return bFSearchActive; }
  [[nodiscard]] bool IsSearchPending() const { return bFSearchPending; }
  [[nodiscard]] bool IsSearchCanceled() const { return bFSearchCanceled; }
  bool RestartSearch();
  bool RestartSearchNoDelay();
  bool ResetSearch();
  bool ActivateSearch();
  bool ClearData();
  bool UpdateSearchStatus(int searchResults, const QString &extendedInfo);
  // Loads or stores the option rows under "SOFTWARE\Korinex\Vantage\2.0\" + section.
  bool ReadRegIni(const std::string &section);
  bool WriteRegIni(const std::string &section);
  [[nodiscard]] static uint64_t DumpBits(const TBits &bits);

  // Opens the options popup under the search box (the edit's left button).
  void ShowOptionsPopup();

  // The search box's timer tick: one search run.
  void SearchTimerTick();

  [[nodiscard]] const std::vector<TFilterMenuItem> &FilterItems() const { return FFilterPopupMenu; }
  [[nodiscard]] const TSearchList &SearchList() const { return FSearchList; }
  [[nodiscard]] const TSearchList &SearchList1() const { return FSearchList1; }
  [[nodiscard]] const TSearchList &SearchList2() const { return FSearchList2; }
  [[nodiscard]] const TSearchList &SearchList3() const { return FSearchList3; }
  [[nodiscard]] const QString &SearchPattern() const { return sFSearchPattern; }
  [[nodiscard]] const TBits &SearchFilter() const { return nFSearchFilter; }
  [[nodiscard]] const kx::qt::ImageList &Images() const { return FImageListSearchEdit; }
  [[nodiscard]] TControlTimer &Timer() const { return *FTimerSearch; }
  // The balloon text over the panel: title "|" description "|" image index.
  [[nodiscard]] const QString &BalloonHint() const { return balloonHint_; }
  void SetBalloonHintImages(const kx::qt::ImageList *images) { balloonImages_ = images; }

  bool bFSearchSelectFirstItemOnUpdate = false;
  QString sSearchedItemName = "Item";
  QString sSearchedItemNamePlural = "Items";

  NotifyEvent OnVerifySearchOptions;
  NotifyEvent OnActivateSearch;
  NotifyEvent OnResetSearch;
  NotifyEvent OnFinishSearch;
  StatusEvent OnUpdateSearchStatus;
  SearchEvent OnLiveSearch;
  SearchEvent OnLiveSearch1;
  SearchEvent OnLiveSearch2;
  SearchEvent OnLiveSearch3;

 private:
  void SearchTextChanged();
  void CancelButtonClick();
  void ShowBalloonHint(const QString &text);

  QPointer<QObject> FParentComponent;
  std::vector<TFilterMenuItem> FFilterPopupMenu;
  std::unique_ptr<TControlTimer> FTimerSearch;
  kx::qt::ImageList FImageListSearchEdit;
  const kx::qt::ImageList *balloonImages_ = nullptr;
  QString balloonHint_;
  QPointer<TButtonedEdit> FSearchEdit;
  QPointer<QLabel> FPanelSearchStatus;
  TSearchList FSearchList, FSearchList1, FSearchList2, FSearchList3;
  QString sFSearchPattern;
  bool bFSearchActive = false;
  bool bFSearchCanceled = false;
  bool bFSearchPending = false;
  TBits nFSearchFilter;
  TBits nFLastSearchFilter;
};
