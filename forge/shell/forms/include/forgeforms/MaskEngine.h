// The rules of a masked edit without a window: a mask of input positions
// and fixed characters, the input held in the input positions, and what
// typing, Backspace, Delete and a text set by the program do to them. The
// caret positions are mask positions.
#pragma once

#include <string>
#include <vector>

namespace forge::forms {

// Mask entry types by the mask character that makes them.
enum MaskType : int {
  kMaskThousands = 1,  // ","
  kMaskTime = 2,       // ":"
  kMaskDate = 3,       // "/"
  kMaskDigit = 4,      // "#"
  kMaskAlnum = 5,      // "A"
  kMaskLetter = 6,     // "?"
  kMaskUpper = 7,      // ">"
  kMaskLower = 8,      // "<"
  kMaskAny = 9,        // "&"
  kMaskEscaped = 10,   // backslash and a character
  kMaskLiteral = 11,   // any other character
};

struct CMaskData {
  int type = kMaskLiteral;
  char ch = 0;
};

// What a user action did: where the caret goes, whether the edit beeps,
// whether the input changed.
struct MaskAction {
  int caret = 0;
  bool beep = false;
  bool changed = false;
};

class MaskEngine {
 public:
  MaskEngine();

  // Builds one entry per mask character (a backslash takes the next
  // character literally); input positions start with the prompt.
  void SetMask(const std::string &mask);
  bool HasMask() const { return !entries_.empty(); }
  const std::vector<CMaskData> &Entries() const { return entries_; }
  int Size() const { return static_cast<int>(entries_.size()); }

  char Prompt() const { return prompt_; }
  bool InsertMode() const { return insert_; }
  void ToggleInsertMode() { insert_ = !insert_; }
  void SetSeparators(char thousands, char time, char date);

  // The characters of all entries leaving out every prompt character.
  std::string DisplayText() const;
  // The characters of all input positions, prompts included.
  std::string InputData() const;
  // New input from the first start characters of the present input and
  // text; false when a character had to be skipped.
  bool SetInputData(const std::string &text, int start, bool keepPrompts);

  bool IsInputPosition(int p) const;
  // Whether the position takes c; converted receives the character stored.
  bool Accepts(int p, char c, char *converted) const;
  // The first input position at or after p (Size() when none).
  int NextInput(int p) const;
  // p when it is an input position, else right after the nearest input
  // position before p, else NextInput(p).
  int PreviousInput(int p) const;
  int FirstInput() const { return NextInput(0); }
  // The display-text offset of a mask position and the reverse.
  int DisplayOffset(int p) const;
  int MaskPosition(int offset) const;

  // Deletes the input positions in [a, b); the later input moves up.
  int DeleteRange(int a, int b);
  // Keyboard actions on a selection [s, e) (s == e: none).
  MaskAction Backspace(int s, int e);
  MaskAction Delete(int s, int e);
  MaskAction Type(char c, int s, int e);
  // A text set from outside: fixed runs before input positions that the
  // text holds at their places are taken out, the rest fills the input.
  void SetTextFromProgram(const std::string &text);

 private:
  int InputIndex(int p) const;
  MaskAction Insert(char c, int s);

  std::vector<CMaskData> entries_;
  char prompt_ = ' ';
  bool insert_ = true;
  char thousands_ = ',', time_ = ':', date_ = '/';
};

}  // namespace forge::forms
