/*
 * Takes libjpeg through its decompression steps in the order it requires, from a memory buffer
 * into the rows of a QImage. A fatal error must not return to libjpeg, so onError jumps back into
 * decodeJpeg, which frees the decoder and gives a null image.
 */
#include "image/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace quellmar {
namespace {

struct ErrorManager {
    // Must stay the first member: onError casts the pointer to it back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// Silences warnings and trace messages, which libjpeg would otherwise print to stderr.
void onMessage(j_common_ptr, int) {}

}  // namespace

QImage decodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) {
        return {};
    }
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;

    // Declared before setjmp so a longjmp never skips its construction.
    QImage image;
    if (setjmp(errors.jump)) {
        // cinfo starts zeroed, so this works even when jpeg_create_decompress itself failed.
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // libjpeg-turbo writes straight into Qt's 0xffRRGGBB layout.
    cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_start_decompress(&cinfo);

    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        // Each call advances output_scanline, which ends the loop.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace quellmar
