// The real preferences dialog, offscreen, over a store in a temporary
// folder: the page tree and the remembered page, every control showing its
// stored value, Default and Cancel, OK writing exactly what changed, the
// number checks through the edits, and the notification user page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <set>

#include "PrefDialogTestSupport.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/ThemePreview.h"
#include "vantagecontrols/KxColorBtn.h"

namespace {

using K = TPageControlKind;

// Runs the dialog widget by widget, with synthetic clicks and key strokes, and compares three
// places afterwards: what the widgets show, what store_ holds in memory and what has been written
// out. Open builds the store and then the dialog on top of it, so a test seeds settings and fills
// userHost_ before calling it. Answers in host_ can still be changed later, because the recording
// host reads that record when it is called. OK and Cancel close the dialog, so a test that goes on
// afterwards calls Reopen.
class FormPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    // The five out values are required by the call but unused here. A fatal assertion in SetUp
    // makes gtest skip the test body, so no dialog is opened without a started SNMP library.
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    // The dialog goes first because it was built on *store_, then the store, and the SNMP library
    // is shut down last, when neither of its possible users exists.
    form_.reset();
    store_.reset();
    SnmpCleanup();
  }
  // Meant to be called once per test: store_ is replaced before form_, so a second call would
  // leave the old dialog standing on a destroyed store for a moment. To show the dialog again, use
  // Reopen.
  TFormPreferences &Open() {
    store_ = std::make_unique<TPreferencesDlg>(environment_);
    TPreferencesDialogServices services;
    services.pages = pdtest::RecordingHost(host_);
    services.user = userHost_;
    form_ = std::make_unique<TFormPreferences>(*store_, services);
    form_->show();
    return *form_;
  }
  // Shows the dialog again as the main window would.
  void Reopen() {
    // Hides and shows the same object, so the store, the model and the remembered page survive.
    // What changes between the two showings is therefore the work of the dialog's own show
    // handling.
    form_->hide();
    form_->show();
  }
  // Picks a page the way a user does, by a click in the tree. The node is found by the tab caption
  // kept in its UserRole data, not by its visible text.
  void Click(const std::string &tab) {
    QTreeWidgetItemIterator it(form_->TreeViewPreferences());
    for (; *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString().toStdString() == tab) {
        QTreeWidget *tree = form_->TreeViewPreferences();
        // The item must be scrolled into view first: visualItemRect is given in viewport
        // coordinates, and a click at a place outside the viewport would not reach the node.
        tree->scrollToItem(*it);
        // Item views take their mouse events on the viewport, so the click is sent there and not
        // to the tree widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
        return;
      }
    // FAIL leaves Click, not the calling test, which carries on with the page that was already
    // showing. The caption in the message tells which page was missing.
    FAIL() << tab;
  }

  // Declared first and so destroyed last: the temporary environment outlives the members below it.
  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  pdtest::THostRecord host_;
  TNotificationUserHost userHost_;
  std::unique_ptr<TPreferencesDlg> store_;
  std::unique_ptr<TFormPreferences> form_;
};

