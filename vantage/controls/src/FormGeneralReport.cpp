// The general report windows.
#include "vantagecontrols/FormGeneralReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"
#include "kxqt/MessageBox.h"
#include "platform/ascii_case.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxSizeGripPanel.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/VantageImages.h"

namespace {

// showEvent reads the three column widths from this section and hideEvent writes them back, so
// both must use the same section and key names.
constexpr char kWidthsSection[] = "Preferences\\GeneralReport";
constexpr char kReportLayout[] = "GeneralReport";
constexpr char kReportTxtLayout[] = "GeneralReportTxt";

// Folds case just for code units below 128: "na" matches "Name", but a letter such as "É" matches
// nothing other than itself. An empty prefix matches every text.
bool StartsWithAsciiCaseless(const QString &text, const QString &prefix) {
  // This check also keeps text[i] in range below, since the loop runs over the length of the
  // prefix.
  if (prefix.size() > text.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i) {
    QChar a = text[i], b = prefix[i];
    // The test for less than 128 is what lets the cast to char keep the value whole.
    if (a.unicode() < 128) a = QChar(QLatin1Char(static_cast<char>(kx::AsciiToLower(a.unicode()))));
    if (b.unicode() < 128) b = QChar(QLatin1Char(static_cast<char>(kx::AsciiToLower(b.unicode()))));
    if (a != b) return false;
  }
  return true;
}

// The report's list: type-ahead by the window's own rule.
class ReportListView : public TKxListView {
 public:
  ReportListView(QWidget *parent, std::function<int(const QString &)> find)
      : TKxListView(parent), find_(std::move(find)) {}
  // Replaces Qt's own search by typing. Keys that follow each other quickly build up one text: "n"
  // and then "a" look for "n" and then for "na"; after a pause longer than the keyboard input
  // interval the text starts anew. When nothing matches, the current row stays, but the text typed
  // so far is kept and the next quick key extends it.
  void keyboardSearch(const QString &search) override {
    // The timer is invalid until the first key, so its elapsed time is asked for only once it has
    // been started.
    if (!typed_.isValid() || typed_.elapsed() > QApplication::keyboardInputInterval()) typedText_.clear();
    // Restarted with each key, so the interval is the gap between two keys and not the time since
    // the first one.
    typed_.start();
    typedText_ += search;
    const int row = find_(typedText_);
    if (row >= 0) setCurrentIndex(model()->index(row, 0));
  }

