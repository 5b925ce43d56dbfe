// The packet monitor window: its controls, recording and refresh, the
// virtual packet list, its settings and its options dialog.
#include "monitor/FormMonitor.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <climits>

#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"
#include "kxqt/MessageBox.h"
#include "monitor/FormMonitorPropertiesDlg.h"
#include "monitor/MonitorPreferences.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/VantageImages.h"

namespace {

// Keeps a virtual packet list in step with the packets held by MonitorHook. While recording, a
// one-second timer calls UpdateVisualData, which first shifts packet numbers for dropped packets,
// then grows the rows or adds new search hits, and refreshes the counters. Text, picture and
// colour callbacks turn a row into a packet through
// GetAbsoluteItemIndexFromItemIndependentAndSafe. Formatted texts are cached for one packet by its
// number, so the cache must be reset whenever packet numbers change meaning. Settings are read on
// the first show and written on hide, after which the window deletes itself.
constexpr char kLayoutSection[] = "Layouts\\Monitor";
constexpr char kPreferencesSection[] = "Preferences\\Monitor";
// The default for the three pane heights in ReadRegIni. If one of them still has this value,
// showEvent shares the space evenly instead of using the saved heights.
constexpr int kNeverSaved = 5000;

// One status panel: images each followed by a text, drawn left to right.
struct TStatusItem {
  // Not owned: the panel keeps this pointer between paints, so the image list has to outlive the
  // panel. Null is allowed and draws no picture.
  const kx::qt::ImageList *images;
  int image;
  QString text;
};

}  // namespace

