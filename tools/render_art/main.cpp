// Regenerates the stored picture, glyph and icon assets from the SVG sources in assets/src.
// Usage: render_art <repo-root> [--scale 1|2]
//
// Pictures and glyphs come at their exact size and again at twice that size (`name@2x.jpg`,
// `name@2x.png`, Qt's naming) for high-density screens; the icons come in sizes of their own.
// --scale renders one of the two sets alone, leaving the other's files untouched.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// A rectangle to cut from a rendered scene, in panel coordinates at scale 1. The name doubles as
// the base name of the picture file.
struct Stage {
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

// Panel coordinates of the stage pictures; the gallows scene starts at the panel's (8, 8).
constexpr int kSceneLeft = 8;
constexpr int kSceneTop = 8;
// Size of a whole scene at scale 1. Every rectangle below must stay inside it, since QImage::copy
// fills whatever lies beyond the source with zero pixels. kWin, for one, ends at x = 10 + 226 =
// 236, within 8 + 237 = 245.
constexpr int kSceneWidth = 237;
constexpr int kSceneHeight = 282;
// Counts both the table rows and the piece groups that the gallows SVG must contain, so the two
// change together. A table with fewer rows than this still compiles and leaves entries with a null
// name.
constexpr int kStageCount = 13;
// Order matters: entry k - 1 frames the picture in which piece k is the newest one.
constexpr Stage kStages[kStageCount] = {
    {"stage1", 51, 11, 50, 42},   {"stage2", 33, 53, 71, 74},   {"stage3", 44, 126, 61, 53},
    {"stage4", 28, 131, 16, 44},  {"stage5", 104, 130, 16, 44}, {"stage6", 18, 175, 26, 27},
    {"stage7", 104, 174, 26, 24}, {"stage8", 44, 172, 59, 29},  {"stage9", 48, 199, 25, 25},
    {"stage10", 76, 198, 25, 27}, {"stage11", 45, 223, 32, 44}, {"stage12", 75, 220, 29, 46},
    {"stage13", 49, 74, 48, 51},
};
constexpr Stage kWin = {"win", 10, 9, 226, 278};
constexpr QSize kAboutSize(112, 137);
constexpr int kIconSizes[] = {48, 128, 256};
constexpr int kJpegQuality = 92;
constexpr int kScales[] = {1, 2};

// The one exception type that main turns into a reported, counted failure; anything else thrown by
// a step ends the program.
class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// The file name of an asset at a scale: `gallows.jpg`, `gallows@2x.jpg`.
QString scaledName(const QString& baseName, int scale, const char* extension) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    return baseName + suffix + QLatin1Char('.') + QLatin1String(extension);
}

QDomDocument loadSvgDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw RenderError("cannot open " + path.toStdString());
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off, so prefixed names stay plain text and pass through to the
    // serialised document. The position feeds a path:line:column message.
    if (!doc.setContent(&file, false, &message, &line, &column)) {
        throw RenderError(
            QStringLiteral("%1:%2:%3: %4").arg(path).arg(line).arg(column).arg(message).toStdString());
    }
    return doc;
}

// Depth-first search in document order that includes the root itself; the first match wins and a
// null element means none. The id must not be empty, because an element without an id attribute
// reads as an empty string and would match.
QDomElement findById(const QDomElement& root, const QString& id) {
    if (root.attribute(QStringLiteral("id")) == id) {
        return root;
    }
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QDomElement found = findById(child, id);
        if (!found.isNull()) {
            return found;
        }
    }
    return {};
}

QImage renderSvg(const QByteArray& svg, const QSize& size, QImage::Format format, const QColor& ground,
                 const QString& what) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        throw RenderError("QtSvg cannot render " + what.toStdString());
    }
    QImage image(size, format);
    // A new QImage has undefined contents, so the ground must be laid before painting. It is white
    // for the JPEG pictures, which carry no alpha, and transparent for the PNG ones.
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The drawing is mapped onto the full target rectangle, so the proportions of the SVG should
    // match the requested size.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage renderSvgFile(const QString& path, const QSize& size, QImage::Format format, const QColor& ground) {
    // Parsing into a document first means malformed XML is reported with its line and column,
    // before the renderer sees it.
    return renderSvg(loadSvgDocument(path).toByteArray(), size, format, ground, path);
}

