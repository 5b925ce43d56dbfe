// The seven calls through which Forge uses its spelling checker, with the
// results its callers rely on, and the service that answers them: one
// engine for the process, its options and the user's lexicon kept in the
// profile key named at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "forgespelling/SpellEngine.h"

class QWidget;

using SSCE_S16 = std::int16_t;
using SSCE_S32 = std::int32_t;
using SSCE_CHAR = char;

// SSCE_CheckString: the end of the text was reached with nothing to report.
constexpr SSCE_S16 SSCE_END_OF_BLOCK_RSLT = 64;
// SSCE_CheckString: a word to correct was found (its text in the word buffer).
constexpr SSCE_S16 SSCE_MISSPELLED_WORD_RSLT = 1;
// SSCE_CheckCtrlDlgTmplt: the user cancelled (65519 as an unsigned 16-bit value).
constexpr SSCE_S16 SSCE_CANCEL_ERR = -17;
// No dictionary, a bad context number or a bad argument.
constexpr SSCE_S16 SSCE_BAD_SESSION_ID_ERR = -5;
constexpr SSCE_S16 SSCE_INVALID_ARG_ERR = -2;

// The registry path (below HKEY_CURRENT_USER) of the key that keeps the
// options and the user's lexicon; read at once.
void SSCE_SetRegTreeName(const char *path);
// The help shown by the dialogs' Help buttons; the text is copied.
void SSCE_SetHelpFile(const char *path);
// The context number: 0 with a dictionary, negative without one.
SSCE_S16 SSCE_GetSid();
// Checks text from *cursor (a byte offset, moved to the word found); the
// word found is copied into the word buffer, cut at a character boundary to
// fit its size; the replacement buffer is left empty.
SSCE_S16 SSCE_CheckString(SSCE_S16 sid, const SSCE_CHAR *text, SSCE_S32 *cursor, SSCE_CHAR *word, SSCE_S16 wordSize,
                          SSCE_CHAR *replacement, SSCE_S16 replacementSize);
// The options dialog and the lexicon editor; they answer 0 (1 for OK).
SSCE_S16 SSCE_OptionsDlg(QWidget *parent);
SSCE_S16 SSCE_EditLexDlg(QWidget *parent);
// Checks the text of an edit control in place with the correction dialog.
// The control may be an edit itself or a window holding the edit that has
// the focus (or the one named with SetCheckTarget). The six further
// arguments select a part of the text and other dialogs; 0 for all.
SSCE_S16 SSCE_CheckCtrlDlgTmplt(QWidget *parent, QWidget *control, SSCE_S32 start = 0, SSCE_S32 end = 0,
                                void *instance = nullptr, int dialog = 0, int optionsDialog = 0, int lexDialog = 0);

namespace forge::spelling {

// The process's engine, opened on first use.
SpellEngine &Engine();
// The dictionary by base path (without ".aff"/".dic"); an empty path goes
// back to the system's en_US. False when it cannot be loaded: there is then
// no context.
bool SetDictionary(const std::string &basePath);
// Keeps the options and the lexicon in the profile key (when one is set).
void SaveSettings();
// The edit that the next SSCE_CheckCtrlDlgTmplt on a window checks.
void SetCheckTarget(QWidget *edit);
const std::string &HelpFile();

}  // namespace forge::spelling