// An owner-drawn status bar panel that sizes itself to its items.
class TMonitorStatusPanel : public QWidget {
 public:
  explicit TMonitorStatusPanel(QWidget *parent) : QWidget(parent) {}
  void SetItems(std::vector<TStatusItem> items) {
    items_ = std::move(items);
    // Must match the steps in paintEvent: 6 pixels of margin, then for each item 16 for the
    // picture, 3 of gap, the text and 8 of space. Two texts of 20 and 30 pixels give 6 + 47 + 57 =
    // 110.
    int width = 6;
    const QFontMetrics metrics(font());
    for (const TStatusItem &item : items_) width += 16 + 3 + metrics.horizontalAdvance(item.text) + 8;
    setFixedWidth(width);
    update();
  }
  [[nodiscard]] QString Text() const {
    QStringList texts;
    for (const TStatusItem &item : items_) texts << item.text;
    return texts.join(' ');
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    int x = 3;
    const int y = (height() - 16) / 2;
    for (const TStatusItem &item : items_) {
      // A missing picture is only left out, not closed up: x moves on by its 19 pixels anyway, so
      // the texts stay within the width that SetItems reserved.
      if (item.images && item.image >= 0 && item.image < item.images->Count())
        painter.drawPixmap(x, y, item.images->Icon(item.image).pixmap(16, 16));
      x += 16 + 3;
      const int w = fontMetrics().horizontalAdvance(item.text);
      // The rectangle is 2 pixels wider than the measured text; these fall into the 8 pixels of
      // space before the next item.
      painter.drawText(QRect(x, 0, w + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, item.text);
      x += w + 8;
    }
  }

 private:
  std::vector<TStatusItem> items_;
};

TFormMonitor::TFormMonitor(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormMonitor");
  setWindowTitle("Generic SNMP Trace");
  resize(ScaleForDpi(760), ScaleForDpi(560));
  // Milliseconds of a clock that never runs backwards, so the difference of two readings holds
  // even when the system time is changed. A single reading is not a time of day.
  Clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // Dialogs run through this member, so a replacement can answer for them without opening a
  // window; SpeedButtonPreferencesClick relies on the returned code alone.
  ExecDialog = [](QDialog &dialog) { return dialog.exec(); };
  ShowMessage = [this](const QString &text, UINT style) {
    return kx::qt::MessageBox(this, text, "Generic SNMP Trace", style);
  };
  RegisterVantageImages();
  (void)LoadImageListFromResource(imageListActions_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(imageListActionsDisabled_, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", 0x808080);
  (void)LoadImageListFromResource(imageListButtons_, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(imageListButtonsDisabled_, "BUTTONS_IMAGE_LIST_MODERN_DISABLED", 0x808080);
  (void)LoadImageListFromResource(imageListProtocol_, "PROTOCOL_IMAGE_LIST", 0x808080);
  (void)LoadImageListFromResource(imageListDecoderLock_, "DECODER_LOCK_MODERN", 32896);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QWidget(this);
  toolbar->setObjectName("PanelToolbar");
  // The three Build functions only create widgets. ApplyVisualStyle sets the icons of the buttons
  // made here and so has to run after them, and after the image lists are loaded.
  BuildToolbar(toolbar);
  layout->addWidget(toolbar);
  BuildViews();
  layout->addWidget(Splitter, 1);
  BuildStatusBar();
  layout->addWidget(StatusBar1);

  // Placeholder widths and a single visible column, until showEvent reads the saved values through
  // ReadRegIni.
  for (int c = 0; c < kMonitorColumnCount; ++c) nFShowWidth[static_cast<size_t>(c)] = 50;
  bFShow.fill(false);
  // The number column can't be hidden: ReadRegIni and ApplyViewOptions force it on as well.
  bFShow[mcNo] = true;
  TimerUpdate = new QTimer(this);
  // The timer is only prepared here. It starts in showEvent when the hook is already recording, or
  // in SpeedButtonRecordClick.
  TimerUpdate->setInterval(1000);
  connect(TimerUpdate, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
  InitializeMonitorLiveSearch();
  ApplyVisualStyle();
}

TFormMonitor::~TFormMonitor() {
  // The search options are saved here because WriteRegIni, called on hide, doesn't cover them.
  if (MonitorLiveSearch) (void)MonitorLiveSearch->WriteRegIni(kPreferencesSection);
  UnregisterMonitorWindow(this);
  // The views ask this window for their rows and lines: they go first,
  // while everything they ask for still exists.
  settingRows_ = true;
  // Stops selection changes during the teardown from reaching ListViewMonitorSelectItem.
  ListViewMonitor->selectionModel()->disconnect(this);
  ListViewMonitor->Model().SetTextCallback(nullptr);
  ListViewMonitor->Model().SetImageCallback(nullptr);
  ListViewMonitor->SetOnCustomDrawItem(nullptr);
  LogViewHexDump->OnGetLine = nullptr;
  LogViewHexDump->OnDblClick = nullptr;
  // Takes the list, the hex dump and the decoder with it, as they are its children. Left to the
  // QWidget destructor, they would be deleted only after this class's own members, such as the
  // image lists the list model points to, were gone.
  delete Splitter;
  Splitter = nullptr;
}

void TFormMonitor::BuildToolbar(QWidget *bar) {
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 3, 4, 3);
  row->setSpacing(2);
  // Each call also appends the button to the row, so the order of the calls is the order on
  // screen.
  auto button = [&](const char *name, const char *hint, auto handler) {
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoRaise(FlatSpeedButtons());
    b->setFixedSize(ScaleForDpi(25), ScaleForDpi(25));
    connect(b, &QToolButton::clicked, this, handler);
    row->addWidget(b);
    return b;
  };
  auto gap = [&] { row->addSpacing(ScaleForDpi(8)); };
  SpeedButtonLoadFromFile =
      button("SpeedButtonLoadFromFile", "Load", [this] { SpeedButtonLoadFromFileClick(); });
  SpeedButtonSaveToFile = button("SpeedButtonSaveToFile", "Save", [this] { SpeedButtonSaveToFileClick(); });
  SpeedButtonPrintPreview =
      button("SpeedButtonPrintPreview", "Print...", [this] { SpeedButtonPrintPreviewClick(); });
  gap();
  SpeedButtonRecord = button("SpeedButtonRecord", "Record", [this] { SpeedButtonRecordClick(); });
  SpeedButtonPause = button("SpeedButtonPause", "Pause", [this] { SpeedButtonPauseClick(); });
  // The two buttons are not in an exclusive group. Every piece of code that changes the recording
  // state has to set both, one down and the other up.
  SpeedButtonRecord->setCheckable(true);
  SpeedButtonPause->setCheckable(true);
  SpeedButtonClear = button("SpeedButtonClear", "Clear All", [this] { SpeedButtonClearClick(); });
  gap();
  SpeedButtonPreferences =
      button("SpeedButtonPreferences", "Preferences", [this] { SpeedButtonPreferencesClick(); });
  gap();
  SpeedButtonFirst = button("SpeedButtonFirst", "First", [this] { SpeedButtonFirstClick(); });
  SpeedButtonPrev = button("SpeedButtonPrev", "Prev", [this] { SpeedButtonPrevClick(); });
  SpeedButtonNext = button("SpeedButtonNext", "Next", [this] { SpeedButtonNextClick(); });
  SpeedButtonLast = button("SpeedButtonLast", "Last", [this] { SpeedButtonLastClick(); });
  gap();
  ComboBoxDecodeMode = new QComboBox(bar);
  ComboBoxDecodeMode->setObjectName("ComboBoxDecodeMode");
  ComboBoxDecodeMode->setToolTip("Select decoding level");
  // The second argument is the decoding mode, which differs from the index: index 0 is mode 1,
  // index 1 is mode 2 and index 2 is mode 0. showEvent uses findData to get from the saved mode
  // back to the index.
  ComboBoxDecodeMode->addItem("Compact decoding level", 1);
  ComboBoxDecodeMode->addItem("Standard decoding level", 2);
  ComboBoxDecodeMode->addItem("No decoder", 0);
  ComboBoxDecodeMode->setCurrentIndex(0);
  // The activated signal comes only from a choice by the user, so the setCurrentIndex calls here
  // and in showEvent don't run ComboBoxDecodeModeChange.
  connect(ComboBoxDecodeMode, &QComboBox::activated, this,
          [this](int index) { ComboBoxDecodeModeChange(index); });
  row->addWidget(ComboBoxDecodeMode);
  // Qt has already toggled a checkable button when clicked is emitted, so isChecked gives the new
  // state here.
  SpeedButtonDecodeOpened = button("SpeedButtonDecodeOpened", "Decrypt", [this] {
    SpeedButtonDecodeOpenedClick(SpeedButtonDecodeOpened->isChecked());
  });
  SpeedButtonDecodeOpened->setCheckable(true);
  row->addStretch(1);
  SpeedButtonGotoMain = button("SpeedButtonGotoMain", "Go to Korinex Vantage", [this] {
    // Without a parent there is no main window to go to, and the click does nothing.
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
      main->raise();
      main->activateWindow();
    }
  });
  // Computed last, when the row holds all its controls, so that the window can't become narrower
  // than the toolbar. ReadRegIni uses the same minimum as the floor for a saved width.
  setMinimumWidth(row->minimumSize().width() + ScaleForDpi(14));
}

void TFormMonitor::ApplyVisualStyle() {
  // One index serves both lists, so the disabled list must hold its pictures in the same order as
  // the normal one.
  auto glyph = [](QToolButton *b, const kx::qt::ImageList &list, const kx::qt::ImageList &disabled,
                  int index) { ApplySpeedButtonGlyph(list, index, disabled, index, b, clNone); };
  glyph(SpeedButtonLoadFromFile, imageListActions_, imageListActionsDisabled_, aiLoad);
  glyph(SpeedButtonSaveToFile, imageListActions_, imageListActionsDisabled_, aiSave);
  glyph(SpeedButtonPrintPreview, imageListActions_, imageListActionsDisabled_, aiPrint);
  glyph(SpeedButtonPreferences, imageListActions_, imageListActionsDisabled_, aiPreferences);
  glyph(SpeedButtonRecord, imageListButtons_, imageListButtonsDisabled_, 21);
  glyph(SpeedButtonPause, imageListButtons_, imageListButtonsDisabled_, 22);
  glyph(SpeedButtonClear, imageListButtons_, imageListButtonsDisabled_, 6);
  glyph(SpeedButtonGotoMain, imageListButtons_, imageListButtonsDisabled_, 7);
  glyph(SpeedButtonFirst, imageListButtons_, imageListButtonsDisabled_, 17);
  glyph(SpeedButtonPrev, imageListButtons_, imageListButtonsDisabled_, 18);
  glyph(SpeedButtonNext, imageListButtons_, imageListButtonsDisabled_, 19);
  glyph(SpeedButtonLast, imageListButtons_, imageListButtonsDisabled_, 20);
  // Picture 0 is the raised state and picture 2 the pressed one, which takes at least three
  // pictures. With one or two, QIcon shows picture 0 for both states; with none, the button's icon
  // is left as it is.
  if (imageListDecoderLock_.Count() > 0) {
    QIcon lock;
    lock.addPixmap(imageListDecoderLock_.Icon(0).pixmap(16, 16), QIcon::Normal, QIcon::Off);
    if (imageListDecoderLock_.Count() > 2)
      lock.addPixmap(imageListDecoderLock_.Icon(2).pixmap(16, 16), QIcon::Normal, QIcon::On);
    SpeedButtonDecodeOpened->setIcon(lock);
  }
  setWindowIcon(VantageWindowIcon("MICON_DECODER_MODERN"));
}

void TFormMonitor::BuildViews() {
  // The panes are added in the order list, hex dump, decoder. showEvent and hideEvent pass sizes
  // by position in that same order, so a new or moved pane changes both.
  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName("SplitterHexDump");
  // Dragging a handle stops at a pane's minimum size instead of collapsing the pane to nothing.
  Splitter->setChildrenCollapsible(false);
  PanelUpper = new QWidget(Splitter);
  PanelUpper->setObjectName("PanelPodlogaZgoraj");
  auto *upper = new QVBoxLayout(PanelUpper);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(2);
  auto *search = new QWidget(PanelUpper);
  search->setObjectName("PanelSearch");
  auto *searchRow = new QHBoxLayout(search);
  searchRow->setContentsMargins(4, 2, 4, 0);
  SearchEdit = new TButtonedEdit(search);
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->SetTextHint("Search");
  SearchEdit->setFixedWidth(ScaleForDpi(220));
  PanelSearchStatus = new QLabel(search);
  PanelSearchStatus->setObjectName("PanelSearchStatus");
  searchRow->addWidget(SearchEdit);
  searchRow->addWidget(PanelSearchStatus, 1);
  upper->addWidget(search);

  ListViewMonitor = new TKxListView(PanelUpper);
  ListViewMonitor->setObjectName("ListViewMonitor");
  ListViewMonitor->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListViewMonitor->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewMonitor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ApplyListPreferences(*ListViewMonitor);
  auto &model = ListViewMonitor->Model();
  model.SetImageList(&imageListActions_);
  // The list asks for a text whenever it needs one, so what it paints follows the hook's current
  // packets and the active search. It also means a repaint must be requested when packets change
  // without a change in the row count.
  model.SetTextCallback([this](int row, int column) { return CellText(row, column); });
  model.SetImageCallback([this](int row) {
    const TMonitorHookData *p =
        MonitorHook ? MonitorHook->GetDataDescriptor(GetAbsoluteItemIndexFromItemIndependentAndSafe(row))
                    : nullptr;
    // -1 stands for no picture; it is the answer when the row no longer leads to a packet.
    return p ? MonitorPacketTypeImage(p->nFSnmpPacketType) : -1;
  });
  // The whole row takes its direction's colour, its first cell and the others alike.
  ListViewMonitor->SetOnCustomDrawItem([this](TKxListView *, int row, TCustomDrawCanvas &canvas) {
    // RowTextColor gives an invalid colour only for a row without a packet; the canvas then keeps
    // the colour it came with.
    const QColor color = RowTextColor(row);
    if (color.isValid()) canvas.fontColor = color;
  });
  ListViewMonitor->SetOnCustomDrawSubItem([this](TKxListView *, int row, int, TCustomDrawCanvas &canvas) {
    const QColor color = RowTextColor(row);
    if (color.isValid()) canvas.fontColor = color;
  });
  // This also fires for selections made by code, such as SelectRow and SelectRows, not only for
  // those made by the user.
  connect(ListViewMonitor->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ListViewMonitorSelectItem(); });
  ListViewMonitor->installEventFilter(this);
  connect(ListViewMonitor->header(), &QHeaderView::sectionResized, this, [this](int section) {
    // Only a drag by the user may mark a column as user-sized, so the code's own resizing raises
    // sizingColumns_ first. The section is a position among the shown columns: with shownColumns_
    // {0, 3}, dragging section 1 marks column 3.
    if (!sizingColumns_ && section < static_cast<int>(shownColumns_.size()))
      userSized_[static_cast<size_t>(shownColumns_[static_cast<size_t>(section)])] = true;
  });
  upper->addWidget(ListViewMonitor, 1);
  PopupMenuList = new QMenu(this);
  QAction *copy = PopupMenuList->addAction("&Copy", this, [this] { EditCopyExecute(); });
  copy->setObjectName("EditCopy");
  copy->setToolTip("Copy to Clipboard");
  copy->setShortcut(QKeySequence::Copy);
  // Limits the shortcut to the time when the list or one of its children has the focus, which
  // leaves the copy key to the search box and the hex dump.
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A shortcut works only through a widget that carries the action; being in the popup menu isn't
  // enough for the list.
  ListViewMonitor->addAction(copy);
  ListViewMonitor->setContextMenuPolicy(Qt::CustomContextMenu);
  // Item views report this position relative to their viewport, not to the whole widget with its
  // header, so the viewport does the mapping.
  connect(ListViewMonitor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuList->popup(ListViewMonitor->viewport()->mapToGlobal(at)); });

  LogViewHexDump = new TLogView(Splitter);
  LogViewHexDump->setObjectName("LogViewHexDump");
  QFont fixed = kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
  // At least 10 points. pointSize() is -1 for a font sized in pixels, and the maximum turns that
  // into 10 too. The decoder list takes the same font.
  fixed.setPointSize(std::max(10, fixed.pointSize()));
  LogViewHexDump->setFont(fixed);
  LogViewHexDump->SetBorder3D(true);
  LogViewHexDump->OnGetLine = [this](int index, QString &line, TLineStyles &styles) {
    // Only hexTexts_ is checked, so hexStyles_ must have an entry for every text: the two are
    // filled and cleared together or the styles are read past their end.
    if (index >= 0 && index < static_cast<int>(hexTexts_.size())) {
      line = QString::fromStdString(hexTexts_[static_cast<size_t>(index)]);
      styles = hexStyles_[static_cast<size_t>(index)];
    } else {
      line = "Line " + QString::number(index);
    }
  };
  LogViewHexDump->OnDblClick = [this] { LogViewHexDumpDblClick(); };
  PopupMenuHexDump = new QMenu(this);
  PopupMenuHexDump->addAction("&Copy", this, [this] { LogViewHexDump->CopyToClipboard(); })
      ->setObjectName("Copy2");
  PopupMenuHexDump->addSeparator();
  PopupMenuHexDump->addAction("&Select All", this, [this] { LogViewHexDump->SelectAll(); })
      ->setObjectName("SelectAll1");
  PopupMenuHexDump
      ->addAction("Select &All And Copy", this,
                  [this] {
                    LogViewHexDump->SelectAll();
                    LogViewHexDump->CopyToClipboard();
                  })
      ->setObjectName("SelectAllAndCopy1");
  LogViewHexDump->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LogViewHexDump, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuHexDump->popup(LogViewHexDump->mapToGlobal(at)); });

  ListBoxDecode = new QListWidget(Splitter);
  ListBoxDecode->setObjectName("ListBoxDecode");
  ListBoxDecode->setFont(fixed);
  // All lines have the same font and height, so Qt may measure one item for all of them, which
  // keeps long decodings quick to lay out.
  ListBoxDecode->setUniformItemSizes(true);
  ListBoxDecode->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Needed beside currentRowChanged below, which stays silent when the clicked line is already the
  // current one. A click on another line runs ListBoxDecodeClick twice with the same row, and
  // clearing the list can pass it -1, so it has to cope with both.
  connect(ListBoxDecode, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { ListBoxDecodeClick(ListBoxDecode->row(item)); });
  // A line reached with the arrow, page or Home/End keys is highlighted as a
  // clicked one is, so the hex dump always shows the selected line's bytes.
  connect(ListBoxDecode, &QListWidget::currentRowChanged, this, [this](int row) { ListBoxDecodeClick(row); });
  PopupMenuDecode = new QMenu(this);
  PopupMenuDecode->addAction("&Copy", this, [this] { CopyListBoxToClipboard(ListBoxDecode); })
      ->setObjectName("Copy3");
  ListBoxDecode->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBoxDecode, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuDecode->popup(ListBoxDecode->viewport()->mapToGlobal(at)); });
}

