// The stored pictures, glyphs and icons: formats, exact sizes, and seamless stage overlays. Every
// picture and glyph also comes at twice its size (`name@2x`) for high-density screens.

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
#include <tuple>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    return fs::path(QUELLMAR_SOURCE_DIR);
}

// Position and size at scale 1; the code that uses them multiplies all four by the display scale.
struct Picture {
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

// Panel coordinates; the gallows is the background the stage pictures are laid on.
constexpr Picture kGallows = {"gallows", 8, 8, 237, 282};
// The order matters: composePanel() lays the pictures down from the front of this array, and they
// overlap. Stage 13 covers x 49 to 96 and y 74 to 124, wholly inside stage 2 with x 33 to 103 and
// y 53 to 126, so it would vanish if it were laid first.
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

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages; without it the struct would show up as raw bytes.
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

// The display scales the art is stored for; the files at 2 are named `name@2x`.
constexpr int kScales[] = {1, 2};

std::string scaledName(const char* name, int scale, const char* extension) {
    return std::string(name) + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + "." + extension;
}

// Goes into test names, where GoogleTest does not accept "@", so scale 2 becomes "_at2x" and scale
// 1 adds nothing.
std::string scaleSuffix(int scale) {
    return scale == 1 ? "" : "_at" + std::to_string(scale) + "x";
}

fs::path picturePath(const Picture& picture, int scale) {
    return sourceDir() / "assets" / "pictures" / scaledName(picture.name, scale, "jpg");
}

// A file that cannot be opened yields an empty vector and no error. libjpeg refuses an empty
// buffer, so for pictures the failure comes out as the text decodeJpeg() returns.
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

// Rows lie one after another without padding, three bytes a pixel. In an image 248 wide, pixel (2,
// 1) starts at byte (248 + 2) * 3 = 750. Neither at() checks its bounds, so callers must keep x
// and y inside the image.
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

// The base must stay the first member: libjpeg keeps a pointer to it, and onJpegError() casts that
// pointer back to the whole struct to reach the jump buffer and the message.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. It stores the message first, then jumps back
// to the setjmp() in decodeJpeg(), whose frame is still alive because the failing call was made
// from there.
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
    // jpeg_std_error() fills in a handler that ends the process, so the replacement has to come
    // after that call. With it, a damaged picture fails one test and the rest still run.
    errors.base.error_exit = onJpegError;
    // setjmp() returns 0 on the first pass and 1 when onJpegError() jumps back. It has to stand
    // before the first libjpeg call that can fail. As cinfo starts zeroed, destroying it is valid
    // even if its creation did not finish.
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
        // The colour space must be set between these two calls: jpeg_read_header() writes a
        // default into it, and jpeg_start_decompress() fixes the output format. The output size
        // read below is settled by that second call as well.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        pixels->width = static_cast<int>(cinfo.output_width);
        pixels->height = static_cast<int>(cinfo.output_height);
        pixels->rgb.resize(static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height) * 3);
        // jpeg_read_scanlines() moves output_scanline forward itself, so the loop ends once the
        // last row has been stored.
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
    // Skips the two bytes of the start-of-image marker, which has no length field.
    size_t pos = 2;
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    while (pos + 4 <= bytes.size()) {
        if (bytes[pos] != 0xFF) {
            return std::nullopt;
        }
        const int marker = bytes[pos + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so this steps over one byte and looks
        // again.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // Three codes inside the range are not frame headers: 0xC4 holds Huffman tables, 0xC8 is
        // reserved and 0xCC sets up arithmetic coding.
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            return marker;
        }
        // The length is big-endian and counts its own two bytes but not the two of the marker.
        // Bytes 00 10 mean 16, so the position moves on by 18, from 2 to 20 for a first segment.
        const size_t length = (static_cast<size_t>(bytes[pos + 2]) << 8) | bytes[pos + 3];
        pos += 2 + length;
    }
    return std::nullopt;
}