 private:
  // Calls back into the window that made the list, so the list must not outlive that window.
  std::function<int(const QString &)> find_;
  QElapsedTimer typed_;
  QString typedText_;
};

constexpr int kPrintImage = 18;
constexpr int kCopyImage = 23;

// The main window's action images, enabled and disabled.
struct ActionImages {
  ActionImages() {
    RegisterVantageImages();
    (void)LoadImageListFromResource(enabled, QStringLiteral("ACTIONS_IMAGE_LIST_MODERN"), 0);
    (void)LoadImageListFromResource(disabled, QStringLiteral("ACTIONS_IMAGE_LIST_MODERN_DISABLED"), 0);
  }
  kx::qt::ImageList enabled, disabled;
};

// Built at the first call and kept for the rest of the run, so both report windows share one copy
// and the image lists are not loaded before a window needs them.
const ActionImages &Actions() {
  static const ActionImages images;
  return images;
}

QToolButton *PrintButton(QWidget *parent) {
  auto *button = new QToolButton(parent);
  button->setFixedSize(25, 25);
  button->setToolTip(QStringLiteral("Print..."));
  button->setAutoRaise(true);
  ApplySpeedButtonGlyph(Actions().enabled, kPrintImage, Actions().disabled, kPrintImage, button, 0);
  return button;
}

// The frame both report windows share: a toolbar with the print button
// over the content, and the bottom panel with its size grip and "O&K".
struct ReportFrame {
  // These pointers are only handed out for wiring. The widgets and the layout belong to their Qt
  // parents, so whoever holds the struct must not delete them.
  QHBoxLayout *toolbar;
  QToolButton *print;
  TKxSizeGripPanel *bottom;
  QPushButton *ok;
};

// To be called once per window, as it sets the window's layout. The toolbar and the bottom panel
// have fixed heights and the content has the only stretch, so the content takes all the height
// gained by resizing. The OK button is in no layout: each window places it in its own resizeEvent.
ReportFrame BuildReportFrame(QDialog &window, QWidget *content) {
  // The starting size. RestoreLayout later passes it to ReadFormLayout as the initial values, so
  // it has to be set before that call.
  window.resize(526, 368);
  window.setMinimumSize(ScaleForDpi(150), ScaleForDpi(150));
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QWidget(&window);
  toolbar->setFixedHeight(29);
  // The button stays null here because its parent, the bottom panel, is made by this same
  // initialiser; it is filled in further down.
  ReportFrame frame{new QHBoxLayout(toolbar), PrintButton(toolbar), new TKxSizeGripPanel(&window), nullptr};
  frame.toolbar->setContentsMargins(2, 2, 2, 2);
  frame.toolbar->addWidget(frame.print);
  frame.toolbar->addStretch();
  layout->addWidget(toolbar);
  layout->addWidget(content, 1);
  frame.bottom->setFixedHeight(34);
  frame.bottom->SetShowGrip(true);
  frame.ok = new QPushButton(QStringLiteral("O&K"), frame.bottom);
  frame.ok->setFixedWidth(75);
  frame.ok->setDefault(true);
  QObject::connect(frame.ok, &QPushButton::clicked, &window, &QDialog::accept);
  layout->addWidget(frame.bottom);
  return frame;
}

// The present geometry goes in as the starting values and ReadFormLayout may replace them. Mind
// the order: top and left, then height and width, while move and resize take the horizontal value
// first. The constructors call this last, so that the result overrides the size given by
// BuildReportFrame.
void RestoreLayout(QWidget &window, const char *name) {
  int32_t top = window.y(), left = window.x(), height = window.height(), width = window.width();
  ReadFormLayout(name, &top, &left, &height, &width);
  SetUserPlaced(window, FormPositionSaved(name));
  window.move(left, top);
  window.resize(width, height);
}

// Called from the destructors, so the layout is stored when a window is destroyed and not each
// time it is hidden.
void StoreLayout(const QWidget &window, const char *name) {
  WriteFormLayout(name, window.y(), window.x(), window.height(), window.width());
}

}  // namespace

// Shares the width w among the columns in whole numbers. With w = 600, 100 and 150 stay as they
// are and the comment gets 600 - 100 - 150 - 22 = 328. With w = 300, a name of 200 is over half
// and becomes 100; 100 + 150 is over 200, so the value becomes 100 and the comment gets 78. In a
// very narrow view the last number can be negative: w = 60 with 100 and 150 gives 20, 20 and -2.
std::array<int, 3> FitReportColumns(int w, int nameWidth, int valueWidth) {
  if (nameWidth > w / 2) nameWidth = w / 3;
  if (nameWidth + valueWidth > 2 * w / 3) valueWidth = 2 * w / 3 - nameWidth;
  return {nameWidth, valueWidth, w - nameWidth - valueWidth - 22};
}

// ---- the table ------------------------------------------------------------------

TFormGeneralReport::TFormGeneralReport(QWidget *owner) : QDialog(owner) {
  // The list has to exist before BuildReportFrame, which puts it into the window's layout.
  list_ = new ReportListView(this, [this](const QString &text) { return FindVisibleRow(text); });
  const ReportFrame frame = BuildReportFrame(*this, list_);
  printButton_ = frame.print;
  bottom_ = frame.bottom;
  ok_ = frame.ok;
  searchStatus_ = new QLabel(this);
  searchStatus_->setFixedWidth(114);
  searchStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The frame's toolbar already ends in a stretch, so what is added from here on sits at the right
  // edge.
  frame.toolbar->addWidget(searchStatus_);
  searchEdit_ = new TButtonedEdit(this);
  searchEdit_->setFixedWidth(121);
  searchEdit_->SetTextHint(QStringLiteral("Search"));
  frame.toolbar->addWidget(searchEdit_);

  // These widths hold only until the first show, when the stored widths are fitted to the view.
  list_->Model().SetColumns({{captions_[0], 100}, {captions_[1], 150}, {captions_[2], 150}});
  list_->header()->setMinimumSectionSize(30);
  list_->Model().SetImageList(&images_);
  // The model asks for texts as it needs them. The row it passes is a visible row, which DataRow
  // turns into an index into rows_; a row without data gives an empty text. The callbacks use this
  // window's members, so these must be alive as long as the list can paint.
  list_->Model().SetTextCallback([this](int r, int column) -> QString {
    const int d = DataRow(r);
    if (d < 0) return {};
    const TGeneralReportRow &item = rows_[static_cast<size_t>(d)];
    return column == 0 ? item.name : column == 1 ? item.value : item.comment;
  });
  list_->Model().SetImageCallback([this](int r) {
    const int d = DataRow(r);
    return d >= 0 ? rows_[static_cast<size_t>(d)].image : -1;
  });
  list_->SetHideSelection(false);
  list_->SetSortDirection(false);
  list_->SetThemesShowSortedColumnGrayed(false);
  ApplyListPreferences(*list_);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *menu = new QMenu(this);
  menu->addAction(Actions().enabled.Icon(kCopyImage), QStringLiteral("&Copy"), this,
                  [this] { MenuItemCopyClick(); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &at) { menu->popup(list_->viewport()->mapToGlobal(at)); });
  connect(printButton_, &QToolButton::clicked, this, [this] { SpeedButtonPrintPreviewClick(); });
  RestoreLayout(*this, kReportLayout);
}