void TFormMonitor::BuildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(true);
  const char *hints[] = {
      "Recording status", "All SNMP messages", "SNMP messages per protocol:\nSNMPv1, SNMPv2c, SNMPv3",
      "SNMP messages per type:\nGet, GetNext, GetBulk, Set, Response, Report, Trap(v1), Trap(v2), "
      "Inform"};
  // hints is indexed along with the panels; a further panel needs a further hint.
  for (size_t i = 0; i < statusPanels_.size(); ++i) {
    statusPanels_[i] = new TMonitorStatusPanel(StatusBar1);
    statusPanels_[i]->setToolTip(hints[i]);
    statusPanels_[i]->setMinimumHeight(20);
    StatusBar1->addWidget(statusPanels_[i]);
  }
  RefreshStatusBar();
}

void TFormMonitor::RefreshStatusBar() {
  // The panels are created together, so a null first one means BuildStatusBar hasn't run yet.
  if (!statusPanels_[0]) return;
  // Pictures 21 and 22 are the ones ApplyVisualStyle puts on the record and pause buttons.
  statusPanels_[0]->SetItems(
      {{&imageListButtons_, bFRecording ? 21 : 22, bFRecording ? "Recording" : "Paused"}});
  statusPanels_[1]->SetItems({{&imageListProtocol_, 4, QString::number(nFMonitorCounterSnmpAll)}});
  const auto &c = nFMonitorCounters;
  // The first three counters are the protocol versions and the next nine the message types, in the
  // order in which UpdateVisualData fills the array. Changing one order means changing the other.
  statusPanels_[2]->SetItems({{&imageListProtocol_, 0, QString::number(c[0])},
                              {&imageListProtocol_, 1, QString::number(c[1])},
                              {&imageListProtocol_, 2, QString::number(c[2])}});
  // Get, GetNext, GetBulk, Set, Response, Report, Trap (v1), Trap (v2), Inform.
  static const int kImages[] = {39, 40, 41, 42, 46, 47, 43, 44, 45};
  std::vector<TStatusItem> types;
  // Picture and counter are paired by position: i = 4 is Response, with picture 46 and counter
  // c[7].
  for (int i = 0; i < 9; ++i) types.push_back({&imageListActions_, kImages[i], QString::number(c[3 + i])});
  statusPanels_[3]->SetItems(types);
}

