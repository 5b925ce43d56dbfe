// The graph series properties dialog.
#include "graphgui/GraphProperties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "MibNodeGlyphs.h"
#include "common/LayoutHistory.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/VantageServices.h"
#include "kxqt/Colors.h"
#include "mibnodegui/OidSelectDialog.h"
#include "query/AgentProfile.h"
#include "querygui/Agent.h"
#include "querygui/ComboHistory.h"
#include "vantagecontrols/KxColorBtn.h"
#include "vantagegui/TaskMessages.h"

namespace {

// The decimal separator of the scale list: the user's, or '.' where the
// user's is no single Latin-1 character (an Arabic locale's); the list is read
// back with the same one, so the chosen factor is kept under every locale.
char ScaleSeparator() {
  // toLatin1 gives 0 for a character outside Latin-1, and that zero is what the next line tests.
  const char separator = QLocale().decimalPoint().at(0).toLatin1();
  return separator ? separator : '.';
}

constexpr char kLayout[] = "Layouts\\Graph Properties";
// These numbers are positions in the glyph lists. ApplyVisualStyle looks up the first three in the
// Actions list and kSelectOidImage in the Buttons list, so a number is meaningless without its
// list.
constexpr int kProtocolPreferencesImage = 34;
constexpr int kAgentProfilesImage = 63;
constexpr int kClearImage = 35;
constexpr int kSelectOidImage = 13;

// Indexed by the shape value, which is also the item data of ComboBoxShape. The order has to match
// the names added in BuildWindow, or the list would show one style and the preview draw another.
const Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                   Qt::DashDotDotLine};

// A COLORREF keeps red in its lowest byte and blue in its third, the reverse of QRgb. For example
// 0x00FF8000 gives red 0, green 128 and blue 255.
QColor ToQColor(COLORREF c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// An item picture of the shape and width lists: a framed box with the line.
QIcon LineIcon(const QPalette &palette, Qt::PenStyle style, int thickness) {
  // The size equals the icon size set on the shape and width lists, so the pictures are shown
  // unscaled.
  QPixmap pixmap(64, 14);
  pixmap.fill(palette.color(QPalette::Base));
  QPainter p(&pixmap);
  p.setPen(QPen(palette.color(QPalette::Dark), 1));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the size is cut
  // by one to keep the frame within 60 by 10 pixels.
  p.drawRect(QRect(2, 2, 60, 10).adjusted(0, 0, -1, -1));
  const int middle = pixmap.height() / 2;
  // A pen draws the thin line so that its dash style shows. Thicker lines are filled bars and
  // ignore the style. With thickness 5 the middle is 7 and the bar starts at 7 - 2 = 5, filling
  // rows 5 to 9 inside the frame.
  if (thickness <= 1) {
    p.setPen(QPen(palette.color(QPalette::WindowText), 1, style));
    p.drawLine(3, middle, 60, middle);
  } else {
    p.fillRect(QRect(3, middle - thickness / 2, 58, thickness), palette.color(QPalette::WindowText));
  }
  return QIcon(pixmap);
}

QToolButton *SpeedButton(QWidget *parent, const char *hint) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(25, 25);
  return button;
}

// Selects by item data, not by row: in the width list the value 3 is row 2. A value the list does
// not have leaves the selection as it was.
void SelectByData(QComboBox *box, int value) {
  const int i = box->findData(value);
  if (i >= 0) box->setCurrentIndex(i);
}

}  // namespace

TFormGraphProperties::TFormGraphProperties(QWidget *parent) : QDialog(parent) {
  setObjectName("FormGraphProperties");
  setWindowTitle("Graph Properties");
  // The profile and the widgets have to exist before the steps below: TAgent is handed the
  // widgets, its callbacks use both, and ResetForNewGraph writes to both.
  ap = std::make_unique<TAgentProfile>();
  BuildWindow();
  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent->SetPreferencesSpeedButton(SpeedButtonSnmpPreferences);
  Agent->SetSessionsSpeedButton(SpeedButtonSessions);
  // While the address is changing, the caption follows the text but the profile keeps its old
  // address. The profile takes the new one in OnAddressChanged.
  Agent->OnAddressChanging = [this](const void *) {
    if (ap->sFAgentAddress != ComboBoxRSnmpAgent->currentText().toStdString()) UpdateCaption();
  };
  Agent->OnAddressChanged = [this](const void *) {
    ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    UpdateCaption();
  };
  Agent->OnAgentPropertiesChanged = [this](const void *sender) { AgentPropertiesChanged(sender); };
  ResetForNewGraph();
  ApplyVisualStyle();
}