TFormGeneralReport::~TFormGeneralReport() {
  StoreLayout(*this, kReportLayout);
  // The list and the search call back into this window: they go first.
  delete search_;
  // Deleting a child widget takes it off its parent's list, so the base destructor does not delete
  // it a second time. The search is null when the window was never shown, and deleting null does
  // nothing.
  delete list_;
}

// Call it before the first show if the search is to use the names too: CreateLiveSearch passes the
// captions to its filter items at that moment, and a later change reaches the header alone.
void TFormGeneralReport::SetNewColumnNames(const QString &sName, const QString &sValue,
                                           const QString &sComment) {
  if (list_->ColumnCount() <= 2) return;
  captions_ = {sName, sValue, sComment};
  // The present section sizes are carried over, so that new captions do not bring back the initial
  // widths.
  std::vector<kx::qt::ListColumn> columns;
  for (int c = 0; c < 3; ++c)
    columns.push_back({captions_[static_cast<size_t>(c)], list_->header()->sectionSize(c)});
  list_->Model().SetColumns(std::move(columns));
}

QString TFormGeneralReport::ColumnCaption(int column) const {
  return list_->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Copies the picture into the window's own image list, scaled to 16 by 16, and stores its index
// there in the row. The cache is keyed by the address of the source list and the index, so 1,000
// rows with the same icon share one picture. That address must therefore keep meaning the same
// list while rows are added.
void TFormGeneralReport::AddItem(const QString &sName, const QString &sValue, const QString &sComment,
                                 const kx::qt::ImageList *images, int nImage) {
  TGeneralReportRow row{sName, sValue, sComment, -1};
  // A null list or an index out of range leaves the row at -1, which means no icon.
  if (images != nullptr && nImage >= 0 && nImage < images->Count()) {
    const auto key = std::make_pair(images, nImage);
    auto cached = imageCache_.find(key);
    if (cached == imageCache_.end())
      cached = imageCache_.emplace(key, images_.Add(images->Image(nImage).scaled(16, 16))).first;
    row.image = cached->second;
  }
  rows_.push_back(std::move(row));
  // Before the first show the rows are merely collected, and showEvent displays them together.
  // Afterwards each call goes over all rows again, so filling a long report is cheaper before it
  // is shown. During an active search the visible rows are the hits; the new row appears when the
  // search is reset.
  if (shown_ && (search_ == nullptr || !search_->IsSearchActive())) ShowRows(static_cast<int>(rows_.size()));
}

// The count is that of the visible rows: all rows, the hits of a search, or none.
void TFormGeneralReport::ShowRows(int count) {
  list_->Model().SetRowCount(count);
  // A row with only a name heads a group of rows: its name spans the columns
  // so that it is not cut at the width of the first one.
  for (int r = 0; r < count; ++r) {
    // The spans are worked out anew on each call, because after a search the same visible row can
    // stand for another data row. An icon, a value or a comment is enough to make a row an
    // ordinary one.
    const int d = DataRow(r);
    const bool heading = d >= 0 && rows_[static_cast<size_t>(d)].value.isEmpty() &&
                         rows_[static_cast<size_t>(d)].comment.isEmpty() &&
                         rows_[static_cast<size_t>(d)].image < 0;
    if (list_->isFirstColumnSpanned(r, {}) != heading) list_->setFirstColumnSpanned(r, {}, heading);
  }
}

// Turns a visible row into an index into rows_, or -1. If a search found rows 4 and 9, visible row
// 1 gives 9 and visible row 2 gives -1; without an active search row 1 gives 1. Code that reads
// rows_ for a visible row has to go through here.
int TFormGeneralReport::DataRow(int r) const {
  if (r < 0) return -1;
  if (search_ != nullptr && search_->IsSearchActive()) {
    const auto &found = search_->SearchList();
    if (r >= static_cast<int>(found.size())) return -1;
    const auto d = found[static_cast<size_t>(r)];
    // The hits are checked against rows_ as well, so an index that does not fit gives -1 instead
    // of a read past the end.
    return d >= 0 && d < static_cast<intptr_t>(rows_.size()) ? static_cast<int>(d) : -1;
  }
  return r < static_cast<int>(rows_.size()) ? r : -1;
}

int TFormGeneralReport::VisibleRowCount() const {
  return list_->Model().rowCount();
}

// Looks from the top each time and not from the current row, so typing "a" twice quickly looks for
// a name starting with "aa" and does not step to the next "a".
int TFormGeneralReport::FindVisibleRow(const QString &text) const {
  for (int r = 0; r < VisibleRowCount(); ++r) {
    const int d = DataRow(r);
    if (d >= 0 && StartsWithAsciiCaseless(rows_[static_cast<size_t>(d)].name, text)) return r;
  }
  return -1;
}

void TFormGeneralReport::CreateLiveSearch() {
  search_ = new TLiveSearch(this);
  // Without a working search the pointer goes back to null, which AddItem and DataRow take to mean
  // that all rows are visible.
  if (!search_->Initialize(searchEdit_, searchStatus_)) {
    delete search_;
    search_ = nullptr;
    return;
  }
  search_->sSearchedItemName = QStringLiteral("Item");
  search_->sSearchedItemNamePlural = QStringLiteral("Items");
  search_->SetBalloonHintImages(&images_);
  // The numbers 0 to 4 of the entries below are what the search handler passes to
  // GetSearchFilterOption, so the two must be changed together. The entries with -1 are never
  // asked for.
  search_->AddFilterItem(QStringLiteral("Search Columns"), QString(), -1, false);
  search_->AddFilterItem(captions_[0], QStringLiteral("LiveSearch_01_GR_Name"), 0, true);
  search_->AddFilterItem(captions_[1], QStringLiteral("LiveSearch_02_GR_Value"), 1, true);
  search_->AddFilterItem(captions_[2], QStringLiteral("LiveSearch_03_GR_Comment"), 2, true);
  search_->AddFilterItem(QStringLiteral("Search Options"), QString(), -1, false);
  search_->AddFilterItem(QStringLiteral("Match Case"), QStringLiteral("LiveSearch_02_OPT_CaseSensitive"), 3,
                         false);
  search_->AddFilterItem(QStringLiteral("Match Whole Word Only"),
                         QStringLiteral("LiveSearch_03_OPT_WholeWordOnly"), 4, false);
  // Goes over all rows and not just the visible ones, and adds their indexes in rising order. A
  // row that matches in several columns is added once. With all three columns switched off nothing
  // is found.
  search_->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &,
                                 TSearchList &found) {
    const bool matchCase = sender->GetSearchFilterOption(3);
    const bool wholeWord = sender->GetSearchFilterOption(4);
    for (size_t k = 0; k < rows_.size(); ++k) {
      const TGeneralReportRow &row = rows_[k];
      if ((sender->GetSearchFilterOption(0) &&
           TLiveSearch::CompareString(pattern, row.name, matchCase, wholeWord)) ||
          (sender->GetSearchFilterOption(1) &&
           TLiveSearch::CompareString(pattern, row.value, matchCase, wholeWord)) ||
          (sender->GetSearchFilterOption(2) &&
           TLiveSearch::CompareString(pattern, row.comment, matchCase, wholeWord)))
        found.push_back(static_cast<intptr_t>(k));
    }
  };
  search_->OnActivateSearch = [this](TLiveSearch *) { ShowRows(0); };
  // The count comes from rows_ at this moment, so rows added during the search appear now.
  search_->OnResetSearch = [this](TLiveSearch *) {
    ShowRows(static_cast<int>(rows_.size()));
    list_->SetLiveSearchEmptyStripes(false);
  };
  // The count is taken from the list of hits that DataRow reads, so each visible row has its hit.
  search_->OnFinishSearch = [this](TLiveSearch *sender) {
    ShowRows(static_cast<int>(sender->SearchList().size()));
    list_->SetLiveSearchEmptyStripes(sender->SearchList().empty());
  };
  search_->OnUpdateSearchStatus = [](TLiveSearch *, int results, const QString &, QString &balloon,
                                     const TSearchList &, const TSearchList &, const TSearchList &,
                                     const TSearchList &, bool &) {
    if (results > 0) balloon = QStringLiteral("Search Results|Items: %1\r\n|16").arg(results);
  };
}

