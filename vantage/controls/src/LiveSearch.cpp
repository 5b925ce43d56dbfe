// The live search: typing delay, search runs, status panel, options and
// their registry values.
#include "vantagecontrols/LiveSearch.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "common/RegistryIniFile.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/ControlImages.h"
#include "vantagecontrols/FormSearchFilter.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"

namespace {

// Images of "SEARCH_EDIT_IMAGE_LIST".
constexpr int kImageOptions = 2;
constexpr int kImageCancel = 5;
constexpr int kImageCancelHot = 6;

const QColor kColorExplanation(0, 128, 192);
const QColor kColorNoResults(248, 102, 128);
const QColor kColorResults(0, 128, 0);

// Leading and trailing blanks and control characters removed.
QString TrimControls(const QString &text) {
  // The kept range is half open: text made up of blanks alone ends with first equal to last and
  // gives an empty string. Blanks inside the text stay.
  qsizetype first = 0, last = text.size();
  while (first < last && text[first].unicode() <= ' ') ++first;
  while (last > first && text[last - 1].unicode() <= ' ') --last;
  return text.mid(first, last - first);
}

// An underscore is not a word character, so "foo" counts as a whole word in "foo_bar".
bool IsWordCharacter(QChar c) {
  return c.isLetter() || c.isDigit();
}

}  // namespace

// Zero and above are result counts, negative values are states. No value means that the panel
// keeps its present caption, whereas -1 returns an empty caption that clears it; the invalid
// colour given with it makes UpdateSearchStatus use the window text colour.
std::optional<TSearchStatusText> SearchStatusText(int results, const QString &extendedInfo,
                                                  const QString &itemName, const QString &itemNamePlural) {
  if (results == -3 || results == -2) {
    if (extendedInfo.isEmpty()) return std::nullopt;
    return TSearchStatusText{extendedInfo, kColorExplanation};
  }
  if (results == -1) return TSearchStatusText{QString(), QColor()};
  if (results == 0) return TSearchStatusText{"No results", kColorNoResults};
  if (results == 1) return TSearchStatusText{"1 " + itemName, kColorResults};
  if (results > 1) return TSearchStatusText{QString::number(results) + " " + itemNamePlural, kColorResults};
  return std::nullopt;
}

TLiveSearch::TLiveSearch(QObject *owner, const TimerFactory &timers)
    : QObject(owner), FParentComponent(owner), FTimerSearch(MakeControlTimer(timers)) {
  FTimerSearch->SetInterval(kSearchDelayMs);
  // A tick that finds no edit or no text just resets the search and leaves the timer off.
  FTimerSearch->SetOnTimer([this] { SearchTimerTick(); });
  FTimerSearch->SetEnabled(true);
  ApplyDpiScalingStyle();
}

TLiveSearch::~TLiveSearch() {
  FSearchEdit = nullptr;
  FPanelSearchStatus = nullptr;
  FTimerSearch->SetEnabled(false);
}

bool TLiveSearch::ApplyDpiScalingStyle() {
  RegisterControlImages();
  (void)LoadImageListFromResource(FImageListSearchEdit,
                                  kx::qt::FamilyResourceName("SEARCH_EDIT_IMAGE_LIST", DpiClass), clOlive);
  if (DpiClass == 2) RescaleImageListForDpi(FImageListSearchEdit);
  // The constructor gets here before Initialize has supplied an edit; Initialize hands over the
  // images itself.
  if (FSearchEdit) FSearchEdit->SetImages(&FImageListSearchEdit);
  return true;
}

