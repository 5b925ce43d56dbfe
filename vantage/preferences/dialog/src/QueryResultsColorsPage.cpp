// The query-result colour page's widgets.
#include "prefdialog/QueryResultsColorsPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "prefdialog/QueryResultsColorsModel.h"
#include "vantagecontrols/KxColorBtn.h"
#include "vantagecontrols/QLogView.h"

// Builds the controls and connects them to the model, which holds the state that they display. The
// model's callback captures this page, so it must not be called once the page is gone.
TQueryResultsColorsPage::TQueryResultsColorsPage(TQueryResultsColorsModel &model, QWidget *parent)
    : QWidget(parent), model_(model) {
  combo_ = new QComboBox(this);
  combo_->setObjectName("ComboBoxQueryResultsSelectColor");
  for (const TQueryResultsColorItem &item : QueryResultsColorItems())
    combo_->addItem(item.listText, item.code);
  // The activated signal comes only from a user's choice, so Refresh can set the index without
  // choosing again. The model's notification redraws without scrolling; the call after it brings
  // the sample into view.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    model_.ChooseListItem(combo_->itemData(index).toInt());
    ShowHighlight(true);
  });
  color_ = new TKxColorButton(this);
  color_->setObjectName("KxColorButtonQueryResultsColor");
  color_->setMinimumSize(80, 24);
  color_->OnColorChange = [this](TKxColorButton *button) {
    // Refresh gives the button a resolved colour. Should that call back here, the guard stops it
    // from replacing a stored system colour with plain RGB.
    if (!refreshing_) model_.SetColor(static_cast<int32_t>(button->Color()));
  };
  const char *texts[3] = {"B", "I", "U"};
  const char *names[3] = {"SpeedButtonQueryResultsColorFontStyleBold",
                          "SpeedButtonQueryResultsColorFontStyleItalic",
                          "SpeedButtonQueryResultsColorFontStyleUnderline"};
  auto *styleRow = new QHBoxLayout;
  // The loop index is also the style bit handed to ToggleStyle and tested in Refresh: 0 bold, 1
  // italic, 2 underline. The order of the two arrays must follow it.
  for (int bit = 0; bit < 3; ++bit) {
    styles_[bit] = new QToolButton(this);
    styles_[bit]->setText(texts[bit]);
    styles_[bit]->setObjectName(names[bit]);
    styles_[bit]->setCheckable(true);
    QFont font = styles_[bit]->font();
    font.setBold(bit == 0);
    font.setItalic(bit == 1);
    font.setUnderline(bit == 2);
    styles_[bit]->setFont(font);
    connect(styles_[bit], &QToolButton::toggled, this, [this, bit](bool down) {
      if (!refreshing_) model_.ToggleStyle(bit, down);
    });
    styleRow->addWidget(styles_[bit]);
  }
  styleRow->addStretch();
  preview_ = new TLogView(this);
  preview_->setObjectName("LogViewQueryResultsColors");
  preview_->SetBorder3D(true);
  preview_->m_bRectangleSingleLineSelection = true;
  // Supplies text and colours from the model when the view asks for a line, so a repaint is enough
  // to show an edit. An index out of range leaves the outputs untouched.
  preview_->OnGetLine = [this](int index, QString &text, TLineStyles &styles) {
    const std::vector<TSampleLine> &lines = QueryResultsSampleLines();
    if (index < 0 || index >= static_cast<int>(lines.size())) return;
    text = QString::fromStdString(lines[index].text);
    styles.Count = 0;
    for (const TSampleRun &run : lines[index].runs) {
      // Runs beyond the fixed capacity of the style array are left out rather than written past
      // its end.
      if (styles.Count >= TLineStyles::kCapacity) break;
      TLineStyleItem &item = styles.Items[styles.Count++];
      item.Pos = run.column;
      item.Color = static_cast<COLORREF>(model_.ResolvedColor(run.item));
      item.BkColor = static_cast<COLORREF>(model_.WindowColor());
      item.Style = model_.Style(run.item);
    }
  };
  preview_->SetLineCount(static_cast<int>(QueryResultsSampleLines().size()));
  // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there and
  // not on the view.
  preview_->viewport()->installEventFilter(this);
  preview_->setMinimumHeight(260);

  auto *load = new QPushButton("&Load...", this);
  load->setObjectName("ButtonQueryResultsColorLoadScheme");
  connect(load, &QPushButton::clicked, this, [this] { LoadClick(); });
  auto *save = new QPushButton("&Save...", this);
  save->setObjectName("ButtonQueryResultsColorSaveScheme");
  connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
  auto *font = new QPushButton("&Font...", this);
  font->setObjectName("ButtonSelectFont");
  connect(font, &QPushButton::clicked, this, [this] { FontClick(); });
  fontLabel_ = new QLabel(this);
  fontLabel_->setObjectName("LabelQueryResultsFont");

  auto *top = new QGridLayout;
  top->addWidget(new QLabel("Select color:", this), 0, 0);
  top->addWidget(combo_, 0, 1);
  top->addWidget(color_, 0, 2);
  top->addLayout(styleRow, 0, 3);
  top->setColumnStretch(1, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(font);
  bottom->addWidget(fontLabel_, 1);
  bottom->addWidget(load);
  bottom->addWidget(save);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(preview_, 1);
  layout->addLayout(bottom);
  // Connected last because Refresh uses every control made above; a notification before this point
  // would meet ones not yet created.
  model_.onChanged = [this] { Refresh(); };
}

