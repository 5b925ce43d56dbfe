// The tip-of-the-day dialog: the tips file, the profile values, and the
// painted tip area with its bulb.
#include "editor/TipDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <ctime>

#include "kxdocview/Application.h"
#include "kxdocview/Profile.h"
#include "kxqt/ImageList.h"
#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"
#include "kxui/StaticLink.h"
#include "platform/c_time_text.h"

namespace kx::editor {

namespace {

constexpr const char *kDidYouKnow = "Did you know...";
constexpr const char *kNoTipsFile = "Tips file does not exist in the prescribed directory";
constexpr const char *kTroubleReading = "Trouble reading the tips file";
constexpr int kMaxTipLine = 1000;  // 999 bytes and the terminator

// The bulb: this project's own picture, drawn for 96, 120 and 144 dots per
// inch (resources 229, 230 and 231) on a white background.
QImage DrawBulb(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  painter.setPen(QPen(QColor(128, 96, 0), 1.2 * s));
  painter.setBrush(QColor(255, 230, 60));
  painter.drawEllipse(QRectF(7 * s, 2 * s, 18 * s, 18 * s));
  painter.setBrush(QColor(150, 150, 150));
  painter.setPen(QPen(QColor(80, 80, 80), 1 * s));
  painter.drawRect(QRectF(11.5 * s, 20 * s, 9 * s, 7 * s));
  painter.drawLine(QPointF(11.5 * s, 22.5 * s), QPointF(20.5 * s, 22.5 * s));
  painter.drawLine(QPointF(11.5 * s, 25 * s), QPointF(20.5 * s, 25 * s));
  painter.setPen(QPen(QColor(255, 255, 210), 1.5 * s));
  painter.drawArc(QRectF(10 * s, 5 * s, 8 * s, 8 * s), 100 * 16, 80 * 16);
  return image;
}

void RegisterBulbs() {
  static bool done = false;
  if (done) return;
  done = true;
  kx::qt::RegisterBitmapResource(QStringLiteral("229"), [] { return DrawBulb(32); });
  kx::qt::RegisterBitmapResource(QStringLiteral("230"), [] { return DrawBulb(40); });
  kx::qt::RegisterBitmapResource(QStringLiteral("231"), [] { return DrawBulb(48); });
}

// Dialog units of the 8-point dialog font to pixels.
QRect Dlu(int x, int y, int w, int h) {
  auto sx = [](int v) { return kx::ui::ScaleByDpi(v * 3 / 2); };
  auto sy = [](int v) { return kx::ui::ScaleByDpi(v * 13 / 8); };
  return QRect(sx(x), sy(y), sx(w), sy(h));
}

kx::docview::Profile *ApplicationProfile() {
  auto *app = kx::docview::Application::Instance();
  return app ? &app->GetProfile() : nullptr;
}

}  // namespace

CTipDlg::CTipDlg(QWidget *parent, kx::docview::Profile *profile)
    : kx::docview::CDialogBase(parent), profile_(profile ? profile : ApplicationProfile()) {
  RegisterBulbs();
  setObjectName(QStringLiteral("CTipDlg"));
  setWindowTitle(tr("Tip of the Day"));
  setFixedSize(Dlu(0, 0, 270, 157).size());
  frame_ = new QLabel(this);
  frame_->setGeometry(Dlu(8, 8, 253, 118));
  frame_->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame_->lower();
  frame_->hide();  // its rectangle is painted by the dialog
  tipArea_ = new QLabel(QStringLiteral("Some String"), this);
  tipArea_->setGeometry(Dlu(49, 38, 206, 83));
  tipArea_->hide();
  picture_ = new QLabel(this);
  picture_->move(Dlu(16, 16, 0, 0).topLeft());
  picture_->hide();
  startup_ = new QCheckBox(tr("&Show Tips on StartUp"), this);
  startup_->setGeometry(Dlu(8, 138, 110, 12));
  next_ = new QPushButton(tr("&Next Tip"), this);
  next_->setGeometry(Dlu(150, 136, 50, 14));
  close_ = new QPushButton(tr("&Close"), this);
  close_->setGeometry(Dlu(211, 136, 50, 14));
  close_->setDefault(true);
  connect(next_, &QPushButton::clicked, this, [this] { OnNextTip(); });
  connect(close_, &QPushButton::clicked, this, [this] { OnOK(); });

  (void)kx::ui::LoadScaledBitmap(bulbBitmap_, 229 + kx::ui::GetDpiClass(), false);
  if (profile_) {
    showAtStartup = profile_->GetInt(kSection, QStringLiteral("StartUp"), 0) == 0 ? 1 : 0;
  }
  OpenTipsFile();
  // The dialog's start: the dialog fonts, the check box, the Next button.
  (void)kx::ui::SetDialogFonts(dialogFont_, this);
  startup_->setChecked(showAtStartup != 0);
  next_->setEnabled(tipsFile_ != nullptr);
}

CTipDlg::~CTipDlg() {
  if (tipsFile_) {
    if (profile_) profile_->WriteInt(kSection, QStringLiteral("FilePos"), static_cast<int>(ftell(tipsFile_)));
    fclose(tipsFile_);
  }
}

std::string CTipDlg::TipsFilePath() {
  QFileInfo program(QCoreApplication::applicationFilePath());
  return (program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".tip"))
      .toStdString();
}

