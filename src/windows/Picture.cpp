/*
 * Decodes a JPEG resource on demand and paints it from the widget's top-left corner. Painting asks
 * image() for the version that suits the painter's pixel ratio; image() fills its caches from
 * const code, hence the mutable members.
 */
#include "windows/Picture.h"

#include <QFile>
#include <QPainter>

#include "image/JpegImage.h"
#include "windows/Twins.h"

namespace quellmar {

namespace {

QImage decodeResource(const QString& resource) {
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? decodeJpeg(file.readAll()) : QImage();
}

}  // namespace

Picture::Picture(QWidget* parent, const QString& name, const QString& resource)
    : QWidget(parent), m_resource(resource) {
    setObjectName(name);
    // Qt does not erase the background first, so paintEvent fills the widget itself when there is
    // no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& Picture::image(qreal devicePixelRatio) const {
    // A failed twin is remembered, so later paints do not look for it again.
    if (devicePixelRatio > 1 && m_twin.isNull() && !m_twinMissing) {
        m_twin = decodeResource(twinName(m_resource));
        m_twin.setDevicePixelRatio(kTwinRatio);
        m_twinMissing = m_twin.isNull();
    }
    if (devicePixelRatio > 1 && !m_twin.isNull()) {
        return m_twin;
    }
    if (m_image.isNull()) {
        m_image = decodeResource(m_resource);
    }
    return m_image;
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& img = image(paintRatio(p));
    if (img.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    if (img.devicePixelRatio() > 1) {
        // Exact at ratio 2; between 1 and 2 the twin is scaled down, and that must be smooth.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    p.drawImage(0, 0, img);
}

}  // namespace quellmar
