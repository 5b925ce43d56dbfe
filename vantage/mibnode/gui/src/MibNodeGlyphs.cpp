// The glyphs of the MIB node tools' buttons.
#include "MibNodeGlyphs.h"

#include <QToolButton>

#include "kxqt/ImageList.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

QToolButton *MibNodeSpeedButton(QWidget *parent, const char *hint, TGlyphList list, int image) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(25, 25);
  ApplyMibNodeGlyph(button, list, image);
  return button;
}

void ApplyMibNodeGlyph(QToolButton *button, TGlyphList list, int index) {
  static kx::qt::ImageList actions, actionsDisabled, buttons;
  if (actions.Count() == 0) {
    RegisterVantageImages();
    (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", clOlive);
    (void)LoadImageListFromResource(actionsDisabled, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", clOlive);
    (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", clOlive);
  }
  if (list == TGlyphList::Actions)
    ApplySpeedButtonGlyph(actions, index, actionsDisabled, index, button, 0);
  else
    ApplySpeedButtonGlyph(buttons, index, buttons, index, button, 0);
}
