// The custom report template dialog, its preset-name dialog and the paper
// size dialog driven offscreen: opening without presets, the apply question,
// where macros go, presets that outlive the dialog, the preview and the
// templates "&Generate" hands over; the paper size's range and its results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "atlascustomrep/CustomReportData.h"
#include "atlascustomrepui/CustomMIBRepDlg.h"
#include "atlascustomrepui/CustomPaperSizeDlg.h"
#include "dialog_driver.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "testsupport/temp_env.h"

namespace {

using namespace atlas;

// GoogleTest builds a new fixture object for each test, so messages, proposals and answers start
// fresh. Both callbacks stand in for modal questions: they record what was asked and return at
// once, which lets a test click straight through. Dialogs made from the same context_ share one
// profile, so presets stored by one are found by the next.
class CustomReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.profile = &profile_;
    // answer_ is read when the question comes, not when the callback is set, so a test can change
    // the reply between two clicks.
    context_.message = [this](QWidget *, const QString &text, unsigned) {
      messages_.push_back(text.toStdString());
      return answer_;
    };
    // name_ holds nothing until a test sets it, so it has to be set before the click on
    // Button(1117) that asks for it.
    context_.askSchemeName = [this](QWidget *, const QString &proposed) -> std::optional<QString> {
      proposals_.push_back(proposed.toStdString());
      return name_;
    };
  }

  // Selects the node type LABEL as a click on its row does.
  static void SelectType(CCustomMIBRepDlg &dialog, const QString &label) {
    // value(0) gives a null pointer for an empty result, so a misspelt label ends in the assertion
    // below and not in a bad index. The assertion leaves just this helper; the calling test runs
    // on.
    QListWidgetItem *item = dialog.NodeTypes()->findItems(label, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    dialog.NodeTypes()->setCurrentItem(item);
  }
  static void ChooseProperty(CCustomMIBRepDlg &dialog, const QString &property, const QString &variant = {}) {
    // The property goes first because it decides whether the variants can be chosen at all. A text
    // that is not found gives index -1, which clears the selection without failing here, so a typo
    // shows up in a later expectation.
    dialog.Properties()->setCurrentIndex(dialog.Properties()->findText(property));
    if (!variant.isEmpty()) dialog.Variants()->setCurrentIndex(dialog.Variants()->findText(variant));
  }
  static void Check(CCustomMIBRepDlg &dialog, const QString &label) {
    // The check box acts on the selected type, hence the selection before it. The click toggles: a
    // second call for the same type would switch it off again.
    SelectType(dialog, label);
    dialog.EnableCheck()->click();
  }
  static std::string Text(const QPlainTextEdit *edit) { return edit->toPlainText().toStdString(); }

  // Members are constructed in the order of declaration and destroyed in reverse, so temp_ exists
  // before profile_ opens its key and is still there when profile_ goes.
  kxtest::TempEnvironment temp_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  CustomReportContext context_;
  std::vector<std::string> messages_, proposals_;
  int answer_ = kx::qt::IDOK;
  std::optional<QString> name_;
};

TEST_F(CustomReportDialogTest, OpensWithoutPresetsAndRefusesToGenerateNothing) {
  CCustomMIBRepDlg dialog(context_);
  CCustomMIBRepDlg::TemplateList templates;
  // The test owns the list; the dialog gets a pointer to it and puts its results there.
  dialog.m_pTemplates = &templates;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Custom MIB Report");
  EXPECT_EQ(dialog.Presets()->count(), 0);
  // A hard assertion, since the loop below dereferences item(row) for twelve rows and a shorter
  // list would hand it null pointers.
  ASSERT_EQ(dialog.NodeTypes()->count(), 12);
  EXPECT_EQ(dialog.NodeTypes()->currentItem()->text(), "MODULE-IDENTITY");
  EXPECT_EQ(dialog.TypeLabel()->text(), "MODULE-IDENTITY");
  for (int row = 0; row < 12; ++row) EXPECT_EQ(dialog.NodeTypes()->item(row)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Text(dialog.FormatEdit()), "");
  EXPECT_TRUE(dialog.AutoNewLine()->isChecked());
  EXPECT_FALSE(dialog.Button(1020)->isEnabled());
  EXPECT_FALSE(dialog.Variants()->isEnabled());
  EXPECT_EQ(dialog.Properties()->count(), 9);

  // With no type checked the button reports the message, keeps the dialog open and leaves the list
  // untouched.
  dialog.Button(1)->click();
  EXPECT_EQ(messages_, std::vector<std::string>{"No SMI types selected for export!"});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(templates.empty());
}

