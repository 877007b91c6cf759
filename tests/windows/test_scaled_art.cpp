// Pictures and glyphs at display scales above 1 are drawn from their double-size twins, in the same
// logical place; at scale 1 they are drawn as they always were.

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <ostream>

#include "WindowFixture.h"
#include "image/JpegImage.h"
#include "windows/Placement.h"

namespace quellmar::test {
namespace {

// The widget as a screen of the given device pixel ratio shows it.
QImage renderAt(QWidget* widget, qreal ratio) {
    const QSize pixels(int(std::ceil(widget->width() * ratio)), int(std::ceil(widget->height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget->render(&image);
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage decodeResource(const QString& resource) {
    QFile file(resource);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource.toStdString();
    return decodeJpeg(file.readAll());
}

// A copy of an image resource in the test's own folder, with no twin beside it: what is drawn from
// it is what the windows drew before there were twins.
QString copyWithoutTwin(const QTemporaryDir& dir, const QString& resource) {
    const QString copy = dir.filePath(resource.section(u'/', -1));
    EXPECT_TRUE(QFile::copy(resource, copy)) << resource.toStdString();
    return copy;
}

// Mean difference per colour channel of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) {
        return 255;
    }
    long sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

// Pixels that differ between two images of one size; -1 for images of different sizes.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    }
    return differing;
}

// Between 1 and 2 a fine drawing looks like the rendering at 2, scaled down smoothly. A widget drawn
// from its twin must come closer to that, by `margin`, than the same widget drawn from the plain
// image, within `area` (logical pixels; the whole widget when empty).
void expectCloserToTheTwin(QWidget* withTwin, QWidget* withoutTwin, const char* what, double margin,
                           QRect area = {}) {
    if (area.isEmpty()) {
        area = withTwin->rect();
    }
    for (const qreal ratio : {1.5, 2.0}) {
        const QRect pixels(QPoint(int(std::floor(area.left() * ratio)), int(std::floor(area.top() * ratio))),
                           QPoint(int(std::ceil((area.right() + 1) * ratio)) - 1,
                                  int(std::ceil((area.bottom() + 1) * ratio)) - 1));
        const QImage shown = renderAt(withTwin, ratio);
        const QImage fine =
            renderAt(withTwin, 2).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double sharp = meanDifference(shown.copy(pixels), fine.copy(pixels));
        const double soft = meanDifference(renderAt(withoutTwin, ratio).copy(pixels), fine.copy(pixels));
        EXPECT_LT(sharp * margin, soft) << what << " at " << ratio << ": " << sharp << " against " << soft;
    }
}

// Where the glyph's opaque pixels appear unchanged in the rendering (or, with a tint, in that one
// colour), if anywhere.
std::optional<QPoint> findGlyph(const QImage& rendering, const QImage& glyph,
                                std::optional<QColor> tint = std::nullopt) {
    const QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + g.height() <= rendering.height(); ++top) {
        for (int left = 0; left + g.width() <= rendering.width(); ++left) {
            bool match = true;
            for (int y = 0; y < g.height() && match; ++y) {
                for (int x = 0; x < g.width() && match; ++x) {
                    const QRgb p = g.pixel(x, y);
                    const QRgb expected = tint ? tint->rgb() : p;
                    match = qAlpha(p) != 255 ||
                            (expected & 0xFFFFFF) == (rendering.pixel(left + x, top + y) & 0xFFFFFF);
                }
            }
            if (match) {
                return QPoint(left, top);
            }
        }
    }
    return std::nullopt;
}

QString hashOf(const QImage& image) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

using ScaledArtTest = WindowTest;

struct PictureCase {
    const char* name;
    Picture* (*picture)(ScaledArtTest&);
    const char* resource;
};

const PictureCase kPictureCases[] = {
    {"gallows", [](ScaledArtTest& t) { return t.mainWindow().gallowsPicture; }, ":/pictures/gallows"},
    {"win", [](ScaledArtTest& t) { return t.mainWindow().winPicture; }, ":/pictures/win"},
    {"stage2", [](ScaledArtTest& t) { return t.mainWindow().stagePictures[1]; }, ":/pictures/stage2"},
    {"about", [](ScaledArtTest& t) { return t.aboutWindow().picture; }, ":/pictures/about"},
};

TEST_F(ScaledArtTest, PicturesAtScaleOneAreTheirPlainFilesPixelForPixel) {
    start();
    for (const PictureCase& c : kPictureCases) {
        Picture* picture = c.picture(*this);
        const QImage plain = decodeResource(QLatin1String(c.resource) + QLatin1String(".jpg"));
        ASSERT_EQ(picture->size(), plain.size()) << c.name;
        EXPECT_EQ(differingPixels(renderAt(picture, 1), plain), 0) << c.name;
    }
}

TEST_F(ScaledArtTest, PicturesAtScaleTwoAreTheirTwinsPixelForPixel) {
    start();
    for (const PictureCase& c : kPictureCases) {
        Picture* picture = c.picture(*this);
        const QImage twin = decodeResource(QLatin1String(c.resource) + QLatin1String("@2x.jpg"));
        ASSERT_EQ(twin.size(), picture->size() * 2) << c.name;
        EXPECT_EQ(differingPixels(renderAt(picture, 2), twin), 0) << c.name;
    }
}

TEST_F(ScaledArtTest, PicturesAboveScaleOneAreFinerThanThePlainOnesEnlarged) {
    start();
    QTemporaryDir plainCopies;
    for (const PictureCase& c : kPictureCases) {
        Picture* picture = c.picture(*this);
        Picture plain(nullptr, QStringLiteral("plain"),
                      copyWithoutTwin(plainCopies, QLatin1String(c.resource) + QLatin1String(".jpg")));
        plain.resize(picture->size());
        // A twin scaled down roughly (every other pixel dropped) comes out at no more than 1.5.
        expectCloserToTheTwin(picture, &plain, c.name, 1.6);
    }
}

TEST_F(ScaledArtTest, PicturesAtScaleTwoStillDecodeOnlyWhatIsShown) {
    start();
    // At start the win picture covers every stage: none of them is painted, at any scale.
    renderAt(&mainWindow(), 2);
    for (int k = 0; k < rules::kMaxMisses; ++k) {
        EXPECT_FALSE(mainWindow().stagePictures[size_t(k)]->isDecoded()) << "stage " << k + 1;
    }
}

TEST_F(ScaledArtTest, ToolbarGlyphsAtScaleTwoAreTheirTwinsInTheSameLogicalPlace) {
    start();
    struct Case {
        FlatButton* button;
        const char* glyph;
        bool enabled;
    };
    const Case cases[] = {
        {mainWindow().newGameButton, "nowa_gra", true},
        {mainWindow().categoriesButton, "kategorie", true},
        {mainWindow().categoriesButton, "kategorie_disabled", false},
        {mainWindow().quitButton, "zakoncz", true},
    };
    for (const Case& c : cases) {
        c.button->setEnabled(c.enabled);
        const QImage plain(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(c.glyph)));
        const QImage twin(QStringLiteral(":/glyphs/%1@2x.png").arg(QLatin1String(c.glyph)));
        ASSERT_EQ(twin.size(), plain.size() * 2) << c.glyph;
        const std::optional<QPoint> plainAt = findGlyph(renderAt(c.button, 1), plain);
        ASSERT_TRUE(plainAt) << c.glyph << " is not drawn 1:1 at scale 1";
        const QImage shown = renderAt(c.button, 2);
        const std::optional<QPoint> twinAt = findGlyph(shown, twin);
        ASSERT_TRUE(twinAt) << c.glyph << " is not drawn from its twin at scale 2";
        EXPECT_EQ(*twinAt, *plainAt * 2) << c.glyph;
        c.button->setEnabled(true);
    }
}

// A glyph-only button in each of the looks a glyph is drawn in.
struct ButtonLook {
    const char* name;
    const char* glyph;
    const char* disabledGlyph;
    FlatButton::Layout layout;
    bool enabled;
    bool down;
    const char* hashAtScaleOne;  // its rendering by the glyph code from before there were twins
};

void PrintTo(const ButtonLook& look, std::ostream* os) {
    *os << look.name;
}

const ButtonLook kLooks[] = {
    {"plain", "nowa_gra", nullptr, FlatButton::Layout::GlyphTop, true, false, "0da98bc74a7bb055"},
    {"pressed", "nowa_gra", nullptr, FlatButton::Layout::GlyphTop, true, true, "ef6e46a40cdc8a56"},
    {"ownDisabledImage", "kategorie", "kategorie_disabled", FlatButton::Layout::GlyphTop, false, false,
     "14fc6d000262bc92"},
    {"embossed", "opcje", nullptr, FlatButton::Layout::GlyphTop, false, false, "f3da449435518717"},
    {"embossedLeft", "usun_wyraz", nullptr, FlatButton::Layout::GlyphLeft, false, false, "c90a80328d033981"},
    {"left", "tak", nullptr, FlatButton::Layout::GlyphLeft, true, false, "1b198efd3fdf948e"},
};

QString glyphResource(const char* glyph, const char* suffix = "") {
    return glyph ? QStringLiteral(":/glyphs/%1%2.png").arg(QLatin1String(glyph), QLatin1String(suffix))
                 : QString();
}

class GlyphLook : public ::testing::TestWithParam<ButtonLook> {
  protected:
    void SetUp() override {
        host.resize(80, 70);
        button = makeButton(glyphResource(look.glyph), glyphResource(look.disabledGlyph));
    }

