// The 3-D panel (class Threed.SSPanel): a bevelled frame that may show a caption in its middle
// and holds other controls (internal to platform/forms).
#pragma once

#include <QFrame>
#include <QString>

namespace forms::detail {

class PanelFrame : public QFrame {
  Q_OBJECT

 public:
  explicit PanelFrame(QWidget* parent = nullptr) : QFrame(parent) {}

  const QString& caption() const { return caption_; }
  void setCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace forms::detail
