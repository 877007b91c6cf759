/*
 * Names double-size images and finds the pixel ratio being painted at.
 */
#include "windows/Twins.h"

#include <QPaintEngine>
#include <QPainter>

namespace quellmar {

qreal paintRatio(const QPainter& p) {
    // During a render into an image, device() can still be the widget.
    const QPaintEngine* engine = p.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return (target ? target : p.device())->devicePixelRatioF();
}

QString twinName(const QString& resource) {
    const qsizetype dot = resource.lastIndexOf(u'.');
    // A dot in a folder name does not count: `a.b/c` gives `a.b/c@2x`.
    const qsizetype at = dot > resource.lastIndexOf(u'/') ? dot : resource.size();
    return resource.left(at) + QStringLiteral("@2x") + resource.mid(at);
}

}  // namespace quellmar