// The gallows scene with the background and the pieces 1..stage; the later pieces are removed.
QImage renderGallowsStage(const QDomDocument& scene, int stage, const QString& path, int scale) {
    // QDomDocument copies share their nodes, so a deep clone is needed: removing pieces directly
    // would take them out of the caller's scene and spoil the later stages.
    QDomDocument doc = scene.cloneNode(true).toDocument();
    const QDomElement root = doc.documentElement();
    if (findById(root, QStringLiteral("background")).isNull()) {
        throw RenderError(path.toStdString() + " has no group with id \"background\"");
    }
    for (int piece = 1; piece <= kStageCount; ++piece) {
        // Pieces that stay are looked up too, so a missing group already fails at stage 0, before
        // any gallows picture is written. A later piece must not be nested in an earlier one: at
        // stage 3, removing piece4 would take a nested piece5 with it and the next lookup would
        // throw.
        QDomElement group = findById(root, QStringLiteral("piece%1").arg(piece));
        if (group.isNull()) {
            throw RenderError(path.toStdString() + " has no group with id \"piece" + std::to_string(piece) +
                              "\"");
        }
        if (piece > stage) {
            group.parentNode().removeChild(group);
        }
    }
    return renderSvg(doc.toByteArray(), QSize(kSceneWidth, kSceneHeight) * scale, QImage::Format_RGB32,
                     Qt::white, QStringLiteral("%1 (stage %2)").arg(path).arg(stage));
}

QByteArray encodeJpeg(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager must be in place before the compressor is created, since creation itself
    // can report errors. The standard libjpeg handler prints its message and exits the process on
    // a fatal error, so no RenderError comes from here.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    // With a null buffer and size 0, libjpeg allocates and grows the output itself; the caller
    // then owns it.
    jpeg_mem_dest(&cinfo, &buffer, &bufferSize);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads the input colour space, so it follows that assignment. It also resets quality and
    // sampling factors, so the settings below must come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    // Full-resolution chroma keeps the thin dark outlines free of colour fringes.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Computes Huffman tables for this picture, which shrinks the file without changing any pixel.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fetched one by one because QImage pads them to 4 bytes: 50 RGB pixels take 150
        // bytes but occupy 152. The cast only satisfies libjpeg's signature; the row is read, not
        // written.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the remaining data and sets the final buffer pointer and size, so both are read only
    // after this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the data, which lets the malloc'ed buffer be freed next; destroying the compressor
    // does not free it.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(bufferSize));
    std::free(buffer);
    return bytes;
}

// Encodes images and stores them under the repository root, creating folders as needed. Failures
// to encode PNG or to store a file surface as RenderError.
class Writer {
  public:
    explicit Writer(const QDir& root) : m_root(root) {}

    void writeJpeg(const QImage& image, const QString& relativePath) {
        write(encodeJpeg(image), relativePath, image.size());
    }

    void writePng(const QImage& image, const QString& relativePath) {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) {
                throw RenderError("cannot encode " + relativePath.toStdString());
            }
        }
        write(bytes, relativePath, image.size());
    }

  private:
    void write(const QByteArray& bytes, const QString& relativePath, const QSize& size) {
        const QString path = m_root.filePath(relativePath);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            throw RenderError("cannot create the folder of " + relativePath.toStdString());
        }
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit. If opening
        // or writing fails, commit is skipped and the existing asset stays as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            throw RenderError("cannot write " + relativePath.toStdString());
        }
        out() << "wrote " << relativePath << " (" << size.width() << "x" << size.height() << ")\n";
        out().flush();
    }

    QDir m_root;
};

// The scene is drawn whole at the scale, so a stage cut from it at twice the size shows exactly
// what the small one shows.
QImage crop(const QImage& scene, const Stage& stage, int scale) {
    // Shifts panel coordinates to scene coordinates, then scales. Stage1 at scale 2 starts at ((51
    // - 8) * 2, (11 - 8) * 2) = (86, 6) and measures 100x84.
    return scene.copy((stage.left - kSceneLeft) * scale, (stage.top - kSceneTop) * scale, stage.width * scale,
                      stage.height * scale);
}

QString picturePath(const char* name, int scale) {
    return QStringLiteral("assets/pictures/") + scaledName(QLatin1String(name), scale, "jpg");
}

void renderGallows(const QDir& root, Writer& writer, int scale) {
    const QString path = root.filePath(QStringLiteral("assets/src/gallows.svg"));
    const QDomDocument scene = loadSvgDocument(path);
    // Stage 0 removes every piece, so this is the bare background, stored uncropped.
    writer.writeJpeg(renderGallowsStage(scene, 0, path, scale), picturePath("gallows", scale));
    for (int k = 1; k <= kStageCount; ++k) {
        const Stage& stage = kStages[k - 1];
        // The crop comes from a scene holding pieces 1 to k, so parts of earlier pieces inside the
        // rectangle appear in it as well.
        writer.writeJpeg(crop(renderGallowsStage(scene, k, path, scale), stage, scale),
                         picturePath(stage.name, scale));
    }
}

void renderWin(const QDir& root, Writer& writer, int scale) {
    const QImage scene =
        renderSvgFile(root.filePath(QStringLiteral("assets/src/win.svg")),
                      QSize(kSceneWidth, kSceneHeight) * scale, QImage::Format_RGB32, Qt::white);
    writer.writeJpeg(crop(scene, kWin, scale), picturePath(kWin.name, scale));
}