    FlatButton* makeButton(const QString& glyph, const QString& disabledGlyph) {
        auto* b =
            place(new FlatButton(&host, QStringLiteral("button"), QString(), look.layout), 3, 2, 65, 57);
        b->setGlyph(glyph, disabledGlyph);
        b->setEnabled(look.enabled);
        b->setDown(look.down);
        return b;
    }

    // The image whose opaque pixels the look shows unchanged, and in which colour if not its own.
    const char* shownGlyph() const {
        return look.enabled || !look.disabledGlyph ? look.glyph : look.disabledGlyph;
    }
    std::optional<QColor> tint() const {
        return look.enabled || look.disabledGlyph ? std::nullopt : std::optional<QColor>(colors::btnShadow);
    }

    const ButtonLook& look = GetParam();
    QWidget host;
    FlatButton* button = nullptr;
};

TEST_P(GlyphLook, AtScaleOneIsDrawnAsBefore) {
    EXPECT_EQ(hashOf(renderAt(button, 1)), QLatin1String(look.hashAtScaleOne)) << look.name;
}

TEST_P(GlyphLook, AtScaleTwoIsDrawnFromTheTwinInTheSameLogicalPlace) {
    const QImage plain(glyphResource(shownGlyph()));
    const QImage twin(glyphResource(shownGlyph(), "@2x"));
    ASSERT_EQ(twin.size(), plain.size() * 2) << look.name;
    const std::optional<QPoint> plainAt = findGlyph(renderAt(button, 1), plain, tint());
    ASSERT_TRUE(plainAt) << look.name << ": the plain glyph is not drawn 1:1 at scale 1";
    const std::optional<QPoint> twinAt = findGlyph(renderAt(button, 2), twin, tint());
    ASSERT_TRUE(twinAt) << look.name << ": the twin is not drawn 1:1 at scale 2";
    EXPECT_EQ(*twinAt, *plainAt * 2) << look.name;
}

TEST_P(GlyphLook, AboveScaleOneIsFinerThanThePlainGlyphEnlarged) {
    QTemporaryDir plainCopies;
    const auto copy = [&](const char* glyph) {
        return glyph ? copyWithoutTwin(plainCopies, glyphResource(glyph)) : QString();
    };
    FlatButton* plain = makeButton(copy(look.glyph), copy(look.disabledGlyph));
    // Around the glyph only: the edge and the empty face come out alike either way.
    const QImage glyph(glyphResource(shownGlyph()));
    const std::optional<QPoint> at = findGlyph(renderAt(button, 1), glyph, tint());
    ASSERT_TRUE(at) << look.name;
    // A glyph holds little that its plain image lacks: the twin wins by less than a picture does.
    expectCloserToTheTwin(button, plain, look.name, 1.1, QRect(*at, glyph.size()).adjusted(0, 0, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Looks, GlyphLook, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<ButtonLook>& info) { return info.param.name; });

}  // namespace
}  // namespace quellmar::test