TEST_F(FormPreferencesTest, TreeHoldsThirtyPagesAndReopensAtThePageLastLeft) {
  TFormPreferences &form = Open();
  QTreeWidget *tree = form.TreeViewPreferences();
  std::vector<std::string> names;
  QTreeWidgetItemIterator it(tree);
  // The iterator walks depth first, a parent before its children, so the fixed positions below
  // check the nesting as well as the order. With 15 of the 30 nodes at the top level, the other 15
  // are children.
  for (; *it; ++it) names.push_back((*it)->text(0).toStdString());
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names[0], "General");
  EXPECT_EQ(names[8], "MIB");
  EXPECT_EQ(names[29], "IANA");
  EXPECT_EQ(tree->topLevelItemCount(), 15);
  EXPECT_EQ(form.ActiveTab(), "General");
  EXPECT_EQ(form.CaptionBar()->text(), "   Vantage General Preferences");
  // Every node shows its own page and caption.
  for (const TTabSheetRecord &page : PreferencePages()) {
    Click(page.TabSheetCaption);
    EXPECT_EQ(form.ActiveTab(), page.TabSheetCaption);
    // The dialog puts three blanks before the page's caption, so the page record's text alone
    // would not match.
    EXPECT_EQ(form.CaptionBar()->text().toStdString(), std::string("   ") + page.CaptionBar);
  }
  // Ports is a child node, so coming back to it also shows that a nested node is found again.
  // Leaving through Cancel shows that the page is remembered even when the edits are dropped.
  Click("Ports");
  QTest::mouseClick(form.CancelBtn(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  Reopen();
  EXPECT_EQ(form.ActiveTab(), "Ports");
  EXPECT_EQ(tree->currentItem()->text(0), "Ports");
  EXPECT_EQ(tree->currentItem()->parent()->text(0), "Dinvale");
  EXPECT_EQ(form.CaptionBar()->text(), "   Notification Port Preferences");
}

// Gathers the distinct colours of an image. The alpha byte is forced to FF, so 0x80FF0000 and
// 0xFFFF0000 count as one colour and compare equal to opaque palette entries. A null image has no
// rows and gives an empty set.
std::set<QRgb> Colors(const QImage &image) {
  std::set<QRgb> colors;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colors.insert(image.pixel(x, y) | 0xFF000000u);
  return colors;
}

TEST_F(FormPreferencesTest, ThemePageShowsTrueColorAndSixteenColorStrips) {
  TFormPreferences &form = Open();
  Click("Theme");
  auto *modern = form.findChild<QLabel *>("ImageThemeModernPreview");
  auto *classic = form.findChild<QLabel *>("ImageThemeClassicPreview");
  ASSERT_NE(modern, nullptr);
  ASSERT_NE(classic, nullptr);
  EXPECT_TRUE(modern->isVisible());
  // The pixmaps are turned into images because single pixels can be read from a QImage but not
  // from a QPixmap.
  const QImage full = modern->pixmap().toImage();
  const QImage reduced = classic->pixmap().toImage();
  ASSERT_FALSE(full.isNull());
  EXPECT_EQ(full.size(), reduced.size());
  EXPECT_GE(full.width(), 10 * full.height());  // a row of images, not one
  // The reduced strip holds only palette colours; the true-colour one more.
  const std::set<QRgb> palette(ClassicSixteenColors().begin(), ClassicSixteenColors().end());
  const std::set<QRgb> used = Colors(reduced);
  // Without this lower bound an empty or one-coloured strip would pass the palette check below.
  EXPECT_GT(used.size(), 3u);
  for (const QRgb c : used) EXPECT_TRUE(palette.count(c)) << std::hex << c;
  // More than sixteen distinct colours cannot come from a sixteen-colour palette, so this fails if
  // the reduced strip is shown in both places.
  EXPECT_GT(Colors(full).size(), 16u);
}

TEST_F(FormPreferencesTest, EveryControlShowsTheStoredValue) {
  // Seeding comes before Open, since the store and the dialog take their values from what is
  // stored when they are created.
  pdtest::SeedFixtureStore();
  TFormPreferences &form = Open();
  for (const TPageControlSpec &spec : PreferenceControls()) {
    // Controls that do not map directly to one setting have no fixture value and are skipped. The
    // tests of grouped choices, labels and previews cover such controls.
    if (!pdtest::IsBound(spec)) continue;
    SCOPED_TRACE(spec.id);
    const pdtest::TFixtureValue want = pdtest::FixtureValue(spec);
    QWidget *widget = form.Control(spec.id);
    ASSERT_NE(widget, nullptr);
    // The static casts below trust that the spec's kind matches the widget class the dialog made
    // for it. A new kind needs its own case here, or it falls into the default and goes unchecked.
    switch (spec.kind) {
      case K::Check:
        EXPECT_EQ(static_cast<QCheckBox *>(widget)->isChecked(), want.checked);
        break;
      case K::Text:
      case K::Number:
        EXPECT_EQ(static_cast<QLineEdit *>(widget)->text().toStdString(), want.text);
        break;
      case K::Spin: {
        EXPECT_EQ(static_cast<QSpinBox *>(widget)->value(), want.number);
        // The caption before the box and a suffix after it are on its page.
        QStringList row;
        // Direct children only, so labels inside a nested group cannot stand in for a missing
        // caption beside the spin box.
        for (QLabel *label : widget->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
          row << label->text();
        EXPECT_TRUE(row.contains(QString::fromUtf8(spec.caption))) << row.join('|').toStdString();
        if (spec.suffix)
          EXPECT_TRUE(row.contains(QString::fromUtf8(spec.suffix))) << row.join('|').toStdString();
        break;
      }
      case K::Combo:
        // Compares the data attached to the current entry, which is the stored code, and not its
        // position in the list. The two may differ.
        EXPECT_EQ(static_cast<QComboBox *>(widget)->currentData().toInt(), want.number);
        break;
      case K::Color:
        EXPECT_EQ(static_cast<TKxColorButton *>(widget)->Color(), 0x123456u);
        break;
      case K::Radio: {
        // Radio buttons are matched to choices by caption. The button whose code equals the stored
        // number must be checked and the others must not, so two marked buttons fail as well.
        for (const TChoice &choice : spec.choices)
          for (QRadioButton *radio : widget->findChildren<QRadioButton *>())
            if (radio->text() == choice.caption) {
              EXPECT_EQ(radio->isChecked(), choice.code == want.number) << choice.caption;
            }
        break;
      }
      default:
        break;
    }
  }
}

// The words on the pages, as the user reads them: a check box's own text, or
// the label beside a box or list on the same page.
TEST_F(FormPreferencesTest, ControlsCarryTheirCaptions) {
  TFormPreferences &form = Open();
  // Both ids are spelled unlike their captions, so the expected words are written out here and not
  // taken from the spec table that the dialog is built from.
  const struct {
    const char *id;
    const char *caption;
  } cases[] = {
      {"nFFormatOpaqueSingleStyle", "Single float format"},
      {"nFFormatOpaqueDoubleStyle", "Double float format"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    QWidget *widget = form.Control(c.id);
    ASSERT_NE(widget, nullptr);
    QStringList shown;
    // The cast gives null for a widget that is not a button, and then just the neighbouring labels
    // count. The comparison is with whole texts, so a caption that merely contains the expected
    // words fails.
    if (auto *box = qobject_cast<QAbstractButton *>(widget)) shown << box->text();
    for (QLabel *label : widget->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
      shown << label->text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.caption))) << shown.join('|').toStdString();
  }
}

// Controls that the pages put in a captioned group sit in that group; the
// plain controls beside them sit in none.
TEST_F(FormPreferencesTest, ControlsSitInTheirCaptionedGroups) {
  TFormPreferences &form = Open();
  // Climbs from the parent upwards and returns the title of the nearest group box, or an empty
  // string when there is none up to the window. Starting at the parent keeps a control that is
  // itself a group box from counting as its own group.
  const auto groupOf = [](QWidget *control) {
    for (QWidget *w = control->parentWidget(); w != nullptr; w = w->parentWidget())
      if (auto *box = qobject_cast<QGroupBox *>(w)) return box->title().toStdString();
    return std::string();
  };
  const struct {
    const char *id;
    const char *group;
  } cases[] = {
      {"bFDinvaleMonitorStartRecordingAtStartup", "Generic SNMP trace preferences (Dinvale window)"},
      {"bFDinvaleStopRecordingOnLowMemory", ""},
      {"bFDinvaleColorSnmpV1Traps", ""},
      {"PreviewShortDate", "Date and Time Format Preview"},
      {"PreviewLongTime", "Date and Time Format Preview"},
      {"sFGeneralDateTimeShortDateFormat", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    QWidget *control = form.Control(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(groupOf(control), c.group);
  }
}

// The update interval sits in the radio group on the line of the choice
// that uses it, its unit after it: "Every" 7 "days".
TEST_F(FormPreferencesTest, UpdateIntervalSitsBesideEvery) {
  TFormPreferences &form = Open();
  Click("Updates");
  QWidget *spin = form.Control("nFGeneralCheckForUpdatesCheckEveryNDays");
  QWidget *group = form.Control("UpdatesMode");
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isAncestorOf(spin));
  // The third button belongs to the choice with the interval. The text check that follows stops
  // the test if the order of the choices changes, before positions are measured against the wrong
  // button.
  QRadioButton *every = group->findChildren<QRadioButton *>()[2];
  ASSERT_EQ(every->text(), "Every");
  QLabel *unit = nullptr;
  for (QLabel *label : group->findChildren<QLabel *>())
    if (label->text() == "days") unit = label;
  ASSERT_NE(unit, nullptr);
  // The widgets may have different parents, so their own coordinates cannot be compared.
  // Everything is mapped to the dialog first.
  auto middle = [&form](QWidget *w) { return w->mapTo(&form, w->rect().center()); };
  // Being on one line means that the middles differ by at most half a height: with a button 20
  // pixels high, up to 10 pixels are accepted, which leaves room for style differences.
  EXPECT_LE(std::abs(middle(spin).y() - middle(every).y()), every->height() / 2);
  EXPECT_LE(std::abs(middle(unit).y() - middle(spin).y()), spin->height() / 2);
  // The minus one lets the widgets touch. A button at x 10 with width 60 ends at 70, and 70 > 69
  // holds, while a spin box starting at 69 would overlap it and fail.
  EXPECT_GT(spin->mapTo(&form, QPoint(0, 0)).x(), every->mapTo(&form, QPoint(every->width(), 0)).x() - 1);
  EXPECT_GT(unit->mapTo(&form, QPoint(0, 0)).x(), spin->mapTo(&form, QPoint(spin->width(), 0)).x() - 1);
}

TEST_F(FormPreferencesTest, DefaultThenCancelChangesNothingOnEveryPage) {
  pdtest::SeedFixtureStore();
  TFormPreferences &form = Open();
  // Two snapshots, because Default could leak into the settings in memory without being written
  // out, or the other way round.
  const auto settings = pdtest::SettingTexts(store_->Fields());
  const auto stored = pdtest::StoredValues();
  for (const TTabSheetRecord &page : PreferencePages()) {
    SCOPED_TRACE(page.TabSheetCaption);
    Click(page.TabSheetCaption);
    QTest::mouseClick(form.DefaultBtn(), Qt::LeftButton);
    QTest::mouseClick(form.CancelBtn(), Qt::LeftButton);
    EXPECT_EQ(pdtest::SettingTexts(store_->Fields()), settings);
    EXPECT_EQ(pdtest::StoredValues(), stored);
    // Cancel has closed the dialog, so it must be shown again before the next page can be clicked.
    // This also gives the dialog the chance to refill its controls.
    Reopen();
  }
  // The reopened dialog shows the stored values again, not the Defaults.
  EXPECT_EQ(static_cast<QLineEdit *>(form.Control("nFMaxDropDownListSize"))->text(), "37");
}

// One control per page changed through its widget: OK changes exactly those
// settings and writes exactly those values.
TEST_F(FormPreferencesTest, OkWritesExactlyTheChangedControls) {
  TFormPreferences &form = Open();
  const auto stored = pdtest::StoredValues();
  QTest::mouseClick(form.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(pdtest::StoredValues(), stored) << "OK without a change writes nothing";
  Reopen();
  // Taken after the first OK and before the edits, so the later comparison shows just what the
  // edits did.
  const auto before = pdtest::SettingTexts(store_->Fields());
  std::set<std::string> changed;
  std::set<std::string> pagesDone;
  for (const TPageControlSpec &spec : PreferenceControls()) {
    // Takes the first suitable control of a page and skips disabled ones, which would ignore the
    // click or the keys. A page counts as done only after the kind check below, so one that begins
    // with a list still gets a turn with a later control.
    if (!pdtest::IsBound(spec) || pagesDone.count(spec.page) || !form.Control(spec.id)->isEnabled()) continue;
    if (spec.kind != K::Check && spec.kind != K::Text && spec.kind != K::Number) continue;
    pagesDone.insert(spec.page);
    Click(spec.page);
    QWidget *widget = form.Control(spec.id);
    if (spec.kind == K::Check) {
      // A check box reacts over its mark and text, not over its full width, so the centre of a
      // wide one could miss. Six pixels from the left edge lies on the mark.
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    } else {
      auto *edit = static_cast<QLineEdit *>(widget);
      // With the old text selected, the typed keys replace it. Otherwise they would be inserted
      // into it, and 25 could become 2541.
      edit->selectAll();
      QTest::keyClicks(edit, spec.kind == K::Number ? "41" : "changed");
    }
    changed.insert(spec.id);
  }
  // Each round adds one id for one new page, so this asks for at least twenty pages with an
  // editable control and keeps the loop from passing with hardly anything tested.
  EXPECT_GE(changed.size(), 20u);
  QTest::mouseClick(form.OKBtn(), Qt::LeftButton);
  const auto after = pdtest::SettingTexts(store_->Fields());
  std::set<std::string> differing;
  // For bound controls the id is also the name of the setting, which is why the two sets can be
  // compared directly. The at call throws if a setting was absent before.
  for (const auto &[field, text] : after)
    if (before.at(field) != text) differing.insert(field);
  EXPECT_EQ(differing, changed);
  // The store received exactly those values.
  auto now = pdtest::StoredValues();
  std::set<std::string> written;
  // A key counts as written when it is new or its value differs, so settings that had no stored
  // value before are included.
  for (const auto &[key, value] : now)
    if (!stored.count(key) || stored.at(key) != value) written.insert(key);
  std::set<std::string> expected;
  for (const std::string &field : changed) {
    const TPreferenceDescriptor &d = *pdtest::Descriptor(field);
    expected.insert(std::string(d.subKey) + "|" + d.valueName);
  }
  EXPECT_EQ(written, expected);
}

// One text typed into one number edit. A null message means that the text is accepted silently,
// and stored is the value expected in the settings after OK in both cases.
struct TEditCase {
  const char *tab;
  const char *id;
  const char *text;
  const char *message;
  int32_t stored;
};

TEST_F(FormPreferencesTest, BadNumbersGiveTheirMessageOnceAndStoreTheDefault) {
  // 4294967296 is 2 to the power of 32: cut to 32 bits it would become 0 and look valid, so the
  // expected 2000 shows that the range is checked before the conversion. The text with blanks
  // around 30 is accepted as 30.
  const TEditCase cases[] = {
      {"Other", "nFMaxDropDownListSize", "abc",
       "Invalid Capacity value. Capacity will be set to default value.", 25},
      {"Other", "nFMaxDropDownListSize", " 30 ", nullptr, 30},
      {"Other", "nFGeneralListsAutoSelectTime", "4294967296",
       "Invalid auto select time. Auto select time will be set to default value.", 2000},
      {"Node Info", "nFMibNodeInfoFirstTabPositionInTwips", "-1",
       "Invalid first tab position. First tab position will be set to default value.", 2240},
  };
  TFormPreferences &form = Open();
  for (const TEditCase &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
    environment_.messages.clear();
    Click(c.tab);
    // This edit depends on its override box, so the box is switched before typing. The click
    // toggles, and OK keeps the new state, so a second row for this edit would switch it off
    // again.
    if (std::string(c.id) == "nFMibNodeInfoFirstTabPositionInTwips")
      static_cast<QCheckBox *>(form.Control("bFMibNodeInfoFirstTabPositionOverrideEnabled"))->click();
    auto *edit = static_cast<QLineEdit *>(form.Control(c.id));
    edit->selectAll();
    QTest::keyClicks(edit, c.text);
    QTest::mouseClick(form.OKBtn(), Qt::LeftButton);
    if (c.message) {
      // Exactly one, since the same check could run both when the edit loses focus and on OK. It
      // is fatal because the next line reads the first element.
      ASSERT_EQ(environment_.messages.size(), 1u);
      EXPECT_EQ(environment_.messages[0].second, c.message);
    } else {
      EXPECT_TRUE(environment_.messages.empty());
    }
    EXPECT_EQ(static_cast<int32_t>(pdtest::Descriptor(c.id)->field.getNumber(store_->Fields())), c.stored);
    Reopen();
  }
}

TEST_F(FormPreferencesTest, EnableRulesFollowTheWidgets) {
  TFormPreferences &form = Open();
  Click("Formatting");
  // The index is the button's position in the group, not the code of the choice.
  auto radio = [&](const char *id, int index) {
    return form.Control(id)->findChildren<QRadioButton *>()[index];
  };
  radio("nFResolveOctetsMode", 2)->click();  // "Force ASCII"
  EXPECT_TRUE(form.Control("nFResolveNonPrintableMode")->isEnabled());
  // The marker needs two conditions: a suitable octets mode and the choice for non-printable
  // characters that uses a marker. The second already holds by default, so one click is enough
  // here.
  EXPECT_TRUE(form.Control("sFResolveNonPrintableMarker")->isEnabled());
  radio("nFResolveOctetsMode", 0)->click();
  EXPECT_FALSE(form.Control("nFResolveNonPrintableMode")->isEnabled());
  EXPECT_FALSE(form.Control("sFResolveNonPrintableMarker")->isEnabled());
  auto *mib = static_cast<QCheckBox *>(form.Control("bFResolveValueThroughMib"));
  mib->click();
  EXPECT_FALSE(form.Control("bFResolveValueThroughTextualConvention")->isEnabled());
  // Disabling must not clear the mark, or switching the parent option off and on again would lose
  // the user's choice.
  EXPECT_TRUE(static_cast<QCheckBox *>(form.Control("bFResolveValueThroughTextualConvention"))->isChecked());
  Click("MTColors");
  static_cast<QCheckBox *>(form.Control("bFArborColorsGroupBoxEnabled"))->click();
  EXPECT_FALSE(form.Control("nFArborColorsReadWrite")->isEnabled());
  EXPECT_FALSE(form.Control("bFArborColorsReadWrite")->isEnabled());
}

TEST_F(FormPreferencesTest, ClearAllAsksFirst) {
  TFormPreferences &form = Open();
  Click("Other");
  // Set after Open and still effective, because the host reads the record at the moment the
  // question is asked.
  host_.answer = false;
  QTest::mouseClick(form.Button("ButtonClearAllCombos"), Qt::LeftButton);
  EXPECT_EQ(host_.questions,
            std::vector<std::string>{"This will clear all drop down history lists. Do you want to proceed?"});
  EXPECT_EQ(host_.historiesCleared, 0);
}

// Each font of the Node Info page: its caption, its name shown in that font
// and its own Font... button on one line; the button changes only its font.
TEST_F(FormPreferencesTest, NodeInfoFontsShowCaptionNameAndTheirOwnButton) {
  TFormPreferences &form = Open();
  Click("Node Info");
  // Replaces the font chooser in the model's own host, so the button gets an answer at once and no
  // modal window stops the test. Returning true stands for a confirmed choice.
  form.Model().Host().chooseFont = [](TPreferenceFont &font) {
    font.Name = "Chosen Face";
    font.Size = 14;
    return true;
  };
  struct Case {
    const char *label, *caption, *button, *other;
  };
  const Case cases[] = {
      {"NodeInfoVariableFont", "Variable font:", "BitBtnMibNodeInfoVariableFont", "NodeInfoFixedFont"},
      {"NodeInfoFixedFont", "Fixed font:", "BitBtnMibNodeInfoFixedFont", "NodeInfoVariableFont"},
  };
  // The buttons sit in the " Custom MIB Node Info Font " group: switched off
  // (the default), they are disabled with the rest of it.
  for (const Case &c : cases) EXPECT_FALSE(form.Button(c.button)->isEnabled()) << c.button;
  static_cast<QCheckBox *>(form.Control("bFMibNodeInfoCustomFonts"))->click();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    auto *name = qobject_cast<QLabel *>(form.Control(c.label));
    auto *caption = form.findChild<QLabel *>(QString(c.label) + "Caption");
    QPushButton *button = form.Button(c.button);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(caption->text(), c.caption);
    EXPECT_TRUE(caption->isVisible());
    const QString before = name->text();
    EXPECT_NE(before, c.caption) << "the name label shows the font, the caption stays beside it";
    auto middle = [&form](QWidget *w) { return w->mapTo(&form, w->rect().center()).y(); };
    EXPECT_LE(std::abs(middle(caption) - middle(name)), name->height() / 2);
    EXPECT_LE(std::abs(middle(button) - middle(name)), button->height() / 2);
    // Read right before the click and not once at the start: in the second round the other label
    // already shows the font chosen in the first.
    const QString other = qobject_cast<QLabel *>(form.Control(c.other))->text();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(name->text(), "Chosen Face, 14");
    EXPECT_EQ(name->font().family(), "Chosen Face");
    EXPECT_EQ(name->font().pointSize(), 14);
    EXPECT_EQ(qobject_cast<QLabel *>(form.Control(c.other))->text(), other);
  }
}

TEST_F(FormPreferencesTest, StartupOidPickerGivesADottedOidWithoutInstance) {
  TFormPreferences &form = Open();
  Click("MIB");
  // Each OID's picker button is enabled with its switching group only.
  const struct {
    const char *page, *check, *button;
  } pickers[] = {
      {"Query Results", "bFSpecificContactOid", "SpeedButtonSelectOid1"},
      {"Discovery", "bFSpecificDiscoveryOid", "SpeedButtonSelectOid3"},
      {"MIB", "bFArborOpenAtOid", "SpeedButtonSelectOid2"},
  };
  for (const auto &p : pickers) {
    SCOPED_TRACE(p.button);
    Click(p.page);
    auto *check = static_cast<QCheckBox *>(form.Control(p.check));
    ASSERT_NE(check, nullptr);
    // The clicks below toggle, so the pairs of expectations hold only if the box starts unchecked.
    ASSERT_FALSE(check->isChecked());
    EXPECT_FALSE(form.Button(p.button)->isEnabled());
    check->click();
    EXPECT_TRUE(form.Button(p.button)->isEnabled());
    // The first two boxes are switched back. The one on page MIB stays on because its picker
    // button is clicked next and must be enabled.
    if (std::string(p.check) != "bFArborOpenAtOid") check->click();
  }
  // The picker returns an instance on purpose. The true flag recorded with the request asks for
  // the node alone, and the edit must end up without the trailing .0.
  host_.pickResult = TPreferencesDialogHost::TOidPick{"1.3.6.1.2.1.1", "0"};
  QTest::mouseClick(form.Button("SpeedButtonSelectOid2"), Qt::LeftButton);
  ASSERT_EQ(host_.picks.size(), 1u);
  EXPECT_EQ(host_.picks[0].first, "1.3.6.1.2.1.1");
  EXPECT_TRUE(host_.picks[0].second);
  EXPECT_EQ(static_cast<QLineEdit *>(form.Control("sFArborOpenAtOid"))->text(), "1.3.6.1.2.1.1");
}

TEST_F(FormPreferencesTest, UsersPageLoadEditAndDeleteTheNotificationUser) {
  environment_.userProfiles = {"trapuser", "other"};
  std::vector<std::string> deleted, questions;
  std::string nextLoad = "trapuser";
  int contextApplied = 0;
  // The callbacks refer to the locals above, so changing nextLoad later changes what the next load
  // returns. They may run only while the test body is active.
  userHost_.loadUser = [&]() -> std::optional<std::string> { return nextLoad; };
  userHost_.editUser = [&](const std::string &name) -> std::optional<std::string> { return name; };
  userHost_.deleteUserFile = [&](const std::string &name) { deleted.push_back(name); };
  userHost_.securityLevel = [](const std::string &) { return std::string("Authentication and Privacy"); };
  userHost_.askYesNo = [&](const std::string &text) {
    questions.push_back(text);
    return true;
  };
  userHost_.applyContext = [&] { ++contextApplied; };
  TFormPreferences &form = Open();
  Click("Users");
  EXPECT_EQ(form.UserLabel("UserProfileName")->text(), "No user profile selected");
  EXPECT_FALSE(form.User().UserAssigned());
  EXPECT_EQ(form.UserLabel("UserEngineId")->text(), "Not assigned.");
  QTest::mouseClick(form.Button("ButtonDeleteDinvaleUser"), Qt::LeftButton);
  // With no user assigned the button gives a message and returns before asking anything, which is
  // why the single question checked further down belongs to the later deletion.
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(environment_.messages[0].second, "No user profile is currently assigned.");

  QTest::mouseClick(form.Button("ButtonAddDinvaleUser"), Qt::LeftButton);
  EXPECT_EQ(form.UserLabel("UserProfileName")->text(), "trapuser");
  EXPECT_EQ(form.UserLabel("UserSecurityLevel")->text(), "Authentication and Privacy");
  EXPECT_EQ(contextApplied, 1);
  // Loading another user deletes the earlier one's file.
  nextLoad = "other";
  QTest::mouseClick(form.Button("ButtonAddDinvaleUser"), Qt::LeftButton);
  EXPECT_EQ(deleted, std::vector<std::string>{"trapuser"});
  QTest::mouseClick(form.Button("ButtonEditDinvaleUser"), Qt::LeftButton);
  // The count goes up once for each successful action: first load 1, second load 2, edit 3, and
  // the deletion below makes it 4.
  EXPECT_EQ(contextApplied, 3);
  QTest::mouseClick(form.Button("ButtonDeleteDinvaleUser"), Qt::LeftButton);
  EXPECT_EQ(questions, std::vector<std::string>{"Delete user 'other'?"});
  // Compared as an ordered list: the replaced user's file went first, then the one deleted by the
  // button, and neither was deleted twice.
  EXPECT_EQ(deleted, (std::vector<std::string>{"trapuser", "other"}));
  EXPECT_EQ(store_->sDinvaleUserProfileName(), "");
  EXPECT_EQ(contextApplied, 4) << "the console stops accepting the deleted user";
  EXPECT_EQ(form.UserLabel("UserProfileName")->text(), "No user profile selected");
  // Without a user the page still shows the boots count held by the store.
  EXPECT_EQ(form.UserLabel("UserEngineBoots")->text().toStdString(),
            std::to_string(store_->dwSnmpEngineBoots()));
}

}  // namespace
