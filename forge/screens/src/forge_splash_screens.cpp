// Forge's start-up splash window.
#include "forgeshell/SplashWnd.h"
#include "screens/Gallery.h"

KX_SCREEN(CSplashWnd_Forge, 0, 0) {
  return std::make_unique<forge::shell::CSplashWnd>(nullptr);
}
