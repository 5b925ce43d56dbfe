// Visibility of the classes and functions of libkxui.so.
#pragma once

#define KXUI_API __attribute__((visibility("default")))