// Both widgets are required; without either one nothing is changed and the result is false. On a
// first call the edit is cleared before OnChange is set, so the clearing does not go through
// SearchTextChanged.
bool TLiveSearch::Initialize(TButtonedEdit *searchEdit, QLabel *panelSearchStatus) {
  if (!searchEdit || !panelSearchStatus) return false;
  FSearchEdit = searchEdit;
  FPanelSearchStatus = panelSearchStatus;
  searchEdit->clear();
  searchEdit->SetTextHint("Search");
  panelSearchStatus->clear();
  searchEdit->SetImages(&FImageListSearchEdit);

  TEditButton *left = searchEdit->LeftButton();
  left->setVisible(true);
  left->setEnabled(true);
  left->ImageIndex = left->HotImageIndex = left->PressedImageIndex = left->DisabledImageIndex = kImageOptions;
  left->SetHint("Set Search Options ...");
  TEditButton *right = searchEdit->RightButton();
  // Hidden until SearchTextChanged finds text that can be cancelled.
  right->setVisible(false);
  right->setEnabled(true);
  right->ImageIndex = right->PressedImageIndex = right->DisabledImageIndex = kImageCancel;
  right->HotImageIndex = kImageCancelHot;
  right->SetHint("Cancel Current Search");

  searchEdit->OnChange = [this] { SearchTextChanged(); };
  searchEdit->OnKeyUp = [this](int key) {
    if (key == Qt::Key_Escape) CancelButtonClick();
  };
  right->OnClick = [this] { CancelButtonClick(); };
  // The popup runs its own loop: it opens from the event loop, not from
  // inside the button's mouse handling, so that nothing on the stack
  // belongs to a window that goes away meanwhile.
  left->OnClick = [this] { QTimer::singleShot(0, this, [this] { ShowOptionsPopup(); }); };
  searchEdit->OnEnter = [this] {
    if (OnVerifySearchOptions) OnVerifySearchOptions(this);
  };
  searchEdit->OnExit = [this] {
    if (FSearchEdit && FSearchEdit->text().isEmpty()) UpdateSearchStatus(-1, QString());
  };
  return true;
}

void TLiveSearch::SearchTextChanged() {
  if (!FSearchEdit) return;
  const bool hasText = !FSearchEdit->text().isEmpty();
  // The reset must come first: it stops the timer and clears the active flag, both of which
  // ActivateSearch then sets again.
  ResetSearch();
  if (hasText) ActivateSearch();
  // Handlers of the reset and activate events have run by now, so the edit is tested again.
  if (!FSearchEdit) return;
  FSearchEdit->RightButton()->setVisible(hasText);
  FSearchEdit->RightButton()->setEnabled(hasText);
}

void TLiveSearch::CancelButtonClick() {
  if (FSearchEdit) FSearchEdit->clear();
  // Called directly as well, so that the reset does not depend on the edit reporting its own
  // clearing, and also happens when the edit was already empty.
  ResetSearch();
}

// A negative bitId adds a menu entry without a filter bit; the registry methods and the popup's
// take-over pass over such entries.
bool TLiveSearch::AddFilterItem(const QString &menuName, const QString &registryName, int bitId,
                                bool defaultValue) {
  FFilterPopupMenu.push_back({menuName, defaultValue, bitId, registryName});
  if (bitId >= 0) SetSearchFilterOption(bitId, defaultValue);
  return true;
}

// An index that was never set reads as false, the same as an option switched off.
bool TLiveSearch::GetSearchFilterOption(int filterIndex) const {
  if (filterIndex < 0 || static_cast<size_t>(filterIndex) >= nFSearchFilter.size()) return false;
  return nFSearchFilter[static_cast<size_t>(filterIndex)];
}

bool TLiveSearch::SetSearchFilterOption(int filterIndex, bool value) {
  if (filterIndex < 0) return false;
  const auto index = static_cast<size_t>(filterIndex);
  // Setting bit 3 in an empty filter makes it four long, with bits 0 to 2 false.
  if (index >= nFSearchFilter.size()) nFSearchFilter.resize(index + 1, false);
  nFSearchFilter[index] = value;
  return true;
}

namespace {

// The upper-case form of a text. A search compares one pattern with many
// texts, so this allocates nothing for plain ASCII: the letters are mapped
// into a buffer kept between calls; any other text takes the full Unicode
// mapping (which may change its length, as "ß" to "SS").
QStringView UpperCase(const QString &text, QString &buffer) {
  // The returned view points into text or into buffer, so it holds only while both stay unchanged.
  // Two views needed at once must therefore have separate buffers.
  const QChar *chars = text.constData();
  const qsizetype size = text.size();
  bool lower = false;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = chars[i].unicode();
    if (c >= 0x80) {
      buffer = text.toUpper();
      return buffer;
    }
    lower = lower || (c >= 'a' && c <= 'z');
  }
  // With no lower-case letter present the text serves as its own upper-case form and nothing is
  // copied.
  if (!lower) return text;
  buffer.resize(size);
  QChar *out = buffer.data();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = chars[i].unicode();
    out[i] = QChar(c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - ('a' - 'A')) : c);
  }
  return buffer;
}