TFormGraphProperties::~TFormGraphProperties() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(kLayout, "Top", y());
  ini.WriteInteger(kLayout, "Left", x());
  // The typed agent goes to the main window's shared history when the dialog is destroyed. This is
  // skipped when there is no such history or while Shuffling reports true, the same test FormShow
  // makes before it reads the history.
  if (IHistoryComboBox *history = QueryMainWindow().AgentAddressHistory();
      history && !MainWindowServices().Shuffling()) {
    AddComboHistoryItem(*history, ComboBoxRSnmpAgent->currentText().toStdString());
    TQtComboBoxHistory own(ComboBoxRSnmpAgent);
    AddComboTextToHistory(*history, own);
  }
  // Detaches Agent while the combo box still exists; the child widgets are deleted later, by the
  // QWidget destructor.
  Agent->SetAgentComboBox(nullptr);
}

void TFormGraphProperties::BuildWindow() {
  auto *grid = new QGridLayout;
  int row = 0;
  // Puts the label in column 0 of the current row. It reads row by reference, so it has to be
  // called before the row++ that ends that row.
  auto label = [&](const char *text, QWidget *buddy) {
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    grid->addWidget(l, row, 0);
  };
  ComboBoxRSnmpAgent = new QComboBox(this);
  ComboBoxRSnmpAgent->setObjectName("ComboBoxRSnmpAgent");
  ComboBoxRSnmpAgent->setEditable(true);
  ComboBoxRSnmpAgent->setInsertPolicy(QComboBox::NoInsert);
  SpeedButtonSnmpPreferences = SpeedButton(this, "SNMP Protocol Preferences");
  SpeedButtonSessions = SpeedButton(this, "Agent Profiles");
  label("Agent", ComboBoxRSnmpAgent);
  auto *agentRow = new QHBoxLayout;
  agentRow->addWidget(ComboBoxRSnmpAgent, 1);
  agentRow->addWidget(SpeedButtonSnmpPreferences);
  agentRow->addWidget(SpeedButtonSessions);
  grid->addLayout(agentRow, row++, 1, 1, 3);

  EditObject = new QComboBox(this);
  EditObject->setObjectName("EditObject");
  EditObject->setEditable(true);
  EditObject->setInsertPolicy(QComboBox::NoInsert);
  // Without this an editable combo box completes typed text from its list, and a short OID could
  // turn into a longer one used earlier.
  EditObject->setCompleter(nullptr);
  SpeedButtonObject = SpeedButton(this, "Select OID from MIB Tree");
  label("Object", EditObject);
  auto *objectRow = new QHBoxLayout;
  objectRow->addWidget(EditObject, 1);
  objectRow->addWidget(SpeedButtonObject);
  grid->addLayout(objectRow, row++, 1, 1, 3);

  EditIndex = new QLineEdit(this);
  EditIndex->setObjectName("EditIndex");
  label("Index", EditIndex);
  grid->addWidget(EditIndex, row, 1);
  EditType = new QLineEdit(this);
  EditType->setObjectName("EditType");
  EditType->setReadOnly(true);
  EditType->setFocusPolicy(Qt::NoFocus);
  EditType->setBackgroundRole(QPalette::Window);
  auto *typeLabel = new QLabel("Type", this);
  grid->addWidget(typeLabel, row, 2);
  grid->addWidget(EditType, row++, 3);

  KxColorButtonColor = new TKxColorButton(this);
  KxColorButtonColor->setObjectName("KxColorButtonColor");
  KxColorButtonColor->SetButtonCaption("&More...");
  KxColorButtonColor->setMinimumSize(64, 22);
  label("Color:", KxColorButtonColor);
  grid->addWidget(KxColorButtonColor, row, 1);
  ComboBoxShape = new QComboBox(this);
  ComboBoxShape->setObjectName("ComboBoxShape");
  ComboBoxShape->setIconSize(QSize(64, 14));
  const char *shapes[] = {"Solid", "Dash", "Dot", "Dash-dot", "Dash-dot-dot"};
  // The item data is the index into kPenStyles, which ShapeChanged reads back as the chosen shape.
  for (int i = 0; i < 5; ++i) ComboBoxShape->addItem(LineIcon(palette(), kPenStyles[i], 1), shapes[i], i);
  grid->addWidget(new QLabel("Shape:", this), row, 2);
  grid->addWidget(ComboBoxShape, row++, 3);

  ComboBoxWidth = new QComboBox(this);
  ComboBoxWidth->setObjectName("ComboBoxWidth");
  ComboBoxWidth->setIconSize(QSize(64, 14));
  // The item data is the width itself, 1 to 5, so it is one more than the row.
  for (int i = 1; i <= 5; ++i)
    ComboBoxWidth->addItem(LineIcon(palette(), Qt::SolidLine, i), QString("%1pt").arg(i), i);
  label("Width:", ComboBoxWidth);
  grid->addWidget(ComboBoxWidth, row, 1);
  ComboBoxScale = new QComboBox(this);
  ComboBoxScale->setObjectName("ComboBoxScale");
  // The rows have to stay in the order of GraphScaleTexts, because the change handler passes the
  // row number to GraphScaleFactor.
  for (const std::string &text : GraphScaleTexts(ScaleSeparator()))
    ComboBoxScale->addItem(QString::fromStdString(text));
  grid->addWidget(new QLabel("Scale:", this), row, 2);
  grid->addWidget(ComboBoxScale, row++, 3);

  ComboBoxNormalize = new QComboBox(this);
  ComboBoxNormalize->setObjectName("ComboBoxNormalize");
  // ApplyChanges reads the item data, but the stored settings hold the row number. Reordering
  // these items would change what already stored settings select.
  ComboBoxNormalize->addItem("Value", GPS_NORM_NONE);
  ComboBoxNormalize->addItem("Delta/Int", GPS_NORM_DELTA);
  ComboBoxNormalize->addItem("Delta/Sec", GPS_NORM_DELTA_DIV_SECOND);
  label("Show:", ComboBoxNormalize);
  grid->addWidget(ComboBoxNormalize, row, 1);
  auto *panel = new QFrame(this);
  panel->setObjectName("PanelLine");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  PaintBoxShape = new QWidget(panel);
  PaintBoxShape->setObjectName("PaintBoxShape");
  PaintBoxShape->setMinimumHeight(18);
  // The preview is a plain QWidget, so its paint events are caught in eventFilter and drawn by
  // PaintPreview.
  PaintBoxShape->installEventFilter(this);
  panelLayout->addWidget(PaintBoxShape);
  grid->addWidget(panel, row++, 2, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  GroupBoxSettingsId = new QGroupBox(" &Current settings ID ", this);
  auto *idRow = new QHBoxLayout(GroupBoxSettingsId);
  ComboBoxPropertyName = new QComboBox(GroupBoxSettingsId);
  ComboBoxPropertyName->setObjectName("ComboBoxPropertyName");
  ComboBoxPropertyName->setEditable(true);
  ComboBoxPropertyName->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxPropertyName->setCompleter(nullptr);
  // The editable box takes the keys itself and hands them to its line edit
  // past any filter there: both are watched.
  ComboBoxPropertyName->installEventFilter(this);
  ComboBoxPropertyName->lineEdit()->installEventFilter(this);
  ClearButton = SpeedButton(GroupBoxSettingsId, "Clear Settings ID History");
  idRow->addWidget(ComboBoxPropertyName, 1);
  idRow->addWidget(ClearButton);

  auto *buttons = new QDialogButtonBox(this);
  ButtonOk = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ButtonCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ButtonOk->setDefault(true);
  // The fields are filled before accept ends the dialog, so they are ready when the caller sees
  // the result.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    ApplyChanges();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(GroupBoxSettingsId);
  layout->addWidget(buttons);

  // The handlers are connected after the lists are filled. Adding the first item to an empty combo
  // box selects it, and that would otherwise run the handlers during construction.
  connect(EditObject, &QComboBox::editTextChanged, this, [this] { UpdateCaption(); });
  connect(EditIndex, &QLineEdit::textChanged, this, [this] { UpdateCaption(); });
  connect(ComboBoxShape, &QComboBox::currentIndexChanged, this, [this] { ShapeChanged(); });
  connect(ComboBoxWidth, &QComboBox::currentIndexChanged, this, [this] { WidthChanged(); });
  // The scale fields follow the list at once, without waiting for OK. This is why FormShow has to
  // save the index before it resets the list.
  connect(ComboBoxScale, &QComboBox::currentIndexChanged, this, [this](int i) {
    GraphPropertyScaleIndex = i;
    GraphPropertyScale = GraphScaleFactor(i);
  });
  KxColorButtonColor->OnColorChange = [this](TKxColorButton *button) {
    GraphPropertyColor = button->Color();
    PaintBoxShape->update();
  };
  connect(ClearButton, &QToolButton::clicked, this, [this] { ClearButtonClick(); });
  connect(SpeedButtonObject, &QToolButton::clicked, this, [this] { SpeedButtonObjectClick(); });
  // A name chosen from the list turns automatic naming on and loads its settings.
  connect(ComboBoxPropertyName, &QComboBox::textActivated, this, [this](const QString &text) {
    bFAutoComposeName = true;
    LoadSettingsId(text.toStdString());
    ShowAgentAndObject();
    // Comes last because ShowAgentAndObject changes the edit texts, which runs UpdateCaption and
    // replaces the name with a composed one. This puts the chosen name back.
    SetSeriesName(text.toStdString());
  });
  connect(EditObject->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // The Set dialog's object history belongs to its window; the object
    // box keeps its own list for the session.
    TQtComboBoxHistory own(EditObject);
    AddComboHistoryItem(own, EditObject->currentText().toStdString());
  });
}

