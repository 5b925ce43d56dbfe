// Visibility of the classes and functions of libkxdocview.so.
#pragma once

#define KXDV_API __attribute__((visibility("default")))
