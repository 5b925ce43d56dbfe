// The Additional Properties bar with a form, and the balloon hint.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "forgeforms/BalloonDlg.h"
#include "forgemodel/TypeComponents.h"
#include "forms_test_util.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/Commands.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::forms::test {
namespace {

TEST(DescriptionBar, TabsByKindQuotesAndKeys) {
  Host h(kSmiV2);
  V2Module m(h);
  ItemId tc = h.Put(h.tree().GetTcFolder(), kKindTextualConvention, "DisplayName");
  h.tree().AddTypeEntry("DisplayName", h.tree().FindBaseTypeIndex("OCTET STRING"));
  ItemId identity = h.Put(m.acme, kKindModuleIdentity, "fooModule", "1.3.6.1.4.1.9999.50");
  h.Form(tc);
  EXPECT_EQ(h.bar.ShownTabLabels(),
            (QStringList{QStringLiteral("Comment Above"), QStringLiteral("Comment Below"), QStringLiteral("Description"),
                         QStringLiteral("Reference"), QStringLiteral("Display Hint")}));
  h.Form(identity);
  EXPECT_EQ(h.bar.ShownTabLabels(), (QStringList{QStringLiteral("Comment Above"), QStringLiteral("Comment Below"),
                                                 QStringLiteral("Description"), QStringLiteral("Contact Info")}));
  h.Form(h.tree().GetTcFolder());
  EXPECT_TRUE(h.bar.ShownTabLabels().isEmpty());
  EXPECT_EQ(h.bar.Tabs()->GetTabCount(), 0);

  // A quote never enters a clause tab, typed or pasted; the comments take it.
  h.As<CObjectTypeComponent>(m.first)->SetDescription("Old.");
  auto form = h.Form(m.first);
  CDescriptionEditCtrl *description = h.bar.Edit(kTabDescription);
  CDescriptionEditCtrl *above = h.bar.Edit(kTabCommentAbove);
  EXPECT_EQ(description->toPlainText(), QStringLiteral("Old."));
  description->moveCursor(QTextCursor::End);
  QTest::keyClicks(description, QStringLiteral(" \"A\" b"));
  EXPECT_EQ(description->toPlainText(), QStringLiteral("Old. A b"));
  EXPECT_TRUE(form->IsDirty());
  EXPECT_TRUE(form->ApplyButton()->isEnabled());
  QApplication::clipboard()->setText(QStringLiteral("\"q\""));
  description->paste();
  EXPECT_EQ(description->toPlainText(), QStringLiteral("Old. A bq"));
  QTest::keyClicks(above, QStringLiteral("say \"hi\""));
  EXPECT_EQ(above->toPlainText(), QStringLiteral("say \"hi\""));

  // Enter breaks the line; Escape discards the form's and the bar's changes.
  QTest::keyClick(above, Qt::Key_Return);
  EXPECT_EQ(above->toPlainText(), QStringLiteral("say \"hi\"\n"));
  form->NameEdit()->setText(QStringLiteral("typedName"));
  QTest::keyClick(description, Qt::Key_Escape);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("firstValue"));
  EXPECT_EQ(description->toPlainText(), QStringLiteral("Old."));
  EXPECT_TRUE(above->toPlainText().isEmpty());

  // Shift+Enter applies.
  QTest::keyClicks(above, QStringLiteral("A comment."));
  QTest::keyClick(above, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_STREQ(h.C(m.first)->GetCommentAbove(), "A comment.");
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.first)->GetDescription(), "Old.");

  // An apply refused for the name keeps the bar's unapplied text, which the
  // next apply writes.
  description->moveCursor(QTextCursor::End);
  QTest::keyClicks(description, QStringLiteral(" More."));
  form->NameEdit()->setText(QStringLiteral("Bad_Name"));
  QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(h.tree().GetText(m.first), "firstValue");
  EXPECT_TRUE(form->IsDirty());
  EXPECT_EQ(description->toPlainText(), QStringLiteral("Old. More."));
  EXPECT_TRUE(h.bar.IsTabModified(kTabDescription));
  form->NameEdit()->setText(QStringLiteral("goodName"));
  QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_EQ(h.tree().GetText(m.first), "goodName");
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.first)->GetDescription(), "Old. More.");
}