bool TFormGraphProperties::eventFilter(QObject *watched, QEvent *event) {
  if (watched == PaintBoxShape && event->type() == QEvent::Paint) {
    // A widget may be painted only during its paint event, which is when this filter runs.
    // Returning true then keeps the event from the widget itself.
    PaintPreview(PaintBoxShape);
    return true;
  }
  if ((watched == ComboBoxPropertyName || watched == ComboBoxPropertyName->lineEdit()) &&
      event->type() == QEvent::KeyPress) {
    // Typing names the series by hand.
    bFAutoComposeName = false;
  }
  // The key press is noted but not consumed, so the box still receives the character.
  return QDialog::eventFilter(watched, event);
}

void TFormGraphProperties::PaintPreview(QWidget *box) {
  QPainter p(box);
  const QPalette &pal = box->palette();
  p.fillRect(box->rect(), pal.color(QPalette::Base));
  const QRect r = box->rect().adjusted(2, 2, -2, -2);
  p.setPen(QPen(pal.color(QPalette::Dark), 1));
  p.setBrush(pal.color(QPalette::Base));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  const int middle = box->height() / 2;
  const QColor color = ToQColor(GraphPropertyColor);
  if (GraphPropertyWidth <= 1) {
    // The shape is capped at 4, the last entry of kPenStyles, so a larger value draws the last
    // style and does not read past the array.
    p.setPen(QPen(color, 1, kPenStyles[std::min<int>(GraphPropertyShape, 4)]));
    p.drawLine(r.left() + 1, middle, r.right() - 1, middle);
  } else {
    const int thickness = static_cast<int>(GraphPropertyWidth);
    // Centres the bar as LineIcon does. In a box 18 high with width 3 the middle is 9 and the bar
    // starts at 9 - 1 = 8, filling rows 8 to 10.
    p.fillRect(QRect(r.left() + 1, middle - thickness / 2, r.width() - 2, thickness), color);
  }
}