// Any occurrence of the pattern with neither a letter nor a digit on either side.
bool ContainsWholeWord(QStringView text, QStringView pattern) {
  // Advancing by one instead of by the pattern's length finds overlapping occurrences. For "a a"
  // in "xa a a", the hit at 1 fails because of the x before it, and the hit at 3 succeeds; a
  // search resumed at 4 would miss it.
  for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + 1)) {
    const qsizetype end = at + pattern.size();
    const bool before = at == 0 || !IsWordCharacter(text[at - 1]);
    const bool after = end >= text.size() || !IsWordCharacter(text[end]);
    if (before && after) return true;
    // An empty pattern is found at each position, even at the end of the text, where the loop has
    // to stop.
    if (at >= text.size()) break;
  }
  return false;
}

}  // namespace

bool TLiveSearch::CompareString(const QString &pattern, const QString &text, bool caseSensitive,
                                bool wholeWordOnly) {
  if (wholeWordOnly && text.isEmpty()) return false;
  if (caseSensitive) return wholeWordOnly ? ContainsWholeWord(text, pattern) : text.contains(pattern);
  // Kept per thread, so that searches on different threads do not overwrite each other's text.
  thread_local QString upperText, upperPattern;
  const QStringView t = UpperCase(text, upperText);
  const QStringView p = UpperCase(pattern, upperPattern);
  return wholeWordOnly ? ContainsWholeWord(t, p) : t.indexOf(p) >= 0;
}

// Prepares the pattern once for many calls of Matches. ascii_ holds it already upper-cased unless
// case matters, so "Ab" becomes "AB". It stays empty for an empty pattern or one with any
// non-ASCII character, and Matches takes that as the sign to use CompareString.
TLiveSearchMatcher::TLiveSearchMatcher(const QString &pattern, bool caseSensitive, bool wholeWordOnly)
    : pattern_(pattern), caseSensitive_(caseSensitive), wholeWordOnly_(wholeWordOnly) {
  for (const QChar c : pattern) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      ascii_.clear();
      return;
    }
    ascii_ += static_cast<char>(!caseSensitive && u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
  }
}

namespace {

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

bool IsAsciiWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Every occurrence of pattern in text (each byte passed through fold), in
// order, until one has no letter or digit on either side when wholeWord.
template <typename Fold>
bool FindAscii(std::string_view text, std::string_view pattern, bool wholeWord, Fold fold) {
  const size_t m = pattern.size();
  // Keeps the unsigned subtraction below from wrapping round. For 5 bytes of text and a pattern of
  // 3, the last start tried is 2.
  if (m > text.size()) return false;
  const char first = pattern[0];
  for (size_t at = 0, last = text.size() - m; at <= last; ++at) {
    if (fold(text[at]) != first) continue;
    size_t i = 1;
    while (i < m && fold(text[at + i]) == pattern[i]) ++i;
    if (i < m) continue;
    if (!wholeWord) return true;
    // The neighbouring bytes need no folding, since the test accepts letters of both cases.
    const bool before = at == 0 || !IsAsciiWordCharacter(text[at - 1]);
    const bool after = at + m >= text.size() || !IsAsciiWordCharacter(text[at + m]);
    if (before && after) return true;
  }
  return false;
}

}  // namespace

bool TLiveSearchMatcher::Matches(std::string_view utf8) const {
  // Both sides must be ASCII for the byte search to agree with CompareString. An ASCII pattern
  // alone is not enough: "ss" matches a text containing "ß" once that is upper-cased to "SS",
  // which a comparison of bytes would not find.
  const bool ascii =
      !ascii_.empty() && std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
  if (!ascii)
    return TLiveSearch::CompareString(pattern_,
                                      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                                      caseSensitive_, wholeWordOnly_);
  if (wholeWordOnly_ && utf8.empty()) return false;
  if (caseSensitive_) return FindAscii(utf8, ascii_, wholeWordOnly_, [](char c) { return c; });
  return FindAscii(utf8, ascii_, wholeWordOnly_, AsciiUpper);
}

bool TLiveSearch::RestartSearch() {
  nFLastSearchFilter.clear();
  // This also empties the stored pattern, so the next tick cannot take the search for unchanged
  // and skip it.
  ResetSearch();
  ActivateSearch();
  return true;
}