RgbImage loadPicture(const Picture& picture, int scale) {
    const fs::path path = picturePath(picture, scale);
    RgbImage image;
    JpegHeader header;
    const std::string error = decodeJpeg(readFile(path), &header, &image);
    // A failed decode marks the running test as failed, yet the function still returns an image,
    // which may be empty. Callers therefore check the size before they compare pixels.
    EXPECT_EQ(error, "") << path;
    return image;
}

// Copies whole rows and does not clip, so the image must lie fully inside the canvas at the given
// position.
void paste(RgbImage& canvas, const RgbImage& image, int left, int top) {
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(image.at(0, y), static_cast<size_t>(image.width) * 3, canvas.at(left, top + y));
    }
}

// The panel as the game shows it at a display scale: the background with the given stage pictures
// laid on in order.
RgbImage composePanel(int stagesShown, int scale) {
    RgbImage panel;
    panel.width = 248 * scale;
    panel.height = 313 * scale;
    // The background covers x 8 to 244 and y 8 to 289 at scale 1. The margin left around it keeps
    // this light grey.
    panel.rgb.assign(static_cast<size_t>(panel.width) * static_cast<size_t>(panel.height) * 3, 0xF0);
    paste(panel, loadPicture(kGallows, scale), kGallows.left * scale, kGallows.top * scale);
    // 0 leaves the bare background and 13 gives the complete drawing.
    for (int k = 0; k < stagesShown; ++k) {
        const Picture& stage = kStages[static_cast<size_t>(k)];
        paste(panel, loadPicture(stage, scale), stage.left * scale, stage.top * scale);
    }
    return panel;
}

// The mean and the maximum run over single colour channels, while pixels counts whole border
// pixels and serves the failure messages.
struct Difference {
    double mean = 0;
    int max = 0;
    int pixels = 0;
};

// Per-channel difference between a picture's one-pixel border and what lies under it on the panel.
Difference borderDifference(const RgbImage& picture, const Picture& where, int scale, const RgbImage& panel) {
    Difference d;
    long sum = 0;
    long samples = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Passes over the inside, so a corner is counted once. A picture of 50 by 42 has 2 *
            // 50 + 2 * 42 - 4 = 180 border pixels, which make 540 samples.
            if (x != 0 && y != 0 && x != picture.width - 1 && y != picture.height - 1) {
                continue;
            }
            const unsigned char* a = picture.at(x, y);
            const unsigned char* b = panel.at(where.left * scale + x, where.top * scale + y);
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(int(a[c]) - int(b[c]));
                sum += diff;
                d.max = std::max(d.max, diff);
                ++samples;
            }
        }
    }
    // A picture with no pixels gives a mean of 0 instead of a division by zero.
    d.mean = samples == 0 ? 0 : double(sum) / double(samples);
    d.pixels = int(samples / 3);
    return d;
}

