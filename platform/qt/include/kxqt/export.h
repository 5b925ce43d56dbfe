// Visibility of the classes and functions that libkxqt.so exports.
#pragma once

#define KXQT_EXPORT __attribute__((visibility("default")))
