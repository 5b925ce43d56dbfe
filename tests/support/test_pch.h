// Precompiled header of the test programs that do not use Qt: the test
// framework and the standard headers most tests include.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
