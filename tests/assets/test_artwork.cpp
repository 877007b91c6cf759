// The stored pictures, glyphs and icons: formats, exact sizes, and seamless stage overlays.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    return fs::path(QUELLMAR_SOURCE_DIR);
}

struct Picture {
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

// Panel coordinates; the gallows is the background the stage pictures are laid on.
constexpr Picture kGallows = {"gallows", 8, 8, 237, 282};
constexpr std::array<Picture, 13> kStages = {{
    {"stage1", 51, 11, 50, 42},
    {"stage2", 33, 53, 71, 74},
    {"stage3", 44, 126, 61, 53},
    {"stage4", 28, 131, 16, 44},
    {"stage5", 104, 130, 16, 44},
    {"stage6", 18, 175, 26, 27},
    {"stage7", 104, 174, 26, 24},
    {"stage8", 44, 172, 59, 29},
    {"stage9", 48, 199, 25, 25},
    {"stage10", 76, 198, 25, 27},
    {"stage11", 45, 223, 32, 44},
    {"stage12", 75, 220, 29, 46},
    {"stage13", 49, 74, 48, 51},
}};
constexpr Picture kWin = {"win", 10, 9, 226, 278};
constexpr Picture kAbout = {"about", 0, 0, 112, 137};

void PrintTo(const Picture& picture, std::ostream* os) {
    *os << picture.name;
}

std::vector<Picture> allPictures() {
    std::vector<Picture> pictures = {kGallows};
    pictures.insert(pictures.end(), kStages.begin(), kStages.end());
    pictures.push_back(kWin);
    pictures.push_back(kAbout);
    return pictures;
}

fs::path picturePath(const Picture& picture) {
    return sourceDir() / "assets" / "pictures" / (std::string(picture.name) + ".jpg");
}

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    int precision = 0;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const {
        return rgb.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
    unsigned char* at(int x, int y) {
        return rgb.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
};

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Reads the header and, when pixels is given, decodes to RGB. Returns an empty string on success.
std::string decodeJpeg(const std::vector<unsigned char>& bytes, JpegHeader* header, RgbImage* pixels) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return errors.message;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    header->width = static_cast<int>(cinfo.image_width);
    header->height = static_cast<int>(cinfo.image_height);
    header->components = cinfo.num_components;
    header->progressive = cinfo.progressive_mode != FALSE;
    header->arithmetic = cinfo.arith_code != FALSE;
    header->precision = cinfo.data_precision;
    if (pixels != nullptr) {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        pixels->width = static_cast<int>(cinfo.output_width);
        pixels->height = static_cast<int>(cinfo.output_height);
        pixels->rgb.resize(static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height) * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels->at(0, static_cast<int>(cinfo.output_scanline));
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return {};
}

// The marker of the first frame header (0xC0 baseline, 0xC1 extended sequential, 0xC2 progressive, ...),
// found by walking the segments.
std::optional<int> frameMarker(const std::vector<unsigned char>& bytes) {
    size_t pos = 2;
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    while (pos + 4 <= bytes.size()) {
        if (bytes[pos] != 0xFF) {
            return std::nullopt;
        }
        const int marker = bytes[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            return marker;
        }
        const size_t length = (static_cast<size_t>(bytes[pos + 2]) << 8) | bytes[pos + 3];
        pos += 2 + length;
    }
    return std::nullopt;
}

RgbImage loadPicture(const Picture& picture) {
    const fs::path path = picturePath(picture);
    RgbImage image;
    JpegHeader header;
    const std::string error = decodeJpeg(readFile(path), &header, &image);
    EXPECT_EQ(error, "") << path;
    return image;
}

void paste(RgbImage& canvas, const RgbImage& image, int left, int top) {
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.at(0, y), static_cast<size_t>(image.width) * 3, canvas.at(left, top + y));
    }
}

