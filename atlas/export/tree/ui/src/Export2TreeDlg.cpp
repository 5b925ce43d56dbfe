// The Export MIB Tree dialog.
#include "atlastreeui/Export2TreeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "atlascommon/ExportHelpers.h"

namespace atlas {

namespace {

// The boxes on the form, top to bottom: construct and control number.
constexpr int kFormOrder[kTreeConstructCount] = {
    kTreeModuleIdentity,   kTreeObjectIdentity,    kTreeObjectType,
    kTreeNotificationType, kTreeObjectIdentifier,  kTreeModuleCompliance,
    kTreeAgentCapabilities, kTreeObjectGroup,      kTreeNotificationGroup};

// The number travels as the combo box item's data and is turned into a macro by MacroOfProperty,
// so a label can change without touching the macros.
struct Property {
  const char *label;
  int number;
};

// Offers the macros that ExpandNode fills for the kind, so its conditions and these must change
// together. The lists differ in length: nine entries for OBJECT-TYPE, five for MODULE-IDENTITY and
// OBJECT-IDENTIFIER, six for the rest. The first four entries are the same in all of them.
std::vector<Property> PropertiesOf(int kind) {
  std::vector<Property> list = {{"Name", 2}, {"OID", 3}, {"Last OID Number", 101}, {"Module", 50}};
  if (kind == kKindObjectType) {
    list.insert(list.end(), {{"Base Syntax", 51}, {"Composed Syntax", 11}, {"Access / Max Access", 20}});
  }
  if (kind != kKindModuleIdentity && kind != kKindObjectIdentifier) list.push_back({"Status", 9});
  list.push_back({"Type", 1});
  return list;
}

// A number added to PropertiesOf needs a case here; without one the macro is empty and OnAddMacro
// inserts nothing.
std::string MacroOfProperty(int number) {
  switch (number) {
    case 1:
      return "$TYPE";
    case 2:
      return "$NAME";
    case 3:
      return "$OID";
    case 9:
      return "$STATUS";
    case 11:
      return "$SYNTAX";
    case 20:
      return "$MAXACCESS";
    case 50:
      return "$MODULE";
    case 51:
      return "$BASESYNTAX";
    case 101:
      return "$LASTOIDN";
    default:
      return std::string();
  }
}

// Indexed by construct, not by form row. The titles also make up the object names of the controls,
// such as "OBJECT-TYPEField", so a changed title renames the controls too.
const char *kConstructTitles[kTreeConstructCount] = {
    "MODULE-IDENTITY", "OBJECT-IDENTITY",    "OBJECT-TYPE",       "NOTIFICATION-TYPE", "OBJECT-GROUP",
    "MODULE-COMPLIANCE", "AGENT-CAPABILITIES", "OBJECT-IDENTIFIER", "NOTIFICATION-GROUP"};

}  // namespace

CExport2TreeDlg::CExport2TreeDlg(CTreeExportFormat &format, QWidget *parent)
    : kx::docview::CDialogBase(parent), format_(format), macros_(TreeLeftoverMacros()) {
  setObjectName(QStringLiteral("CExport2TreeDlg"));
  setWindowTitle(QStringLiteral("Export MIB Tree"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto *layout = new QVBoxLayout(this);
  auto *propertyBox = new QGroupBox(QStringLiteral("Node Property"), this);
  auto *propertyLayout = new QHBoxLayout(propertyBox);
  properties_ = new QComboBox(propertyBox);
  properties_->setObjectName(QStringLiteral("Property"));
  properties_->setMinimumWidth(220);
  auto *add = new QPushButton(QStringLiteral("Add"), propertyBox);
  add->setObjectName(QStringLiteral("Add"));
  // With auto-default left on, this button would become the default one while it has the focus,
  // and Enter would press it instead of Export.
  add->setAutoDefault(false);
  propertyLayout->addWidget(properties_, 1);
  propertyLayout->addWidget(add);
  layout->addWidget(propertyBox);

  auto *formatting = new QGroupBox(QStringLiteral("Formatting"), this);
  auto *grid = new QGridLayout(formatting);
  for (int row = 0; row < kTreeConstructCount; ++row) {
    // The row only places the controls. The arrays are filled by construct, so the rest of the
    // dialog can ignore the form's order: row 4 holds OBJECT-IDENTIFIER, which is construct 7.
    const int construct = kFormOrder[row];
    auto *box = new QCheckBox(QString::fromLatin1(kConstructTitles[construct]), formatting);
    auto *field = new QLineEdit(formatting);
    box->setObjectName(QString::fromLatin1(kConstructTitles[construct]) + QStringLiteral("Box"));
    field->setObjectName(QString::fromLatin1(kConstructTitles[construct]) + QStringLiteral("Field"));
    field->setMinimumWidth(260);
    // eventFilter depends on this: it learns from the focus events which construct is being edited
    // and where a macro should go.
    field->installEventFilter(this);
    grid->addWidget(box, row, 0);
    grid->addWidget(field, row, 1);
    boxes_[static_cast<size_t>(construct)] = box;
    fields_[static_cast<size_t>(construct)] = field;
  }
  layout->addWidget(formatting);

  auto *previewBox = new QGroupBox(QStringLiteral("MIB Tree Preview"), this);
  auto *previewLayout = new QVBoxLayout(previewBox);
  preview_ = new QPlainTextEdit(previewBox);
  preview_->setObjectName(QStringLiteral("Preview"));
  preview_->setReadOnly(true);
  // Wrapped lines would blur the indentation that shows the depth.
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A few lines of the sample are enough, the field scrolls: a fixed pixel
  // height grows with the scale factor and pushed the buttons off a
  // 1366x768 screen at 125%.
  preview_->setMinimumHeight(preview_->fontMetrics().lineSpacing() * 5 + 2 * preview_->frameWidth() +
                             static_cast<int>(preview_->document()->documentMargin() * 2));
  previewLayout->addWidget(preview_);
  layout->addWidget(previewBox);

  auto *buttons = new QHBoxLayout;
  auto *previewButton = new QPushButton(QStringLiteral("Preview"), this);
  previewButton->setObjectName(QStringLiteral("PreviewButton"));
  previewButton->setAutoDefault(false);
  auto *exportButton = new QPushButton(QStringLiteral("Export"), this);
  exportButton->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  buttons->addWidget(previewButton);
  buttons->addStretch();
  buttons->addWidget(exportButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // What the format holds: a disabled construct shows an empty, disabled field.
  for (int construct = 0; construct < kTreeConstructCount; ++construct) {
    // The fields are filled before the signals are connected, so loading does not run
    // OnTemplateChange and write back into the format. For the same reason fieldTexts has to be
    // set by hand here.
    const auto [text, enabled] = format_.GetFormat(construct);
    QLineEdit *field = fields_[static_cast<size_t>(construct)];
    field->setEnabled(enabled);
    field->setText(enabled ? QString::fromStdString(text) : QString());
    fieldTexts[static_cast<size_t>(construct)] = enabled ? text : std::string();
    boxes_[static_cast<size_t>(construct)]->setChecked(enabled);
  }
  for (int construct = 0; construct < kTreeConstructCount; ++construct) {
    // The clicked signal comes from the user's action and not from setChecked(), so setting a box
    // in code does not run OnConstructCheck.
    connect(boxes_[static_cast<size_t>(construct)], &QCheckBox::clicked, this,
            [this, construct] { OnConstructCheck(construct); });
    connect(fields_[static_cast<size_t>(construct)], &QLineEdit::textChanged, this,
            [this, construct] { OnTemplateChange(construct); });
  }
  connect(properties_, &QComboBox::currentIndexChanged, this, [this](int index) { OnPropertySelChange(index); });
  connect(add, &QPushButton::clicked, this, [this] { OnAddMacro(); });
  connect(previewButton, &QPushButton::clicked, this, [this] { OnPreview(); });
  connect(exportButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The OBJECT-TYPE field starts with the focus and its property list.
  fields_[kTreeObjectType]->setFocus();
  // Called directly because the dialog is not shown yet and the focus event comes later. That
  // event then finds the kind already current and leaves the list alone.
  OnTemplateFocus(kKindObjectType);
}

bool CExport2TreeDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusOut) {
    // The field drops its selection as it loses the focus (to "Add", say):
    // where a macro goes is taken first.
    for (int construct = 0; construct < kTreeConstructCount; ++construct)
      if (QLineEdit *field = fields_[static_cast<size_t>(construct)]; watched == field)
        insertAt_[static_cast<size_t>(construct)] =
            field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  }
  // The list is refilled only when another construct's field gets the focus; coming back to the
  // same field keeps the list as it is.
  if (event->type() == QEvent::FocusIn) {
    for (int construct = 0; construct < kTreeConstructCount; ++construct)
      if (watched == fields_[static_cast<size_t>(construct)] && currentKind_ != kTreeConstructKinds[construct])
        OnTemplateFocus(kTreeConstructKinds[construct]);
  }
  // The filter only watches: the event goes on to the base class, so the field still handles its
  // focus change.
  return CDialogBase::eventFilter(watched, event);
}

void CExport2TreeDlg::OnTemplateFocus(int kind) {
  currentKind_ = kind;
  FillPropertyList();
}

void CExport2TreeDlg::FillPropertyList() {
  const int remembered = position_;
  // Clearing and refilling move the combo box's current index, and the signal would make
  // OnPropertySelChange overwrite the remembered position.
  QSignalBlocker block(properties_);
  properties_->clear();
  for (const Property &property : PropertiesOf(currentKind_))
    properties_->addItem(QString::fromLatin1(property.label), property.number);
  // Kept by position: beyond the new list's end nothing is selected.
  properties_->setCurrentIndex(remembered < properties_->count() ? remembered : -1);
  // Set by hand as the signal is blocked. The position is kept, not the property: index 4 is "Base
  // Syntax" for OBJECT-TYPE but "Type" for MODULE-IDENTITY. "Status" at index 7 of the OBJECT-TYPE
  // list has no match among five entries, so the position becomes -1 and stays so in later lists
  // until the user selects again.
  position_ = properties_->currentIndex();
}

void CExport2TreeDlg::OnPropertySelChange(int index) {
  position_ = index;
}

std::string CExport2TreeDlg::GetSelectedMacro() const {
  // The index is -1 when nothing is selected, for example after a change to a shorter list.
  const int index = properties_->currentIndex();
  return index < 0 ? std::string() : MacroOfProperty(properties_->itemData(index).toInt());
}

void CExport2TreeDlg::OnAddMacro() {
  // A current kind without a construct falls back to the OBJECT-TYPE field. The focus moves before
  // the macro is read, since the focus event can refill the property list.
  int construct = TreeConstructOfKind(currentKind_);
  if (construct < 0) {
    construct = kTreeObjectType;
    fields_[kTreeObjectType]->setFocus();
  }
  QLineEdit *field = fields_[static_cast<size_t>(construct)];
  const std::string macro = GetSelectedMacro();
  // An unchecked construct's field stays empty: a macro put there would
  // list the construct on export and replace its kept template when the
  // box is checked again.
  if (macro.empty() || !field->isEnabled()) return;
  // A selected range is not replaced: the macro goes in front of it.
  const int left = insertAt_[static_cast<size_t>(construct)];
  // The live caret counts while the field has the focus or has never lost it; otherwise the place
  // saved by eventFilter does. That place is held to the text's length, because the text may have
  // become shorter since it was saved.
  const int at = field->hasFocus() || left < 0
                     ? (field->hasSelectedText() ? field->selectionStart() : field->cursorPosition())
                     : std::min(left, static_cast<int>(field->text().size()));
  QString text = field->text();
  text.insert(at, QString::fromStdString(macro));
  // This runs OnTemplateChange, which carries the new text into fieldTexts and the format.
  field->setText(text);
  // setText() leaves the caret at the end, so it is put behind the macro: "$OID" added at 5 in
  // "$NAME [$LASTOIDN]" gives "$NAME$OID [$LASTOIDN]" with the caret at 9. A second Add then
  // continues from there. The byte count serves as a character count because the macros are plain
  // ASCII.
  field->setCursorPosition(at + static_cast<int>(macro.size()));
  field->setFocus();
}

void CExport2TreeDlg::OnConstructCheck(int construct) {
  const bool checked = boxes_[static_cast<size_t>(construct)]->isChecked();
  QLineEdit *field = fields_[static_cast<size_t>(construct)];
  field->setEnabled(checked);
  // Must come before the field is changed: on unchecking, the format receives the text while the
  // field still holds it. On checking, the field is filled from what the format holds.
  format_.Set(construct, field->text().toStdString(), checked);
  field->setText(checked ? QString::fromStdString(format_.GetTemplate(construct)) : QString());
}

void CExport2TreeDlg::OnTemplateChange(int construct) {
  const std::string text = fields_[static_cast<size_t>(construct)]->text().toStdString();
  fieldTexts[static_cast<size_t>(construct)] = text;
  // Unchecking clears the field and so lands here with an empty text. The test of the box keeps
  // that from reaching the format, while fieldTexts does become empty and the construct drops out
  // of the preview.
  if (boxes_[static_cast<size_t>(construct)]->isChecked()) format_.Set(construct, text, true);
}

// KIND must be one of the nine constructs, as its index is used unchecked. VALUES may stop early:
// the missing ones count as empty, and "$TYPE" in ninth place gets the construct's name.
void CExport2TreeDlg::AddSampleNodeLine(int depth, int kind, const std::vector<std::string> &values) {
  // Values of "$NAME", "$OID", "$LASTOIDN", "$MODULE", "$BASESYNTAX",
  // "$SYNTAX", "$MAXACCESS", "$STATUS"; "$TYPE" is the construct's name.
  static const char *const kOrder[] = {"$NAME",   "$OID",      "$LASTOIDN", "$MODULE", "$BASESYNTAX",
                                       "$SYNTAX", "$MAXACCESS", "$STATUS",   "$TYPE"};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < 9; ++i)
    pairs.emplace_back(kOrder[i], i < values.size() ? values[i] : i == 8 ? GetConstructName(kind) : std::string());
  const std::string line =
      ExpandTemplate(fieldTexts[static_cast<size_t>(TreeConstructOfKind(kind))], pairs, macros_);
  // An empty expansion adds no line, the same rule and the same indent as in
  // CTreeExportWriter::AddNodeLine.
  if (!line.empty()) previewLines_.push_back(std::string(static_cast<size_t>(depth) * 4, ' ') + "+-- " + line);
}

// For the gaps between the sample's parts; these lines come from no template and show even when
// every construct is disabled.
void CExport2TreeDlg::AddSampleTextLine(int depth, const std::string &text) {
  previewLines_.push_back(std::string(static_cast<size_t>(depth) * 4, ' ') + text);
}

void CExport2TreeDlg::OnPreview() {
  previewLines_.clear();
  // Reads the fields afresh, since AddSampleNodeLine takes its templates from fieldTexts, which a
  // caller can change.
  for (int construct = 0; construct < kTreeConstructCount; ++construct)
    fieldTexts[static_cast<size_t>(construct)] = fields_[static_cast<size_t>(construct)]->text().toStdString();
  const std::string smi = "SNMPv2-SMI", mib = "SNMPv2-MIB", rmon = "RMON-MIB";
  // The depths are written out by hand, so children keep their indent when their parent's
  // construct is disabled, as in the real export.
  AddSampleNodeLine(0, kKindObjectIdentifier, {"ccitt", "0", "0", smi});
  // Status words here are sample text and do not pass through StatusWordOf.
  AddSampleNodeLine(1, kKindObjectIdentity, {"zeroDotZero", "0.0", "0", smi, "", "", "", "current"});
  AddSampleTextLine(0, "");
  AddSampleTextLine(0, "...");
  AddSampleTextLine(0, "");
  AddSampleNodeLine(0, kKindObjectIdentifier, {"system", "1.3.6.1.2.1.1", "1", mib});
  AddSampleNodeLine(1, kKindObjectType,
                    {"sysDescr", "1.3.6.1.2.1.1.1", "1", mib, "OCTET STRING", "DisplayString", "-R--", "current"});
  AddSampleNodeLine(1, kKindObjectType,
                    {"sysObjectID", "1.3.6.1.2.1.1.2", "2", "RFC1213-MIB", "OBJECT IDENTIFIER", "OBJECT IDENTIFIER",
                     "-R--", "mandatory"});
  AddSampleNodeLine(1, kKindObjectType,
                    {"sysUpTime", "1.3.6.1.2.1.1.3", "3", mib, "TimeTicks", "TimeTicks", "-R--", "current"});
  // Depth 2 because this node hangs below sysUpTime, as its OID 1.3.6.1.2.1.1.3.0 shows.
  AddSampleNodeLine(2, kKindObjectIdentifier, {"sysUpTimeInstance", "1.3.6.1.2.1.1.3.0", "0", "DISMAN-EVENT-MIB"});
  AddSampleNodeLine(1, kKindObjectType,
                    {"sysContact", "1.3.6.1.2.1.1.4", "4", "RFC1213-MIB", "OCTET STRING", "DisplayString", "-RW-",
                     "mandatory"});
  AddSampleTextLine(0, "");
  AddSampleTextLine(0, "...");
  AddSampleTextLine(0, "");
  AddSampleNodeLine(0, kKindModuleIdentity, {"rmonMibModule", "1.3.6.1.2.1.16.20.8", "8", rmon});
  AddSampleNodeLine(0, kKindObjectIdentifier, {"rmonCompliances", "1.3.6.1.2.1.16.20.9", "9", rmon});
  AddSampleNodeLine(1, kKindModuleCompliance,
                    {"rmonCompliance", "1.3.6.1.2.1.16.20.9.1", "1", rmon, "", "", "", "current"});
  AddSampleNodeLine(0, kKindObjectIdentifier, {"rmonGroups", "1.3.6.1.2.1.16.20.10", "10", rmon});
  AddSampleNodeLine(1, kKindObjectGroup,
                    {"rmonEtherStatsGroup", "1.3.6.1.2.1.16.20.10.1", "1", rmon, "", "", "", "current"});
  AddSampleNodeLine(1, kKindObjectGroup,
                    {"rmonHostTopNGroup", "1.3.6.1.2.1.16.20.10.6", "6", rmon, "", "", "", "current"});
  AddSampleNodeLine(1, kKindNotificationGroup,
                    {"rmonNotificationGroup", "1.3.6.1.2.1.16.20.10.11", "11", rmon, "", "", "", "current"});
  // Two copies are built: previewText_ with the "\r\n" endings that SaveToFile writes, and the
  // field's text with plain line feeds.
  previewText_.clear();
  QString shown;
  for (const std::string &line : previewLines_) {
    previewText_ += line + "\r\n";
    shown += QString::fromStdString(line) + QLatin1Char('\n');
  }
  // Replaces the whole content, so repeated previews do not pile up.
  preview_->setPlainText(shown);
}

}  // namespace atlas