QString TFormMonitor::StatusPanelText(int panel) const {
  // Panel 0 is answered from its own string and not from what is drawn. RefreshStatusBar draws
  // "Recording" or "Paused" from bFRecording, while this string can also be "Capturing".
  if (panel == 0) return statusPanel0_;
  if (panel < 0 || panel > 3 || !statusPanels_[static_cast<size_t>(panel)]) return QString();
  return statusPanels_[static_cast<size_t>(panel)]->Text();
}

void TFormMonitor::SetCaption(const QString &sCaption) {
  // A caption of "abc" gives the title "Generic SNMP Trace [abc]"; menuCaption_ keeps the bare
  // "abc".
  setWindowTitle("Generic SNMP Trace [" + sCaption + "]");
  menuCaption_ = sCaption;
}

void TFormMonitor::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored. The set-up below must run once only, or it would put the saved geometry and options
  // over the current ones.
  if (event->spontaneous() || shownOnce_) return;
  shownOnce_ = true;
  ApplyListPreferences(*ListViewMonitor);
  ReadRegIni();
  (void)MakeFormFullyVisible(this, false);
  // The height left for the three panes: the window without the status bar and without what lies
  // above the splitter.
  const int available = height() - StatusBar1->height() - (Splitter->y());
  if (nFStartListViewMonitorHeight == kNeverSaved || nFStartLogViewHexDumpHeight == kNeverSaved ||
      nFStartListBoxDecodeHeight == kNeverSaved) {
    // The last pane takes the remainder of the division: 500 pixels become 166, 166 and 168.
    Splitter->setSizes({available / 3, available / 3, available - 2 * (available / 3)});
  } else {
    Splitter->setSizes(
        {nFStartListViewMonitorHeight, nFStartLogViewHexDumpHeight, nFStartListBoxDecodeHeight});
  }
  int item = ComboBoxDecodeMode->findData(nFDecodingMode);
  // The combo box has no entry for mode 4, yet the mode is kept and the box shows its first entry.
  // Any other unknown mode, say 7, is replaced by 1, which is that first entry.
  if (item < 0 && nFDecodingMode != 4) {
    nFDecodingMode = 1;
    item = 0;
  }
  ComboBoxDecodeMode->setCurrentIndex(std::max(item, 0));
  SpeedButtonDecodeOpened->setChecked(bFDecodingShowDecrypted);
  // False, because nFShowWidth has just been read from the settings; taking the widths from the
  // header now would overwrite them.
  RecreateHeader(false);
  LogViewHexDump->setVisible(bFDisplayHexDumpWindow);
  ListBoxDecode->setVisible(bFDisplayDecoderWindow);
  if (!bFDisplayHexDumpWindow || !bFDisplayDecoderWindow) EnableDisableWindows();
  // Shows the packets the hook already holds. With recording paused, no timer tick would do it.
  UpdateVisualData();
  if (MonitorHook) {
    // The hook may have been recording before this window opened, so buttons, flag and timer take
    // their state from it. Without a hook the window starts as paused.
    NotifyChangeRecording(MonitorHook, MonitorHook->IsRecording());
    bFRecording = MonitorHook->IsRecording();
  } else {
    SpeedButtonRecord->setChecked(false);
    SpeedButtonPause->setChecked(true);
    bFRecording = false;
  }
  if (bFRecording)
    TimerUpdate->start();
  else
    TimerUpdate->stop();
  RefreshStatusBar();
  sStartCaption = windowTitle();
}

void TFormMonitor::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Minimising also arrives as a hide event, but a spontaneous one, and must not save and delete
  // the window. A window that was never set up has nothing worth saving.
  if (event->spontaneous() || !shownOnce_) return;
  // The header and the splitter hold the live sizes; they have to be copied into the members
  // before WriteRegIni, which writes only the members.
  UpdateHeaderWidths();
  const QList<int> sizes = Splitter->sizes();
  nFStartListViewMonitorHeight = sizes.value(0);
  nFStartLogViewHexDumpHeight = sizes.value(1);
  nFStartListBoxDecodeHeight = sizes.value(2);
  WriteRegIni();
  // Closing is hiding: the window goes.
  deleteLater();
}

