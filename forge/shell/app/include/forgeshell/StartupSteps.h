// Start-up steps of the program beside the main frame: the spelling
// checker's settings key and the editors' reserved words, and the step that
// runs once the main window is up (tip of the day, new-module wizard).
#pragma once

namespace forge::shell {

class CMainFrame;

// The profile key of the spelling checker's settings, under the program's.
inline constexpr const char *kSpellingKey = "Software\\Korinex\\Forge\\1.5\\Spelling";

// Sets up the spelling checker and loads the source editors' reserved
// words; a failed load shows "Error loading reserved word files." and
// start-up goes on. False when the words could not be loaded.
bool InitEditorsAndSpelling(const char *reservedWords = nullptr);

// The tip of the day when "Tip"/"StartUp" is 0 (and the tips file exists),
// then the new-module wizard when its option is on.
void RunStartupTips(CMainFrame &frame);

// The Tip of the Day command: the dialog whatever the start-up choice.
void ShowTipOfTheDay(CMainFrame &frame);

}  // namespace forge::shell