TEST_F(CustomReportDialogTest, ApplyQuestionOnTypeChange) {
  // Each answer gets its own dialog, so a format applied after IDYES cannot leak into the IDNO
  // round.
  for (int answer : {kx::qt::IDYES, kx::qt::IDNO}) {
    CCustomMIBRepDlg dialog(context_);
    dialog.show();
    // The fixture lives through both rounds; without this the second round would still hold the
    // first one's message.
    messages_.clear();
    answer_ = answer;
    dialog.FormatEdit()->setPlainText("$NAME typed");
    EXPECT_TRUE(dialog.Button(1020)->isEnabled());
    SelectType(dialog, "OBJECT-TYPE");
    EXPECT_EQ(messages_,
              std::vector<std::string>{"Do you wish to apply the modifications made to previous node type?"});
    // The format of OBJECT-TYPE is empty whatever the answer was. What the answer did shows only
    // on the way back to MODULE-IDENTITY: "$NAME typed" after IDYES, empty after IDNO.
    EXPECT_EQ(Text(dialog.FormatEdit()), "");
    EXPECT_EQ(dialog.m_bModified, 0);
    SelectType(dialog, "MODULE-IDENTITY");
    EXPECT_EQ(Text(dialog.FormatEdit()), answer == kx::qt::IDYES ? "$NAME typed" : "");
    // Still one message: the first switch cleared the modified flag under both answers, so going
    // back asks nothing.
    EXPECT_EQ(messages_.size(), 1u);
  }
}

// The Node Types list followed with the mouse: a click on a row loads that
// type into the Formatting panel, and Apply stores into the clicked type,
// not the one shown before.
TEST_F(CustomReportDialogTest, MouseClickOnATypeSwitchesThePanel) {
  CCustomMIBRepDlg dialog(context_);
  CCustomMIBRepDlg::TemplateList templates;
  dialog.m_pTemplates = &templates;
  dialog.show();
  QListWidget *types = dialog.NodeTypes();
  auto click = [&](const QString &label) {
    QListWidgetItem *item = types->findItems(label, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list widget around it.
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(item).center());
  };
  // MODULE-IDENTITY is current when the dialog opens, so it comes last; that way each click really
  // changes the row.
  for (const char *type : {"OBJECT-TYPE", "TRAP-TYPE", "TEXTUAL-CONVENTION", "MODULE-IDENTITY"}) {
    SCOPED_TRACE(type);
    click(type);
    ASSERT_EQ(types->currentItem()->text(), type);
    EXPECT_EQ(dialog.TypeLabel()->text(), type);
    // The Node property list is the clicked type's.
    const std::vector<CustomReportProperty> offered =
        PropertiesOfNodeType(types->currentItem()->data(Qt::UserRole).toInt());
    // The item's user data holds the node type number. Asking PropertiesOfNodeType() for the
    // expected list keeps this test free of a second copy of the property counts.
    ASSERT_EQ(dialog.Properties()->count(), static_cast<int>(offered.size()));
    EXPECT_EQ(dialog.Properties()->itemText(0), QString::fromLatin1(offered.front().label));
  }
  EXPECT_TRUE(messages_.empty());

  click("OBJECT-TYPE");
  dialog.EnableCheck()->click();
  dialog.FormatEdit()->setPlainText("$NAME");
  // Applied before the next switch, so leaving OBJECT-TYPE raises no question.
  dialog.Button(1020)->click();
  click("MODULE-IDENTITY");
  EXPECT_EQ(Text(dialog.FormatEdit()), "") << "the format went to OBJECT-TYPE";
  click("OBJECT-TYPE");
  EXPECT_EQ(Text(dialog.FormatEdit()), "$NAME");
  EXPECT_TRUE(dialog.EnableCheck()->isChecked());
  dialog.Button(1)->click();
  // Just OBJECT-TYPE was checked, so one template arrives, and its type number 3 shows that the
  // check mark and the format both went to the clicked type.
  ASSERT_EQ(templates.size(), 1u);
  EXPECT_EQ(templates[0]->m_nNodeType, 3);
  EXPECT_EQ(templates[0]->m_strFormat, "$NAME");
}

