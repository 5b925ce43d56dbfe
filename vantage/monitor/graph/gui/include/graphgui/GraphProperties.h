// TFormGraphProperties ("Graph Properties"): the modal dialog in which the
// user defines or edits one series of a performance graph: agent, object
// and instance, the calculation, and the line's colour, shape, width and
// scale. The series name doubles as a settings ID whose history (agent,
// object, instance, calculation) lives in the registry.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "graph/GraphLineDescriptor.h"
#include "graph/GraphPropertiesRules.h"
#include "kxqt/Colors.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TAgent;
class TAgentProfile;
class TKxColorButton;

class TFormGraphProperties : public QDialog {
 public:
  explicit TFormGraphProperties(QWidget *parent = nullptr);
  ~TFormGraphProperties() override;

  // What the caller sets before showing and reads after OK.
  TGraphPropertiesFormStyle PropFormStyle = GPFS_NEW;
  std::unique_ptr<TAgentProfile> ap;
  std::vector<COLORREF> FUsedColors;
  COLORREF GraphPropertyColor = 0x000000FF;
  TShapes GraphPropertyShape = GPS_SHAPE_SOLID;
  uint32_t GraphPropertyWidth = 1;
  double GraphPropertyScale = 1.0;
  int32_t GraphPropertyScaleIndex = kGraphDefaultScaleIndex;
  TNormalizes GraphPropertyNormalize = GPS_NORM_NONE;
  std::string sObject;
  std::string sIndex;
  [[nodiscard]] int32_t nDefaultScaleIndex() const { return kGraphDefaultScaleIndex; }
  [[nodiscard]] bool bAutoComposeName() const { return bFAutoComposeName; }
  [[nodiscard]] std::string SeriesName() const;
  void SetSeriesName(const std::string &name);

  // The next colour for a new series, from FUsedColors.
  [[nodiscard]] COLORREF GetNextNewColor() const;
  bool ApplyVisualStyle();
  bool ApplyDpiScalingStyle() { return true; }

  // Runs what showing does (also called by showEvent).
  void FormShow();
  // Composes the series name from agent, object and instance.
  void UpdateCaption();
  // OK: takes the controls into the fields and saves the settings ID.
  void ApplyChanges();
  void ClearButtonClick();
  void SpeedButtonObjectClick();

  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QToolButton *SpeedButtonSnmpPreferences = nullptr;
  QToolButton *SpeedButtonSessions = nullptr;
  QComboBox *EditObject = nullptr;
  QToolButton *SpeedButtonObject = nullptr;
  QLineEdit *EditIndex = nullptr;
  QLineEdit *EditType = nullptr;
  TKxColorButton *KxColorButtonColor = nullptr;
  QComboBox *ComboBoxShape = nullptr;
  QComboBox *ComboBoxWidth = nullptr;
  QComboBox *ComboBoxScale = nullptr;
  QComboBox *ComboBoxNormalize = nullptr;
  QGroupBox *GroupBoxSettingsId = nullptr;
  QComboBox *ComboBoxPropertyName = nullptr;
  QToolButton *ClearButton = nullptr;
  QWidget *PaintBoxShape = nullptr;
  QPushButton *ButtonOk = nullptr;
  QPushButton *ButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildWindow();
  void ResetForNewGraph();
  void ShowAgentAndObject();
  void FillSettingsIdList();
  void LoadSettingsId(const std::string &id);
  void SaveSettingsIdHistory();
  void ShapeChanged();
  void WidthChanged();
  void ApplyLook(const TGraphLineLook &look);
  void AgentPropertiesChanged(const void *sender);
  void PaintPreview(QWidget *box);
  [[nodiscard]] std::string MainAgentText() const;

  std::unique_ptr<TAgent> Agent;
  bool bFAutoComposeName = true;
  bool updatingName_ = false;
  std::string sFLastProperty;
};