void renderAbout(const QDir& root, Writer& writer, int scale) {
    writer.writeJpeg(renderSvgFile(root.filePath(QStringLiteral("assets/src/about.svg")), kAboutSize * scale,
                                   QImage::Format_RGB32, Qt::white),
                     picturePath("about", scale));
}

// Reads a positive whole pixel count from the root element. "24" and "24px" both give 24; a
// missing value, "0", "24.5" or "100%" throws.
int pixelAttribute(const QDomElement& svg, const QString& name, const QString& path) {
    QString value = svg.attribute(name).trimmed();
    if (value.endsWith(QStringLiteral("px"))) {
        value.chop(2);
    }
    bool ok = false;
    const int pixels = value.toInt(&ok);
    if (!ok || pixels <= 0) {
        throw RenderError(path.toStdString() + ": the root needs an integer " + name.toStdString() +
                          " attribute, found \"" + svg.attribute(name).toStdString() + "\"");
    }
    return pixels;
}

// Each glyph takes its size from its own SVG root instead of a constant here. A missing folder
// counts as nothing to do, not as a failure, while a bad glyph throws and ends the loop, leaving
// the glyphs after it in name order unrendered at this scale.
void renderGlyphs(const QDir& root, Writer& writer, int scale) {
    const QDir sources(root.filePath(QStringLiteral("assets/src/glyphs")));
    if (!sources.exists()) {
        out() << "no assets/src/glyphs: no glyphs to render\n";
        return;
    }
    const QStringList names = sources.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = sources.filePath(name);
        const QDomDocument doc = loadSvgDocument(path);
        const QDomElement svg = doc.documentElement();
        const QSize size(pixelAttribute(svg, QStringLiteral("width"), path),
                         pixelAttribute(svg, QStringLiteral("height"), path));
        const QImage glyph =
            renderSvg(doc.toByteArray(), size * scale, QImage::Format_ARGB32, Qt::transparent, path);
        writer.writePng(glyph, QStringLiteral("assets/glyphs/") +
                                   scaledName(QFileInfo(name).completeBaseName(), scale, "png"));
    }
}

void renderIcons(const QDir& root, Writer& writer) {
    const QString path = root.filePath(QStringLiteral("assets/src/icon.svg"));
    const QByteArray svg = loadSvgDocument(path).toByteArray();
    for (const int side : kIconSizes) {
        // Each size is rendered afresh from the vector source, so small icons are not shrunken
        // bitmaps.
        const QImage icon = renderSvg(svg, QSize(side, side), QImage::Format_ARGB32, Qt::transparent, path);
        writer.writePng(icon, QStringLiteral("assets/icons/quellmar-%1.png").arg(side));
    }
}

}  // namespace

// Exits with 0 when all steps succeed, 1 when at least one failed and 2 when the arguments or the
// root folder are unusable.
int main(int argc, char** argv) {
    // Must precede the QGuiApplication constructor, which picks the platform plugin. The offscreen
    // one needs no display; a value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool scaleGiven = args.size() == 4 && args.at(2) == QStringLiteral("--scale");
    if (args.size() != 2 && !scaleGiven) {
        std::fprintf(stderr, "usage: %s <repo-root> [--scale 1|2]\n", argv[0]);
        return 2;
    }
    QList<int> scales(std::begin(kScales), std::end(kScales));
    if (scaleGiven) {
        const int scale = args.at(3).toInt();
        // Text that is not a number converts to 0, which is not in the list, so it is rejected
        // here too.
        if (std::find(std::begin(kScales), std::end(kScales), scale) == std::end(kScales)) {
            std::fprintf(stderr, "%s: the scale is 1 or 2, not %s\n", argv[0], qPrintable(args.at(3)));
            return 2;
        }
        scales = {scale};
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.exists(QStringLiteral("assets/src"))) {
        std::fprintf(stderr, "%s has no assets/src folder\n", argv[1]);
        return 2;
    }
    Writer writer(root);
    // Each step runs even when another fails, so a missing scene does not block the glyphs.
    int failures = 0;
    // Runs one step and absorbs its RenderError. Files the step wrote before failing remain.
    const auto step = [&](const auto& run) {
        try {
            run();
        } catch (const RenderError& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            ++failures;
        }
    };
    for (const int scale : scales) {
        // These four share one signature, which lets them form a list; renderIcons takes no scale
        // and is run separately.
        for (const auto render : {renderGallows, renderWin, renderAbout, renderGlyphs}) {
            step([&] { render(root, writer, scale); });
        }
    }
    // The icons come in sizes of their own; they belong to the plain set.
    if (scales.contains(1)) {
        step([&] { renderIcons(root, writer); });
    }
    return failures == 0 ? 0 : 1;
}
