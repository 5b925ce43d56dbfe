// DPI scaling: lengths, bitmaps, image lists, control trees, status bars
// and the console font.
#include "vantagegui/DpiScaling.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "kxqt/Colors.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TreeModel.h"

// Scales the program's windows, pictures and fonts from the 96 DPI they are designed at to the
// screen's DPI. SetProgramDpi fills the five globals below, and nearly everything else reads them,
// so it has to run before a form is scaled. Lengths use the ratio ScreenDpi to 96, while pictures
// use ImageTargetDpi to ImageSetDpi. RescaleFormForDpi walks a control tree, asks PlanFor what to
// scale for each child and lets ApplyPlan do it. No mark is left on a scaled form, so a second
// call enlarges it again.
int ScreenDpi = 96;
uint8_t DpiClass = 0;
int ImageSetDpi = 96;
int SmallIconSize = 16;
int ImageTargetDpi = 96;

namespace {

// What of a control is scaled, by its kind.
struct ScalePlan {
  bool geometry = false;  // position and size
  bool sizeOnly = false;  // height and width only (an embedded form)
  bool font = false;
  bool picture = false;  // a label's picture through RescaleBitmap
  bool toolBar = false;
  bool treeIndent = false;
  bool statusPanels = false;
  bool recurse = false;  // a container whose children are scaled in turn
};

// The order of the tests matters: QLabel, QSplitter and QAbstractScrollArea all derive from
// QFrame, so the QFrame test has to come after them or they would be treated as containers. A
// window of its own gets the empty plan and stays as it is when its parent is scaled.
ScalePlan PlanFor(QWidget *w) {
  ScalePlan plan;
  if (w->isWindow()) return plan;
  plan.geometry = true;
  // Windows have already returned, so a dialog or main window that gets here is embedded in
  // another form. It keeps its position, and only its size and contents change.
  if (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w)) {
    plan.geometry = false;
    plan.sizeOnly = plan.font = plan.recurse = true;
  } else if (auto *tree = dynamic_cast<kx::qt::TreeView *>(w)) {
    plan.font = true;
    // The indentation is set only for a tree without an image list.
    plan.treeIndent = tree->Images() == nullptr;
  } else if (dynamic_cast<kx::qt::StatusPanels *>(w)) {
    plan.font = plan.statusPanels = true;
  } else if (qobject_cast<QStatusBar *>(w)) {
    plan.font = plan.recurse = true;
  } else if (qobject_cast<QToolBar *>(w)) {
    plan.font = plan.toolBar = true;
  } else if (qobject_cast<QProgressBar *>(w)) {
    // position and size only
  } else if (qobject_cast<QSplitter *>(w)) {
    plan.recurse = true;
  } else if (qobject_cast<QAbstractScrollArea *>(w) || qobject_cast<QComboBox *>(w) ||
             qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w) ||
             qobject_cast<QAbstractButton *>(w)) {
    plan.font = true;
  } else if (auto *label = qobject_cast<QLabel *>(w)) {
    // A label shows either a picture or text, so only one of the two is scaled.
    plan.picture = !label->pixmap().isNull();
    plan.font = !plan.picture;
  } else if (qobject_cast<QGroupBox *>(w) || qobject_cast<QFrame *>(w) ||
             w->metaObject() == &QWidget::staticMetaObject) {
    // The metaObject comparison matches a plain QWidget only, not its subclasses. A custom widget
    // that fits none of the tests falls to the last branch.
    plan.font = plan.recurse = true;
  } else {
    // An unknown kind is neither moved nor entered, so its children keep their sizes too.
    plan.geometry = false;
  }
  return plan;
}