// The edits are made as tabs need them: before any component is shown the
// bar answers for every tab without one, and a text set first makes it.
TEST(DescriptionBar, TabsWithoutTheirEditsYetAnswerEmpty) {
  Host h(kSmiV2);
  EXPECT_EQ(h.bar.Tabs()->findChildren<CDescriptionEditCtrl *>().size(), 0);
  for (int tab = 0; tab < CDescriptionBar::kTabCount; ++tab) {
    std::string text = "unchanged";
    EXPECT_TRUE(h.bar.GetTabText(tab, &text)) << tab;
    EXPECT_EQ(text, "") << tab;
    EXPECT_FALSE(h.bar.IsTabModified(tab)) << tab;
  }
  EXPECT_EQ(h.bar.ModifiedTabs(), 0);
  EXPECT_EQ(h.bar.FocusedEdit(), nullptr);
  h.bar.SetReadOnly(true);
  ASSERT_TRUE(h.bar.SetTabText(kTabReference, "RFC 1213"));
  EXPECT_EQ(h.bar.TabText(kTabReference), "RFC 1213");
  EXPECT_TRUE(h.bar.Edit(kTabReference)->isReadOnly()) << "an edit made late takes the bar's state";
}

// A find hit is a byte offset in the clause; the edit shows the clause's CR
// LF line ends as one character each and its 8-bit bytes as characters.
TEST(DescriptionBar, SelectShownBytesMarksTheMatchedText) {
  struct Case {
    const char *clause, *match;
  };
  const Case cases[] = {
      {"in the sysORTable.", "sysORTable"},
      {"The auxiliary variable used for identifying instances\r\nof the columnar objects in the sysORTable.",
       "sysORTable"},
      {"one\r\ntwo\r\n\r\nthree\r\n  four sysORTable", "sysORTable"},
      {"lone\rbreak and\nline sysORTable", "sysORTable"},
      {"Caf\xE9 \xABquoted\xBB\r\nthe sysORTable", "sysORTable"},
      {"UTF-8 caf\xC3\xA9\r\nthe sysORTable", "sysORTable"},
  };
  Host h(kSmiV2);
  V2Module m(h);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clause);
    h.As<CObjectTypeComponent>(m.first)->SetDescription(c.clause);
    auto form = h.Form(m.first);
    const std::string clause = c.clause;
    CDescriptionEditCtrl *edit =
        h.bar.SelectShownBytes(kTabDescription, clause.find(c.match), strlen(c.match));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textCursor().selectedText(), QString::fromLatin1(c.match));
  }
  EXPECT_EQ(h.bar.SelectShownBytes(kTabDisplayHint, 0, 1), nullptr) << "a tab the kind does not show";
}

TEST(DescriptionBar, ImportedAndOlderTextsAreReadOnly) {
  Host h(kSmiV2);
  ItemId other = h.Put(h.root(), kKindOidNode, "other", "1.3.6.1.4.1.8888", kCreationImported);
  ItemId value = h.Put(other, kKindScalar, "otherValue", "1.3.6.1.4.1.8888.1", kCreationImported);
  h.As<CObjectTypeComponent>(value)->SetDescription("Imported text.");
  h.Form(value);
  EXPECT_TRUE(h.bar.IsReadOnly());
  CDescriptionEditCtrl *description = h.bar.Edit(kTabDescription);
  description->selectAll();
  std::unique_ptr<QMenu> menu(description->BuildContextMenu());
  QStringList enabled;
  for (QAction *action : menu->actions())
    if (!action->isSeparator() && action->isEnabled()) enabled << action->text();
  EXPECT_TRUE(enabled.contains(QStringLiteral("&Copy")));
  EXPECT_FALSE(enabled.contains(QStringLiteral("Cu&t")));
  for (QAction *action : menu->actions()) EXPECT_NE(action->text(), QStringLiteral("&Spell Check"));

  // Under revision control, read-only only while an older revision is shown.
  ItemId mine = h.Put(h.root(), kKindOidNode, "mine", "1.3.6.1.4.1.7777");
  h.C(mine)->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  h.Form(mine);
  EXPECT_FALSE(h.bar.IsReadOnly());
  h.C(mine)->SaveRevision(1);
  h.tree().SetRevisionNumbers(2, 1);
  h.Form(mine);
  EXPECT_TRUE(h.bar.IsReadOnly());
}