bool TLiveSearch::RestartSearchNoDelay() {
  RestartSearch();
  // RestartSearch has just started the delay; it is stopped and the tick is run at once, so the
  // search events run inside this call.
  FTimerSearch->SetEnabled(false);
  SearchTimerTick();
  return true;
}

// Returns to the state before any search. The remembered pattern and filter go too, so typing the
// same text again starts a new run.
bool TLiveSearch::ResetSearch() {
  FTimerSearch->SetEnabled(false);
  bFSearchActive = false;
  FSearchList.clear();
  FSearchList1.clear();
  FSearchList2.clear();
  FSearchList3.clear();
  sFSearchPattern.clear();
  nFLastSearchFilter.clear();
  // A run still inside one of its events reads this flag when the event returns, and then drops
  // what was found.
  bFSearchCanceled = true;
  bFSearchSelectFirstItemOnUpdate = false;
  UpdateSearchStatus(-1, QString());
  if (OnResetSearch) OnResetSearch(this);
  return true;
}

bool TLiveSearch::ActivateSearch() {
  bFSearchActive = true;
  // Switching off and on starts the delay afresh, so a run waits until typing pauses.
  FTimerSearch->SetEnabled(false);
  FTimerSearch->SetEnabled(true);
  if (OnActivateSearch) OnActivateSearch(this);
  return true;
}

// Empties the results but keeps the remembered pattern and filter: a later tick with the same text
// and options does not refill the lists. Unlike ResetSearch, it raises no OnResetSearch.
bool TLiveSearch::ClearData() {
  FSearchList.clear();
  FSearchList1.clear();
  FSearchList2.clear();
  FSearchList3.clear();
  UpdateSearchStatus(-1, QString());
  return true;
}

void TLiveSearch::SearchTimerTick() {
  // Makes the timer one-shot; ActivateSearch switches it on again.
  FTimerSearch->SetEnabled(false);
  const QString pattern = TrimControls(FSearchEdit ? FSearchEdit->text() : QString());
  if (pattern.isEmpty()) {
    ResetSearch();
    return;
  }
  // Same text and same options: the lists already hold the answer and stay as they are.
  if (pattern == sFSearchPattern && nFSearchFilter == nFLastSearchFilter) return;
  sFSearchPattern = pattern;
  UpdateSearchStatus(-2, "Searching ... ");
  bFSearchPending = true;
  bFSearchCanceled = false;

  // The events may let window messages run: the window, and this object
  // with it, may go away, and a reset may empty the lists meanwhile. Each
  // event fills a list of its own, taken over only when the run stands.
  QPointer<TLiveSearch> alive(this);
  // A copy, so that the four events get the same options even if one of them changes the filter.
  const TBits filter = nFSearchFilter;
  const SearchEvent *events[] = {&OnLiveSearch, &OnLiveSearch1, &OnLiveSearch2, &OnLiveSearch3};
  TSearchList *lists[] = {&FSearchList, &FSearchList1, &FSearchList2, &FSearchList3};
  for (int i = 0; i < 4; ++i) {
    if (!*events[i]) continue;
    // The handler is copied because it may be replaced, or destroyed with this object, while it
    // runs.
    const SearchEvent event = *events[i];
    lists[i]->clear();
    TSearchList found;
    event(this, pattern, filter, found);
    // Must come before any member is touched, including the lists that the local array points to.
    if (!alive) return;
    // After a reset the remaining events still run, but their results are dropped unless a new run
    // has cleared the flag.
    if (!bFSearchCanceled) *lists[i] = std::move(found);
  }

  bFSearchSelectFirstItemOnUpdate = true;
  // The caption counts the four lists together: sizes 3, 0, 2 and 0 show as 5 items.
  if (bFSearchCanceled)
    UpdateSearchStatus(-1, QString());
  else
    UpdateSearchStatus(static_cast<int>(FSearchList.size() + FSearchList1.size() + FSearchList2.size() +
                                        FSearchList3.size()),
                       QString());
  nFLastSearchFilter = nFSearchFilter;
  bFSearchPending = false;
  if (OnFinishSearch) OnFinishSearch(this);
}

