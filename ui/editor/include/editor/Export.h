// Visibility of the source editor's classes and functions: the editor is part
// of libkxui.so, whose symbols are hidden unless marked.
#pragma once

#ifndef KXUI_API
#define KXUI_API __attribute__((visibility("default")))
#endif
