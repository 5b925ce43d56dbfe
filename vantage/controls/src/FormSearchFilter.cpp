// The options popup of the live search.
#include "vantagecontrols/FormSearchFilter.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "kxqt/Colors.h"
#include "kxqt/ImageList.h"
#include "vantagecontrols/ControlImages.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Layout at 96 DPI.
constexpr int kClientWidth = 308;
constexpr int kClientHeight = 188;
constexpr int kBevel = 2;
constexpr int kButtonsHeight = 41;
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 25;
constexpr int kAllLeft = 11, kAllWidth = 57;
constexpr int kNoneLeft = 74, kNoneWidth = 58;
constexpr int kOkCancelWidth = 75;

// Where a heading row keeps the tick it has no box for.
constexpr int kHeadingCheckedRole = Qt::UserRole + 1;

int S(int n) {
  return ScaleDpi(n, ScreenDpi);
}

bool IsHeading(const QListWidgetItem *item) {
  return item->data(Qt::UserRole).toInt() == -1;
}

bool RowChecked(const QListWidgetItem *item) {
  return IsHeading(item) ? item->data(kHeadingCheckedRole).toBool() : item->checkState() == Qt::Checked;
}

void SetRowChecked(QListWidgetItem *item, bool checked) {
  if (IsHeading(item))
    item->setData(kHeadingCheckedRole, checked);
  else
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

bool TFormSearchFilterDlg::ShowFormAsPopup(const QPoint &topLeft,
                                           std::vector<TFilterMenuItem> &checkListItems, QObject *owner) {
  const bool hasOwner = owner != nullptr;
  QPointer<QObject> ownerAlive(owner);
  auto form = std::make_unique<TFormSearchFilterDlg>();
  form->SetCheckListParameters(checkListItems);
  QEventLoop loop;
  form->onHide_ = [&loop] { loop.quit(); };
  TFormSearchFilterDlg *popup = form.get();
  // Another program activated: the popup goes, as with the owner.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, popup,
                   [popup](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive) popup->FormDeactivate();
                   });
  if (owner) QObject::connect(owner, &QObject::destroyed, popup, [popup] { popup->FormDeactivate(); });
  form->move(topLeft);
  form->show();
  form->move(topLeft);
  MakeFormFullyVisible(popup, false);
  if (form->isVisible()) loop.exec();
  form->onHide_ = nullptr;
  if (hasOwner && !ownerAlive) return false;
  if (form->ModalResult() != mrOk) return false;
  checkListItems = form->CheckListItems();
  return true;
}