std::string CTipDlg::FileTimeStamp(const std::string &path) {
  QFileInfo info(QString::fromStdString(path));
  QDateTime when = info.birthTime();
  if (!when.isValid()) when = info.lastModified();
  const time_t seconds = static_cast<time_t>(when.toSecsSinceEpoch());
  struct tm local {};
  localtime_r(&seconds, &local);
  char text[64] = {};
  // English day and month names whatever the user's locale: the stamp kept
  // in the profile then compares equal after a change of the locale.
  kx::FormatTimeInCLocale(text, sizeof text, "%a %b %d %H:%M:%S %Y", local);
  std::string stamp = text;
  while (!stamp.empty() && stamp.back() == ' ') stamp.pop_back();
  return stamp;
}

void CTipDlg::OpenTipsFile() {
  const std::string path = TipsFilePath();
  tipsFile_ = fopen(path.c_str(), "r");
  if (!tipsFile_) {
    tipText = kNoTipsFile;
    return;
  }
  long position = profile_ ? profile_->GetInt(kSection, QStringLiteral("FilePos"), 0) : 0;
  const std::string stamp = FileTimeStamp(path);
  if (profile_ && profile_->GetString(kSection, QStringLiteral("TimeStamp")).toStdString() != stamp) {
    // A new tips file starts at its first tip.
    profile_->WriteString(kSection, QStringLiteral("TimeStamp"), QString::fromStdString(stamp));
    position = 0;
  }
  if (position < 0 || fseek(tipsFile_, position, SEEK_SET) != 0) {
    ShowTroubleMessage();
    return;
  }
  GetNextTipString(tipText);
}

void CTipDlg::ShowTroubleMessage() {
  kx::qt::MessageBox(this, QString::fromUtf8(kTroubleReading), QApplication::applicationDisplayName(),
                     kx::qt::MB_OK);
}

void CTipDlg::GetNextTipString(std::string &tip) {
  tip.clear();
  if (!tipsFile_) return;
  char line[kMaxTipLine];
  // A file without a tip line is read at most once round.
  bool wrapped = false;
  for (;;) {
    if (!fgets(line, sizeof line, tipsFile_)) {
      if (wrapped) return;
      wrapped = true;
      if (fseek(tipsFile_, 0, SEEK_SET) != 0) {
        ShowTroubleMessage();
        return;
      }
      continue;
    }
    const char first = line[0];
    if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == ';' || first == '\0')
      continue;
    tip = line;
    while (!tip.empty() && (tip.back() == '\n' || tip.back() == '\r')) tip.pop_back();
    for (char &c : tip)
      if (c == '^') c = '\n';
    return;
  }
}

int CTipDlg::ShowIfAvailable() {
  if (!tipsFile_) {
    kx::ui::MessageBeep();
    return 1;
  }
  return exec();
}

void CTipDlg::OnNextTip() {
  // The box is read before the controls are loaded again, so that a choice
  // made before Next Tip stays.
  showAtStartup = startup_->isChecked() ? 1 : 0;
  GetNextTipString(tipText);
  startup_->setChecked(showAtStartup != 0);
  update();
}

void CTipDlg::OnOK() {
  accept();
}

void CTipDlg::accept() {
  showAtStartup = startup_->isChecked() ? 1 : 0;
  CDialogBase::accept();
  if (profile_) profile_->WriteInt(kSection, QStringLiteral("StartUp"), showAtStartup ? 0 : 1);
}

void CTipDlg::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  PaintTip(painter);
}

void CTipDlg::PaintTip(QPainter &painter) {
  const QPalette &colours = palette();
  const QColor window = colours.color(QPalette::Base);
  const QColor shadow = colours.color(QPalette::Dark);
  const QRect frame = frame_->geometry();
  painter.setPen(shadow);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  const QRect inside = frame.adjusted(1, 1, -1, -1);
  painter.fillRect(inside, window);
  // The band, with the bulb in its middle.
  const QPoint bulb = picture_->pos();
  const int band = 2 * (bulb.x() - frame.left()) + bulbBitmap_.width();
  painter.fillRect(QRect(inside.left(), inside.top(), band, inside.height()), shadow);
  if (!bulbBitmap_.isNull()) {
    QImage image = bulbBitmap_.convertToFormat(QImage::Format_ARGB32);
    // The bulb's white background takes the band's colour.
    const QRgb white = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == white) image.setPixel(x, y, shadow.rgb());
    painter.drawImage(bulb, image);
  }
  const int textLeft = inside.left() + band + kx::ui::ScaleByDpi(10);
  const int textRight = tipArea_->geometry().right();
  QFont heading(QStringLiteral("Times"));
  heading.setStyleHint(QFont::Serif);
  heading.setBold(true);
  heading.setPixelSize(kx::ui::ScaleByDpi(22));
  painter.setFont(heading);
  painter.setPen(colours.color(QPalette::Text));
  painter.drawText(QRect(textLeft, bulb.y(), textRight - textLeft, kx::ui::ScaleByDpi(28)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromUtf8(kDidYouKnow));
  painter.fillRect(
      QRect(textLeft, bulb.y() + kx::ui::ScaleByDpi(30), textRight - textLeft, kx::ui::ScaleByDpi(1)),
      shadow);
  QFont body(QStringLiteral("Arial"));
  body.setStyleHint(QFont::SansSerif);
  body.setPixelSize(kx::ui::ScaleByDpi(16));
  painter.setFont(body);
  QRect text = tipArea_->geometry();
  text.setLeft(textLeft);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(tipText.c_str()));
}

}  // namespace kx::editor
