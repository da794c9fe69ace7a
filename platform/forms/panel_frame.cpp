/*
 * Draws the bevel through QFrame first and the caption over it, word-wrapped and in the disabled
 * text colour when needed; setCaption only schedules the repaint.
 */
#include "panel_frame.h"

#include <QPainter>

namespace forms::detail {

void PanelFrame::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void PanelFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

}  // namespace forms::detail