TEST_F(CustomReportDialogTest, MacrosGoToTheEndUntilTheEditHadTheFocus) {
  CCustomMIBRepDlg dialog(context_);
  dialog.show();
  // Qt gives keyboard focus to widgets of the active window; without this the later click could
  // not count as the edit gaining the focus.
  QApplication::setActiveWindow(&dialog);
  dialog.FormatEdit()->setPlainText("A B");
  QTextCursor cursor = dialog.FormatEdit()->textCursor();
  // The caret stands between "A" and " B", away from the end, so the result tells the two places
  // apart: an insertion at the caret would split the text, one at the end leaves "A B" whole.
  cursor.setPosition(1);
  dialog.FormatEdit()->setTextCursor(cursor);
  // Showing the dialog may already have focused the edit, so the flag is reset by hand.
  dialog.m_bCaretArmed = 0;  // the edit has not had the focus
  ChooseProperty(dialog, "Organization", "Single Line");
  ASSERT_TRUE(dialog.Variants()->isEnabled());
  EXPECT_EQ(dialog.Variants()->currentText(), "Single Line");
  dialog.Button(1114)->click();
  EXPECT_EQ(Text(dialog.FormatEdit()), "A B$ORGANIZATION[$NOCRLF]");

  // A click into the text puts the next macro at the caret, and the caret
  // stands right behind it.
  dialog.Button(1114)->setFocus();
  // The focus was moved to the button first, so this click brings it back into the edit. Where the
  // click puts the caret depends on the font, so the position is then set to 1 explicitly.
  QTest::mouseClick(dialog.FormatEdit()->viewport(), Qt::LeftButton, {}, QPoint(2, 5));
  cursor = dialog.FormatEdit()->textCursor();
  cursor.setPosition(1);
  dialog.FormatEdit()->setTextCursor(cursor);
  EXPECT_EQ(dialog.m_bCaretArmed, 1);
  ChooseProperty(dialog, "Name");
  EXPECT_FALSE(dialog.Variants()->isEnabled());
  dialog.Button(1114)->click();
  EXPECT_EQ(Text(dialog.FormatEdit()), "A$NAME B$ORGANIZATION[$NOCRLF]");
  // The insertion began at position 1 and "$NAME" has five characters: 1 + 5 = 6.
  EXPECT_EQ(dialog.FormatEdit()->textCursor().position(), 6);
  // "New Line" at the caret leaves the caret behind "$CRLF".
  dialog.SpecialChars()->setCurrentIndex(0);
  dialog.Button(1115)->click();
  EXPECT_EQ(Text(dialog.FormatEdit()), "A$NAME$CRLF B$ORGANIZATION[$NOCRLF]");
  // "$CRLF" is five characters as well: 6 + 5 = 11.
  EXPECT_EQ(dialog.FormatEdit()->textCursor().position(), 11);
  dialog.SpecialChars()->setCurrentIndex(1);
  dialog.Button(1115)->click();
  EXPECT_EQ(Text(dialog.FormatEdit()), "A$NAME$CRLF$TAB B$ORGANIZATION[$NOCRLF]");

  // "&Cancel" puts back the text held before the last insertion.
  dialog.Button(1116)->click();
  // One step is taken back: "$TAB" is gone, while the "$CRLF" from the insertion before it stays.
  EXPECT_EQ(Text(dialog.FormatEdit()), "A$NAME$CRLF B$ORGANIZATION[$NOCRLF]");
  EXPECT_FALSE(dialog.Button(1020)->isEnabled());
}