// The panel as the game shows it: the background with the given stage pictures laid on in order.
RgbImage composePanel(int stagesShown) {
    RgbImage panel;
    panel.width = 248;
    panel.height = 313;
    panel.rgb.assign(static_cast<size_t>(panel.width) * static_cast<size_t>(panel.height) * 3, 0xF0);
    paste(panel, loadPicture(kGallows), kGallows.left, kGallows.top);
    for (int k = 0; k < stagesShown; ++k) {
        paste(panel, loadPicture(kStages[static_cast<size_t>(k)]), kStages[static_cast<size_t>(k)].left,
              kStages[static_cast<size_t>(k)].top);
    }
    return panel;
}

struct Difference {
    double mean = 0;
    int max = 0;
    int pixels = 0;
};

// Per-channel difference between a picture's one-pixel border and what lies under it on the panel.
Difference borderDifference(const RgbImage& picture, const Picture& where, const RgbImage& panel) {
    Difference d;
    long sum = 0;
    long samples = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (x != 0 && y != 0 && x != picture.width - 1 && y != picture.height - 1) {
                continue;
            }
            const unsigned char* a = picture.at(x, y);
            const unsigned char* b = panel.at(where.left + x, where.top + y);
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(int(a[c]) - int(b[c]));
                sum += diff;
                d.max = std::max(d.max, diff);
                ++samples;
            }
        }
    }
    d.mean = samples == 0 ? 0 : double(sum) / double(samples);
    d.pixels = int(samples / 3);
    return d;
}

// Pixels of the picture's inside that differ clearly from the panel under it.
int changedInside(const RgbImage& picture, const Picture& where, const RgbImage& panel) {
    int changed = 0;
    for (int y = 1; y + 1 < picture.height; ++y) {
        for (int x = 1; x + 1 < picture.width; ++x) {
            const unsigned char* a = picture.at(x, y);
            const unsigned char* b = panel.at(where.left + x, where.top + y);
            int diff = 0;
            for (int c = 0; c < 3; ++c) {
                diff = std::max(diff, std::abs(int(a[c]) - int(b[c])));
            }
            if (diff > 60) {
                ++changed;
            }
        }
    }
    return changed;
}

// JPEG noise along an untouched border stays well below these; a piece that spills over its rectangle
// or a picture cut from the wrong place does not.
constexpr double kBorderMeanLimit = 6.0;
constexpr int kBorderMaxLimit = 40;

class PictureFormat : public ::testing::TestWithParam<Picture> {};

TEST_P(PictureFormat, IsBaselineRgbJpegOfExactSize) {
    const Picture& picture = GetParam();
    const fs::path path = picturePath(picture);
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::vector<unsigned char> bytes = readFile(path);

    JpegHeader header;
    RgbImage pixels;
    ASSERT_EQ(decodeJpeg(bytes, &header, &pixels), "") << path;
    EXPECT_EQ(header.width, picture.width);
    EXPECT_EQ(header.height, picture.height);
    EXPECT_EQ(header.components, 3);
    EXPECT_FALSE(header.progressive);
    EXPECT_FALSE(header.arithmetic);
    EXPECT_EQ(header.precision, 8);
    const std::optional<int> marker = frameMarker(bytes);
    ASSERT_TRUE(marker.has_value()) << "no frame header in " << path;
    EXPECT_TRUE(*marker == 0xC0 || *marker == 0xC1) << "frame marker 0x" << std::hex << *marker;

    // A blank or nearly blank picture means the scene failed to render.
    int drawn = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.at(x, y);
            if (std::min({p[0], p[1], p[2]}) < 200) {
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, pixels.width * pixels.height / 10) << picture.name << " is almost empty";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFormat, ::testing::ValuesIn(allPictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             return std::string(info.param.name);
                         });

class StageOverlay : public ::testing::TestWithParam<int> {};