// A child placed by a layout gets its geometry from it; only free children
// are moved.
bool PlacedByLayout(QWidget *w) {
  QWidget *parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

// Equal minimum and maximum mean a fixed size, which would hold the control at its old extent
// whatever geometry is set. Each direction is tested on its own: a width fixed at 100 becomes 150
// at 144/96, while a free height is left alone.
void ScaleFixedSize(QWidget *w, int n, int d) {
  if (w->minimumWidth() == w->maximumWidth() && w->minimumWidth() > 0)
    w->setFixedWidth(MulDiv(w->minimumWidth(), n, d));
  if (w->minimumHeight() == w->maximumHeight() && w->minimumHeight() > 0)
    w->setFixedHeight(MulDiv(w->minimumHeight(), n, d));
}

// Fonts given in points already follow the screen; pixel fonts scale.
void ScaleFont(QWidget *w, int n, int d) {
  // Without this attribute the font is inherited. Setting one here would cut the control off from
  // later font changes of its parent.
  if (!w->testAttribute(Qt::WA_SetFont)) return;
  QFont font = w->font();
  // QFont reports -1 as the pixel size of a font given in points.
  if (font.pixelSize() <= 0) return;
  font.setPixelSize(MulDiv(font.pixelSize(), n, d));
  w->setFont(font);
}

void ApplyPlan(QWidget *w, const ScalePlan &plan, int n, int d) {
  if (plan.geometry && !PlacedByLayout(w)) {
    QRect g = w->geometry();
    int top = MulDiv(g.top(), n, d), left = MulDiv(g.left(), n, d);
    int height = MulDiv(g.height(), n, d), width = MulDiv(g.width(), n, d);
    w->setGeometry(left, top, width, height);
  }
  // The position is left alone, unlike in the geometry step above.
  if (plan.sizeOnly && !PlacedByLayout(w)) w->resize(MulDiv(w->width(), n, d), MulDiv(w->height(), n, d));
  if (plan.geometry || plan.sizeOnly) ScaleFixedSize(w, n, d);
  if (plan.font) ScaleFont(w, n, d);
  // The static casts from here on rely on PlanFor, which sets each of these flags only after
  // testing for the matching class.
  if (plan.picture) {
    auto *label = static_cast<QLabel *>(w);
    QImage image = label->pixmap().toImage();
    RescaleBitmap(image, n, d);
    label->setPixmap(QPixmap::fromImage(image));
  }
  if (plan.toolBar) {
    auto *bar = static_cast<QToolBar *>(w);
    bar->setIconSize(QSize(MulDiv(bar->iconSize().width(), n, d), MulDiv(bar->iconSize().height(), n, d)));
  }
  // Computed from the fixed base 19 and ScreenDpi, not from n and d, so repeated scaling doesn't
  // add up: at 192 DPI it is 38 each time.
  if (plan.treeIndent) static_cast<QTreeView *>(w)->setIndentation(ScaleForDpi(19));
  if (plan.statusPanels) {
    auto *panels = static_cast<kx::qt::StatusPanels *>(w);
    // Panels with a width of zero or less are skipped.
    for (int i = 0; i < panels->PanelCount(); ++i)
      if (panels->PanelWidth(i) > 0) panels->SetPanelWidth(i, MulDiv(panels->PanelWidth(i), n, d));
  }
}

// Class and screen agree exactly: the image set fits as drawn.
bool ClassMatchesScreen(int dpiClass) {
  // Any other pair counts as a mismatch, for example class 1 on a screen of 144 DPI.
  return (dpiClass == 0 && ScreenDpi == 96) || (dpiClass == 1 && ScreenDpi == 120) ||
         (dpiClass == 2 && ScreenDpi == 144);
}

// Changes only the size the icon is drawn at; the pixmaps inside the icon stay the same.
void RescaleButtonIcon(QAbstractButton *button, int n, int d) {
  if (button->icon().isNull()) return;
  QSize size = button->iconSize();
  button->setIconSize(QSize(MulDiv(size.width(), n, d), MulDiv(size.height(), n, d)));
}

}  // namespace

TDpiValues DpiValuesForScreen(int screenDpi) {
  kx::qt::DpiValues v = kx::qt::DpiValuesForScreen(screenDpi);
  return {v.screenDpi, static_cast<uint8_t>(v.dpiClass), v.classDpi, v.imageSize, v.targetDpi};
}

