// The installed fonts listed on a thread of their own.
#include "kxqt/FontList.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/font_warmup.h"

namespace kx::qt {

void BuildFontListBeside() {
  // Every function of the font database may be called from any thread; the
  // first one fills it from fontconfig's list.
  kx::FollowFontConfigWarmUp([] { (void)QFontDatabase::families(); });
}

}  // namespace kx::qt
