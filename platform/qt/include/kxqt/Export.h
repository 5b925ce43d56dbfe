// Visibility of the classes and functions of libkxqt.so.
#pragma once

#define KXQT_API __attribute__((visibility("default")))