// All five values come from one calculation and are replaced together, because other functions
// compare and divide them as pairs.
void SetProgramDpi(int screenDpi) {
  TDpiValues v = DpiValuesForScreen(screenDpi);
  ScreenDpi = v.screenDpi;
  DpiClass = v.dpiClass;
  ImageSetDpi = v.imageSetDpi;
  SmallIconSize = v.smallIconSize;
  ImageTargetDpi = v.imageTargetDpi;
}

int PrimaryScreenDpi() {
  // The windows are designed at 96 DPI and only ever enlarged: a screen that
  // reports less (a virtual display's guess) would shrink them and cut their
  // texts, which are drawn at the system's font size whatever the DPI.
  return std::max(96, kx::qt::LogicalScreenDpi(nullptr, Qt::Vertical));
}

int ScaleForDpi(int length) {
  // A length of 20 becomes 30 at 144 DPI.
  return ScreenDpi == 96 ? length : MulDiv(length, ScreenDpi, 96);
}

void RescaleBitmap(QImage &bitmap, int numerator, int denominator) {
  // Enlargements of less than about a tenth are skipped, as is any reduction. The limit is an
  // integer: for a denominator of 96 it is 1056 / 10 = 105, so 104 leaves the bitmap as it is and
  // 120 scales it.
  if (bitmap.isNull() || numerator < denominator * 11 / 10) return;
  QSize size(MulDiv(bitmap.width(), numerator, denominator), MulDiv(bitmap.height(), numerator, denominator));
  // The fast transformation repeats existing pixels and mixes no new colours, so a key colour
  // keeps its exact value.
  bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Builds a second list in the new size and replaces the caller's list only at the end. If either
// new dimension comes out as zero or less, the list is left untouched.
void RescaleImageList(kx::qt::ImageList &list, int numerator, int denominator) {
  const int width = MulDiv(list.Width(), numerator, denominator);
  const int height = MulDiv(list.Height(), numerator, denominator);
  if (width <= 0 || height <= 0) return;
  // Images keep their transparency as they are enlarged (the list holds
  // alpha, so no white key is needed to carry it).
  kx::qt::ImageList scaled(width, height);
  scaled.SetBackgroundColor(list.BackgroundColor());
  scaled.SetTag(list.Tag());
  for (int i = 0; i < list.Count(); ++i) {
    QImage image = list.Image(i);
    RescaleBitmap(image, numerator, denominator);
    // RescaleBitmap leaves small ratios alone, but all images must have the size of the new list.
    // At 100/96 a 48 pixel image comes back unchanged and is brought to 50 here.
    if (image.size() != QSize(width, height))
      image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.Add(image);
  }
  // Done after the images are in. They were added in their old order, so the overlay slots still
  // point at the same pictures.
  for (int overlay = 1; overlay <= 15; ++overlay) scaled.SetOverlayImage(list.OverlayImage(overlay), overlay);
  list = std::move(scaled);
}

void RescaleImageListForDpi(kx::qt::ImageList &list) {
  if (ImageTargetDpi != ImageSetDpi) RescaleImageList(list, ImageTargetDpi, ImageSetDpi);
}

void ScaleFormToScreenDpi(QWidget *window, bool scaleFont) {
  RescaleFormForDpi(window, ScreenDpi, 96, scaleFont, true);
}

// The two flags matter only when control is a window, which is why the recursive call can pass
// true for both: the containers it enters are embedded, and ApplyPlan has already treated them.
void RescaleFormForDpi(QWidget *control, int n, int d, bool scaleFont, bool scaleClientArea) {
  if (!control || n == d) return;
  const bool isWindow = control->isWindow();
  if (isWindow) {
    if (scaleClientArea) {
      int height = MulDiv(control->height(), n, d);
      int width = MulDiv(control->width(), n, d);
      control->resize(width, height);
    }
    if (scaleFont) ScaleFont(control, n, d);
  }
  // Direct children only. Deeper levels are reached through the containers collected below; a
  // search of all descendants would scale nested controls more than once.
  const auto children = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QWidget *> containers;
  for (QWidget *child : children) {
    ScalePlan plan = PlanFor(child);
    ApplyPlan(child, plan, n, d);
    if (plan.recurse) containers.push_back(child);
  }
  for (QWidget *child : containers) RescaleFormForDpi(child, n, d, true, true);
  if (isWindow) control->update();
}

// Works on control when given, otherwise on the whole window. The searches cover all levels below
// the root but not the root itself.
void RescaleGlyphs(QWidget *window, QWidget *control, int n, int d) {
  if (n == d) return;
  QWidget *root = control ? control : window;
  if (!root) return;
  for (auto *button : root->findChildren<QAbstractButton *>()) {
    // Check boxes and radio buttons are left out.
    if (qobject_cast<QToolButton *>(button) || qobject_cast<QPushButton *>(button))
      RescaleButtonIcon(button, n, d);
  }
  for (auto *label : root->findChildren<QLabel *>()) {
    if (label->pixmap().isNull()) continue;
    QImage image = label->pixmap().toImage();
    RescaleBitmap(image, n, d);
    label->setPixmap(QPixmap::fromImage(image));
  }
}

void RescaleGlyphsForDpi(QWidget *window) {
  if (ImageTargetDpi != ImageSetDpi) RescaleGlyphs(window, nullptr, ImageTargetDpi, ImageSetDpi);
}

void AdjustStatusBarForDpi(QWidget *bar, int dpiClass, QWidget *window) {
  // Acts only when the class doesn't match the screen and the images are not being rescaled to
  // another DPI.
  if (!bar || ClassMatchesScreen(dpiClass) || ImageTargetDpi != ImageSetDpi) return;
  int h = bar->height();
  // A bar 20 high with images for 120 DPI on a 96 DPI screen becomes 25. The bar is never made
  // lower.
  int n = MulDiv(h, ImageSetDpi, ScreenDpi);
  if (h >= n) return;
  bar->setMinimumHeight(n);
  bar->resize(bar->width(), n);
  // The window grows by the same amount, so the bar takes no room from the rest of the form.
  if (window) window->resize(window->width(), window->height() + n - h);
}

// Adds margins on both sides, the icons, the gaps between them and, on request, the text with a
// gap on each side. For two 16 pixel icons at 96 DPI that is 2 * (1 + 4) + 32 + 3 = 45; a text 60
// wide adds 60 + 6 and gives 111.
int StatusPanelWidthForDpi(int icons, bool protocolText, int protocolTextWidth) {
  const int s = ImageSetDpi;
  const int g = MulDiv(3, s, 96), a = MulDiv(1, s, 96), b = MulDiv(4, s, 96);
  const int x = protocolText ? MulDiv(protocolTextWidth, s, 96) + 2 * g : 0;
  return 2 * (a + b) + icons * SmallIconSize + (icons - 1) * g + x;
}

void SetStatusPanelWidthForDpi(kx::qt::StatusPanels *bar, int dpiClass, int panel, int icons,
                               bool protocolText) {
  if (!bar || ClassMatchesScreen(dpiClass) || ImageTargetDpi != ImageSetDpi) return;
  // A sample text is measured in the bar's own font, so the panel's width doesn't depend on the
  // text it shows at the moment.
  int textWidth = protocolText ? bar->fontMetrics().horizontalAdvance(QStringLiteral("SNMPv2c_")) : 0;
  bar->SetPanelWidth(panel, StatusPanelWidthForDpi(icons, protocolText, textWidth));
}

bool CreateConsoleFont(QFont &font) {
  // The newer face of the two (the program runs on the newer system); a
  // machine without it falls back to its own fixed-pitch face.
  QFont console;
  // Qt tries the families in this order.
  console.setFamilies({QStringLiteral("Consolas"), kx::qt::FixedPitchFamily()});
  console.setStyleHint(QFont::TypeWriter);
  console.setFixedPitch(true);
  console.setWeight(QFont::Normal);
  // Converts 11 points to pixels at the program's DPI, for example 22 at 144. Being a pixel size,
  // it doesn't follow a later change of ScreenDpi.
  console.setPixelSize(MulDiv(11, ScreenDpi, 72));
  font = console;
  return true;
}