void TFormMonitor::ReadRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  for (int c = 0; c < kMonitorColumnCount; ++c) {
    const TMonitorColumnInfo &info = MonitorColumnInfo(c);
    // Width and visibility of a column share a name but not a section: a setting called "X" has
    // its width as "XWidth" under the layout and its visibility as "X" under the preferences.
    nFShowWidth[static_cast<size_t>(c)] =
        ini.ReadInteger(kLayoutSection, std::string(info.settingName) + "Width", ScaleForDpi(50));
    // For the number column the test ends at c == mcNo, so a stored 0 can't hide it.
    bFShow[static_cast<size_t>(c)] =
        c == mcNo || ini.ReadInteger(kPreferencesSection, info.settingName, info.shownByDefault ? 1 : 0) != 0;
  }
  nFStartListViewMonitorHeight = ini.ReadInteger(kLayoutSection, "ListViewMonitorHeight", kNeverSaved);
  nFStartLogViewHexDumpHeight = ini.ReadInteger(kLayoutSection, "HexDumpHeight", kNeverSaved);
  nFStartListBoxDecodeHeight = ini.ReadInteger(kLayoutSection, "DecodeHeight", kNeverSaved);
  const int top = ini.ReadInteger(kLayoutSection, "Top", ScaleForDpi(20));
  const int left = ini.ReadInteger(kLayoutSection, "Left", ScaleForDpi(20));
  // The local variable hides the member function of the same name even in its own initialiser,
  // hence this->.
  const int width = ini.ReadInteger(kLayoutSection, "Width", this->width());
  const int height = ini.ReadInteger(kLayoutSection, "Height", this->height());
  // A saved size below the minimum is raised: the width to what the toolbar needs, the height to
  // 150 scaled pixels.
  setGeometry(left, top, std::max(width, minimumWidth()), std::max(height, ScaleForDpi(150)));
  // A saved position is the user's: the placement rules keep it, also over the owner's menu bar.
  SetUserPlaced(*this, ini.ValueExists(kLayoutSection, "Left") && ini.ValueExists(kLayoutSection, "Top"));
  // Taken as stored; showEvent replaces a mode that is neither in the combo box nor 4.
  nFDecodingMode = ini.ReadInteger(kPreferencesSection, "DecodingMode", 1);
  bFDecodingShowDecrypted = ini.ReadInteger(kPreferencesSection, "DecodingShowDecrypted", 0) != 0;
  sFLoadPath = QString::fromStdString(ini.ReadString(kPreferencesSection, "LoadPath", ".\\Log"));
  bFDisplayHexDumpWindow = ini.ReadInteger(kPreferencesSection, "DisplayHexDump", 1) != 0;
  bFDisplayDecoderWindow = ini.ReadInteger(kPreferencesSection, "DisplayDecoder", 1) != 0;
  bFDisplaySnmpV3Parameters = ini.ReadInteger(kPreferencesSection, "DisplaySnmpParameters", 1) != 0;
  bFResolveOidsInDecoderWindow = ini.ReadInteger(kPreferencesSection, "DisplayResolvedOids", 1) != 0;
}

void TFormMonitor::WriteRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  // geometry() leaves out the window frame, just as setGeometry in ReadRegIni does. Using the
  // frame position here would shift the window by its title bar at each opening.
  ini.WriteInteger(kLayoutSection, "Top", geometry().top());
  ini.WriteInteger(kLayoutSection, "Left", geometry().left());
  ini.WriteInteger(kLayoutSection, "Width", width());
  ini.WriteInteger(kLayoutSection, "Height", height());
  for (int c = 0; c < kMonitorColumnCount; ++c) {
    const TMonitorColumnInfo &info = MonitorColumnInfo(c);
    ini.WriteInteger(kLayoutSection, std::string(info.settingName) + "Width",
                     nFShowWidth[static_cast<size_t>(c)]);
    ini.WriteInteger(kPreferencesSection, info.settingName, bFShow[static_cast<size_t>(c)] ? 1 : 0);
  }
  ini.WriteInteger(kLayoutSection, "ListViewMonitorHeight", nFStartListViewMonitorHeight);
  ini.WriteInteger(kLayoutSection, "HexDumpHeight", nFStartLogViewHexDumpHeight);
  ini.WriteInteger(kLayoutSection, "DecodeHeight", nFStartListBoxDecodeHeight);
  ini.WriteInteger(kPreferencesSection, "DecodingMode", nFDecodingMode);
  ini.WriteInteger(kPreferencesSection, "DecodingShowDecrypted", bFDecodingShowDecrypted ? 1 : 0);
  ini.WriteString(kPreferencesSection, "LoadPath", sFLoadPath.toStdString());
  ini.WriteInteger(kPreferencesSection, "DisplayHexDump", bFDisplayHexDumpWindow ? 1 : 0);
  ini.WriteInteger(kPreferencesSection, "DisplayDecoder", bFDisplayDecoderWindow ? 1 : 0);
  ini.WriteInteger(kPreferencesSection, "DisplaySnmpParameters", bFDisplaySnmpV3Parameters ? 1 : 0);
  ini.WriteInteger(kPreferencesSection, "DisplayResolvedOids", bFResolveOidsInDecoderWindow ? 1 : 0);
}

// ---- recording and refresh ----------------------------------------------------------

void TFormMonitor::NotifyChangeRecording(TMonitorHook *sender, bool bRecording) {
  // Reports from a hook other than the one shown are ignored.
  if (sender != MonitorHook) return;
  statusPanel0_ = bRecording ? "Recording" : "Paused";
  // setChecked doesn't emit clicked, so this can't run the button handlers and call the hook
  // again.
  SpeedButtonRecord->setChecked(bRecording);
  SpeedButtonPause->setChecked(!bRecording);
}

void TFormMonitor::SpeedButtonRecordClick() {
  bFRecording = true;
  TimerUpdate->start();
  statusPanel0_ = "Capturing";
  RefreshStatusBar();
  // Without a hook the window still goes into its recording state; UpdateVisualData then returns
  // at once on every tick.
  if (MonitorHook) (void)MonitorHook->DoRecord(true);
  // Clicking the button while it is down makes Qt raise it, so it is pressed again here and a
  // second click changes nothing.
  SpeedButtonRecord->setChecked(true);
  SpeedButtonPause->setChecked(false);
}

void TFormMonitor::SpeedButtonPauseClick() {
  bFRecording = false;
  TimerUpdate->stop();
  statusPanel0_ = "Paused";
  RefreshStatusBar();
  if (MonitorHook) {
    (void)MonitorHook->DoRecord(false);
    statusPanel0_ = "Paused";
  }
  SpeedButtonRecord->setChecked(false);
  SpeedButtonPause->setChecked(true);
}

void TFormMonitor::TimerUpdateTimer() {
  if (bFRecording) UpdateVisualData();
}

