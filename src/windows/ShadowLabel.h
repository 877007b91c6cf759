#pragma once

#include <QLabel>

namespace quellmar {

// A heading drawn with a bright edge: the text first in the highlight colour one pixel up
// and left, then in its own colour in place.
class ShadowLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace quellmar
