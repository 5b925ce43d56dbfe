// The Qt text of a standard string (UTF-8), for the windows' labels, items
// and captions.
#pragma once

#include <QString>
#include <string>

namespace kx::qt {

inline QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

}  // namespace kx::qt