TEST_F(CustomReportDialogTest, PreviewTexts) {
  CCustomMIBRepDlg dialog(context_);
  dialog.show();
  SelectType(dialog, "OBJECT-TYPE");
  ChooseProperty(dialog, "Composed Syntax", "All");
  dialog.Button(1114)->click();
  dialog.Button(1020)->click();
  // With no brackets given, the macro uses parentheses and commas. The named values and the ranges
  // each form a group, and an outer pair encloses both groups.
  EXPECT_EQ(Text(dialog.Preview()), "DisplayString((enabled(1),disabled(2)),(0..255,10))");
  EXPECT_FALSE(dialog.Button(1020)->isEnabled());

  // The three characters in brackets are opening mark, separator and closing mark. "<;>" wraps
  // each group and the whole: "<enabled(1);disabled(2)>" and "<0..255;10>" are joined by ";"
  // inside another "<" and ">". With "$CRLF" the marks disappear and the values go on lines of
  // their own, indented by a tab for the syntax but not for the indexes. The empty format comes
  // last, so it must clear a preview that had text.
  struct Case {
    const char *format, *preview;
  } cases[] = {
      {"$SYNTAX_ALL[<;>]", "DisplayString<<enabled(1);disabled(2)>;<0..255;10>>"},
      {"$SYNTAX_ALL[$CRLF]", "DisplayString\n\tenabled(1)\n\tdisabled(2)\n\t0..255\n\t10"},
      {"$INDEXES_SIMPLE[(,)]", "(index1,index2)"},
      {"$INDEXES_SIMPLE[$CRLF]", "index1\nindex2"},
      {"", ""},
  };
  for (const Case &c : cases) {
    dialog.FormatEdit()->setPlainText(c.format);
    // click() does nothing on a disabled button, so a passing case also shows that the new text
    // enabled Button(1020) again.
    dialog.Button(1020)->click();
    EXPECT_EQ(Text(dialog.Preview()), c.preview) << c.format;
  }
}