void TFormGeneralReport::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The setup below runs at the first show only; a window that is hidden and shown again keeps its
  // search and its column widths.
  if (shown_) return;
  shown_ = true;
  CreateLiveSearch();
  const auto settings = TRegistryIniFile::VantageSettings();
  widths_[0] = settings.ReadInteger(kWidthsSection, "NameWidth", ScaleForDpi(100));
  widths_[1] = settings.ReadInteger(kWidthsSection, "LeftWidth", ScaleForDpi(150));
  widths_[2] = settings.ReadInteger(kWidthsSection, "RightWidth", ScaleForDpi(150));
  const auto fitted = FitReportColumns(list_->viewport()->width(), widths_[0], widths_[1]);
  // The fit can give less than 30 or even a negative width, so each column is raised to the
  // header's minimum.
  for (int c = 0; c < 3; ++c) list_->header()->resizeSection(c, std::max(30, fitted[static_cast<size_t>(c)]));
  // The rows have to be in the list before the name column is measured against its contents below.
  ShowRows(static_cast<int>(rows_.size()));
  // The text may widen the name column but not narrow it: with 120 stored, contents of 200 give
  // 200 and contents of 90 leave 120.
  if (nameFitsText_) {
    const int stored = list_->header()->sectionSize(0);
    list_->resizeColumnToContents(0);
    if (list_->header()->sectionSize(0) < stored) list_->header()->resizeSection(0, stored);
  }
  list_->setFocus();
}