// Dropped packets leave the front of the hook's list, so every remaining packet's number falls by
// the count dropped. This moves the selection, the counts and the search hits along with them and
// returns how many packets went.
int TFormMonitor::CatchUpWithDroppedPackets() {
  if (!MonitorHook) return 0;
  const uint64_t dropped = MonitorHook->DroppedCount();
  if (droppedHook_ != MonitorHook) {
    // A window starts from the list as the hook has it.
    droppedHook_ = MonitorHook;
    nFDroppedSeen = dropped;
    nFClearsSeen = MonitorHook->ClearCount();
    return 0;
  }
  if (dropped == nFDroppedSeen) return 0;
  // The hook's count only grows, so the difference is what went since the last call, capped to fit
  // an int. Seen 10 and now 14 gives 4: a selected packet 9 becomes 5, and a selected packet 2 is
  // gone and becomes -1.
  const int gone = static_cast<int>(std::min<uint64_t>(dropped - nFDroppedSeen, INT_MAX));
  nFDroppedSeen = dropped;
  const int selected = nFLastSelectedAbsoluteItemIndex >= gone ? nFLastSelectedAbsoluteItemIndex - gone : -1;
  // The cached texts are found by packet number, and that number now belongs to another packet.
  cachedPacket_ = -1;
  nFLastUpdateVisualDataCount = std::max(0, nFLastUpdateVisualDataCount - gone);
  nFSearchedCount = std::max(0, nFSearchedCount - gone);
  int row = selected;
  if (MonitorLiveSearch && MonitorLiveSearch->IsSearchActive()) {
    auto &hits = const_cast<TSearchList &>(MonitorLiveSearch->SearchList());
    // Hits are packet numbers, so those below gone are removed before the rest are lowered, or
    // they would turn negative. With 4 gone, {1, 5, 9} becomes {5, 9} and then {1, 5}.
    hits.erase(std::remove_if(hits.begin(), hits.end(), [gone](intptr_t packet) { return packet < gone; }),
               hits.end());
    // The balloon's counts are of the hits that remain.
    searchCounters_ = {};
    for (intptr_t &packet : hits) {
      packet -= gone;
      if (const TMonitorHookData *p = MonitorHook->GetDataDescriptor(static_cast<int>(packet)))
        searchCounters_.Count(p->nFSnmpProtocolVersion, p->nFSnmpPacketType);
    }
    SetRows(static_cast<int>(hits.size()));
    const auto at = std::find(hits.begin(), hits.end(), static_cast<intptr_t>(selected));
    // During a search the row is the place among the hits, not the packet number: packet 5 in {1,
    // 5} is row 1. A selected packet that isn't a hit has no row.
    row = selected >= 0 && at != hits.end() ? static_cast<int>(at - hits.begin()) : -1;
    // A search still waiting to run will set the status itself, so it is left alone until then.
    if (!MonitorLiveSearch->IsSearchPending())
      (void)MonitorLiveSearch->UpdateSearchStatus(static_cast<int>(hits.size()), QString());
  } else {
    SetRows(MonitorHook->GetDataCount());
  }
  // Stored after SetRows, so nothing the row change does to the selection can leave another number
  // here.
  nFLastSelectedAbsoluteItemIndex = selected;
  // Three cases: the packet has a row and is selected again; it still exists but isn't among the
  // hits, and the views keep showing it; or it was dropped, and the views are emptied.
  if (row >= 0) {
    SelectRow(row);
  } else if (selected < 0) {
    // The packet the views showed is gone.
    bFirstVisibleLineClear = true;
    MyWriteClear();
    MyWriteClearDecode();
  }
  return gone;
}

void TFormMonitor::UpdateVisualData() {
  if (!MonitorHook) return;
  (void)CatchUpWithDroppedPackets();
  // Started after the catch-up with dropped packets, whose time is therefore not part of
  // refreshTimes_.
  QElapsedTimer clock;
  clock.start();
  refreshTimes_ = {};
  const int count = MonitorHook->GetDataCount();
  // The catch-up has already lowered the old count, so drops don't hide arrivals: 100 seen, 4
  // dropped and 103 now gives 103 - 96 = 7 new packets.
  refreshTimes_.newPackets = count - nFLastUpdateVisualDataCount;
  nFLastUpdateVisualDataCount = count;
  nFMonitorCounterSnmpAll = count;
  // RefreshStatusBar reads these by position: three protocol versions first, then the nine message
  // types.
  nFMonitorCounters = {
      MonitorHook->nMonitorCounterSnmpV1(),          MonitorHook->nMonitorCounterSnmpV2c(),
      MonitorHook->nMonitorCounterSnmpV3(),          MonitorHook->nMonitorCounterGetRequests(),
      MonitorHook->nMonitorCounterGetNextRequests(), MonitorHook->nMonitorCounterGetBulkRequests(),
      MonitorHook->nMonitorCounterSetRequests(),     MonitorHook->nMonitorCounterGetResponses(),
      MonitorHook->nMonitorCounterReports(),         MonitorHook->nMonitorCounterV1Traps(),
      MonitorHook->nMonitorCounterTraps(),           MonitorHook->nMonitorCounterInforms()};
  auto &model = ListViewMonitor->Model();
  const int rowsBefore = model.RowCount();
  const bool searching = MonitorLiveSearch && MonitorLiveSearch->IsSearchActive();
  // Another window on the hook cleared it (or loaded a file into it), also
  // when as many packets as were searched came since.
  const bool clearedElsewhere = MonitorHook->ClearCount() != nFClearsSeen;
  nFClearsSeen = MonitorHook->ClearCount();
  // Fewer packets than were searched also means that the list was emptied in between. Searching
  // then starts again from packet 0.
  if (count < nFSearchedCount || clearedElsewhere) {
    // The hits name packets that are gone, and the packets there are now
    // are new.
    nFSearchedCount = 0;
    cachedPacket_ = -1;
    searchCounters_ = {};
    if (MonitorLiveSearch) (void)MonitorLiveSearch->ClearData();
  }
  // The rows go to 0 first and grow back further down, so that no selection survives on a packet
  // that merely has the same number.
  if (clearedElsewhere) {
    // The packet the views showed is gone too, whatever now has its number.
    SetRows(0);
    MyWriteClear();
    MyWriteClearDecode();
    nFLastSelectedAbsoluteItemIndex = -1;
  }
  if (count == 0 && model.RowCount() != 0) {
    cachedPacket_ = -1;
    SetRows(0);
  } else if (!searching && model.RowCount() != count) {
    // Without a search, rows and packets match one to one.
    model.GrowRowCount(count);
  } else if (searching && !MonitorLiveSearch->IsSearchPending() &&
             !MonitorLiveSearch->SearchPattern().isEmpty() && count > nFSearchedCount) {
    // The packets the hits do not cover yet, by the search's own rule; none
    // while the typed text waits for its search to run (it has no pattern yet).
    TMonitorHookSearchFilter filter;
    (void)AssignMonitorHookSearchFilterStructure(filter);
    // Built once from the current pattern and options and used for all new packets below.
    const TLiveSearchMatcher matcher(MonitorLiveSearch->SearchPattern(), filter.bSearchOptionCaseSensitive,
                                     filter.bSearchOptionWholeWordOnly);
    auto &hits = const_cast<TSearchList &>(MonitorLiveSearch->SearchList());
    const size_t before = hits.size();
    // Tests only what came since the last pass: with 200 searched and 230 there now, packets 200
    // to 229. Appending keeps the hits in ascending order.
    for (int i = nFSearchedCount; i < count; ++i)
      if (Filter(i, matcher, filter)) hits.push_back(i);
    nFSearchedCount = count;
    refreshTimes_.filterMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    model.GrowRowCount(static_cast<int>(hits.size()));
    // New packets without a match leave the search status as it stands.
    if (hits.size() != before)
      (void)MonitorLiveSearch->UpdateSearchStatus(static_cast<int>(hits.size()), QString());
  }
  // Only added rows are measured; a list that shrank or stayed the same keeps its column widths.
  if (model.RowCount() > rowsBefore) WidenColumnsToRows(rowsBefore, model.RowCount());
  // The model holds no texts, so rows whose packets changed under an unchanged row count need this
  // to be painted anew.
  ListViewMonitor->viewport()->update();
  // The clock runs on from the start, so earlier phases are subtracted: 2 ms after filtering and 5
  // ms now make 3 ms for the rows.
  refreshTimes_.rowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 - refreshTimes_.filterMs;
  RefreshStatusBar();
  refreshTimes_.statusMs =
      static_cast<double>(clock.nsecsElapsed()) / 1e6 - refreshTimes_.filterMs - refreshTimes_.rowsMs;
}