TEST_F(CustomReportDialogTest, TemplatesInSlotOrderFromAppliedFormats) {
  CCustomMIBRepDlg dialog(context_);
  CCustomMIBRepDlg::TemplateList templates;
  dialog.m_pTemplates = &templates;
  dialog.show();
  for (const char *label :
       {"MODULE-IDENTITY", "OBJECT-TYPE", "TRAP-TYPE", "TEXTUAL-CONVENTION", "OBJECT-IDENTIFIER"})
    Check(dialog, label);
  SelectType(dialog, "OBJECT-TYPE");
  dialog.FormatEdit()->setPlainText("$NAME applied");
  // The box is checked by default, so this click turns it off for OBJECT-TYPE, the selected type.
  dialog.AutoNewLine()->click();
  dialog.Button(1020)->click();
  dialog.FormatEdit()->setPlainText("$NAME not applied");
  // Generating takes the formats as last applied: the text typed after the click on Button(1020)
  // is left out, and no question is asked about it.
  dialog.Button(1)->click();
  EXPECT_FALSE(dialog.isVisible());
  std::vector<int> types;
  for (const auto &t : templates) types.push_back(t->m_nNodeType);
  // The templates follow the slot order and not the order of checking: OBJECT-TYPE, number 3, was
  // checked second but comes third. Hence index 2 for its format and its cleared new-line flag
  // below.
  EXPECT_EQ(types, (std::vector<int>{8, 1, 3, 11, 9}));
  EXPECT_EQ(templates[2]->m_strFormat, "$NAME applied");
  EXPECT_EQ(templates[2]->m_bAutoNewLine, 0);
  EXPECT_EQ(templates[0]->m_bAutoNewLine, 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CustomReportDialogTest, PresetsSurviveCancel) {
  {
    CCustomMIBRepDlg dialog(context_);
    dialog.show();
    Check(dialog, "OBJECT-TYPE");
    dialog.FormatEdit()->setPlainText("$NAME $OID");
    dialog.Button(1020)->click();
    name_ = QStringLiteral("zeta");
    dialog.Button(1117)->click();
    name_ = QStringLiteral("Alpha");
    dialog.Button(1117)->click();
    // The first save has no current preset to propose. It makes "zeta" current, so the second save
    // proposes that name.
    EXPECT_EQ(proposals_, (std::vector<std::string>{"", "zeta"}));
    ASSERT_EQ(dialog.Presets()->count(), 2);
    EXPECT_EQ(dialog.Presets()->itemText(0), "Alpha");  // sorted
    EXPECT_EQ(dialog.Presets()->currentText(), "Alpha");
    // Saving under an existing name replaces it.
    dialog.FormatEdit()->setPlainText("$NAME only");
    // Applied first, so that the preset takes the new format and not the one saved earlier.
    dialog.Button(1020)->click();
    name_ = QStringLiteral("zeta");
    dialog.Button(1117)->click();
    EXPECT_EQ(dialog.Presets()->count(), 2);
    EXPECT_EQ(dialog.Presets()->currentText(), "zeta");
    EXPECT_EQ(dialog.m_arrSchemes.m_arrSchemes.back()->m_strName, "zeta");
    dialog.Button(2)->click();
  }
  {
    CCustomMIBRepDlg dialog(context_);
    dialog.show();
    ASSERT_EQ(dialog.Presets()->count(), 2);
    EXPECT_EQ(dialog.Presets()->currentIndex(), -1);
    // A preset sets the check marks and loads the selected type's format.
    dialog.Presets()->setCurrentIndex(1);
    // QComboBox emits activated() for a choice by the user, not for setCurrentIndex(), so the test
    // sends it itself to have the preset loaded.
    emit dialog.Presets()->activated(1);
    EXPECT_EQ(dialog.NodeTypes()->findItems("OBJECT-TYPE", Qt::MatchExactly)[0]->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.NodeTypes()->findItems("MODULE-IDENTITY", Qt::MatchExactly)[0]->checkState(),
              Qt::Unchecked);
    SelectType(dialog, "OBJECT-TYPE");
    // The text of the second save under "zeta" comes back, so the replacement reached the store
    // and not just the list in the first dialog.
    EXPECT_EQ(Text(dialog.FormatEdit()), "$NAME only");
    EXPECT_TRUE(dialog.EnableCheck()->isChecked());
    // Deleting needs no question and leaves no selection.
    dialog.Presets()->setCurrentIndex(0);
    // "Alpha" is the first row, so "zeta" moves up into its place; the index must still be -1 and
    // not slide on to "zeta".
    dialog.Button(1118)->click();
    EXPECT_EQ(dialog.Presets()->count(), 1);
    EXPECT_EQ(dialog.Presets()->currentIndex(), -1);
    EXPECT_EQ(dialog.m_nPresetIndex, -1);
    dialog.Button(1118)->click();  // nothing chosen: nothing happens
    EXPECT_EQ(dialog.Presets()->count(), 1);
    dialog.reject();
  }
  // This dialog is not shown: the presets are there once the constructor has run.
  CCustomMIBRepDlg dialog(context_);
  ASSERT_EQ(dialog.m_arrSchemes.m_arrSchemes.size(), 1u);
  EXPECT_EQ(dialog.m_arrSchemes.m_arrSchemes[0]->m_strName, "zeta");
  EXPECT_TRUE(messages_.empty());
}

// Two copies of the program, each with the dialog open: closing one keeps
// the presets the other stored meanwhile, unless this one deleted them.
TEST_F(CustomReportDialogTest, PresetsStoredByAnotherCopyMeanwhileStay) {
  // Every call builds a new dialog and so reads the store afresh. Sorting keeps the expectations
  // independent of the stored order.
  const auto names = [this] {
    CCustomMIBRepDlg dialog(context_);
    std::vector<std::string> list;
    for (const auto &scheme : dialog.m_arrSchemes.m_arrSchemes) list.push_back(scheme->m_strName);
    std::sort(list.begin(), list.end());
    return list;
  };
  // Leaves DIALOG open with one more preset; the caller decides when it is destroyed. The name is
  // set before the click because askSchemeName hands it over during the click.
  const auto savePreset = [this](CCustomMIBRepDlg &dialog, const char *name) {
    dialog.show();
    Check(dialog, "OBJECT-TYPE");
    dialog.FormatEdit()->setPlainText("$NAME");
    dialog.Button(1020)->click();
    name_ = QString::fromUtf8(name);
    dialog.Button(1117)->click();
  };
  {
    // Built before the other dialog, so its own list lacks PresetA. A unique_ptr lets the test
    // choose the moment of destruction, after the other dialog has gone.
    auto idle = std::make_unique<CCustomMIBRepDlg>(context_);
    {
      CCustomMIBRepDlg other(context_);
      savePreset(other, "PresetA");
    }
    idle->reject();
    idle.reset();  // changed nothing: writes nothing
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"PresetA"}));
  {
    // This dialog starts out with PresetA, and PresetC is stored behind its back. It then adds
    // PresetD and deletes PresetA itself, so its closing must merge: C stays, D is added, and A
    // does not return from the store.
    auto later = std::make_unique<CCustomMIBRepDlg>(context_);
    {
      CCustomMIBRepDlg other(context_);
      savePreset(other, "PresetC");
    }
    savePreset(*later, "PresetD");
    later->Presets()->setCurrentIndex(later->Presets()->findText("PresetA"));
    later->Button(1118)->click();
    // Destroyed without accept or reject; its changes must be in the store by then all the same.
    later.reset();
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"PresetC", "PresetD"}));
  EXPECT_TRUE(messages_.empty());
}