void TFormGeneralReport::hideEvent(QHideEvent *event) {
  // Here the name column may have been widened to fit this report's text. Writing the widths would
  // put that value into the setting that all table reports share.
  if (nameFitsText_) {
    QDialog::hideEvent(event);
    return;
  }
  const auto settings = TRegistryIniFile::VantageSettings();
  settings.WriteInteger(kWidthsSection, "NameWidth", list_->header()->sectionSize(0));
  settings.WriteInteger(kWidthsSection, "LeftWidth", list_->header()->sectionSize(1));
  settings.WriteInteger(kWidthsSection, "RightWidth", list_->header()->sectionSize(2));
  QDialog::hideEvent(event);
}

void TFormGeneralReport::keyPressEvent(QKeyEvent *event) {
  // Escape in the search box clears the search (the live search handles it);
  // elsewhere it closes the window.
  if (event->key() == Qt::Key_Escape && searchEdit_->hasFocus()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormGeneralReport::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // The button lies outside any layout. In a window 526 wide a button of 75 is moved to 526 - 112
  // = 414, which leaves 37 pixels to its right.
  ok_->move(width() - ok_->width() * 3 / 2, (bottom_->height() - ok_->height()) / 2);
}

void TFormGeneralReport::MenuItemCopyClick() {
  CopyListViewToClipboard(list_, false);
}

void TFormGeneralReport::SpeedButtonPrintPreviewClick() {
  if (VisibleRowCount() == 0) {
    kx::qt::MessageBox(this, QStringLiteral("Nothing to do."), windowTitle(),
                       kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
    return;
  }
  // A handler set in OnPrintTable replaces the usual printing altogether.
  if (OnPrintTable)
    OnPrintTable(*this);
  else
    PrintReportWithPreview(*this);
}

// Draws the visible rows in their present order, so an active search limits the printout too. The
// widths are measured with the painter's font, which must therefore be set before the call.
// Without any rows nothing is drawn, not even the captions.
void TFormGeneralReport::DrawTable(TReportPageCanvas &canvas) const {
  QPainter &painter = canvas.Painter();
  const QFontMetrics fm(painter.font());
  const int h = fm.height();
  const int s = fm.height();  // text height of "XXX"
  const int icon = s * 150 / 100;
  const int gap = fm.horizontalAdvance(QStringLiteral("XXX"));
  // These pointers lead into rows_, so no row may be added until the drawing has ended.
  std::vector<const TGeneralReportRow *> shown;
  for (int r = 0; r < VisibleRowCount(); ++r)
    if (const int d = DataRow(r); d >= 0) shown.push_back(&rows_[static_cast<size_t>(d)]);
  // One icon in any row indents the names of all rows, which keeps the columns aligned.
  const bool pictures =
      std::any_of(shown.begin(), shown.end(), [](const auto *row) { return row->image >= 0; });
  int w0 = 0, w1 = 0;
  for (const TGeneralReportRow *row : shown) {
    w0 = std::max(w0, fm.horizontalAdvance(row->name));
    w1 = std::max(w1, fm.horizontalAdvance(row->value));
  }
  // With a line height of 20 and "XXX" 30 wide, icon is 30, so each column gets 60 on top of its
  // widest text, or 30 when no row has an icon.
  const int extra = pictures ? icon + gap : gap;
  w0 += extra;
  w1 += extra;
  // Painters place text by its baseline; adding the ascent lets the callers pass the top of the
  // line.
  auto text = [&](int x, int y, const QString &value) { painter.drawText(x, y + fm.ascent(), value); };
  const QRect p = canvas.PrintRect();
  int y = p.top() + h;
  for (size_t i = 0; i < shown.size(); ++i) {
    int x = p.left();
    y += h;
    // A row moves to the next page as a whole when its lower edge would pass the print area. The
    // new page starts one line below the top and carries no captions.
    if (y + h > canvas.PrintRect().bottom()) {
      canvas.NewPage();
      y = p.top() + h;
    }
    // Just the first page has captions. They stand at the top and y is set again: with h = 20 the
    // first row is drawn at top + 30 and the second at top + 50. The second and third captions are
    // shifted by the icon like the rows, while the first stands above the icons.
    if (i == 0) {
      const int captionX = pictures ? x + icon : x;
      text(x, p.top(), ColumnCaption(0));
      text(captionX + w0, p.top(), ColumnCaption(1));
      text(captionX + w0 + w1, p.top(), ColumnCaption(2));
      y = p.top() + 3 * h / 2;
    }
    const TGeneralReportRow &row = *shown[i];
    if (row.image >= 0) painter.drawImage(QRect(x, y, s, s), images_.Image(row.image));
    if (pictures) x += icon;
    text(x, y, row.name);
    text(x + w0, y, row.value);
    text(x + w0 + w1, y, row.comment);
  }
}

// ---- the plain text --------------------------------------------------------------

TFormGeneralReportTxt::TFormGeneralReportTxt(QWidget *owner) : QDialog(owner) {
  memo_ = new QPlainTextEdit(this);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A font of fixed pitch makes the leading spaces of AddItem line up from one line to the next.
  QFont fixed = kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
  fixed.setPixelSize(11);
  memo_->setFont(fixed);
  const ReportFrame frame = BuildReportFrame(*this, memo_);
  printButton_ = frame.print;
  // The plain-text report has no printing: its print button shows disabled.
  printButton_->setEnabled(false);
  ok_ = frame.ok;
  RestoreLayout(*this, kReportTxtLayout);
}

TFormGeneralReportTxt::~TFormGeneralReportTxt() {
  StoreLayout(*this, kReportTxtLayout);
}

// The parts are joined without a separator, so the caller supplies any spacing: offset 4 with
// "CPU", ": " and "on" gives "    CPU: on". A negative offset counts as 0. The line reaches the
// text box at the next show.
void TFormGeneralReportTxt::AddItem(const QString &sName, const QString &sValue, const QString &sComment,
                                    int nNameOffset) {
  lines_.push_back(QString(std::max(0, nNameOffset), QLatin1Char(' ')) + sName + sValue + sComment);
}

void TFormGeneralReportTxt::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  QStringList text;
  for (const QString &line : lines_) text << line;
  // Each show replaces the whole text, so lines added in the meantime appear and an earlier
  // selection is lost.
  memo_->setPlainText(text.join(QLatin1Char('\n')));
  memo_->setFocus();
}

void TFormGeneralReportTxt::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // The 34 is the bottom panel's height from BuildReportFrame and has to change with it.
  ok_->move(width() - ok_->width() * 3 / 2, (34 - ok_->height()) / 2);
}