bool TLiveSearch::UpdateSearchStatus(int searchResults, const QString &extendedInfo) {
  QString balloon;
  bool useDefaultHandler = true;
  // The handler goes first: it can supply the balloon text and can switch off the standard
  // caption. The balloon is applied in both cases, and one left empty removes the previous tip.
  if (OnUpdateSearchStatus)
    OnUpdateSearchStatus(this, searchResults, extendedInfo, balloon, FSearchList, FSearchList1, FSearchList2,
                         FSearchList3, useDefaultHandler);
  ShowBalloonHint(balloon);
  if (!useDefaultHandler || !FPanelSearchStatus) return true;
  const auto status =
      SearchStatusText(searchResults, extendedInfo, sSearchedItemName, sSearchedItemNamePlural);
  if (!status) return true;
  FPanelSearchStatus->setText(status->caption);
  QPalette palette = FPanelSearchStatus->palette();
  palette.setColor(QPalette::WindowText,
                   status->color.isValid() ? status->color : kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT));
  FPanelSearchStatus->setPalette(palette);
  return true;
}

void TLiveSearch::ShowBalloonHint(const QString &text) {
  // Stored even when there is no panel to carry the tip.
  balloonHint_ = text;
  if (!FPanelSearchStatus) return;
  if (text.isEmpty()) {
    FPanelSearchStatus->setToolTip(QString());
    return;
  }
  // title "|" description "|" image index: the tip shows title and description.
  const QStringList parts = text.split('|');
  QString tip = "<b>" + parts.value(0).toHtmlEscaped() + "</b>";
  // Escaping comes before the line breaks are put in, as it would otherwise turn them into visible
  // text. "Hint|One|3" gives Hint in bold with One below it, and the 3 is not shown.
  if (parts.size() > 1) tip += "<br>" + parts.value(1).toHtmlEscaped().replace("\n", "<br>");
  FPanelSearchStatus->setToolTip(tip);
}

bool TLiveSearch::ReadRegIni(const std::string &section) {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  for (TFilterMenuItem &item : FFilterPopupMenu) {
    if (item.tag < 0 || item.hint.isEmpty()) continue;
    // The present check mark is the default, so an option missing from the registry keeps its
    // setting.
    const int32_t value = settings.ReadInteger(section, item.hint.toStdString(), item.checked ? 1 : 0);
    // Only the low byte decides: 1 and 257 check the item, 0 and 256 do not.
    item.checked = (value & 0xFF) != 0;
    SetSearchFilterOption(item.tag, item.checked);
  }
  return true;
}

bool TLiveSearch::WriteRegIni(const std::string &section) {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  for (const TFilterMenuItem &item : FFilterPopupMenu) {
    if (item.tag < 0 || item.hint.isEmpty()) continue;
    (void)settings.WriteString(section, item.hint.toStdString(), item.checked ? "1" : "0");
  }
  return true;
}

// Bit i of the filter becomes the value 2 to the power i: with bits 0 and 2 set the result is 5.
// Bits from 64 on are left out, as they do not fit.
uint64_t TLiveSearch::DumpBits(const TBits &bits) {
  uint64_t value = 0;
  for (size_t i = 0; i < bits.size() && i < 64; ++i)
    if (bits[i]) value |= uint64_t{1} << i;
  return value;
}

void TLiveSearch::ShowOptionsPopup() {
  if (!FSearchEdit) return;
  TButtonedEdit *edit = FSearchEdit;
  const QPoint topLeft = edit->mapToGlobal(QPoint(0, edit->y() + edit->height() - 2));
  const TBits before = nFSearchFilter;
  // Keeps the button from opening a second popup while this one runs its loop.
  edit->LeftButton()->setEnabled(false);
  QPointer<TLiveSearch> alive(this);
  const bool confirmed = TFormSearchFilterDlg::ShowFormAsPopup(topLeft, FFilterPopupMenu, this);
  if (!alive) return;
  if (FSearchEdit) FSearchEdit->LeftButton()->setEnabled(true);
  if (!confirmed) return;
  // Check marks reach the filter only after confirmation; otherwise the bits in use stay as they
  // were.
  for (const TFilterMenuItem &item : FFilterPopupMenu)
    if (item.tag >= 0 && !item.hint.isEmpty()) SetSearchFilterOption(item.tag, item.checked);
  // Going through SearchTextChanged restarts the delay when there is text, and only resets when
  // there is none. Confirming without a change leaves the present results alone.
  if (nFSearchFilter != before) SearchTextChanged();
  if (OnVerifySearchOptions) OnVerifySearchOptions(this);
}