std::string TFormGraphProperties::SeriesName() const {
  return ComboBoxPropertyName->currentText().toStdString();
}

// Setting the text from code sends neither textActivated nor a key press, so it does not load
// settings or turn automatic naming off.
void TFormGraphProperties::SetSeriesName(const std::string &name) {
  ComboBoxPropertyName->setEditText(QString::fromStdString(name));
}

COLORREF TFormGraphProperties::GetNextNewColor() const {
  // The leading :: is needed because the method hides the free function of the same name.
  return ::GetNextNewColor(FUsedColors);
}

bool TFormGraphProperties::ApplyVisualStyle() {
  ApplyMibNodeGlyph(SpeedButtonSnmpPreferences, TGlyphList::Actions, kProtocolPreferencesImage);
  ApplyMibNodeGlyph(SpeedButtonSessions, TGlyphList::Actions, kAgentProfilesImage);
  ApplyMibNodeGlyph(ClearButton, TGlyphList::Actions, kClearImage);
  ApplyMibNodeGlyph(SpeedButtonObject, TGlyphList::Buttons, kSelectOidImage);
  return true;
}

std::string TFormGraphProperties::MainAgentText() const {
  IHistoryComboBox *history = QueryMainWindow().AgentAddressHistory();
  return history ? history->Text() : std::string();
}

