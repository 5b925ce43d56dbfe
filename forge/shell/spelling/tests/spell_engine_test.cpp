// The spelling engine: the words of a text as Hunspell's text checker sees
// them, the checker calls with their buffers, the correction of one text
// and the lexicon kept in the profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "forgespelling/SpellDialogs.h"
#include "forgespelling/Ssce.h"
#include "platform/registry.h"
#include "testsupport/temp_env.h"

namespace forge::spelling {
namespace {

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  for (const WordSpan &w : WordsOf(text, U"0123456789\u2019"))
    words.push_back(text.substr(w.begin, w.end - w.begin));
  return words;
}

TEST(SpellWords, WordsAsHunspellSeesThem) {
  const struct {
    const char *text;
    std::vector<std::string> words;
  } cases[] = {
      {"ifIndex of SNMPv2", {"ifIndex", "of", "SNMPv2"}},
      {"123 456.78 1.3.6.1", {"123", "456", "78", "1", "3", "6", "1"}},
      {"don't dont' 'quoted'", {"don't", "dont", "quoted"}},
      {"it\xE2\x80\x99s", {"it\xE2\x80\x99s"}},
      {"see http://www.example.com/x or ftp://h/y now", {"see", "or", "now"}},
      {"mail user@example.com today", {"mail", "today"}},
      {"files in /usr/share/snmp, and/or C:\\dir", {"files", "in", "and", "or"}},
      {"www.ietf.org", {"www", "ietf", "org"}},
      {"mib-2 re-use a_b", {"mib", "2", "re", "use", "a", "b"}},
      {"na\xC3\xAFve caf\xC3\xA9", {"na\xC3\xAFve", "caf\xC3\xA9"}},
      {"bad \xFF byte", {"bad", "byte"}},
      {"", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

TEST(SpellWords, FitWordCutsAtACharacterBoundary) {
  EXPECT_EQ(FitWord("short", 81), "short");
  EXPECT_EQ(FitWord(std::string(80, 'a'), 81), std::string(80, 'a'));
  EXPECT_EQ(FitWord(std::string(81, 'a'), 81), std::string(80, 'a'));
  // 79 ASCII bytes and a two-byte letter: the letter does not fit whole.
  EXPECT_EQ(FitWord(std::string(79, 'a') + "\xC3\xA9", 81), std::string(79, 'a'));
  EXPECT_EQ(FitWord(std::string(78, 'a') + "\xC3\xA9", 81), std::string(78, 'a') + "\xC3\xA9");
  EXPECT_EQ(FitWord("abc", 0), "");
}

class SpellEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDictionary({})) << "hunspell-en-us is needed";
    SSCE_SetRegTreeName("Software\\Korinex\\Forge\\1.5\\Spelling");
  }
  void TearDown() override {
    Engine().SetAddedWords({});
    Engine().SetOptions({});
    SSCE_SetRegTreeName("");
  }
  static SSCE_S16 Check(const std::string &text, std::string *word = nullptr) {
    SSCE_S32 cursor = 0;
    char found[81], replacement[81];
    const SSCE_S16 r = SSCE_CheckString(SSCE_GetSid(), text.c_str(), &cursor, found, 81, replacement, 81);
    if (word != nullptr) *word = found;
    return r;
  }
  kxtest::TempEnvironment env_;
};

TEST_F(SpellEngineTest, CheckStringAnswers64OnlyWithoutAWordToCorrect) {
  std::string word;
  EXPECT_EQ(Check("The number of octets received on the interface.", &word), SSCE_END_OF_BLOCK_RSLT);
  EXPECT_EQ(word, "");
  EXPECT_EQ(Check("The nubmer of octets.", &word), SSCE_MISSPELLED_WORD_RSLT);
  EXPECT_EQ(word, "nubmer");
  EXPECT_EQ(Check("", &word), SSCE_END_OF_BLOCK_RSLT);
  EXPECT_EQ(Check("12 345 see http://exampel.com/zzq", &word), SSCE_END_OF_BLOCK_RSLT);
  // The position moves to the word; checking on from past it finds the next.
  const char *text = "one twoo three fourr";
  SSCE_S32 cursor = 0;
  char found[81], replacement[81];
  ASSERT_EQ(SSCE_CheckString(0, text, &cursor, found, 81, replacement, 81), SSCE_MISSPELLED_WORD_RSLT);
  EXPECT_EQ(cursor, 4);
  cursor += static_cast<SSCE_S32>(std::strlen(found));
  ASSERT_EQ(SSCE_CheckString(0, text, &cursor, found, 81, replacement, 81), SSCE_MISSPELLED_WORD_RSLT);
  EXPECT_STREQ(found, "fourr");
  EXPECT_EQ(SSCE_CheckString(0, nullptr, &cursor, found, 81, replacement, 81), SSCE_INVALID_ARG_ERR);
  EXPECT_EQ(SSCE_CheckString(3, text, &cursor, found, 81, replacement, 81), SSCE_BAD_SESSION_ID_ERR);
}

TEST_F(SpellEngineTest, WordsLongerThanTheBufferAreCheckedWithoutOverrun) {
  // Exact-size heap buffers: the address checker catches a byte written past.
  for (const std::string &longWord :
       {std::string(200, 'q'), std::string(79, 'q') + "\xC3\xA9" + std::string(50, 'q')}) {
    const std::string text = "A " + longWord + " here";
    auto word = std::make_unique<char[]>(81);
    auto replacement = std::make_unique<char[]>(81);
    SSCE_S32 cursor = 0;
    ASSERT_EQ(SSCE_CheckString(0, text.c_str(), &cursor, word.get(), 81, replacement.get(), 81),
              SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_LE(std::strlen(word.get()), 80u);
    EXPECT_EQ(FitWord(longWord, 81), word.get());
  }
}

TEST_F(SpellEngineTest, AddedWordsAreKeptInTheProfileAndSurviveARestart) {
  EXPECT_EQ(Check("The zorblax counter."), SSCE_MISSPELLED_WORD_RSLT);
  ASSERT_TRUE(Engine().AddWord("zorblax"));
  SaveSettings();
  EXPECT_EQ(Check("The zorblax counter."), SSCE_END_OF_BLOCK_RSLT);
  EXPECT_EQ(Check("Zorblax counts."), SSCE_END_OF_BLOCK_RSLT);
  // A new start reads the key again.
  Engine().SetAddedWords({});
  EXPECT_EQ(Check("The zorblax counter."), SSCE_MISSPELLED_WORD_RSLT);
  SSCE_SetRegTreeName("Software\\Korinex\\Forge\\1.5\\Spelling");
  EXPECT_EQ(Check("The zorblax counter."), SSCE_END_OF_BLOCK_RSLT);
  // Another profile key holds no such word.
  SSCE_SetRegTreeName("Software\\Korinex\\Other\\Spelling");
  EXPECT_EQ(Check("The zorblax counter."), SSCE_MISSPELLED_WORD_RSLT);
}

TEST_F(SpellEngineTest, SavingKeepsTheWordsAnotherForgeAddedMeanwhile) {
  const char *path = "Software\\Korinex\\Forge\\1.5\\Spelling";
  Engine().AddWord("oldword");
  Engine().AddWord("dropword");
  SaveSettings();
  SSCE_SetRegTreeName(path);
  // A second Forge, started from the same lexicon, adds a word and saves.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const std::string other = "dropword\notherword\noldword\n";
  ASSERT_EQ(RegSetValueEx(key, "User Words", 0, REG_SZ, reinterpret_cast<const BYTE *>(other.c_str()),
                          static_cast<DWORD>(other.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // This one adds and removes a word of its own and saves after it.
  Engine().AddWord("zorblax");
  Engine().RemoveWord("dropword");
  SaveSettings();
  EXPECT_EQ(Engine().AddedWords(), (std::set<std::string>{"oldword", "otherword", "zorblax"}));
  Engine().SetAddedWords({});
  SSCE_SetRegTreeName(path);
  EXPECT_EQ(Engine().AddedWords(), (std::set<std::string>{"oldword", "otherword", "zorblax"}));
}

TEST_F(SpellEngineTest, WithoutADictionaryThereIsNoContext) {
  EXPECT_FALSE(SetDictionary(env_.Path("none/en_US").string()));
  EXPECT_LT(SSCE_GetSid(), 0);
  char word[81] = "x", replacement[81];
  SSCE_S32 cursor = 0;
  EXPECT_LT(SSCE_CheckString(0, "nubmer", &cursor, word, 81, replacement, 81), 0);
  ASSERT_TRUE(SetDictionary({}));
  EXPECT_EQ(SSCE_GetSid(), 0);
}

TEST_F(SpellEngineTest, SessionButtons) {
  SpellEngine &engine = Engine();
  {
    SpellSession s(engine, "teh cat and teh dgo and teh end");
    EXPECT_EQ(s.Word(), "teh");
    s.Ignore();  // this one only
    EXPECT_EQ(s.Word(), "teh");
    EXPECT_EQ(s.WordOffset(), 12u);
    s.ChangeAll("the");  // this one and the later ones
    EXPECT_EQ(s.Word(), "dgo");
    s.Change("dog");
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Text(), "teh cat and the dog and the end");
    EXPECT_TRUE(s.Changed());
  }
  {
    SpellSession s(engine, "qwzx and qwzx, blorf");
    s.IgnoreAll();
    EXPECT_EQ(s.Word(), "blorf");
    s.Add();
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(s.Changed());
  }
  // Change All goes on in the run's later texts (the walk over every tab
  // checks each text in a session of its own).
  {
    SpellSession s(engine, "and teh last teh");
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(s.Text(), "and the last the");
    EXPECT_TRUE(s.Changed());
  }
  // Ignore All lasts for the run, Add is the lexicon's.
  EXPECT_TRUE(engine.IsCorrect("qwzx"));
  EXPECT_EQ(engine.AddedWords().count("blorf"), 1u);
  // A replacement is not checked again.
  SpellSession s(engine, "fiirst");
  s.Change("fiirst-ish xx");
  EXPECT_TRUE(s.Done());
}

// Clicks a button of the correction dialog once it is up.
void ClickWhenShown(const QString &button, std::function<void(CSpellDlg *)> before = {}) {
  QTimer::singleShot(0, [button, before] {
    auto *dlg = dynamic_cast<CSpellDlg *>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    if (before) before(dlg);
    dlg->Button(button)->click();
  });
}

TEST_F(SpellEngineTest, CheckControlCorrectsTheEditInPlaceAndReportsCancel) {
  QWidget window;
  auto *edit = new QPlainTextEdit(&window);
  edit->setPlainText("A recieved packet.");
  bool changed = false;
  QObject::connect(edit, &QPlainTextEdit::textChanged, [&] { changed = true; });
  ClickWhenShown("Change", [](CSpellDlg *dlg) {
    EXPECT_EQ(dlg->WordField()->text(), "recieved");
    EXPECT_GT(dlg->SuggestionList()->count(), 0);
    EXPECT_EQ(dlg->ChangeToField()->text(), "received");
  });
  SetCheckTarget(edit);
  EXPECT_EQ(SSCE_CheckCtrlDlgTmplt(&window, &window), 0);
  EXPECT_EQ(edit->toPlainText(), "A received packet.");
  EXPECT_TRUE(changed);
  // Undo takes the correction back in one step.
  edit->undo();
  EXPECT_EQ(edit->toPlainText(), "A recieved packet.");

  ClickWhenShown("Cancel");
  const SSCE_S16 r = SSCE_CheckCtrlDlgTmplt(edit, edit);
  EXPECT_EQ(static_cast<uint16_t>(r), 65519u);
  EXPECT_EQ(edit->toPlainText(), "A recieved packet.");

  // A text without anything to correct shows no dialog.
  edit->setPlainText("A received packet.");
  EXPECT_EQ(SSCE_CheckCtrlDlgTmplt(edit, edit), 0);

  // Change All: a later text's words under it are corrected without a
  // dialog, and written back to its edit.
  edit->setPlainText("One pakcet.");
  ClickWhenShown("Change All", [](CSpellDlg *dlg) { dlg->ChangeToField()->setText("packet"); });
  EXPECT_EQ(SSCE_CheckCtrlDlgTmplt(edit, edit), 0);
  EXPECT_EQ(edit->toPlainText(), "One packet.");
  edit->setPlainText("Two pakcet here.");
  EXPECT_EQ(SSCE_CheckCtrlDlgTmplt(edit, edit), 0);
  EXPECT_EQ(edit->toPlainText(), "Two packet here.");
  SetCheckTarget(nullptr);
}

TEST_F(SpellEngineTest, CheckControlLeavesAReadOnlyEditAlone) {
  QWidget window;
  auto *plain = new QPlainTextEdit(&window);
  auto *line = new QLineEdit(&window);
  // A word under Change All would be replaced without a dialog, the other
  // one offered in the dialog.
  Engine().ChangeAlways("pakcet", "packet");
  for (QWidget *edit : {static_cast<QWidget *>(plain), static_cast<QWidget *>(line)}) {
    plain->setPlainText("One pakcet nubmer.");
    line->setText("One pakcet nubmer.");
    plain->setReadOnly(true);
    line->setReadOnly(true);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
      if (auto *dlg = dynamic_cast<CSpellDlg *>(QApplication::activeModalWidget())) {
        shown = true;
        dlg->Button("Change")->click();
      }
    });
    EXPECT_EQ(SSCE_CheckCtrlDlgTmplt(edit, edit), 0);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(plain->toPlainText(), "One pakcet nubmer.");
    EXPECT_EQ(line->text(), "One pakcet nubmer.");
  }
}

TEST_F(SpellEngineTest, EachOptionIgnoresOnlyItsOwnKindOfWord) {
  struct Case {
    SpellOptions options;
    const char *text;
    bool flagged;
  };
  const SpellOptions capitals{true, false, false}, digits{false, true, false}, mixed{false, false, true};
  for (const Case &c : std::vector<Case>{
           {capitals, "the IETFX count", false},
           {capitals, "the ifInOctetz count", true},
           {digits, "the ifInOctetz2 count", false},
           {digits, "the IETFX count", true},
           {mixed, "the ifInOctetz count", false},
           {mixed, "the SNMPvx count", false},
           {mixed, "the IETFX count", true},
           {mixed, "the Zorblax count", true},
       }) {
    Engine().SetOptions(c.options);
    EXPECT_EQ(Check(c.text), c.flagged ? SSCE_MISSPELLED_WORD_RSLT : SSCE_END_OF_BLOCK_RSLT) << c.text;
  }
  Engine().SetOptions({});
}

TEST_F(SpellEngineTest, OptionsAndLexiconDialogs) {
  CSpellOptionsDlg options(SpellOptions{true, false, false});
  EXPECT_EQ(options.Options(), (SpellOptions{true, false, false}));
  EXPECT_EQ(Check("The ifInOctets2 count"), SSCE_MISSPELLED_WORD_RSLT);
  Engine().SetOptions({false, true, false});
  EXPECT_EQ(Check("The ifInOctets2 count"), SSCE_END_OF_BLOCK_RSLT);
  Engine().SetOptions({true, false, false});
  EXPECT_EQ(Check("The IETFX count"), SSCE_END_OF_BLOCK_RSLT);
  Engine().SetOptions({false, false, true});
  EXPECT_EQ(Check("The ifInOctets count"), SSCE_END_OF_BLOCK_RSLT);
  Engine().SetOptions({});

  CSpellLexDlg lex(Engine());
  lex.WordField()->setText("snmpwalk");
  lex.findChildren<QPushButton *>()[0]->click();
  ASSERT_EQ(lex.WordList()->count(), 1);
  EXPECT_EQ(lex.WordList()->item(0)->text(), "snmpwalk");
  EXPECT_EQ(Check("run snmpwalk"), SSCE_END_OF_BLOCK_RSLT);
  lex.findChildren<QPushButton *>()[1]->click();
  EXPECT_EQ(lex.WordList()->count(), 0);
  EXPECT_EQ(Check("run snmpwalk"), SSCE_MISSPELLED_WORD_RSLT);
  // Text pasted over several lines or with a tab is no word: kept one word
  // a line, it would come back from the profile as other words.
  for (const char *pasted : {"two words", "foo\nbar", "foo\tbar", "foo\r\nbar"}) {
    lex.WordField()->setText(QString::fromUtf8(pasted));
    lex.findChildren<QPushButton *>()[0]->click();
    EXPECT_EQ(lex.WordList()->count(), 0) << pasted;
  }
  EXPECT_TRUE(Engine().AddedWords().empty());
}

}  // namespace
}  // namespace forge::spelling
