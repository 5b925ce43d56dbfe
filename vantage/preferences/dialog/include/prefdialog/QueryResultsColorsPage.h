// The "QRColors" page's widgets bound to its model: the item list, the
// colour button, the bold, italic and underline buttons, the 17-line sample,
// the font and the scheme buttons.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TKxColorButton;
class TLogView;
class TQueryResultsColorsModel;

class TQueryResultsColorsPage : public QWidget {
 public:
  TQueryResultsColorsPage(TQueryResultsColorsModel &model, QWidget *parent = nullptr);

  // The scheme file dialogs (save: true for "Save..."); nullopt when cancelled.
  std::function<std::optional<std::string>(bool save)> chooseSchemeFile;
  // The font dialog on a name and size; false when cancelled.
  std::function<bool(std::string &name, int &size)> chooseFont;

  void Refresh();
  void LoadClick();
  void SaveClick();
  void FontClick();

  [[nodiscard]] QComboBox *ComboBoxSelectColor() const { return combo_; }
  [[nodiscard]] TKxColorButton *ColorButton() const { return color_; }
  [[nodiscard]] QToolButton *StyleButton(int bit) const { return styles_[bit]; }
  [[nodiscard]] TLogView *Preview() const { return preview_; }
  [[nodiscard]] QLabel *FontLabel() const { return fontLabel_; }
  // Clicks the sample at a line and column as the mouse would.
  void ClickSample(int line, int column);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ShowHighlight(bool scroll);

  TQueryResultsColorsModel &model_;
  QComboBox *combo_;
  TKxColorButton *color_;
  QToolButton *styles_[3];
  TLogView *preview_;
  QLabel *fontLabel_;
  bool refreshing_ = false;
};