// Clears the name, object, index and type and returns to automatic naming. Colour, shape, width
// and scale are left alone; FormShow deals with those.
void TFormGraphProperties::ResetForNewGraph() {
  SetSeriesName("");
  if (ap) ap->sFAgentAddress = MainAgentText();
  sObject.clear();
  sIndex.clear();
  EditType->clear();
  bFAutoComposeName = true;
  ComboBoxNormalize->setCurrentIndex(0);
  ShowAgentAndObject();
}

void TFormGraphProperties::ShowAgentAndObject() {
  if (ap->sFAgentAddress.empty() || ap->sFAgentAddress == "0.0.0.0") ap->sFAgentAddress = MainAgentText();
  // Changing the object or index text runs UpdateCaption through the signals, so the agent is set
  // first and the composed name already includes it.
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap->sFAgentAddress));
  EditObject->setEditText(QString::fromStdString(sObject));
  EditIndex->setText(QString::fromStdString(sIndex));
}

void TFormGraphProperties::showEvent(QShowEvent *event) {
  // The controls are reloaded at every show, so the caller has to set PropFormStyle and the
  // GraphProperty fields beforehand.
  FormShow();
  QDialog::showEvent(event);
}

void TFormGraphProperties::FormShow() {
  // What the caller set, before the lists' resets below report their changes.
  const int32_t scaleIndex = GraphPropertyScaleIndex;
  const TShapes shape = GraphPropertyShape;
  const uint32_t width = GraphPropertyWidth;
  ApplyVisualStyle();
  if (IHistoryComboBox *history = QueryMainWindow().AgentAddressHistory();
      history && !MainWindowServices().Shuffling()) {
    TQtComboBoxHistory own(ComboBoxRSnmpAgent);
    RefreshComboHistory(own, *history);
  }
  // Also refreshes sFLastProperty, which the GPFS_DELETE case below depends on.
  FillSettingsIdList();
  // An earlier look may have left either list disabled, and the change handlers pass the enabled
  // state on to the look rules. Both start enabled so the old state has no influence.
  ComboBoxWidth->setEnabled(true);
  ComboBoxShape->setEnabled(true);
  ComboBoxWidth->setCurrentIndex(0);
  ComboBoxShape->setCurrentIndex(0);
  ComboBoxScale->setCurrentIndex(kGraphDefaultScaleIndex);
  ComboBoxNormalize->setCurrentIndex(0);
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap->sFAgentAddress));
  Agent->Copy(*ap);
  Agent->sFAgentAddress = ap->sFAgentAddress;
  switch (PropFormStyle) {
    case GPFS_NEW:
      SetSeriesName("");
      GraphPropertyColor = GetNextNewColor();
      KxColorButtonColor->SetColor(GraphPropertyColor);
      ResetForNewGraph();
      break;
    case GPFS_EDIT:
      KxColorButtonColor->SetColor(GraphPropertyColor);
      // An index outside the list leaves the default scale selected above.
      if (scaleIndex >= 0 && scaleIndex < ComboBoxScale->count()) ComboBoxScale->setCurrentIndex(scaleIndex);
      SelectByData(ComboBoxNormalize, GraphPropertyNormalize);
      SelectByData(ComboBoxWidth, static_cast<int>(width));
      // Called directly because a combo box sends no signal when its row stays the same: a width
      // of 1 is row 0, already selected by the reset.
      WidthChanged();
      // The width is applied first because its rules may disable the shape list. In that case the
      // shape chosen by those rules stands and the caller's shape is not restored.
      if (ComboBoxShape->isEnabled()) {
        SelectByData(ComboBoxShape, shape);
        ShapeChanged();
      }
      // Keeps the existing series name: with automatic naming on, the ShowAgentAndObject call
      // below could replace it.
      bFAutoComposeName = false;
      break;
    case GPFS_DELETE:
      if (!sFLastProperty.empty()) {
        LoadSettingsId(sFLastProperty);
        SetSeriesName(sFLastProperty);
      }
      break;
  }
  ShowAgentAndObject();
}