// A preset from a damaged store: a record of another type than its slot
// keeps the slot's type, and an enabled flag other than 1 leaves the type
// off, so the check marks show what "&Generate" hands over.
TEST_F(CustomReportDialogTest, DamagedPresetRecordsKeepTheirSlotsTypeAndCheckMark) {
  {
    // The writer is not shown either. The preset goes directly into its list and is in the store
    // once the writer is destroyed at the end of the block.
    CCustomMIBRepDlg writer(context_);
    CustomReportRecords records;
    // Each record first gets the type of its own slot, so the three damaged ones below are the
    // sole deviations.
    for (int slot = 0; slot < kCustomReportTypeCount; ++slot)
      records[slot].m_nNodeType = GetNodeTypeOfSlot(slot);
    // TYPE selects the slot and STOREDTYPE is what the record claims; different values make a
    // record that contradicts its slot.
    const auto set = [&](int type, int storedType, int enabled, const char *format) {
      CCustomReportNodeData &record = records[GetSlotOfNodeType(type)];
      record.m_nNodeType = storedType;
      record.m_bEnabled = enabled;
      record.m_strFormat = format;
    };
    set(NodeTypeObjectType, 99, 1, "$NAME ot");                               // no type at all
    set(NodeTypeObjectIdentifier, NodeTypeAgentCapabilities, 1, "$NAME oi");  // another slot's type
    set(NodeTypeModuleIdentity, NodeTypeModuleIdentity, 2, "$NAME mi");       // neither on nor off
    writer.m_arrSchemes.AddScheme("damaged", records);
  }
  CCustomMIBRepDlg dialog(context_);
  CCustomMIBRepDlg::TemplateList templates;
  dialog.m_pTemplates = &templates;
  dialog.show();
  ASSERT_EQ(dialog.Presets()->count(), 1);
  dialog.Presets()->setCurrentIndex(0);
  emit dialog.Presets()->activated(0);
  std::vector<std::string> checked;
  for (int row = 0; row < dialog.NodeTypes()->count(); ++row)
    if (dialog.NodeTypes()->item(row)->checkState() == Qt::Checked)
      checked.push_back(dialog.NodeTypes()->item(row)->text().toStdString());
  // These are in the order of the list's rows. MODULE-IDENTITY is absent because its flag is 2.
  EXPECT_EQ(checked, (std::vector<std::string>{"OBJECT-TYPE", "OBJECT-IDENTIFIER"}));
  SelectType(dialog, "OBJECT-TYPE");
  EXPECT_EQ(Text(dialog.FormatEdit()), "$NAME ot");
  dialog.Button(1)->click();
  EXPECT_FALSE(dialog.isVisible());
  std::vector<std::pair<int, std::string>> handed;
  for (const auto &t : templates) handed.emplace_back(t->m_nNodeType, t->m_strFormat);
  // Slot order this time, so OBJECT-IDENTIFIER comes first. The types are those of the slots:
  // neither the 99 nor NodeTypeAgentCapabilities gets through.
  EXPECT_EQ(handed, (std::vector<std::pair<int, std::string>>{{NodeTypeObjectIdentifier, "$NAME oi"},
                                                              {NodeTypeObjectType, "$NAME ot"}}));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CustomReportDialogTest, SaveSchemeDialogWantsAName) {
  CSaveSchemeDlg dialog;
  dialog.m_strSchemeName = "proposed";
  // Set up before DoModal(), which does not return until the dialog closes; the callback works the
  // dialog from inside that call, and its click on OK ends it.
  kxtest::WhenModalShown([](QWidget *window) {
    auto *save = static_cast<CSaveSchemeDlg *>(window);
    EXPECT_EQ(save->NameEdit()->text(), "proposed");
    save->NameEdit()->clear();
    EXPECT_FALSE(save->OkButton()->isEnabled());
    // The leading space is deliberate: the name counts as given and comes back untrimmed.
    QTest::keyClicks(save->NameEdit(), " my preset");
    EXPECT_TRUE(save->OkButton()->isEnabled());
    save->OkButton()->click();
  });
  EXPECT_EQ(dialog.DoModal(), kx::qt::IDOK);
  EXPECT_EQ(dialog.m_strSchemeName, " my preset");
}