// The Edit menu opened over a clause edit being typed in offers the edit's
// commands (Undo of the typing, Select All), not the tree's; once the focus
// goes elsewhere the bar answers none of them.
TEST(DescriptionBar, AMenuOverAClauseEditKeepsItsCommands) {
  Host h(kSmiV2);
  V2Module m(h);
  h.As<CObjectTypeComponent>(m.first)->SetDescription("Old.");
  auto form = h.Form(m.first);
  CDescriptionEditCtrl *description = h.bar.Edit(kTabDescription);
  auto focus = [&](QEvent::Type type, Qt::FocusReason reason) {
    QFocusEvent event(type, reason);
    QApplication::sendEvent(description, &event);
  };
  auto enabled = [&](int id) -> std::optional<bool> {
    kx::qt::CommandUi ui(id);
    if (!h.bar.OnCmdMsg(id, kx::docview::CommandCode::kUpdate, &ui)) return std::nullopt;
    return ui.Enabled().value_or(false);
  };
  focus(QEvent::FocusIn, Qt::MouseFocusReason);
  description->moveCursor(QTextCursor::End);
  QTest::keyClicks(description, " XYZ");
  for (Qt::FocusReason menu : {Qt::MenuBarFocusReason, Qt::PopupFocusReason}) {
    focus(QEvent::FocusOut, menu);
    EXPECT_EQ(enabled(kx::docview::ID_EDIT_UNDO), std::optional<bool>(true)) << menu;
    EXPECT_EQ(enabled(kx::docview::ID_EDIT_SELECT_ALL), std::optional<bool>(true)) << menu;
    EXPECT_EQ(enabled(kx::docview::ID_EDIT_COPY), std::optional<bool>(false)) << menu;
    focus(QEvent::FocusIn, menu);
  }
  focus(QEvent::FocusOut, Qt::MouseFocusReason);
  EXPECT_EQ(enabled(kx::docview::ID_EDIT_UNDO), std::nullopt);
}

TEST(BalloonDlg, ShapeTextAndDismissal) {
  QWidget below;
  below.resize(400, 300);
  below.show();
  QPointer<CBalloonDlg> balloon = new CBalloonDlg(&below);
  EXPECT_FALSE(balloon->isVisible());
  balloon->PostShow();
  EXPECT_FALSE(balloon->isVisible());  // shown by the queued call
  QApplication::processEvents();
  ASSERT_TRUE(balloon->isVisible());
  // No rectangular frame: the corners are outside the shape, the pointer in.
  const QRegion shape = balloon->Shape();
  EXPECT_EQ(balloon->mask(), shape);
  EXPECT_FALSE(shape.contains(QPoint(1, 1)));
  EXPECT_FALSE(shape.contains(QPoint(balloon->width() - 2, balloon->height() - 2)));
  EXPECT_TRUE(shape.contains(QPoint(3, balloon->height() / 2 - 8)));
  EXPECT_TRUE(shape.contains(balloon->rect().center()));
  EXPECT_TRUE(balloon->DrawsWrapped());
  EXPECT_TRUE(balloon->Text().startsWith(QStringLiteral("The MIB tree contains\ninvalid or missing nodes.")));
  EXPECT_TRUE(balloon->TextRect().width() < balloon->width());
  // The first click closes it and the object goes.
  QTest::mouseClick(balloon, Qt::LeftButton, {}, balloon->rect().center());
  QApplication::processEvents();
  EXPECT_TRUE(balloon.isNull());

  // Focus loss closes it too.
  QPointer<CBalloonDlg> second = new CBalloonDlg(&below);
  second->PostShow();
  QApplication::processEvents();
  ASSERT_TRUE(second->isVisible());
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(second, &out);
  QApplication::processEvents();
  EXPECT_TRUE(second.isNull());
}

}  // namespace
}  // namespace forge::forms::test