void TFormGraphProperties::UpdateCaption() {
  if (updatingName_) return;
  // In automatic mode the old name is dropped first, so an empty object or a failed composition
  // leaves the box blank, not showing a name that no longer fits. A name typed by hand is kept,
  // though the type is still updated.
  if (bFAutoComposeName) SetSeriesName("");
  const std::string object = EditObject->currentText().toStdString();
  if (object.empty()) return;
  uint32_t syntax = 0;
  const std::string name = ComposeGraphSeriesName(ComboBoxRSnmpAgent->currentText().toStdString(), object,
                                                  EditIndex->text().toStdString(), &syntax);
  if (name.empty()) return;
  if (bFAutoComposeName) SetSeriesName(name);
  // rfind from position 0 matches only at the start. A name such as "a - b" updates the type,
  // while one that begins with " - " leaves the type field as it was.
  if (name.rfind(" - ", 0) != 0) EditType->setText(QString::fromStdString(MapSyntax(syntax)));
}

void TFormGraphProperties::FillSettingsIdList() {
  sFLastProperty = GraphLastSettingsId();
  // clear empties the edit text and the first item added becomes the current one, so the text is
  // kept here and put back at the end.
  const QString text = ComboBoxPropertyName->currentText();
  ComboBoxPropertyName->clear();
  for (const std::string &id : GraphSettingsIds()) ComboBoxPropertyName->addItem(QString::fromStdString(id));
  ComboBoxPropertyName->setEditText(text);
}

// Fills the profile address, sObject and sIndex but not their edit boxes; ShowAgentAndObject has
// to follow to display them. An out-of-range normalize value leaves that list unchanged.
void TFormGraphProperties::LoadSettingsId(const std::string &id) {
  const TGraphSettingsId s = LoadGraphSettingsId(id);
  ap->sFAgentAddress = s.agent;
  sObject = s.object;
  sIndex = s.index;
  if (s.normalize >= 0 && s.normalize < ComboBoxNormalize->count())
    ComboBoxNormalize->setCurrentIndex(s.normalize);
}

void TFormGraphProperties::SaveSettingsIdHistory() {
  TGraphSettingsId s;
  s.agent = ComboBoxRSnmpAgent->currentText().toStdString();
  // The object is stored as typed, while ApplyChanges puts the resolved OID text in sObject.
  s.object = EditObject->currentText().toStdString();
  s.index = EditIndex->text().toStdString();
  s.normalize = ComboBoxNormalize->currentIndex();
  (void)SaveGraphSettingsId(SeriesName(), s);
}

void TFormGraphProperties::ClearButtonClick() {
  // The names to erase are read from the list itself, so this has to run before the list is
  // cleared.
  for (int i = 0; i < ComboBoxPropertyName->count(); ++i)
    EraseGraphSettingsId(ComboBoxPropertyName->itemText(i).toStdString());
  const QString text = ComboBoxPropertyName->currentText();
  ComboBoxPropertyName->clear();
  ComboBoxPropertyName->setEditText(text);
  // Stores the current entries again under the name still shown, as that ID may be among those
  // just erased.
  SaveSettingsIdHistory();
}