// ---------------------------------------------------------------------------
// Paper size

TEST(CustomPaperSizeTest, UnchangedSizeIsCancel) {
  CCustomPaperSizeDlg dialog;
  EXPECT_EQ(dialog.SetPaperSize(216, 279), 1);
  kxtest::WhenModalShown([](QWidget *window) {
    auto *paper = static_cast<CCustomPaperSizeDlg *>(window);
    EXPECT_EQ(paper->WidthEdit()->text(), "216");
    EXPECT_EQ(paper->HeightEdit()->text(), "279");
    paper->OkButton()->click();
  });
  // OK was clicked, but accept() finds both numbers equal to those LoadControls() showed and
  // rejects, so callers see no change to handle.
  EXPECT_EQ(dialog.DoModal(), kx::qt::IDCANCEL);

  CCustomPaperSizeDlg changed;
  kxtest::WhenModalShown([](QWidget *window) {
    auto *paper = static_cast<CCustomPaperSizeDlg *>(window);
    // Without SetPaperSize() the dialog opens at 210 by 297. Going from 297 to 300 in one edit is
    // enough for accept() to report IDOK.
    paper->HeightEdit()->setValue(300);
    paper->OkButton()->click();
  });
  EXPECT_EQ(changed.DoModal(), kx::qt::IDOK);
  EXPECT_EQ(changed.m_nWidth, 210);
  EXPECT_EQ(changed.m_nHeight, 300);
}