void TFormMonitor::SpeedButtonClearClick() {
  if (!MonitorHook) return;
  (void)MonitorHook->ClearData();
  // Takes note of the window's own clearing, so that UpdateVisualData doesn't treat it as one made
  // elsewhere.
  nFClearsSeen = MonitorHook->ClearCount();
  cachedPacket_ = -1;
  SetRows(0);
  MyWriteClear();
  MyWriteClearDecode();
  // The search's results go with the packets, its counts too: packets that
  // come later are counted from nothing.
  if (MonitorLiveSearch) (void)MonitorLiveSearch->ClearData();
  searchCounters_ = {};
  nFLastSelectedAbsoluteItemIndex = -1;
  nFLastUpdateVisualDataCount = 0;
  // Packets are numbered from 0 again, so an active search has to begin there too.
  nFSearchedCount = 0;
  // With all counts at zero, this shows packets that have arrived since the clearing and brings
  // the status bar up to date.
  UpdateVisualData();
}

// ---- the list -----------------------------------------------------------------

void TFormMonitor::RecreateHeader(bool bUpdateHeaderWidths) {
  // Pass true to keep the widths now on screen, false when nFShowWidth already holds the wanted
  // ones. It has to happen before shownColumns_ is emptied, as that tells which section belongs to
  // which column.
  if (bUpdateHeaderWidths) UpdateHeaderWidths();
  shownColumns_.clear();
  std::vector<kx::qt::ListColumn> columns;
  for (int c = 0; c < kMonitorColumnCount; ++c) {
    if (!bFShow[static_cast<size_t>(c)]) continue;
    // Position i here is column i of the model. CellText depends on it, so the list is complete
    // before SetColumns can make the view ask for texts.
    shownColumns_.push_back(c);
    kx::qt::ListColumn column;
    column.title = MonitorColumnInfo(c).header;
    column.width = nFShowWidth[static_cast<size_t>(c)];
    columns.push_back(column);
  }
  // Marks the size changes up to the reset as the code's own, so that the sectionResized handler
  // doesn't take them for a drag.
  sizingColumns_ = true;
  ListViewMonitor->Model().SetColumns(columns);
  for (size_t i = 0; i < columns.size(); ++i)
    ListViewMonitor->header()->resizeSection(static_cast<int>(i), columns[i].width);
  sizingColumns_ = false;
  WidenColumnsToRows(0, ListViewMonitor->Model().RowCount());
}

void TFormMonitor::WidenColumnsToRows(int first, int end) {
  // The texts of one kind of column have much the same width: the newest
  // rows tell it, and a fast capture costs no more than a slow one.
  constexpr int kRowsMeasured = 32;
  // Measures at most the last 32 rows: a range of 0 to 1000 becomes 968 to 1000.
  first = std::max(first, end - kRowsMeasured);
  if (first >= end) return;
  const QFontMetrics metrics(ListViewMonitor->font());
  const int pad = metrics.horizontalAdvance(QStringLiteral("AA"));
  const int limit = ScaleForDpi(300);
  QHeaderView *header = ListViewMonitor->header();
  sizingColumns_ = true;
  for (int shown = 0; shown < static_cast<int>(shownColumns_.size()); ++shown) {
    // A column the user has sized is left alone for as long as the window lives.
    if (userSized_[static_cast<size_t>(shownColumns_[static_cast<size_t>(shown)])]) continue;
    // The first column shows the packet's picture before its number.
    int width = header->sectionSize(shown);
    // Starts from the present width and so never narrows a column. With a pad of 14 and no
    // scaling, a text of 100 needs 114, or 144 in the first column with its picture. A text can
    // widen a column to 300 at most.
    for (int row = first; row < end; ++row)
      width = std::max(width, std::min(limit, metrics.horizontalAdvance(CellText(row, shown)) + pad +
                                                  (shown == 0 ? ScaleForDpi(16) + pad : 0)));
    if (width > header->sectionSize(shown)) header->resizeSection(shown, width);
  }
  sizingColumns_ = false;
}

void TFormMonitor::UpdateHeaderWidths() {
  for (size_t i = 0; i < shownColumns_.size(); ++i) {
    const int width = ListViewMonitor->header()->sectionSize(static_cast<int>(i));
    // A section of width 0 is saved as 50, so that the column doesn't come back invisible.
    nFShowWidth[static_cast<size_t>(shownColumns_[i])] = width > 0 ? width : 50;
  }
}

int TFormMonitor::RowCount() const {
  return ListViewMonitor->Model().RowCount();
}

QStringList TFormMonitor::HeaderTexts() const {
  QStringList out;
  for (int c : shownColumns_) out << MonitorColumnInfo(c).header;
  return out;
}

// The one place where a row becomes a packet number; -1 means there is none. Without a search they
// are equal. With the hits {4, 9}, row 1 is packet 9 and row 2 gives -1.
int TFormMonitor::GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const {
  if (!MonitorHook || row < 0) return -1;
  const int count = MonitorHook->GetDataCount();
  if (!(MonitorLiveSearch && MonitorLiveSearch->IsSearchActive())) return row < count ? row : -1;
  const TSearchList &hits = MonitorLiveSearch->SearchList();
  if (row >= static_cast<int>(hits.size())) return -1;
  const auto packet = static_cast<int>(hits[static_cast<size_t>(row)]);
  // The hits can be older than the hook's list, so the number is checked against the present
  // count.
  return packet >= 0 && packet < count ? packet : -1;
}

const TMonitorColumnTexts *TFormMonitor::TextsOfRow(int row) const {
  const int packet = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
  const TMonitorHookData *p = MonitorHook ? MonitorHook->GetDataDescriptor(packet) : nullptr;
  if (!p) return nullptr;
  // The view asks for a row cell by cell; with the cache, a packet is formatted once for all its
  // columns. The returned pointer leads into this cache, so its contents change with the next call
  // for another packet.
  if (cachedPacket_ != packet) {
    (void)MonitorHookDataToString(*p, cachedTexts_);
    cachedPacket_ = packet;
  }
  return &cachedTexts_;
}

