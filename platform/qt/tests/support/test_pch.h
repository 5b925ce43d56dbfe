// Precompiled header of the adapter's tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "../../src/pch.h"