TFormSearchFilterDlg::TFormSearchFilterDlg(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint),
      Panel(new QFrame(this)),
      CheckListBoxItems(new QListWidget(Panel)),
      PanelButtons(new QFrame(Panel)),
      BitBtnAll(new QPushButton("All", PanelButtons)),
      BitBtnNone(new QPushButton("None", PanelButtons)),
      ButtonOk(new QPushButton("OK", PanelButtons)),
      ButtonCancel(new QPushButton("Cancel", PanelButtons)) {
  setObjectName("FormSearchFilterDlg");
  RegisterControlImages();
  Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel->setLineWidth(kBevel);
  CheckListBoxItems->setObjectName("CheckListBoxItems");
  CheckListBoxItems->setFrameStyle(QFrame::NoFrame);
  ButtonOk->setDefault(true);
  connect(BitBtnAll, &QPushButton::clicked, this, [this] { CheckUncheckAllItems(true); });
  connect(BitBtnNone, &QPushButton::clicked, this, [this] { CheckUncheckAllItems(false); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  BitBtnAll->setGeometry(S(kAllLeft), S(kButtonTop), S(kAllWidth), S(kButtonHeight));
  BitBtnNone->setGeometry(S(kNoneLeft), S(kButtonTop), S(kNoneWidth), S(kButtonHeight));
  ButtonOk->resize(S(kOkCancelWidth), S(kButtonHeight));
  ButtonCancel->resize(S(kOkCancelWidth), S(kButtonHeight));
  resize(S(kClientWidth), S(kClientHeight));
}

TFormSearchFilterDlg::~TFormSearchFilterDlg() = default;

void TFormSearchFilterDlg::SetCheckListParameters(const std::vector<TFilterMenuItem> &checkListItems) {
  FCheckListItems = checkListItems;
}

void TFormSearchFilterDlg::CheckUncheckAllItems(bool check) {
  for (int i = 0; i < CheckListBoxItems->count(); ++i) SetRowChecked(CheckListBoxItems->item(i), check);
}

void TFormSearchFilterDlg::FormDeactivate() {
  hide();
}

void TFormSearchFilterDlg::ButtonOkClick() {
  const size_t rows = std::min(FCheckListItems.size(), static_cast<size_t>(CheckListBoxItems->count()));
  for (size_t i = 0; i < rows; ++i)
    FCheckListItems[i].checked = RowChecked(CheckListBoxItems->item(static_cast<int>(i)));
  modalResult_ = mrOk;
  hide();
}

void TFormSearchFilterDlg::ButtonCancelClick() {
  modalResult_ = mrCancel;
  hide();
}

void TFormSearchFilterDlg::ApplyVisualStyle() {
  kx::qt::ImageList actions, disabled;
  (void)LoadImageListFromResource(actions, kx::qt::FamilyResourceName("ACTIONS_IMAGE_LIST_MODERN", DpiClass),
                                  clOlive);
  (void)LoadImageListFromResource(
      disabled, kx::qt::FamilyResourceName("ACTIONS_IMAGE_LIST_MODERN_DISABLED", DpiClass), clOlive);
  ApplyBitBtnGlyph(actions, aiTickAll, disabled, aiTickAll, BitBtnAll, clBtnFace);
  ApplyBitBtnGlyph(actions, aiClearAll, disabled, aiClearAll, BitBtnNone, clBtnFace);
}

void TFormSearchFilterDlg::ApplyVistaStyle() {
  const TControlPreferences &preferences = ControlPreferences();
  if (!preferences.bIsWindowsVista) return;
  QFont font = this->font();
  SetSystemUiFont(font, preferences.bGeneralVistaDefaultUiFont);
  setFont(font);
}

void TFormSearchFilterDlg::FillCheckList() {
  CheckListBoxItems->clear();
  for (const TFilterMenuItem &row : FCheckListItems) {
    auto *item = new QListWidgetItem(row.caption, CheckListBoxItems);
    item->setData(Qt::UserRole, row.tag);
    if (row.tag == -1) {
      // A heading: no box, drawn apart from the options.
      item->setFlags(Qt::ItemIsEnabled);
      QFont bold = CheckListBoxItems->font();
      bold.setBold(true);
      item->setFont(bold);
      item->setBackground(kx::qt::SystemColor(kx::qt::COLOR_INFOBK));
      item->setForeground(kx::qt::SystemColor(kx::qt::COLOR_INFOTEXT));
    } else {
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    SetRowChecked(item, row.checked);
  }
}

void TFormSearchFilterDlg::GrowToRows() {
  // The form only grows, so that every row shows without scrolling.
  int widest = 0, total = 0;
  for (int i = 0; i < CheckListBoxItems->count(); ++i) {
    const QListWidgetItem *item = CheckListBoxItems->item(i);
    const QFontMetrics metrics(item->font());
    widest = std::max(widest, metrics.horizontalAdvance(item->text()) + 20);
    total += std::max(metrics.height(), CheckListBoxItems->sizeHintForRow(i));
  }
  const QSize client = CheckListBoxItems->viewport()->size();
  int w = width(), h = height();
  if (widest > client.width()) w = widest + (width() - CheckListBoxItems->width()) + 20;
  if (total > client.height()) h = total + (height() - CheckListBoxItems->height()) + 20;
  if (w != width() || h != height()) resize(std::max(w, width()), std::max(h, height()));
}

void TFormSearchFilterDlg::FormShow() {
  ApplyVisualStyle();
  ApplyVistaStyle();
  FillCheckList();
  FormResize();
  GrowToRows();
  FormResize();
  MakeFormFullyVisible(this, false);
}

void TFormSearchFilterDlg::FormResize() {
  Panel->setGeometry(rect());
  const QRect inner = Panel->contentsRect();
  const int buttonsHeight = S(kButtonsHeight);
  CheckListBoxItems->setGeometry(inner.left(), inner.top(), inner.width(), inner.height() - buttonsHeight);
  PanelButtons->setGeometry(inner.left(), inner.bottom() + 1 - buttonsHeight, inner.width(), buttonsHeight);
  // OK stands left of Cancel with the gap between All and None.
  const int cancelLeft = width() - ButtonCancel->width() - BitBtnAll->x() - 5;
  const int gap = BitBtnNone->x() - (BitBtnAll->x() + BitBtnAll->width());
  ButtonCancel->move(cancelLeft, S(kButtonTop));
  ButtonOk->move(cancelLeft - ButtonOk->width() - gap, S(kButtonTop));
}

void TFormSearchFilterDlg::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void TFormSearchFilterDlg::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (onHide_) onHide_();
}

void TFormSearchFilterDlg::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TFormSearchFilterDlg::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      hide();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ButtonOkClick();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}