QString TFormMonitor::RowNumberText(int row, int packet) const {
  // Both numbers count from 1: row 2 showing packet 16 reads "3 (17)", and without a search packet
  // 16 reads "17".
  if (MonitorLiveSearch && MonitorLiveSearch->IsSearchActive())
    return QString::number(row + 1) + " (" + QString::number(packet + 1) + ")";
  return QString::number(packet + 1);
}

QString TFormMonitor::CellText(int row, int shownColumn) const {
  const TMonitorColumnTexts *texts = TextsOfRow(row);
  if (!texts || shownColumn < 0 || shownColumn >= static_cast<int>(shownColumns_.size())) return QString();
  const int c = shownColumns_[static_cast<size_t>(shownColumn)];
  // The number depends on the row as well as the packet, so it is made anew each time and not
  // taken from the cached texts.
  return c == mcNo ? RowNumberText(row, GetAbsoluteItemIndexFromItemIndependentAndSafe(row))
                   : QString::fromStdString((*texts)[static_cast<size_t>(c)]);
}

QStringList TFormMonitor::RowTexts(int row) const {
  QStringList out;
  // A row without a packet gives an empty list, not a list of empty texts.
  if (!TextsOfRow(row)) return out;
  for (int i = 0; i < static_cast<int>(shownColumns_.size()); ++i) out << CellText(row, i);
  return out;
}

QColor TFormMonitor::RowTextColor(int row) const {
  const TMonitorHookData *p =
      MonitorHook ? MonitorHook->GetDataDescriptor(GetAbsoluteItemIndexFromItemIndependentAndSafe(row))
                  : nullptr;
  if (!p) return {};
  const TMonitorPreferences &prefs = MonitorPreferences();
  const int direction = p->nFDirection;
  bool use = false;
  COLORREF color = 0;
  // The masked part tells sent from received; timeout and retransmit are further bits that matter
  // for sent packets only.
  switch (direction & kMonitorDirectionMask) {
    case kMonitorDirectionSent:
      // Timeout is tested first, so a packet with both bits set takes the timeout colour.
      if (direction & kMonitorDirectionTimeout) {
        use = prefs.bMonitorColorOutgoingTimeouts;
        color = prefs.nMonitorColorOutgoingTimeouts;
      } else if (direction & kMonitorDirectionRetransmit) {
        use = prefs.bMonitorColorOutgoingRetransmits;
        color = prefs.nMonitorColorOutgoingRetransmits;
      } else {
        use = prefs.bMonitorColorOutgoingMessages;
        color = prefs.nMonitorColorOutgoingMessages;
      }
      break;
    case kMonitorDirectionReceived:
      use = prefs.bMonitorColorIncommingMessages;
      color = prefs.nMonitorColorIncommingMessages;
      break;
    default:
      break;
  }
  // A colour that is switched off, or an unknown direction, falls back to the normal window text
  // colour. The result is invalid only when the row has no packet.
  return use ? kx::qt::ColorFromRef(color) : kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT);
}

void TFormMonitor::EditCopyExecute() {
  CopyListViewToClipboard(ListViewMonitor, false);
}

std::vector<int> TFormMonitor::SelectedRows() const {
  return ListViewMonitor->SelectedRows();
}

void TFormMonitor::SelectRows(const std::vector<int> &rows) {
  auto *selection = ListViewMonitor->selectionModel();
  selection->clearSelection();
  // Adds row after row to an emptied selection and leaves the current item alone, unlike
  // SelectRow.
  for (int row : rows)
    selection->select(ListViewMonitor->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TFormMonitor::SelectRow(int row) {
  auto *selection = ListViewMonitor->selectionModel();
  // Clearing comes before the range check, so SelectRow(-1) is a way to select nothing.
  selection->clearSelection();
  if (row < 0 || row >= RowCount()) return;
  const QModelIndex index = ListViewMonitor->model()->index(row, 0);
  // Sets the current item along with the selection, so that the arrow keys go on from this row.
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ListViewMonitor->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// ---- options ------------------------------------------------------------------

TMonitorViewOptions TFormMonitor::ViewOptions() const {
  TMonitorViewOptions o;
  o.bFDisplayHexDumpWindow = bFDisplayHexDumpWindow;
  o.bFDisplayDecoderWindow = bFDisplayDecoderWindow;
  o.bFDisplaySnmpV3Parameters = bFDisplaySnmpV3Parameters;
  o.bFResolveOidsInDecoderWindow = bFResolveOidsInDecoderWindow;
  o.bFShow = bFShow;
  return o;
}

void TFormMonitor::ApplyViewOptions(const TMonitorViewOptions &o) {
  // Taken before any member changes; the comparison at the end still needs the old values.
  const TMonitorViewOptions old = ViewOptions();
  if (o.bFDisplayHexDumpWindow != old.bFDisplayHexDumpWindow) {
    bFDisplayHexDumpWindow = o.bFDisplayHexDumpWindow;
    EnableDisableHexDumpWindow(bFDisplayHexDumpWindow);
  }
  if (o.bFDisplayDecoderWindow != old.bFDisplayDecoderWindow) {
    bFDisplayDecoderWindow = o.bFDisplayDecoderWindow;
    EnableDisableDecoderWindow(bFDisplayDecoderWindow);
  }
  bFDisplaySnmpV3Parameters = o.bFDisplaySnmpV3Parameters;
  bFResolveOidsInDecoderWindow = o.bFResolveOidsInDecoderWindow;
  bFShow = o.bFShow;
  // Repeated here because the options come from outside and may have the number column off.
  bFShow[mcNo] = true;
  // New columns keep the selected rows.
  const std::vector<int> selected = SelectedRows();
  // Covers both the rebuilding of the columns and the reselection, marking these selection changes
  // as the window's own.
  settingRows_ = true;
  RecreateHeader(false);
  SelectRows(selected);
  settingRows_ = false;
  ListViewMonitor->viewport()->update();
  // The decoder runs again only for options that affect its output or the panes; a mere change of
  // columns doesn't need it.
  if (o.bFDisplayHexDumpWindow != old.bFDisplayHexDumpWindow ||
      o.bFDisplayDecoderWindow != old.bFDisplayDecoderWindow ||
      o.bFDisplaySnmpV3Parameters != old.bFDisplaySnmpV3Parameters ||
      o.bFResolveOidsInDecoderWindow != old.bFResolveOidsInDecoderWindow)
    UpdateDecoder();
}

void TFormMonitor::SpeedButtonPreferencesClick() {
  TFormMonitorPropertiesDlg dialog(this);
  // The dialog works on this copy, so leaving it without OK changes nothing in the window.
  dialog.Options = ViewOptions();
  // ApplyViewOptions rebuilds the header from nFShowWidth. Without this, columns dragged since the
  // last copy would jump back to their old widths.
  UpdateHeaderWidths();
  dialog.CenterOn(this);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  ApplyViewOptions(dialog.Options);
}
