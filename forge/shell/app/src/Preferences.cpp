// Forge's option values and the Preferences pages.
#include "forgeshell/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "forgeclauses/SyntaxDlg.h"
#include "forgeconformance/ImportsEquDialogs.h"
#include "forgeshell/CheckCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgespelling/Ssce.h"
#include "kxdocview/Application.h"
#include "kxdocview/Archive.h"
#include "kxqt/FileDialogs.h"

namespace forge::shell {

namespace {

using O = ForgeOptions;

// The profile section behind the reads and writes below. It is built during static initialisation,
// so a TextSetting must not be read or written before that is over.
const QString kSettings = QString::fromLatin1(kForgeSettingsSection);

QString Name(const char *name) {
  return QString::fromLatin1(name);
}

// The compiler sits in the running program's folder and takes its suffix: a program "forge.exe"
// gives "loom.exe", one named "forge" gives "loom". Whether the file exists is not checked here.
QString DefaultCompilerPath() {
  const QFileInfo self(QCoreApplication::applicationFilePath());
  const QString suffix = self.suffix().isEmpty() ? QString() : QStringLiteral(".") + self.suffix();
  return QCoreApplication::applicationDirPath() + QStringLiteral("/loom") + suffix;
}

}  // namespace

// The second member is a function, not a value, because the path depends on the running
// QCoreApplication, which is not there yet when these constants are built. Null means that the
// setting reads as empty until something is stored.
const TextSetting kCompilerPathSetting{kCompilerPathKey, DefaultCompilerPath};
const TextSetting kHelpPathSetting{kHelpPathKey, nullptr};
const TextSetting kUserManualSetting{"User manual file", nullptr};
// The folder a file dialog was last used in, kept apart for each purpose. Empty means no folder
// was stored yet; CForgeApp::InitialFolder then puts the compiled modules' folder in place of an
// empty Open or Import one.
const TextSetting kOpenFolderSetting{"Open Path", nullptr};
const TextSetting kImportFolderSetting{"Import Path", nullptr};
const TextSetting kExportFolderSetting{"Export Path", nullptr};
const TextSetting kSaveFolderSetting{"Save Path", nullptr};
const TextSetting kCompilerBrowseFolderSetting{"Browse Compiler Path", nullptr};
const TextSetting kHelpBrowseFolderSetting{"Browse Help Path", nullptr};

// The fallback is worked out on each call, even when a value is stored, and is only returned:
// reading writes nothing to the profile.
QString TextSetting::Read(const kx::docview::Application &app) const {
  return app.GetProfileString(kSettings, Name(key), missing != nullptr ? missing() : QString());
}

bool TextSetting::Write(const kx::docview::Application &app, const QString &value) const {
  return app.WriteProfileString(kSettings, Name(key), value);
}

// Loading and saving both walk this one table, so an option that is not in OptionKeys() is neither
// read nor written. It is built on the first call and never changes afterwards; SaveOptionPage
// relies on that, as it keeps pointers to the rows and tells rows apart by address.
const std::vector<OptionValue> &OptionValues() {
  static const std::vector<OptionValue> values = [] {
    std::vector<OptionValue> rows;
    for (const OptionKey &key : OptionKeys()) {
      // The page decides which Apply writes the value. A group not named here lands on the Options
      // page, so a new group with a page of its own needs a case in this chain.
      const int page = key.group == OptionGroup::kForge     ? kForgePage
                       : key.group == OptionGroup::kSource  ? kSourcePage
                       : key.group == OptionGroup::kConvert ? kConvertPage
                                                            : kOptionsPage;
      rows.push_back({page, key.name, key.number, key.text, key.syntax});
    }
    return rows;
  }();
  return values;
}

// The stored form of a SYNTAX: base type, kind, type name, then the counted labels with their
// numbers, then the counted ranges. SyntaxFromBytes reads the same order, so both must change
// together, and values already in a profile would then no longer read as they did. SameOptionValue
// also uses these bytes to compare two SYNTAX values.
std::string SyntaxToBytes(const CSyntax &syntax) {
  kx::docview::ArchiveWriter out;
  out.I32(syntax.GetBaseType());
  out.I32(syntax.GetKind());
  out.String(syntax.TypeName());
  out.U32(static_cast<uint32_t>(syntax.EnumCount()));
  for (int i = 0; i < syntax.EnumCount(); ++i) {
    out.String(syntax.GetEnum(i)->GetLabel());
    out.I32(syntax.GetEnum(i)->GetNumber());
  }
  out.U32(static_cast<uint32_t>(syntax.RangeCount()));
  for (int i = 0; i < syntax.RangeCount(); ++i) {
    out.I32(syntax.GetRange(i)->GetLower());
    out.I32(syntax.GetRange(i)->GetUpper());
  }
  return out.Take();
}

// Reads into a local object and hands it over only once the whole value proved good, so *syntax is
// untouched when false is returned. A value that ends too early surfaces as an ArchiveError, which
// is turned into false here.
bool SyntaxFromBytes(const std::string &bytes, CSyntax *syntax) {
  try {
    kx::docview::ArchiveReader in(bytes);
    CSyntax read;
    // Each number is read in a statement of its own: C++ leaves the order of evaluating call
    // arguments open, and the reader has to move through the bytes in the order they were written.
    const int32_t base = in.I32();
    const int32_t kind = in.I32();
    read.Set(base, kind, in.String().c_str());
    // Each label takes at least its length byte and its number.
    for (uint64_t n = in.Checked(in.U32(), 5); n > 0; --n) {
      // The label has to be out of the archive before its number is read in the call below. A
      // label that AddEnum refuses makes the whole value unreadable.
      std::string label = in.String();
      if (!read.AddEnum(label.c_str(), in.I32())) return false;
    }
    // A range is two 32-bit numbers, hence 8 bytes apiece. Unlike a label, a range that is not
    // accepted does not fail the value: the result of AddRange is ignored.
    for (uint64_t n = in.Checked(in.U32(), 8); n > 0; --n) {
      const int32_t lower = in.I32();
      (void)read.AddRange(lower, in.I32());
    }
    // Bytes left over mean that the value does not have this layout. A SYNTAX without a type name
    // counts as unreadable too, so LoadOptionValues puts the default in its place.
    if (in.Left() != 0 || read.TypeName().empty()) return false;
    *syntax = std::move(read);
    return true;
  } catch (const kx::docview::ArchiveError &) {
    return false;
  }
}

// The text the Convert page shows, in SMI notation. Ranges 0 to 10 and 20 to 20 on INTEGER give
// "INTEGER (0..10 | 20)"; labels up 1 and down 2 give "INTEGER { up(1), down(2) }". The kind
// decides which list is shown, and an empty list leaves the bare type name.
std::string SyntaxDisplayText(const CSyntax &syntax) {
  std::string text = syntax.TypeName();
  if (syntax.GetKind() == kSyntaxRange && syntax.RangeCount() > 0) {
    std::string ranges;
    for (int i = 0; i < syntax.RangeCount(); ++i) {
      const CRange *r = syntax.GetRange(i);
      if (i > 0) ranges += " | ";
      ranges += std::to_string(r->GetLower());
      if (r->GetUpper() != r->GetLower()) ranges += ".." + std::to_string(r->GetUpper());
    }
    // For these two types a range limits the length and not the value, which SMI writes with SIZE:
    // 0 to 255 on OCTET STRING becomes "OCTET STRING (SIZE (0..255))".
    text += syntax.TypeName() == "OCTET STRING" || syntax.TypeName() == "Opaque" ? " (SIZE (" + ranges + "))"
                                                                                 : " (" + ranges + ")";
  } else if (syntax.GetKind() == kSyntaxEnum && syntax.EnumCount() > 0) {
    text += " { ";
    for (int i = 0; i < syntax.EnumCount(); ++i) {
      if (i > 0) text += ", ";
      text += std::string(syntax.GetEnum(i)->GetLabel()) + "(" +
              std::to_string(syntax.GetEnum(i)->GetNumber()) + ")";
    }
    text += " }";
  }
  return text;
}

// Begins with a default-constructed ForgeOptions and passes each member's present value as the
// fallback of its own read, so a key missing from the profile simply keeps its default.
ForgeOptions LoadOptionValues(const kx::docview::Application &app) {
  ForgeOptions options;
  for (const OptionValue &value : OptionValues()) {
    if (value.number != nullptr) {
      options.*(value.number) = app.GetProfileInt(kSettings, Name(value.name), options.*(value.number));
    } else if (value.text != nullptr) {
      QString text =
          app.GetProfileString(kSettings, Name(value.name), QString::fromStdString(options.*(value.text)));
      // A compiler that is not there is replaced by loom beside the program.
      if (value.text == &O::compilerPath && (text.isEmpty() || !QFileInfo(text).isFile()))
        text = DefaultCompilerPath();
      options.*(value.text) = text.toStdString();
    } else if (value.syntax != nullptr) {
      // A damaged SYNTAX falls back to the default one.
      std::optional<QByteArray> stored = app.GetProfileBinary(kSettings, Name(value.name));
      if (!stored || stored->isEmpty() || !SyntaxFromBytes(stored->toStdString(), &(options.*(value.syntax))))
        options.*(value.syntax) = ForgeOptions().*(value.syntax);
    }
  }
  // Values the pages cannot give (a damaged profile) fall back to the
  // defaults: the writer would otherwise write empty dates or no indentation.
  const ForgeOptions defaults;
  // A value out of range is replaced, not clamped: a stored tab offset of 150 becomes the default
  // and not 99, while 99 itself stays.
  auto within = [](int &value, int lowest, int highest, int fallback) {
    if (value < lowest || value > highest) value = fallback;
  };
  within(options.sourceAlignment, 0, 1, defaults.sourceAlignment);
  within(options.utcTime, 0, 1, defaults.utcTime);
  // The same bounds as the validator of the Source page's offset field; change both together, or a
  // value the page accepts would be dropped at the next load.
  within(options.tabOffset, 0, 99, defaults.tabOffset);
  return options;
}

// Writes the rows of one page and leaves out those for which keep answers true; an empty keep
// leaves out none. The rows handed to keep are those of OptionValues() itself, not copies, so the
// caller may compare addresses.
bool SaveOptionValues(const kx::docview::Application &app, const ForgeOptions &options, int page,
                      const std::function<bool(const OptionValue &)> &keep) {
  // In the updates below ok stands after the write call, so that && cannot skip it: one failed
  // write makes the result false, but the remaining values are still written.
  bool ok = true;
  for (const OptionValue &value : OptionValues()) {
    if (value.page != page || (keep && keep(value))) continue;
    if (value.number != nullptr)
      ok = app.WriteProfileInt(kSettings, Name(value.name), options.*(value.number)) && ok;
    else if (value.text != nullptr)
      ok = app.WriteProfileString(kSettings, Name(value.name),
                                  QString::fromStdString(options.*(value.text))) &&
           ok;
    else if (value.syntax != nullptr)
      ok = app.WriteProfileBinary(kSettings, Name(value.name),
                                  QByteArray::fromStdString(SyntaxToBytes(options.*(value.syntax)))) &&
           ok;
  }
  return ok;
}

// Each page owns a copy of the host's callbacks. The copies still work on one set of options,
// because options() returns a reference.
CPreferencesPage::CPreferencesPage(const QString &caption, int page, PreferencesHost host)
    : PropertyPage(caption), host_(std::move(host)), page_(page) {}

// An unmodified page succeeds without touching the profile. Otherwise the order matters: the
// controls are read, the shared options are replaced, and only then does save run, as it writes
// from the shared options. A false return leaves the page modified and not applied.
bool CPreferencesPage::OnApply() {
  if (!IsModified()) return true;
  // A copy, so that a page which refuses its input halfway through ReadControls leaves the shared
  // options as they were.
  ForgeOptions values = host_.options();
  if (!ReadControls(values)) return false;
  host_.options() = values;
  // The result is dropped on purpose: values that could not be stored still count for this run,
  // and the host's own callback notes the failure.
  if (host_.save) (void)host_.save(page_);
  SetModified(false);
  applied_ = true;
  return true;
}

// Listens to clicked, which Qt sends for the user's action but not for setChecked, so filling a
// box from the options does not mark the page modified. The box starts as a child of the page;
// adding it to a group box's layout later moves it under that group box.
QCheckBox *CPreferencesPage::Check(const QString &text, int value) {
  auto *box = new QCheckBox(text, this);
  box->setChecked(value != 0);
  connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
  return box;
}

// textChanged also fires for setText. The Browse handlers count on this to mark the page modified,
// and for the same reason a field must have its first text before it is watched.
void CPreferencesPage::Watch(QLineEdit *edit) {
  connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

namespace {

// The way back from the boxes to the options: each constructor pairs a box with the member it was
// filled from, and the member gets 1 or 0.
void ReadChecks(const std::vector<std::pair<QCheckBox *, int ForgeOptions::*>> &checks,
                ForgeOptions &options) {
  for (const auto &[box, member] : checks) options.*member = box->isChecked() ? 1 : 0;
}

QPushButton *BrowseButton(QWidget *parent) {
  auto *button = new QPushButton(QStringLiteral("..."), parent);
  button->setFixedWidth(32);
  return button;
}

}  // namespace

CPreferencesForgePage::CPreferencesForgePage(PreferencesHost host)
    : CPreferencesPage(QStringLiteral("Forge"), kForgePage, std::move(host)) {
  // Taken from host_, as the parameter was already moved into the base class and must not be used
  // here.
  const ForgeOptions &o = host_.options();
  auto *layout = new QVBoxLayout(this);
  auto *pathRow = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("&Compiler path:"), this);
  compilerPath_ = new QLineEdit(QString::fromStdString(o.compilerPath), this);
  label->setBuddy(compilerPath_);
  QPushButton *browse = BrowseButton(this);
  pathRow->addWidget(label);
  pathRow->addWidget(compilerPath_, 1);
  pathRow->addWidget(browse);
  layout->addLayout(pathRow);
  Watch(compilerPath_);
  connect(browse, &QPushButton::clicked, this, [this] {
    if (!host_.browse) return;
    const QString chosen =
        host_.browse(QStringLiteral("Compiler"),
                     QStringLiteral("Executable Files (*.exe, *.com)|*.exe; *.com|All Files (*.*)|*.*||"),
                     kCompilerBrowseFolderSetting);
    // Empty means that the dialog was cancelled, and the path typed so far stays.
    if (!chosen.isEmpty()) compilerPath_->setText(chosen);
  });
  // One row is enough to show a box, fill it and read it back through checks_. To be stored as
  // well, the member needs an entry in OptionKeys() whose group belongs to this page, since saving
  // goes by page.
  const std::pair<const char *, int ForgeOptions::*> boxes[] = {
      {"&Run Anvil after export", &O::runAnvil},
      {"Check &MIB Tree before Export/Export Preview", &O::performCheck},
      {"C&heck MIB Tree before SMI conversion", &O::performCheckBeforeConversion},
      {"&Add table prefix to columnar objects", &O::autoTablePrefix},
      {"&Smart name edit", &O::smartEdit},
      {"Im&port comments", &O::importComments},
      {"A&utomatically add row and columnar object", &O::autoAddRowAndColumn},
      {"Run Create New MIB Module wizard at startup.", &O::runWizardAtStartup},
      {"Suppress &Info messages", &O::suppressInfoMessages},
      {"Suppress &Warning messages", &O::suppressWarningMessages},
  };
  for (const auto &[text, member] : boxes) {
    QCheckBox *box = Check(QString::fromLatin1(text), o.*member);
    layout->addWidget(box);
    checks_.emplace_back(box, member);
  }
  layout->addStretch(1);
}

// Takes the path without looking for the file. LoadOptionValues makes up for that: a path that
// names no file is replaced by the default compiler at the next load.
bool CPreferencesForgePage::ReadControls(ForgeOptions &options) {
  options.compilerPath = compilerPath_->text().toStdString();
  ReadChecks(checks_, options);
  return true;
}

CPreferencesSourcePage::CPreferencesSourcePage(PreferencesHost host)
    : CPreferencesPage(QStringLiteral("Source Generation"), kSourcePage, std::move(host)) {
  const ForgeOptions &o = host_.options();
  auto *layout = new QVBoxLayout(this);
  // Radio buttons exclude one another among the children of one parent. The alignment pair and the
  // UTC pair therefore each get a group box as parent; under a common one, choosing the digits
  // would clear the alignment.
  auto *alignment = new QGroupBox(QStringLiteral("Alignment"), this);
  auto *alignmentLayout = new QGridLayout(alignment);
  tabs_ = new QRadioButton(QStringLiteral("Use &tabulators"), alignment);
  spaces_ = new QRadioButton(QStringLiteral("Use &spaces"), alignment);
  (o.sourceAlignment == 1 ? spaces_ : tabs_)->setChecked(true);
  auto *offsetLabel = new QLabel(QStringLiteral("Tab &offset:"), alignment);
  tabOffset_ = new QLineEdit(QString::number(o.tabOffset), alignment);
  // The validator still lets the field be empty while the user types, so ReadControls has to
  // expect text that is no number.
  tabOffset_->setValidator(new QIntValidator(0, 99, tabOffset_));
  tabOffset_->setMaximumWidth(60);
  tabOffset_->setEnabled(o.sourceAlignment == 1);
  offsetLabel->setBuddy(tabOffset_);
  alignmentLayout->addWidget(tabs_, 0, 0);
  alignmentLayout->addWidget(spaces_, 1, 0);
  alignmentLayout->addWidget(offsetLabel, 1, 1);
  alignmentLayout->addWidget(tabOffset_, 1, 2);
  alignmentLayout->setColumnStretch(3, 1);
  layout->addWidget(alignment);
  for (QRadioButton *radio : {tabs_, spaces_})
    connect(radio, &QRadioButton::clicked, this, [this] {
      // The offset counts only with spaces. The button's state has changed by the time clicked is
      // sent, so one handler serves both buttons.
      tabOffset_->setEnabled(spaces_->isChecked());
      SetModified();
    });
  Watch(tabOffset_);

  auto *utc = new QGroupBox(QStringLiteral("UTC time"), this);
  auto *utcLayout = new QVBoxLayout(utc);
  twoDigits_ = new QRadioButton(QStringLiteral("Use &2 digits"), utc);
  fourDigits_ = new QRadioButton(QStringLiteral("Use &4 digits"), utc);
  (o.utcTime == 0 ? twoDigits_ : fourDigits_)->setChecked(true);
  utcLayout->addWidget(twoDigits_);
  utcLayout->addWidget(fourDigits_);
  for (QRadioButton *radio : {twoDigits_, fourDigits_})
    connect(radio, &QRadioButton::clicked, this, [this] { SetModified(); });
  QCheckBox *utcComment = Check(QStringLiteral("Add as co&mment"), o.utcAsComment);
  utcLayout->addWidget(utcComment);
  checks_.emplace_back(utcComment, &O::utcAsComment);
  layout->addWidget(utc);

  const std::pair<const char *, int ForgeOptions::*> boxes[] = {
      {"&Include BITS in IMPORTS clause", &O::includeBits},
      {"Create &REVISIONs in reverse order", &O::reverseRevisions},
      {"Add OID value as &comment to the item definition", &O::oidAsComment},
      {"Insert &MACRO defintions in standard MIBs", &O::insertMacro},
      {"Include revision control &history", &O::includeRevisionControl},
  };
  for (const auto &[text, member] : boxes) {
    QCheckBox *box = Check(QString::fromLatin1(text), o.*member);
    layout->addWidget(box);
    checks_.emplace_back(box, member);
  }
  layout->addStretch(1);
}

// The buttons map back to the numbers they were set from: spaces and 4 digits are 1, tabulators
// and 2 digits are 0.
bool CPreferencesSourcePage::ReadControls(ForgeOptions &options) {
  options.sourceAlignment = spaces_->isChecked() ? 1 : 0;
  bool ok = false;
  // An empty field gives ok == false and the former offset stays; it does not become 0.
  const int offset = tabOffset_->text().toInt(&ok);
  if (ok) options.tabOffset = offset;
  options.utcTime = fourDigits_->isChecked() ? 1 : 0;
  ReadChecks(checks_, options);
  return true;
}

CPreferencesConvertPage::CPreferencesConvertPage(PreferencesHost host)
    : CPreferencesPage(QStringLiteral("Convert"), kConvertPage, std::move(host)) {
  const ForgeOptions &o = host_.options();
  // The page's own copies of the two things that can replace Counter64, a SYNTAX or the name of a
  // type assignment. They share one line edit, so the one not on show has to be kept somewhere
  // until the user switches back or the page is applied.
  syntax_ = o.counter64Syntax;
  typeAssignmentName_ = o.counterTypeAssignment;
  auto *layout = new QVBoxLayout(this);
  auto *v2tov1 = new QGroupBox(QStringLiteral("SMIv2 to SMIv1"), this);
  auto *grid = new QGridLayout(v2tov1);
  convert_ = Check(QStringLiteral("Convert &Counter64 to"), o.convertCounter64);
  typeAssignment_ = Check(QStringLiteral("Type &assignment"), o.counterToTypeAssignment);
  replacement_ = new QLineEdit(v2tov1);
  replacement_->setMinimumWidth(220);
  chooseSyntax_ = BrowseButton(v2tov1);
  changeAccess_ = Check(QStringLiteral("Change &Index ACCESS level to:"), o.changeAccess);
  indexAccess_ = new QComboBox(v2tov1);
  indexAccess_->addItems({QStringLiteral("read-only"), QStringLiteral("read-write")});
  // The position in the list is the stored number, 0 for read-only and 1 for read-write, and
  // ReadControls writes it back as it is. Reordering the items would change the meaning of stored
  // values.
  indexAccess_->setCurrentIndex(o.changeAccessTo == 1 ? 1 : 0);
  indexAccess_->setEnabled(o.changeAccess != 0);
  grid->addWidget(convert_, 0, 0, 1, 3);
  grid->addWidget(typeAssignment_, 1, 0);
  grid->addWidget(replacement_, 1, 1);
  grid->addWidget(chooseSyntax_, 1, 2);
  grid->addWidget(changeAccess_, 2, 0);
  grid->addWidget(indexAccess_, 2, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(v2tov1);
  // The page is not visible yet, so this first fill does not mark it modified.
  UpdateCounterControls(true);
  Watch(replacement_);
  // Only the enabled states depend on this box; the text in the field stays, hence no refill.
  connect(convert_, &QCheckBox::clicked, this, [this] { UpdateCounterControls(false); });
  connect(typeAssignment_, &QCheckBox::clicked, this, [this] {
    // The name typed so far is kept while the SYNTAX is shown instead.
    if (!typeAssignment_->isChecked()) typeAssignmentName_ = replacement_->text().toStdString();
    UpdateCounterControls(true);
  });
  connect(changeAccess_, &QCheckBox::clicked, this,
          [this] { indexAccess_->setEnabled(changeAccess_->isChecked()); });
  // Connected after the first selection was made, because currentIndexChanged is also sent when
  // code sets the index.
  connect(indexAccess_, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
  connect(chooseSyntax_, &QPushButton::clicked, this, [this] {
    if (!host_.chooseSyntax) return;
    std::optional<CSyntax> chosen = host_.chooseSyntax(syntax_);
    if (!chosen) return;
    syntax_ = std::move(*chosen);
    // Changing the text is what marks the page modified here, through Watch. The button is enabled
    // only while the field shows the SYNTAX, so no typed name is overwritten.
    replacement_->setText(QString::fromStdString(SyntaxDisplayText(syntax_)));
  });

  auto *v1tov2 = new QGroupBox(QStringLiteral("SMIv1 to SMIv2"), this);
  auto *v1Layout = new QVBoxLayout(v1tov2);
  const std::pair<const char *, int ForgeOptions::*> boxes[] = {
      {"&Remove hypens", &O::removeHyphens},
      {"Create co&nformance", &O::generateConformance},
      {"Change &type assignment to TEXTUAL-CONVENTION", &O::convertTypeAssignment},
      {"Change OBJECT IDENTIFIER to &OBJECT-IDENTITY", &O::convertObjectIdentifier},
  };
  for (const auto &[text, member] : boxes) {
    QCheckBox *box = Check(QString::fromLatin1(text), o.*member);
    v1Layout->addWidget(box);
    checks_.emplace_back(box, member);
  }
  auto *statusRow = new QHBoxLayout;
  auto *statusLabel = new QLabel(QStringLiteral("Change &STATUS \"optional\" to:"), v1tov2);
  optionalStatus_ = new QComboBox(v1tov2);
  optionalStatus_->addItems({QStringLiteral("obsolete"), QStringLiteral("current")});
  // As with the ACCESS level, the list position is the stored number: 0 is obsolete, 1 is current.
  optionalStatus_->setCurrentIndex(o.changeStatus == 1 ? 1 : 0);
  statusLabel->setBuddy(optionalStatus_);
  connect(optionalStatus_, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
  statusRow->addWidget(statusLabel);
  statusRow->addWidget(optionalStatus_);
  statusRow->addStretch(1);
  v1Layout->addLayout(statusRow);
  layout->addWidget(v1tov2);
  auto *imports = new QPushButton(QStringLiteral("I&mports"), this);
  imports->setEnabled(static_cast<bool>(host_.editImports));
  // The edited table is not stored at this point. The flag leaves that to ReadControls, and
  // SetModified is needed as well, since OnApply skips a page that is not modified.
  connect(imports, &QPushButton::clicked, this, [this] {
    if (host_.editImports && host_.editImports()) {
      importsChanged_ = true;
      SetModified();
    }
  });
  auto *importsRow = new QHBoxLayout;
  importsRow->addWidget(imports);
  importsRow->addStretch(1);
  layout->addLayout(importsRow);
  layout->addStretch(1);
}

// With the conversion off, the type box, the field and the button are all disabled. With it on,
// the type box chooses: checked, the name can be typed; cleared, the field only displays the
// SYNTAX and the "..." button changes it. With refill set, the field's text is also replaced to
// match.
void CPreferencesConvertPage::UpdateCounterControls(bool refill) {
  const bool convert = convert_->isChecked(), byName = typeAssignment_->isChecked();
  typeAssignment_->setEnabled(convert);
  chooseSyntax_->setEnabled(convert && !byName);
  replacement_->setEnabled(convert && byName);
  if (refill) {
    const QSignalBlocker quiet(replacement_);
    replacement_->setText(byName                       ? QString::fromStdString(typeAssignmentName_)
                          : syntax_.TypeName().empty() ? QStringLiteral("<unknown>")
                                                       : QString::fromStdString(SyntaxDisplayText(syntax_)));
    // A long SYNTAX would otherwise show its end and not its type name.
    replacement_->setCursorPosition(0);
  }
  // A call without refill comes from a click and always counts as a change. One with refill comes
  // either from the constructor, while the page is hidden, or from a click on the visible page;
  // visibility tells the two apart.
  if (!refill || isVisible()) SetModified();
}

bool CPreferencesConvertPage::ReadControls(ForgeOptions &options) {
  // Checked before anything else is taken over or stored. False makes OnApply stop, so the page
  // stays modified and the options are unchanged.
  if (typeAssignment_->isChecked()) {
    if (replacement_->text().trimmed().isEmpty()) {
      TellUser("Specify the Type Assignment", "Error", QuestionIcon::kWarning);
      return false;
    }
    options.counterTypeAssignment = replacement_->text().toStdString();
  }
  options.convertCounter64 = convert_->isChecked() ? 1 : 0;
  options.counterToTypeAssignment = typeAssignment_->isChecked() ? 1 : 0;
  options.counter64Syntax = syntax_;
  options.changeAccess = changeAccess_->isChecked() ? 1 : 0;
  options.changeAccessTo = indexAccess_->currentIndex();
  options.changeStatus = optionalStatus_->currentIndex();
  ReadChecks(checks_, options);
  // Comes last, so that a refused name above does not leave the imports table already stored. If
  // saving it fails, the flag stays set and the next Apply tries again.
  if (importsChanged_ && host_.saveImports && !host_.saveImports()) return false;
  importsChanged_ = false;
  return true;
}

CPreferencesOptionsPage::CPreferencesOptionsPage(PreferencesHost host)
    : CPreferencesPage(QStringLiteral("Options"), kOptionsPage, std::move(host)) {
  const ForgeOptions &o = host_.options();
  auto *layout = new QVBoxLayout(this);
  auto *helpRow = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("&Help file:"), this);
  helpPath_ = new QLineEdit(QString::fromStdString(o.helpPath), this);
  label->setBuddy(helpPath_);
  QPushButton *browse = BrowseButton(this);
  helpRow->addWidget(label);
  helpRow->addWidget(helpPath_, 1);
  helpRow->addWidget(browse);
  layout->addLayout(helpRow);
  Watch(helpPath_);
  connect(browse, &QPushButton::clicked, this, [this] {
    if (!host_.browse) return;
    const QString chosen = host_.browse(QStringLiteral("Help file"),
                                        QStringLiteral("HTML Help FIles (*.chm)|*.chm|All Files (*.*)|*.*||"),
                                        kHelpBrowseFolderSetting);
    if (!chosen.isEmpty()) helpPath_->setText(chosen);
  });
  const std::pair<const char *, int ForgeOptions::*> boxes[] = {
      {"Warn file &overwrite", &O::warnOverwrite},
      {"Warn file not &saved", &O::warnNotSaved},
      {"Show &Checking Info message box", &O::showInfoMessage},
      {"Show &Add Revision Info message box", &O::showLockMessage},
      {"Show &Remove Revision Info message box", &O::showRemoveRevisionMessage},
      {"Sho&w Inconsistent Mib Module message box", &O::showInconsistency},
      {"Show Co&nversion Completed message box", &O::showConversionCompleted},
      {"Splash on s&tartup", &O::splashOnStartup},
      {"Enable modern theme", &O::theme},
  };
  for (const auto &[text, member] : boxes) {
    QCheckBox *box = Check(QString::fromLatin1(text), o.*member);
    layout->addWidget(box);
    // The boxes of the tree printing group below go into this list too, so a single ReadChecks
    // call covers both.
    checks_.emplace_back(box, member);
  }
  auto *bottom = new QHBoxLayout;
  auto *printing = new QGroupBox(QStringLiteral("&MIB Tree Printing"), this);
  auto *printLayout = new QVBoxLayout(printing);
  const std::pair<const char *, int ForgeOptions::*> prints[] = {{"&Last OID number", &O::printLastOid},
                                                                 {"S&yntax", &O::printSyntax},
                                                                 {"&Imported/defined", &O::printImported}};
  for (const auto &[text, member] : prints) {
    QCheckBox *box = Check(QString::fromLatin1(text), o.*member);
    printLayout->addWidget(box);
    checks_.emplace_back(box, member);
  }
  auto *spelling = new QGroupBox(QStringLiteral("Spell ch&ecker"), this);
  auto *spellLayout = new QVBoxLayout(spelling);
  // The spelling engine's own dialogs; without a dictionary there is nothing to set.
  const bool dictionary = SSCE_GetSid() >= 0;
  auto *spellOptions = new QPushButton(QStringLiteral("O&ptions"), spelling);
  // Both spelling dialogs are called directly and their results ignored: they do not mark the page
  // modified and take no part in its Apply.
  connect(spellOptions, &QPushButton::clicked, this, [this] { (void)SSCE_OptionsDlg(this); });
  auto *dictionaries = new QPushButton(QStringLiteral("&Dictionaries"), spelling);
  connect(dictionaries, &QPushButton::clicked, this, [this] { (void)SSCE_EditLexDlg(this); });
  for (QPushButton *button : {spellOptions, dictionaries}) {
    button->setEnabled(dictionary);
    spellLayout->addWidget(button);
  }
  spellLayout->addStretch(1);
  bottom->addWidget(printing, 1);
  bottom->addWidget(spelling);
  layout->addLayout(bottom);
  layout->addStretch(1);
}

bool CPreferencesOptionsPage::ReadControls(ForgeOptions &options) {
  options.helpPath = helpPath_->text().toStdString();
  ReadChecks(checks_, options);
  return true;
}

namespace {

// A SYNTAX is compared by its stored bytes, so the order of its labels and ranges counts as well.
// A row without any member is equal by definition and is therefore never held back from saving.
bool SameOptionValue(const ForgeOptions &a, const ForgeOptions &b, const OptionValue &value) {
  if (value.number != nullptr) return a.*(value.number) == b.*(value.number);
  if (value.text != nullptr) return a.*(value.text) == b.*(value.text);
  if (value.syntax != nullptr) return SyntaxToBytes(a.*(value.syntax)) == SyntaxToBytes(b.*(value.syntax));
  return true;
}

void CopyOptionValue(ForgeOptions &to, const ForgeOptions &from, const OptionValue &value) {
  if (value.number != nullptr) to.*(value.number) = from.*(value.number);
  if (value.text != nullptr) to.*(value.text) = from.*(value.text);
  if (value.syntax != nullptr) to.*(value.syntax) = from.*(value.syntax);
}

}  // namespace

// The help path is read once more after LocateHelpFile, so that it holds whatever that call left
// in the profile. The two snapshots come last: seenOptions_ stands for what this frame held and
// seenStored_ for what the profile held, and SaveOptionPage compares against both.
int CMainFrame::LoadOptions() {
  options_ = LoadOptionValues(App());
  LocateHelpFile();
  options_.helpPath = kHelpPathSetting.Read(App()).toStdString();
  seenOptions_ = options_;
  seenStored_ = options_;
  return 1;
}

int CMainFrame::SaveOptionPage(int page) {
  // A do-not-show box or the wizard's box writes its whole page: a value of
  // the page that this frame holds as it read or wrote it, while another
  // copy of Forge stored a different one since, keeps the other copy's.
  const ForgeOptions stored = LoadOptionValues(App());
  // Say a box was 1 when read and another Forge has stored 0 since. Still 1 here means untouched,
  // and the stored 0 differs from the 1 seen, so the row is kept and the 0 survives. Had the user
  // changed the box here, it would differ from seenOptions_ and be written whatever the other copy
  // stored.
  std::vector<const OptionValue *> kept;
  for (const OptionValue &value : OptionValues()) {
    if (value.page == page && SameOptionValue(options_, seenOptions_, value) &&
        !SameOptionValue(stored, seenStored_, value))
      kept.push_back(&value);
  }
  // Comparing addresses works because OptionValues() hands out the same table each time and
  // SaveOptionValues passes its rows by reference.
  const auto keep = [&kept](const OptionValue &value) {
    return std::find(kept.begin(), kept.end(), &value) != kept.end();
  };
  // After a failed write the snapshots stay as they are, so the user's changes still count as
  // changes at the next attempt.
  if (!SaveOptionValues(App(), options_, page, keep)) return 0;
  // Only rows that were written move their snapshots. A kept row goes on differing from the
  // profile and is kept again at the next save, while this frame works on with its own value.
  for (const OptionValue &value : OptionValues()) {
    if (value.page != page || keep(value)) continue;
    CopyOptionValue(seenOptions_, options_, value);
    CopyOptionValue(seenStored_, options_, value);
  }
  // The help path is an option of this page alone, so saving another page cannot have changed it.
  if (page == kOptionsPage) LocateHelpFile();
  // Open documents follow the applied values at once.
  for (kx::docview::Document *document : App().AllDocuments())
    if (auto *forgeDocument = dynamic_cast<ForgeDocument *>(document)) TakeFrameOptions(*forgeDocument);
  return 1;
}

// Loading first gives the pages what another Forge may have stored meanwhile and renews the
// snapshots that SaveOptionPage compares with. The callbacks capture this function's locals by
// reference, which holds because the pages and the modal sheet end before it returns.
int CMainFrame::OnPreferences() {
  (void)LoadOptions();
  PreferencesHost host;
  // A reference, not a copy: OnApply assigns through it, and SaveOptionPage then writes options_.
  host.options = [this]() -> ForgeOptions & { return options_; };
  // A page whose values could not be written still applies them for the
  // run; the user is told once the sheet closed that they were not kept.
  bool saveFailed = false;
  // OnApply ignores the returned value, so a failure is remembered in saveFailed for the message
  // after the sheet.
  host.save = [this, &saveFailed](int page) {
    const bool saved = SaveOptionPage(page) != 0;
    if (!saved) saveFailed = true;
    return saved;
  };
  host.chooseSyntax = [this](const CSyntax &current) -> std::optional<CSyntax> {
    // No document: the SMIv1 built-in types stand at their own numbers.
    const TypeList list = BaseTypeList(kSmiV1);
    // The dialog gets the address of list, which is declared before it and so outlives it.
    // Accepting without a chosen type counts as a cancel, and the page keeps its SYNTAX.
    clauses::CSyntaxDlg dialog(&current, false, nullptr, nullptr, &list, this);
    if (dialog.DoModal() != QDialog::Accepted || dialog.ChosenType() < 0) return std::nullopt;
    std::unique_ptr<CSyntax> built = dialog.TakeSyntax();
    if (!built) return std::nullopt;
    return std::move(*built);
  };
  host.browse = [this](const QString &title, const QString &filter, const TextSetting &folder) {
    kx::qt::FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.initialDir = folder.Read(App());
    request.flags = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT;
    kx::qt::FileDialogResult chosen = kx::qt::RunFileDialog(this, request);
    // The empty string tells the page to leave its field alone. The folder is remembered only
    // after a real choice, under the setting the page passed in, so the compiler and the help file
    // each keep their own.
    if (!chosen.ok || chosen.files.isEmpty()) return QString();
    (void)folder.Write(App(), QFileInfo(chosen.files.front()).absolutePath());
    return chosen.files.front();
  };
  // The table is read again, as another instance may have stored one.
  imports_.Load(CRegistry(HKEY_CURRENT_USER), ImportsKey());
  host.editImports = [this] {
    conformance::CImportsEquDlg dialog(imports_, this);
    return dialog.DoModal() == 1 && dialog.IsModified();
  };
  // Kept apart from editing, so that the table reaches the registry only when the Convert page is
  // applied.
  host.saveImports = [this] { return imports_.Save(CRegistry(HKEY_CURRENT_USER), ImportsKey()); };
  // Each page copies the host and reads it in its constructor, so every callback has to be set
  // before this point; one set later would not reach the pages.
  CPreferencesForgePage forgePage(host);
  CPreferencesSourcePage sourcePage(host);
  CPreferencesConvertPage convertPage(host);
  CPreferencesOptionsPage optionsPage(host);
  // Declared after the pages, so it is destroyed before them and never holds a page that is
  // already gone.
  kx::docview::PropertySheet sheet(QStringLiteral("Preferences"), this);
  sheet.setObjectName(QStringLiteral("Preferences"));
  for (kx::docview::PropertyPage *page : std::initializer_list<kx::docview::PropertyPage *>{
           &forgePage, &sourcePage, &convertPage, &optionsPage})
    sheet.AddPage(page);
  sheet.ShowHelpButton(false);
  const int answer = sheet.DoModal();
  if (saveFailed) (void)TellUser("The preferences could not be saved.", "Error", QuestionIcon::kError);
  // Asks whether the page was applied and not how the sheet was closed: a successful OnApply sets
  // that mark independently of the answer. Only the active child window with a tree view is told.
  if (sourcePage.Applied())
    if (auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive());
        child != nullptr && child->TreeView() != nullptr)
      child->TreeView()->OnSelectionSettled();
  return answer;
}

}  // namespace forge::shell
