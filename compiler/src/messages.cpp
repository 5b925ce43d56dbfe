// Message tables and printers. The texts are filled by plain substitution of
// their "%s" places, never by using a path or an argument as a format.
#include "messages.h"

#include <string>

#include "options.h"

namespace anvil {
namespace {

// Turns message numbers into text, logs them and keeps the run's counts. The three Report
// functions look up the text by number, let Format build one line from it and pass that line to
// LogMessage. Errors and warnings are counted in the single state returned by Messages, and errors
// also set its status there. ReportError is the one that can return false, which tells the caller
// to stop. A message's position in its table is its number, so new texts belong at the end,
// together with a higher count constant.
const char *const kErrors[kErrorCount] = {
    "No error",
    "Unrecognizable input \"%s\"",
    "Syntax error",
    "Undefined identifier",
    "Line too long (max. 1024 chars)",
    "Wrong number of parameters",
    "Invalid number",
    "Invalid fraction",
    "Invalid exponent",
    "Too many digits",
    "Real literal out of range",
    "Integer literal out of range",
    "Invalid value type",
    "Bad file \"%s\"",
    "Could not find DEFINITIONS. This file is probably not a MIB file",
    "Cannot open file",
    "No \"%s\" files found",
    "Unexpected token found \"%s\"",
    "Unexpected end of file",
    "Missing \"%s\"",
    "Expected \"%s\" but found \"%s\"",
    "Invalid OID value specified",
    "Cannot find definition of module",
    "Item \"%s\" is not defined or imported",
    "Macro \"%s\" is not defined or imported",
    "Unknown module \"%s\"",
    "Nested Mib modules definitions",
    "\"%s\" referenced to undefined sequence \"%s\"",
    "Item \"%s\" in sequence \"%s\" has conflicting syntax specified",
    "Table \"%s\" does not have a Row defined",
    "Item \"%s\" in sequence \"%s\" has no node defined",
    "Item \"%s\" is not in sequence for Row \"%s\"",
    "Item \"%s\" in sequence \"%s\" is not defined as an OBJECT-TYPE",
    "Sequence \"%s\" defined but not referenced",
    "Table \"%s\" and Row \"%s\" must use the same entry",
    "Table \"%s\" must have exactly one item defined under it, and it must be a row",
    "File \"%s\" does not contain information for module \"%s\"",
    "Invalid ACCESS \"%s\"",
    "Invalid STATUS \"%s\"",
    "Node \"%s\" must not have nodes registered below it",
    "Node \"%s\" must be an \"%s\" construct",
    "Cannot find \"%s\" node in \"%s\" module",
    "Module \"%s\" cannot be imported in itself",
    "Cyclic reference to module \"%s\"",
    "Item \"%s\" from module \"%s\" is a sequence and cannot be IMPORTed",
    "Item \"%s\" from module \"%s\" is a TRAP-TYPE construct and cannot be IMPORTed",
    "No DEFVAL allowed",
    "Bad value for DEFVAL: \"%s\"",
    "DEFVAL must have SYNTAX clause defined",
    "DEFVAL for \"%s\" does not match syntax of item",
    "Alias module \"%s\" cannot have the same name as the source module.",
    "Cannot compile alias module \"%s\"",
    "Too many errors. Stopping compilation",
    "Module \"%s\" already failed to compile. Skipping.",
    "Row object \"%s\" has no INDEX or AUGMENT clause defined.",
    "Item \"%s\" from module \"%s\" is a type of the language itself and cannot be IMPORTed",
};

// Numbered separately from the errors: warning 14 is the bad UTC time, while error 14 is about
// missing DEFINITIONS. If the count constant exceeds the texts listed, the remaining slots are
// null and Fill would read through a null pointer.
const char *const kWarnings[kWarningCount] = {
    "No warning",
    "Empty import list for module \"%s\"",
    "OID value for item \"%s\" is the same as for item \"%s\"",
    "Two nodes with same name \"%s\"",
    "Use of historic type \"%s\"",
    "Item \"%s\" specified in import clause not found in module \"%s\"",
    "Item \"%s\" must start with lowercase letter",
    "Item \"%s\" must start with uppercase letter",
    "Name of Table \"%s\" should end with Table",
    "Name of Row \"%s\" should end with Entry",
    "Sequence \"%s\" and Row \"%s\" should have related names",
    "Node \"%s\" could not be linked into the tree",
    "Two definitions for type \"%s\"",
    "Table \"%s\" and Row \"%s\" should have same name prefix",
    "Bad UTC time \"%s\"",
    "Size already defined",
    "Enumerated list already defined",
    "Size overlapping",
    "Min is greater than max",
    "Enumerated list is not unique",
    "The enumerator item \"%s\" not found within the \"%s\" TEXTUAL CONVENTION list of enumerations",
    "Node \"%s\" with OID \"%s\" created",
    "No MIB modules found",
    "Redefenition of base syntax \"%s\" ignored",
    "EXPORTS clause should not be used",
    "IMPORTing constructs and/or types from different SMI versions",
    "Module \"%s\", specified in SUPPORTS clause for \"%s\" AGENT-CAPABILITES construct not found",
    "VARIATION \"%s\" not found in Module \"%s\"",
    "VARIATION \"%s\" should be an OBJECT-TYPE or NOTIFICATION-TYPE construct",
    "DEFVAL clause should be specified only for Object Variation",
    "No size/range or named values are allowed on SEQUENCE \"%s\" for syntax of \"%s\"",
    "Expected \"%s\" but found \"%s\"",
    "Item is linked to node \"%s\" which is not defined or imported",
};

// Some texts also appear among the warnings, such as number 4 here and warning 21, so a change of
// wording may be needed in both tables.
const char *const kInfos[kInfoCount] = {
    "Importing \"%s\"",
    "Found module \"%s\"",
    "Found import module \"%s\"",
    "Skipping \"%s\". Database file newer than source file",
    "Node \"%s\" with OID \"%s\" created",
    "OID value for item \"%s\" is the same as for item \"%s\"",
    "MIB Module \"%s\" already registred. Using registered source file \"%s\"",
    "Aliasing MIB Module \"%s\" with \"%s\"",
};

// Fills the "%s" places of a message text with the arguments, in order; an
// argument that is missing fills "(null)"; other "%" sequences stay as they are.
std::string Fill(const char *text, const char *arg1, const char *arg2) {
  std::string out;
  int used = 0;
  for (const char *p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // Only two arguments exist, so a third place in a text would also print "(null)".
      const char *arg = used == 0 ? arg1 : (used == 1 ? arg2 : nullptr);
      // The argument is copied whole and not scanned again, so a "%s" inside a file name or
      // identifier stays as written.
      out += arg ? arg : "(null)";
      ++used;
      // Skips the 's'; the loop's own step then moves past it.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Builds one line such as: a.mib(12) : Error 33 : Sequence "X" defined but not referenced. Without
// a file, the line number is left out as well and the text starts at the kind.
std::string Format(const char *kind, int number, const char *text, const char *file, int32_t line,
                   const char *arg1, const char *arg2) {
  // The line break comes first, so each message starts on a new line and does not end with one.
  std::string out = "\n";
  if (file) {
    out += file;
    out += '(';
    out += std::to_string(line);
    out += ") : ";
  }
  out += kind;
  out += ' ';
  out += std::to_string(number);
  out += " : ";
  out += Fill(text, arg1, arg2);
  // The limit covers the whole message, including the leading line break and the file name, so a
  // long path shortens the text at the end.
  if (out.size() > kMessageMax) out.resize(kMessageMax);
  return out;
}

}  // namespace

// The state is created on the first call and lives until the program ends. The counts therefore
// add up over all files of a run unless some caller resets them through this reference.
MessageState &Messages() {
  static MessageState state;
  return state;
}

// A number outside the table yields a fixed text, so an unknown number still produces a readable
// message instead of reading past the array.
const char *ErrorText(int n) {
  return (n >= 0 && n < kErrorCount) ? kErrors[n] : "Unknown error";
}
const char *WarningText(int n) {
  return (n >= 0 && n < kWarningCount) ? kWarnings[n] : "Unknown warning";
}
const char *InfoText(int n) {
  return (n >= 0 && n < kInfoCount) ? kInfos[n] : "Unknown info";
}

// Returns true while compilation may go on. The error is counted and the status set even when
// print is false, so silent errors also use up the limit.
bool ReportError(int number, const char *file, int32_t line, const char *arg1, const char *arg2, bool print) {
  MessageState &m = Messages();
  m.status = number;
  std::string message = Format("Error", number, ErrorText(number), file, line, arg1, arg2);
  // The finished message is passed as an argument, not as the format, because it may contain
  // percent signs from a path or an identifier.
  if (print) LogMessage(kOutError, "%s", message.c_str());
  ++m.errors;
  // A limit of 0 means no limit. With a limit of 3, the first two errors return true and the third
  // returns false, as does each later one while the count stays there.
  if (m.errorLimit != 0 && m.errors >= m.errorLimit) {
    // This notice does not depend on print, so the reason for the stop is shown even when the
    // errors themselves are silent.
    LogMessage(kOutError, "\nError count exceeded maximum allowed number.\nStopping compilation.");
    // Replaces the number stored above, so after a stop the status names the limit and not the
    // error that reached it.
    m.status = kErrTooManyErrors;
    return false;
  }
  return true;
}

// Warnings have their own count and no limit. They leave the status alone, so an earlier error
// number stays readable there.
bool ReportWarning(int number, const char *file, int32_t line, const char *arg1, const char *arg2,
                   bool print) {
  std::string message = Format("Warning", number, WarningText(number), file, line, arg1, arg2);
  if (print) LogMessage(kOutWarning, "%s", message.c_str());
  // Counted whether or not the warning is printed.
  ++Messages().warnings;
  return true;
}

// Changes neither the counts nor the status. The result is true in every case, which gives it the
// same form as the other two.
bool ReportInfo(int number, const char *file, int32_t line, const char *arg1, const char *arg2, bool print) {
  std::string message = Format("Info", number, InfoText(number), file, line, arg1, arg2);
  if (print) LogMessage(kOutInfo, "%s", message.c_str());
  return true;
}

}  // namespace anvil
