#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace quellmar {

// A JPEG picture from the resources, decoded the first time it is painted: pictures hidden
// under others cost nothing at start-up. Above a device pixel ratio of 1 it is drawn from its
// double-size twin (`name@2x.jpg`) when the resources hold one, in the same logical place.
class Picture : public QWidget {
    Q_OBJECT
  public:
    Picture(QWidget* parent, const QString& name, const QString& resource);
    // The image drawn at a device pixel ratio: the plain one up to 1, above it the twin with its
    // device pixel ratio set to 2, or the plain one where there is no twin.
    const QImage& image(qreal devicePixelRatio = 1) const;
    bool isDecoded() const { return !m_image.isNull() || !m_twin.isNull(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString m_resource;
    mutable QImage m_image;
    mutable QImage m_twin;
    mutable bool m_twinMissing = false;
};

}  // namespace quellmar
