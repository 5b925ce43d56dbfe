// The file filters of Loom's open and save dialogs.
#pragma once

namespace loom {

inline constexpr char kSourceFilesFilter[] =
    "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|";
inline constexpr char kDatabaseFilesFilter[] = "Vault Database Files (*.smidb)|*.smidb|";
inline constexpr char kAllFilesFilter[] = "All Files (*.*)|*.*|";
inline constexpr char kExecutableFilesFilter[] = "Executable files|*|";
inline constexpr char kHelpFilesFilter[] = "Help FIles (*.html)|*.html; *.htm|";
inline constexpr char kPdfFilesFilter[] = "PDF Files (*.PDF)|*.pdf|";

}  // namespace loom