// Brings all controls into line with the model. The flag and the signal blockers keep these
// updates from returning to the model as user edits.
void TQueryResultsColorsPage::Refresh() {
  refreshing_ = true;
  const int item = model_.ShownItem();
  const bool enabled = item != 0;
  // Code 0 means nothing is shown: the button turns white and is disabled together with the style
  // buttons.
  color_->SetColor(static_cast<COLORREF>(enabled ? model_.ResolvedColor(item) : 0xFFFFFF));
  color_->setEnabled(enabled);
  for (int bit = 0; bit < 3; ++bit) {
    QSignalBlocker block(styles_[bit]);
    styles_[bit]->setChecked(enabled && (model_.Style(item) >> bit) & 1);
    styles_[bit]->setEnabled(enabled);
  }
  {
    QSignalBlocker block(combo_);
    // With no list selection, findData returns -1 for the missing code, and that index leaves the
    // combo box blank.
    combo_->setCurrentIndex(combo_->findData(model_.ListSelection()));
  }
  fontLabel_->setText(QString::fromStdString(model_.FontLabel()));
  QFont font(QString::fromStdString(model_.FontName()));
  const int size = model_.FontSize();
  // The sample is drawn four points smaller than the chosen font but never below 6: 14 becomes 10,
  // while 10 and anything less become 6.
  font.setPointSize(std::max(6, size >= 5 ? size - 4 : size));
  preview_->setFont(font);
  // The sample's highlight follows the model on every refresh: the page is
  // refilled at each showing and Default clears or moves the highlight, so a
  // selection the sample kept from before would show another item's run.
  ShowHighlight(false);
  preview_->RefreshView();
  refreshing_ = false;
}

// A negative line stands for no highlight and clears the selection. Scrolling is asked for only
// after a choice from the list; a click is already on a visible line.
void TQueryResultsColorsPage::ShowHighlight(bool scroll) {
  const TSampleHighlight &h = model_.Highlight();
  if (h.line < 0)
    preview_->SetSelection(-1, -1, -1, -1, false);
  else
    preview_->SetSelection(h.line, h.start, h.line, h.end, scroll);
}

void TQueryResultsColorsPage::ClickSample(int line, int column) {
  model_.Click(line, column);
  ShowHighlight(false);
  Refresh();
}

bool TQueryResultsColorsPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == preview_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    int line = -1, column = 0;
    const QPoint at = mouse->position().toPoint();
    // A click that hits no text position is passed on as line -1, which the model treats as
    // choosing nothing.
    if (!preview_->HitTest(at.x(), at.y(), line, column)) line = -1;
    ClickSample(line, column);
  }
  // The event goes on to the base class, so the sample view still receives its own mouse release.
  return QWidget::eventFilter(watched, event);
}

void TQueryResultsColorsPage::LoadClick() {
  if (!chooseSchemeFile) return;
  // An empty result means the user cancelled, and nothing is loaded. The argument tells the
  // chooser whether it is picking a file to save.
  if (std::optional<std::string> path = chooseSchemeFile(false)) model_.LoadScheme(*path);
  Refresh();
}

// No refresh follows, because saving leaves the colours and the font as they are.
void TQueryResultsColorsPage::SaveClick() {
  if (!chooseSchemeFile) return;
  if (std::optional<std::string> path = chooseSchemeFile(true)) model_.SaveScheme(*path);
}

void TQueryResultsColorsPage::FontClick() {
  std::string name = model_.FontName();
  int size = model_.FontSize();
  // The chooser starts from the current name and size and changes these local copies. They reach
  // the model only if it returns true, and SetFont then applies the minimum size.
  if (chooseFont && chooseFont(name, size)) model_.SetFont(name, size);
  Refresh();
}
