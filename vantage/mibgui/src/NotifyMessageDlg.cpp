// The prompt before searching registered but unloaded MIB modules.
#include "mibgui/NotifyMessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "kxqt/IconSet.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kLookupBitmap[] = "REGISTERED_MIB_LOOKUP";
// The picture's size and the window's client size at 96 DPI.
constexpr int kPictureWidth = 52, kPictureHeight = 119;
constexpr int kWindowWidth = 479, kWindowHeight = 172;

// The lookup picture: the stack of compiled modules under a magnifier, on
// a soft band of the window's highlight colour.
QPixmap LookupPicture() {
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, kPictureHeight);
  band.setColorAt(0, QColor(0xdd, 0xe8, 0xf6));
  band.setColorAt(1, QColor(0xf7, 0xfa, 0xfd));
  painter.setPen(QColor(0xb5, 0xc8, 0xe2));
  painter.setBrush(band);
  painter.drawRoundedRect(QRectF(0.5, 0.5, kPictureWidth - 1, kPictureHeight - 1), 6, 6);
  painter.drawImage(QPoint(6, 10), kx::qt::RenderIcon("books", 40));
  painter.drawImage(QPoint(6, 52), kx::qt::RenderIcon("module", 40));
  painter.drawImage(QPoint(16, 82), kx::qt::RenderIcon("magnifier", 32));
  return QPixmap::fromImage(image);
}

// The message as the label shows it: line breaks without carriage returns.
QString DisplayText(QString text) {
  return text.replace("\r\n", "\n");
}

}  // namespace

QPixmap BitmapResource(const QString &name) {
  if (name.compare(QLatin1String(kLookupBitmap), Qt::CaseInsensitive) == 0) return LookupPicture();
  return {};
}

TNotifyMessageWindow::TNotifyMessageWindow(kx::qt::TaskDialogSpec spec, const QPixmap &picture,
                                           QWidget *parent)
    : kx::qt::TaskDialog(std::move(spec), parent) {
  setObjectName("TNotifyMessageDlg");
  // The picture stands left of the message, in the dialog's upper part.
  if (auto *body = findChild<QWidget *>("taskDialogBody")) {
    if (auto *row = qobject_cast<QHBoxLayout *>(body->layout())) {
      picture_ = new QLabel(body);
      picture_->setObjectName("notifyMessagePicture");
      picture_->setPixmap(picture);
      picture_->setFixedSize(kPictureWidth, kPictureHeight);
      picture_->setAttribute(Qt::WA_TranslucentBackground);
      row->insertWidget(0, picture_, 0, Qt::AlignTop);
    }
  }
  setMinimumSize(kWindowWidth, kWindowHeight);
  ScaleFormToScreenDpi(this, false);
}

void TNotifyMessageWindow::showEvent(QShowEvent *event) {
  QFont font = this->font();
  SetSystemUiFont(font, true);
  setFont(font);
  kx::qt::TaskDialog::showEvent(event);
}

TNotifyMessageDlg::TNotifyMessageDlg() : lookup_(BitmapResource(kLookupBitmap)) {}

kx::qt::TaskDialogSpec TNotifyMessageDlg::Spec() const {
  kx::qt::TaskDialogSpec spec;
  spec.title = title_;
  spec.content = DisplayText(caption_);
  spec.verificationText = "Prompt before searching";
  spec.verificationChecked = CheckBoxChecked;
  spec.buttons = {{nmrYesToAll, "Yes To &All"}, {nmrYes, "&Yes"}, {nmrNo, "&No"}, {nmrNoToAll, "N&o To All"}};
  return spec;
}

std::unique_ptr<TNotifyMessageWindow> TNotifyMessageDlg::CreateWindow(QWidget *owner) const {
  const QPixmap chosen = bitmap_.isEmpty() ? QPixmap() : BitmapResource(bitmap_);
  return std::make_unique<TNotifyMessageWindow>(Spec(), chosen.isNull() ? lookup_ : chosen, owner);
}

int TNotifyMessageDlg::ShowModalWithParent(QWidget *owner, const std::function<int(QDialog &)> &run) {
  std::unique_ptr<TNotifyMessageWindow> window = CreateWindow(owner);
  const int result = run ? run(*window) : ::ShowModalWithParent(window.get(), owner, poOwnerFormCenter);
  // The check box's state, as the window leaves it when it hides.
  CheckBoxChecked = window->VerificationChecked();
  return result;
}
