// The main window inside a picture, on folders of its own with the system
// group's modules loaded: page 0 after a walk of mimic's system group, 1 the
// MIB page, 2 the ping page after a ping and a trace route of loopback.
#pragma once

#include <QWidget>
#include <memory>

std::unique_ptr<QWidget> MainWindowPicture(int page);