TEST(CustomPaperSizeTest, TypedNumbersComeIntoTheRangeOnLeavingTheEdit) {
  CCustomPaperSizeDlg dialog;
  dialog.show();
  // The clamping under test hangs on focusOutEvent(), which needs a window that can hold the
  // focus.
  QApplication::setActiveWindow(&dialog);
  struct Case {
    const char *typed;
    const char *shown;
  } cases[] = {{"600", "500"}, {"20", "160"}, {"333", "333"}};
  for (const Case &c : cases) {
    dialog.WidthEdit()->setFocus();
    dialog.WidthEdit()->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(dialog.WidthEdit()->findChild<QLineEdit *>(), c.typed);
    // While typing, the number stays as typed, since validate() takes up to five digits without
    // looking at the range.
    EXPECT_EQ(dialog.WidthEdit()->text(), c.typed);
    // Moving the focus calls ClampTyped() on the width: 600 becomes 500, 20 becomes 160, and 333
    // is within the range and stays.
    dialog.HeightEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.WidthEdit()->text(), c.shown) << c.typed;
  }
  // Switching windows keeps what was typed.
  dialog.HeightEdit()->findChild<QLineEdit *>()->setText("444");
  QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
  // The dialog loads its edits in the constructor and on its first show, so activation events have
  // no path that overwrites the text.
  QApplication::sendEvent(&dialog, &deactivate);
  QApplication::sendEvent(&dialog, &activate);
  EXPECT_EQ(dialog.HeightEdit()->text(), "444");
}

TEST(CustomPaperSizeTest, TypedNumberConfirmedWithEnterComesIntoTheRange) {
  struct Case {
    const char *typed;
    // 99999 is the largest number that five digits allow. No case gives 210, the initial width:
    // with the height left at 297, accept() would then return IDCANCEL.
    int width;
  } cases[] = {{"99999", 500}, {"600", 500}, {"20", 160}, {"333", 333}};
  for (const Case &c : cases) {
    CCustomPaperSizeDlg dialog;
    kxtest::WhenModalShown([&c](QWidget *window) {
      auto *paper = static_cast<CCustomPaperSizeDlg *>(window);
      QLineEdit *edit = paper->WidthEdit()->findChild<QLineEdit *>();
      paper->WidthEdit()->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, c.typed);
      // Return ends the editing, where valueFromText() and OnEditLeft() bring the number into the
      // range, and then triggers the default button OK without the edit being left first.
      QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), kx::qt::IDOK) << c.typed;
    EXPECT_EQ(dialog.m_nWidth, c.width) << c.typed;
    EXPECT_EQ(dialog.m_nHeight, 297) << c.typed;
  }
}

TEST(CustomPaperSizeTest, Preloading) {
  CCustomPaperSizeDlg dialog;
  EXPECT_EQ(dialog.SetPaperSize(297, 420), 1);
  EXPECT_EQ(dialog.m_nWidth, 297);
  EXPECT_EQ(dialog.m_nHeight, 420);
  CCustomPaperSizeDlg refused;
  // 100 is below the minimum of 160, so the call returns before storing anything and the edits
  // show the initial size.
  EXPECT_EQ(refused.SetPaperSize(100, 297), 0);
  refused.show();
  EXPECT_EQ(refused.WidthEdit()->value(), 210);
  EXPECT_EQ(refused.HeightEdit()->value(), 297);
  CCustomPaperSizeDlg half;
  // The width is checked and stored before the height is looked at: 250 is kept, 600 exceeds 500,
  // and the call returns 0 with the height still 297.
  EXPECT_EQ(half.SetPaperSize(250, 600), 0);
  EXPECT_EQ(half.m_nWidth, 250);
  EXPECT_EQ(half.m_nHeight, 297);
  // Both bounds belong to the range.
  for (int bound : {160, 500}) EXPECT_EQ(CCustomPaperSizeDlg().SetPaperSize(bound, bound), 1);
}

}  // namespace
