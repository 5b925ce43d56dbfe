// Precompiled header of libkxqt.so: the Qt headers most sources need (named
// one by one: the module umbrellas would pull in OpenGL).
#pragma once

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>
