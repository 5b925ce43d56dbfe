// The project's own icon set: small drawings (SVG, made for this project)
// named by what they show ("folder", "table", "bell", "print", ...). A name
// "base+badge" draws the badge smaller over the base's lower right corner.
// Icons render at any size with a transparent background, so strips made
// from them work with any mask colour.
#pragma once

#include <QIcon>
#include <QImage>
#include <QStringList>
#include <functional>

#include "kxqt/Export.h"

namespace kx::qt {

KXQT_API QStringList IconNames();
KXQT_API bool HasIcon(const QString &name);
// A null image when a part of the name is unknown.
KXQT_API QImage RenderIcon(const QString &name, int size);
// The icons side by side, each size x size (unknown names stay empty).
KXQT_API QImage RenderIconStrip(const QStringList &names, int size);
// The icon at 16, 20, 24 and 32 pixels, drawn when it is first painted or
// measured.
KXQT_API QIcon ProjectIcon(const QString &name);
// The icon make() gives, made only when it is first painted or measured (so
// that a pane not shown yet does not look up a theme or load a style's
// pictures at a window's start).
KXQT_API QIcon DeferredIcon(std::function<QIcon()> make);
// Draws the named icons at SIZE on a thread of its own while a window is
// still being built, so that its first paint (a tool bar's buttons) finds
// them drawn: RenderIcon(name, SIZE) then hands over that drawing (waiting
// for it while it is under way) once, instead of drawing it again. The
// pictures are those RenderIcon draws; names that are unknown or asked for
// again are passed over. One prefetch at a time: a second call while one
// runs does nothing.
KXQT_API void PrefetchIcons(const QStringList &names, int size);

}  // namespace kx::qt