void TFormGraphProperties::ApplyLook(const TGraphLineLook &look) {
  // Without the blockers, selecting a row here would run ShapeChanged or WidthChanged again, which
  // call this method. They last until the method returns, so the fields and the preview are
  // updated by hand below.
  const QSignalBlocker blockShape(ComboBoxShape), blockWidth(ComboBoxWidth);
  SelectByData(ComboBoxShape, look.shape);
  SelectByData(ComboBoxWidth, look.width);
  ComboBoxShape->setEnabled(look.shapeEnabled);
  ComboBoxWidth->setEnabled(look.widthEnabled);
  GraphPropertyShape = static_cast<TShapes>(look.shape);
  GraphPropertyWidth = static_cast<uint32_t>(look.width);
  PaintBoxShape->update();
}

void TFormGraphProperties::ShapeChanged() {
  // The fields still hold the look from before the change, while the list already shows the new
  // choice. GraphLookAfterShape gets both and decides the resulting shape, width and enabled
  // states.
  TGraphLineLook look{static_cast<int>(GraphPropertyShape), static_cast<int>(GraphPropertyWidth),
                      ComboBoxShape->isEnabled(), ComboBoxWidth->isEnabled()};
  ApplyLook(GraphLookAfterShape(look, ComboBoxShape->currentData().toInt()));
}

void TFormGraphProperties::WidthChanged() {
  TGraphLineLook look{static_cast<int>(GraphPropertyShape), static_cast<int>(GraphPropertyWidth),
                      ComboBoxShape->isEnabled(), ComboBoxWidth->isEnabled()};
  ApplyLook(GraphLookAfterWidth(look, ComboBoxWidth->currentData().toInt()));
}

void TFormGraphProperties::AgentPropertiesChanged(const void *sender) {
  ap->Copy(*Agent);
  // The address box is rewritten only when the change came from the profiles button; for other
  // senders the typed address stays.
  if (sender == SpeedButtonSessions) {
    ComboBoxRSnmpAgent->setEditText(QString::fromStdString(Agent->sFAgentAddress));
    if (ap->sFAgentAddress != ComboBoxRSnmpAgent->currentText().toStdString()) UpdateCaption();
    ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    UpdateCaption();
  }
}

void TFormGraphProperties::SpeedButtonObjectClick() {
  TOidSelectDlg dialog(this);
  // The dialog works on its own copy of the profile, so the replacements made below for
  // retransmits and timeout do not reach ap.
  dialog.ap = std::make_unique<TAgentProfile>();
  dialog.ap->Copy(*ap);
  dialog.ap->sFAgentAddress = ap->sFAgentAddress;
  if (dialog.ap->dwFRetransmits == 0xFFFFFFFFu) dialog.ap->dwFRetransmits = 4;
  if (dialog.ap->dwFTimeout == 0xFFFFFFFFu) dialog.ap->dwFTimeout = 5;
  dialog.sOid = EditObject->currentText().toStdString();
  if (ShowModalWithParent(&dialog, this, poOwnerFormCenter) != QDialog::Accepted) return;
  EditObject->setEditText(QString::fromStdString(dialog.sOid));
  // When no index comes back, the one already typed is kept.
  if (!dialog.sIndex.empty()) EditIndex->setText(QString::fromStdString(dialog.sIndex));
  // Needed when the chosen object equals the text already there, since the box then sends no
  // change signal.
  UpdateCaption();
}

void TFormGraphProperties::ApplyChanges() {
  ap->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  // The series polls the OID; a MIB name typed as the object names its node.
  sObject = GraphObjectOidText(EditObject->currentText().toStdString());
  sIndex = EditIndex->text().toStdString();
  GraphPropertyColor = KxColorButtonColor->Color();
  GraphPropertyScaleIndex = ComboBoxScale->currentIndex();
  // The factor is read from the item's text, so the separator must be the one BuildWindow used to
  // write the list.
  GraphPropertyScale = GraphScaleFromText(ComboBoxScale->currentText().toStdString(), ScaleSeparator());
  GraphPropertyNormalize = static_cast<TNormalizes>(ComboBoxNormalize->currentData().toInt());
  SaveSettingsIdHistory();
}