// Pixels of the picture's inside that differ clearly from the panel under it.
int changedInside(const RgbImage& picture, const Picture& where, int scale, const RgbImage& panel) {
    int changed = 0;
    // Starts at 1 and stops one short of the edge, leaving out the border that borderDifference()
    // measures.
    for (int y = 1; y + 1 < picture.height; ++y) {
        for (int x = 1; x + 1 < picture.width; ++x) {
            const unsigned char* a = picture.at(x, y);
            const unsigned char* b = panel.at(where.left * scale + x, where.top * scale + y);
            int diff = 0;
            for (int c = 0; c < 3; ++c) {
                diff = std::max(diff, std::abs(int(a[c]) - int(b[c])));
            }
            // The largest of the three channel differences decides. The threshold lies above
            // kBorderMaxLimit, so a deviation the border check would accept does not count as new
            // drawing here.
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
// Applies to the worst single channel, so one strongly deviating pixel fails a border whose mean
// is still low.
constexpr int kBorderMaxLimit = 40;

class PictureFormat : public ::testing::TestWithParam<std::tuple<Picture, int>> {};

TEST_P(PictureFormat, IsBaselineRgbJpegOfExactSize) {
    const auto& [picture, scale] = GetParam();
    const fs::path path = picturePath(picture, scale);
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::vector<unsigned char> bytes = readFile(path);

    JpegHeader header;
    RgbImage pixels;
    // The decode must succeed before anything else is checked, since the header and the pixels are
    // filled in by it.
    ASSERT_EQ(decodeJpeg(bytes, &header, &pixels), "") << path;
    EXPECT_EQ(header.width, picture.width * scale);
    EXPECT_EQ(header.height, picture.height * scale);
    EXPECT_EQ(header.components, 3);
    EXPECT_FALSE(header.progressive);
    EXPECT_FALSE(header.arithmetic);
    EXPECT_EQ(header.precision, 8);
    const std::optional<int> marker = frameMarker(bytes);
    // Has to be an assertion that stops the test, because the next check reads the value.
    ASSERT_TRUE(marker.has_value()) << "no frame header in " << path;
    EXPECT_TRUE(*marker == 0xC0 || *marker == 0xC1) << "frame marker 0x" << std::hex << *marker;

    // A blank or nearly blank picture means the scene failed to render.
    int drawn = 0;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const unsigned char* p = pixels.at(x, y);
            // A pixel counts as drawn when its darkest channel is below 200, so a strong colour
            // counts as well as a dark grey. The win picture at scale 1 has 226 * 278 = 62828
            // pixels and needs more than 6282 drawn ones.
            if (std::min({p[0], p[1], p[2]}) < 200) {
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, pixels.width * pixels.height / 10) << picture.name << " is almost empty";
}

// Pairs the 16 pictures with both scales, which makes 32 tests with names such as "win" and
// "win_at2x".
INSTANTIATE_TEST_SUITE_P(Pictures, PictureFormat,
                         ::testing::Combine(::testing::ValuesIn(allPictures()), ::testing::ValuesIn(kScales)),
                         [](const ::testing::TestParamInfo<std::tuple<Picture, int>>& info) {
                             return std::get<0>(info.param).name + scaleSuffix(std::get<1>(info.param));
                         });

class StageOverlay : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StageOverlay, BorderMatchesWhatLiesBelowAndInsideAddsTheNextPiece) {
    const auto [stage, scale] = GetParam();
    // Stages count from 1 and the array from 0. Stage 5 is kStages[4], and it is compared with a
    // panel that shows the 4 stages before it.
    const Picture& where = kStages[static_cast<size_t>(stage - 1)];
    const RgbImage below = composePanel(stage - 1, scale);
    const RgbImage picture = loadPicture(where, scale);
    // The comparisons below look up the panel pixel under each picture pixel without a bounds
    // check, so a file of the wrong size has to stop the test here.
    ASSERT_EQ(picture.width, where.width * scale);
    ASSERT_EQ(picture.height, where.height * scale);

    const Difference d = borderDifference(picture, where, scale, below);
    EXPECT_LT(d.mean, kBorderMeanLimit) << where.name << " border, " << d.pixels << " pixels";
    EXPECT_LT(d.max, kBorderMaxLimit) << where.name << " border, " << d.pixels << " pixels";

    // Each stage must show something new: a picture equal to what it covers would hide a missing piece.
    EXPECT_GT(changedInside(picture, where, scale, below), 40 * scale * scale) << where.name;
}

// Range() leaves out its end, so this runs stages 1 to 13.
INSTANTIATE_TEST_SUITE_P(Stages, StageOverlay,
                         ::testing::Combine(::testing::Range(1, 14), ::testing::ValuesIn(kScales)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "stage" + std::to_string(std::get<0>(info.param)) +
                                    scaleSuffix(std::get<1>(info.param));
                         });

class WinPicture : public ::testing::TestWithParam<int> {};

TEST_P(WinPicture, EdgesContinueTheBackgroundAroundIt) {
    const int scale = GetParam();
    // At start every picture is shown, so the win picture sits framed by the background's edges.
    const RgbImage panel = composePanel(0, scale);
    const RgbImage win = loadPicture(kWin, scale);
    ASSERT_EQ(win.width, kWin.width * scale);
    ASSERT_EQ(win.height, kWin.height * scale);
    // The border is compared with the bare background, while the inside is compared further down
    // with all 13 stages laid on.
    const Difference d = borderDifference(win, kWin, scale, panel);
    EXPECT_LT(d.mean, kBorderMeanLimit);
    EXPECT_LT(d.max, kBorderMaxLimit);
    // Doubling the scale makes four times as many pixels, so the limit grows with the square: 1000
    // at scale 1 and 4000 at scale 2. The stage test scales its limit of 40 in the same way.
    EXPECT_GT(changedInside(win, kWin, scale, composePanel(13, scale)), 1000 * scale * scale)
        << "the win picture repeats the lost game";
}

INSTANTIATE_TEST_SUITE_P(Scales, WinPicture, ::testing::ValuesIn(kScales),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "scale" + std::to_string(info.param);
                         });

// The size is that of the plain file; the double-size file must measure exactly twice as much both
// ways.
struct Glyph {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Glyph& glyph, std::ostream* os) {
    *os << glyph.name;
}

fs::path glyphPath(const Glyph& glyph, int scale) {
    return sourceDir() / "assets" / "glyphs" / scaledName(glyph.name, scale, "png");
}

class GlyphImage : public ::testing::TestWithParam<std::tuple<Glyph, int>> {};

TEST_P(GlyphImage, IsTransparentPngOfExactSize) {
    const auto& [glyph, scale] = GetParam();
    const fs::path path = glyphPath(glyph, scale);
    ASSERT_TRUE(fs::exists(path)) << path;
    // The format is named, so a file of another format under a .png name does not load as one.
    const QImage image(QString::fromStdString(path.string()), "PNG");
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.width(), glyph.width * scale);
    EXPECT_EQ(image.height(), glyph.height * scale);
    ASSERT_TRUE(image.hasAlphaChannel()) << path;

    // The button face must show through around the drawing, and the drawing itself must be there.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(argb.pixel(x, y));
            // Just the two extremes count. Half-transparent pixels, such as those of smoothed
            // edges, add to neither sum.
            clear += alpha == 0 ? 1 : 0;
            opaque += alpha == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(clear, 0) << glyph.name << " has no transparent pixel";
    EXPECT_GT(opaque, 0) << glyph.name << " has no opaque pixel";
}