TEST_P(StageOverlay, BorderMatchesWhatLiesBelowAndInsideAddsTheNextPiece) {
    const int stage = GetParam();
    const Picture& where = kStages[static_cast<size_t>(stage - 1)];
    const RgbImage below = composePanel(stage - 1);
    const RgbImage picture = loadPicture(where);
    ASSERT_EQ(picture.width, where.width);
    ASSERT_EQ(picture.height, where.height);

    const Difference d = borderDifference(picture, where, below);
    EXPECT_LT(d.mean, kBorderMeanLimit) << where.name << " border, " << d.pixels << " pixels";
    EXPECT_LT(d.max, kBorderMaxLimit) << where.name << " border, " << d.pixels << " pixels";

    // Each stage must show something new: a picture equal to what it covers would hide a missing piece.
    EXPECT_GT(changedInside(picture, where, below), 40) << where.name;
}

INSTANTIATE_TEST_SUITE_P(Stages, StageOverlay, ::testing::Range(1, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "stage" + std::to_string(info.param);
                         });

TEST(WinPicture, EdgesContinueTheBackgroundAroundIt) {
    // At start every picture is shown, so the win picture sits framed by the background's edges.
    const RgbImage panel = composePanel(0);
    const RgbImage win = loadPicture(kWin);
    ASSERT_EQ(win.width, kWin.width);
    ASSERT_EQ(win.height, kWin.height);
    const Difference d = borderDifference(win, kWin, panel);
    EXPECT_LT(d.mean, kBorderMeanLimit);
    EXPECT_LT(d.max, kBorderMaxLimit);
    EXPECT_GT(changedInside(win, kWin, composePanel(13)), 1000) << "the win picture repeats the lost game";
}

struct Glyph {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Glyph& glyph, std::ostream* os) {
    *os << glyph.name;
}

class GlyphImage : public ::testing::TestWithParam<Glyph> {};

TEST_P(GlyphImage, IsTransparentPngOfExactSize) {
    const Glyph& glyph = GetParam();
    const fs::path path = sourceDir() / "assets" / "glyphs" / (std::string(glyph.name) + ".png");
    ASSERT_TRUE(fs::exists(path)) << path;
    const QImage image(QString::fromStdString(path.string()), "PNG");
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.width(), glyph.width);
    EXPECT_EQ(image.height(), glyph.height);
    ASSERT_TRUE(image.hasAlphaChannel()) << path;

    // The button face must show through around the drawing, and the drawing itself must be there.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(argb.pixel(x, y));
            clear += alpha == 0 ? 1 : 0;
            opaque += alpha == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(clear, 0) << glyph.name << " has no transparent pixel";
    EXPECT_GT(opaque, 0) << glyph.name << " has no opaque pixel";
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, GlyphImage,
    ::testing::Values(Glyph{"nowa_gra", 22, 31}, Glyph{"about", 31, 32}, Glyph{"kategorie", 34, 34},
                      Glyph{"kategorie_disabled", 34, 34}, Glyph{"opcje", 32, 32}, Glyph{"zakoncz", 32, 30},
                      Glyph{"tak", 20, 20}, Glyph{"stop", 20, 20}, Glyph{"ok", 13, 13},
                      Glyph{"usun_kategorie", 21, 20}, Glyph{"usun_wyraz", 17, 17},
                      Glyph{"usun_wyraz_disabled", 17, 17}, Glyph{"dodaj_wyraz", 17, 17},
                      Glyph{"dodaj_wyraz_disabled", 17, 17}, Glyph{"dodaj_kategorie", 16, 16},
                      Glyph{"dodaj_kategorie_disabled", 16, 16}, Glyph{"folder", 16, 16}),
    [](const ::testing::TestParamInfo<Glyph>& info) { return std::string(info.param.name); });

class AppIcon : public ::testing::TestWithParam<int> {};

TEST_P(AppIcon, IsSquarePngWithAlpha) {
    const int side = GetParam();
    const fs::path path = sourceDir() / "assets" / "icons" / ("quellmar-" + std::to_string(side) + ".png");
    ASSERT_TRUE(fs::exists(path)) << path;
    const QImage image(QString::fromStdString(path.string()), "PNG");
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.width(), side);
    EXPECT_EQ(image.height(), side);
    EXPECT_TRUE(image.hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(Icons, AppIcon, ::testing::Values(48, 128, 256));

}  // namespace
