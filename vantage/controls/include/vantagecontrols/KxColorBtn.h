// TKxColorButton: the colour picker of Vantage's dialogs, a push button that
// shows the chosen colour beside a drop-down arrow. A click opens
// TKxPopUpColorBox, a borderless palette of twenty colours, a square for a
// colour outside them and a "More" button for the system colour dialog.
//
// Every measure is designed at 96 DPI and scaled to the DPI read when a
// button or palette is created; the rules below take that DPI, so that
// geometry, hit areas and placement are plain integer ranges at any DPI.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "kxqt/Colors.h"
#include "vantagecontrols/ControlSupport.h"

class QPushButton;
class TKxColorButton;

// The twenty palette colours (0x00BBGGRR), four columns of five.
inline constexpr int kPaletteColorCount = 20;
extern const COLORREF kPaletteColors[kPaletteColorCount];
// Squares beyond the palette: the custom colour, and none yet.
inline constexpr uint8_t kCustomSquare = 20;
inline constexpr uint8_t kNoSquare = 22;

// The palette's index of a colour, -1 when it is none of the twenty.
[[nodiscard]] int PaletteIndexOf(COLORREF color);

// Where the palette's parts are, in its client coordinates.
struct TColorPaletteGeometry {
  explicit TColorPaletteGeometry(int dpi) : dpi(dpi) {}
  int dpi;

  [[nodiscard]] int S(int n) const { return ScaleDpi(n, dpi); }
  [[nodiscard]] int Width() const { return S(78); }
  [[nodiscard]] int Height() const { return S(128); }
  // Square 0..19 of the grid, or 20, the custom square.
  [[nodiscard]] TRect Square(int index) const;
  [[nodiscard]] TRect MoreButton() const;
  [[nodiscard]] bool InGrid(int x, int y) const;
  [[nodiscard]] bool InCustomSquare(int x, int y) const;
  // The grid square under a point of the grid's hit area.
  [[nodiscard]] int GridSquareAt(int x, int y) const;
};

// The palette's top-left corner on the screen below (or above) the button.
[[nodiscard]] QPoint PlaceColorPalette(const TRect &buttonOnScreen, int screenWidth, int screenHeight,
                                       int dpi);

// What the pointer does on the palette; the palette paints what it says.
class TColorPaletteState {
 public:
  TColorPaletteState(COLORREF buttonColor, int dpi);

  uint8_t CurrentSquare = kNoSquare;
  uint8_t OldSquare = kNoSquare;  // drawn with the selection frame
  uint8_t DownSquare = kNoSquare;
  COLORREF CustomColor;
  bool UseCustomColor;

  // True when something must be repainted.
  bool MouseMove(int x, int y);
  void MouseDown() { DownSquare = CurrentSquare; }
  // The colour chosen by a release at this point, if any.
  [[nodiscard]] std::optional<COLORREF> MouseUp(int x, int y) const;
  // The colour a square is painted in.
  [[nodiscard]] COLORREF SquareColor(int square) const;
  [[nodiscard]] const TColorPaletteGeometry &Geometry() const { return geometry_; }

 private:
  TColorPaletteGeometry geometry_;
};

// The parts of the button, in its client coordinates.
struct TColorButtonLayout {
  TRect focus;
  TRect arrow;
  TRect swatch;  // the outline
  TRect fill;    // the colour inside it
  int shadowX;   // the etched line right of the swatch
  int highlightX;
};
[[nodiscard]] TColorButtonLayout ColorButtonLayout(int width, int height, bool pressed, int dpi);

// Options of the system colour dialog.
enum TColorDialogOption : unsigned {
  cdFullOpen = 1,
  cdPreventFullOpen = 2,
  cdShowHelp = 4,
  cdSolidColor = 8,
  cdAnyColor = 16,
};

struct TColorDialogRequest {
  COLORREF color = 0;
  unsigned options = 0;
  QStringList customColors;  // "ColorA=BBGGRR" .. "ColorP=BBGGRR"
};
// Runs the system colour dialog; true and the colour when the user confirms.
using ColorDialogRunner =
    std::function<bool(QWidget *owner, const TColorDialogRequest &request, COLORREF *chosen)>;
// Replaces the dialog (tests); an empty runner restores the system's.
void SetColorDialogRunner(ColorDialogRunner runner);

class TKxPopUpColorBox : public QWidget {
 public:
  explicit TKxPopUpColorBox(TKxColorButton *button);
  ~TKxPopUpColorBox() override;

  [[nodiscard]] TColorPaletteState &State() { return state_; }
  [[nodiscard]] QPushButton *MoreButton() const { return more_; }
  bool CanClose = true;
  void MoreButtonClick();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void PaintSquare(QPainter &painter, int square) const;
  void PaintSelectionFrame(QPainter &painter, int square) const;
  void Choose(COLORREF color);

  QPointer<TKxColorButton> FKxColorButton;
  TColorPaletteState state_;
  QPushButton *more_;
};

class TKxColorButton : public QWidget {
 public:
  using NotifyEvent = std::function<void(TKxColorButton *sender)>;

  explicit TKxColorButton(QWidget *parent = nullptr);
  ~TKxColorButton() override;

  [[nodiscard]] COLORREF Color() const { return FColor; }
  void SetColor(COLORREF color);
  [[nodiscard]] const QStringList &ColorDlgCustomColors() const { return FColorDlgCustomColors; }
  void SetColorDlgCustomColors(const QStringList &colors) { FColorDlgCustomColors = colors; }
  [[nodiscard]] unsigned ColorDlgOptions() const { return FColorDlgOptions; }
  void SetColorDlgOptions(unsigned options) { FColorDlgOptions = options; }
  [[nodiscard]] const QString &ButtonCaption() const { return FButtonCaption; }
  void SetButtonCaption(const QString &caption) { FButtonCaption = caption; }
  [[nodiscard]] bool Default() const { return FDefault; }
  void SetDefault(bool on);
  [[nodiscard]] bool IsPressed() const { return FState == State::Down; }
  [[nodiscard]] bool IsHot() const { return FHotTrack; }

  // The palette opened by the last click, while it is open.
  [[nodiscard]] TKxPopUpColorBox *PopUpColorBox() const { return FKxPopUpColorBox; }
  // Opens the palette below the button, then raises OnClick.
  void Click();

  NotifyEvent OnColorChange;
  NotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  enum class State { Up, Down };
  void SetState(State state);

  COLORREF FColor = 0xFFFFFF;
  QStringList FColorDlgCustomColors;
  unsigned FColorDlgOptions = 0;
  QString FButtonCaption = "&More...";
  bool FDefault = false;
  bool FHotTrack = false;
  bool FDragging = false;
  State FState = State::Up;
  QPointer<TKxPopUpColorBox> FKxPopUpColorBox;
  int dpi_;
};