constexpr Glyph kGlyphs[] = {
    {"nowa_gra", 22, 31},
    {"about", 31, 32},
    {"kategorie", 34, 34},
    {"kategorie_disabled", 34, 34},
    {"opcje", 32, 32},
    {"zakoncz", 32, 30},
    {"tak", 20, 20},
    {"stop", 20, 20},
    {"ok", 13, 13},
    {"usun_kategorie", 21, 20},
    {"usun_wyraz", 17, 17},
    {"usun_wyraz_disabled", 17, 17},
    {"dodaj_wyraz", 17, 17},
    {"dodaj_wyraz_disabled", 17, 17},
    {"dodaj_kategorie", 16, 16},
    {"dodaj_kategorie_disabled", 16, 16},
    {"folder", 16, 16},
};

// Pairs the 17 glyphs with both scales, which makes 34 tests.
INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphImage,
                         ::testing::Combine(::testing::ValuesIn(kGlyphs), ::testing::ValuesIn(kScales)),
                         [](const ::testing::TestParamInfo<std::tuple<Glyph, int>>& info) {
                             return std::get<0>(info.param).name + scaleSuffix(std::get<1>(info.param));
                         });

// The double-size files must show the same drawing as the plain ones, only finer: a twin rendered from
// an older source, cut from the wrong place or swapped with another differs clearly once halved.
// The halves are compared per channel (premultiplied, so that a glyph's clear pixels have no colour).
double meanHalvedDifference(const QImage& plain, const QImage& doubled) {
    // The doubled image must be exactly twice as wide and high, because the loop reads its pixels
    // by the plain image's size. Both callers assert this first.
    const QImage small = plain.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage large = doubled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    long sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            // Plain pixel (3, 5) is set against the doubled pixels (6, 10), (7, 10), (6, 11) and
            // (7, 11).
            const QRgb block[4] = {large.pixel(2 * x, 2 * y), large.pixel(2 * x + 1, 2 * y),
                                   large.pixel(2 * x, 2 * y + 1), large.pixel(2 * x + 1, 2 * y + 1)};
            const QRgb p = small.pixel(x, y);
            // The shifts pick alpha, red, green and blue out of the 32-bit pixel.
            for (const int shift : {24, 16, 8, 0}) {
                const auto channel = [shift](QRgb rgb) { return int((rgb >> shift) & 0xFF); };
                // Adding 2 before dividing by 4 rounds to the nearest value: 10, 10, 11 and 11 sum
                // to 42, and 44 / 4 gives 11 where plain division would give 10.
                const int halved =
                    (channel(block[0]) + channel(block[1]) + channel(block[2]) + channel(block[3]) + 2) / 4;
                sum += std::abs(halved - channel(p));
            }
        }
    }
    // Alpha counts as a fourth channel. In the JPEG pictures it is opaque on both sides and adds
    // nothing, so an average difference of 8 over the three colours comes out as 24 / 4 = 6.
    return double(sum) / (4.0 * small.width() * small.height());
}

