// The command line of the query page: one line is one script command
// (contact, walk, Get, GetNext, GetBulk for listed objects, clear, help).
// The rules here need no window; the window runs them in MainWindowCommandLine.cpp.
#pragma once

#include <string>
#include <vector>

// Command codes of the script command table; 0 is an unknown command.
enum TScriptCommand : int {
  scUnknown = 0,
  scClear = 1,
  scHelp = 2,
  scContact = 3,
  scWalk = 4,
  scGet = 5,
  scGetNext = 6,
  scGetBulk = 7,
};

// Splits a line into words at runs of blanks; a word in double quotes may
// hold blanks. False for an unclosed quote.
[[nodiscard]] bool SplitScriptWords(const std::string &line, std::vector<std::string> *words);
// The command code of a word (long name, then short names; letter case counts).
[[nodiscard]] TScriptCommand LookUpScriptCommand(const std::string &word);
// The text of an error code ("Unknown command", ...); unknown codes are 2's.
[[nodiscard]] std::string ScriptCommandErrorText(int code, int *shownCode);
// A parameter as a dotted OID: a dotted OID as it is, a MIB name, or a MIB
// name followed by a dotted suffix ("ifDescr.2"). False when none applies.
[[nodiscard]] bool ScriptObjectToOidText(const std::string &parameter, std::string *oidText);
// The nine fixed-pitch lines of the help text.
[[nodiscard]] const std::vector<std::string> &ScriptHelpLines();
