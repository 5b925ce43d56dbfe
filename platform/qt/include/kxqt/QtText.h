// The Qt text of a standard string (UTF-8), for the windows' labels, items
// and captions.
#pragma once

#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace kx::qt {

inline QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// A module's text (a clause, a comment), which older modules hold as 8-bit
// bytes, for a window: such bytes read as Windows-1252 instead of becoming
// U+FFFD. ModuleBytes gives back the bytes to keep for the window's text.
inline QString QModuleText(std::string_view bytes) {
  return QString::fromStdString(kx::ModuleTextAsUtf8(bytes));
}
inline QString QModuleText(const char *bytes) {
  return QModuleText(std::string_view(bytes != nullptr ? bytes : ""));
}
inline std::string ModuleBytes(const QString &edited, std::string_view shown) {
  return kx::ModuleTextBytes(edited.toStdString(), shown);
}
inline std::string ModuleBytes(const QString &edited, const char *shown) {
  return ModuleBytes(edited, std::string_view(shown != nullptr ? shown : ""));
}

// Outside text (a file's path, a module's name) as a tool tip: the tip
// takes a text that looks like markup ("R&D <b>x.mib") for rich text, so
// such a text is given as escaped plain text and shows as written.
inline QString PlainToolTip(const QString &text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace kx::qt