QImage rgbToQImage(const RgbImage& image) {
    QImage q(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            q.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    }
    return q;
}

// Antialiasing and JPEG noise keep honest twins well below this.
constexpr double kTwinDifferenceLimit = 6.0;

class PictureTwin : public ::testing::TestWithParam<Picture> {};

TEST_P(PictureTwin, ShowsThePlainPictureFiner) {
    const Picture& picture = GetParam();
    const QImage plain = rgbToQImage(loadPicture(picture, 1));
    const QImage doubled = rgbToQImage(loadPicture(picture, 2));
    // Also keeps the pixel reads in meanHalvedDifference() inside the doubled image.
    ASSERT_EQ(doubled.size(), plain.size() * 2) << picture.name;
    const double difference = meanHalvedDifference(plain, doubled);
    EXPECT_LT(difference, kTwinDifferenceLimit) << picture.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTwin, ::testing::ValuesIn(allPictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             return std::string(info.param.name);
                         });

class GlyphTwin : public ::testing::TestWithParam<Glyph> {};

TEST_P(GlyphTwin, ShowsThePlainGlyphFiner) {
    const Glyph& glyph = GetParam();
    const QImage plain(QString::fromStdString(glyphPath(glyph, 1).string()), "PNG");
    const QImage doubled(QString::fromStdString(glyphPath(glyph, 2).string()), "PNG");
    // Must come before the size check: a null image has size 0 by 0, and two missing files would
    // pass as twins. Once the plain one is known to be there, a missing double fails on its size.
    ASSERT_FALSE(plain.isNull()) << glyph.name;
    ASSERT_EQ(doubled.size(), plain.size() * 2) << glyph.name;
    const double difference = meanHalvedDifference(plain, doubled);
    EXPECT_LT(difference, kTwinDifferenceLimit) << glyph.name;
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphTwin, ::testing::ValuesIn(kGlyphs),
                         [](const ::testing::TestParamInfo<Glyph>& info) {
                             return std::string(info.param.name);
                         });

// The windows fall back to the plain file without a word when its twin is missing, and a twin without
// its plain file is never shown: the folders must hold both of each.
TEST(ArtTwins, EveryPictureAndGlyphHasItsDoubleSize) {
    for (const char* folder : {"pictures", "glyphs"}) {
        std::vector<std::string> plain;
        std::vector<std::string> doubled;
        for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir() / "assets" / folder)) {
            const std::string stem = entry.path().stem().string();
            const bool isDouble = stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0;
            (isDouble ? doubled : plain)
                .push_back(isDouble ? stem.substr(0, stem.size() - 3) + entry.path().extension().string()
                                    : entry.path().filename().string());
        }
        // A directory is listed in no particular order, so both lists are sorted before they are
        // compared.
        std::sort(plain.begin(), plain.end());
        std::sort(doubled.begin(), doubled.end());
        // Two empty lists would be equal, so an empty folder has to fail here.
        EXPECT_FALSE(plain.empty()) << folder;
        EXPECT_EQ(plain, doubled) << "assets/" << folder << ": plain files and @2x twins differ";
    }
}

class AppIcon : public ::testing::TestWithParam<int> {};

// The side is part of the file name, so this checks that "quellmar-48.png" really measures 48 by
// 48 pixels.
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
