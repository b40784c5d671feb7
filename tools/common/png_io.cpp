/*
 * libpng's classic interface, so that the image's own colour type and bit
 * depth can be checked before anything is converted: a paint program's
 * RGB or 4-bit image is refused rather than quantised behind the user's
 * back.  Images are decoded from and encoded to memory, so that the file
 * itself is only ever touched by the file module's reader and safe write.
 * Errors come back through libpng's longjmp into one place each.
 */
#include "png_io.h"

#include "world/file_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Moves images between PNG files and index or RGBA buffers, holding the whole encoded file in
// memory. Both readers get their bytes from read_png_bytes and feed them to libpng through a
// PngSource cursor; the encoder goes the other way, from row pointers through write_to_memory into
// a vector that write_indexed_png saves. Each libpng run has its own PngErrors, which on_error
// fills before jumping back to the setjmp of the function that began the run. An empty returned
// string means success.
enum { PNG_SIGNATURE_BYTES = 8, PALETTE_COLOURS = 256, OPAQUE = 255, SEE_THROUGH = 0 };

// libpng's error text, kept for the one-line message.
struct PngErrors {
    // A fixed buffer, so keeping the message allocates nothing on the way to the jump; longer text
    // is cut at 199 characters.
    char text[200] = "";
};

// libpng requires that an error handler never return. The text is copied before the jump, because
// the message may sit in a stack frame that the jump discards.
void on_error(png_structp png, png_const_charp message) {
    PngErrors *errors = (PngErrors *)png_get_error_ptr(png);
    std::snprintf(errors->text, sizeof errors->text, "%s", message);
    png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// "RGB", "grey with alpha", ...: what the image is instead.
std::string colour_type_name(int type) {
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "grey with alpha";
    // Seen in a fault only when the depth is wrong, since both readers accept this type at 8 bits.
    case PNG_COLOR_TYPE_PALETTE:
        return "paletted";
    case PNG_COLOR_TYPE_RGB:
        return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return "RGB with alpha";
    default:
        return "colour type " + std::to_string(type);
    }
}

// The file's bytes as libpng reads them, past the signature.
struct PngSource {
    // Borrowed: the vector must outlive the libpng run.
    const std::vector<unsigned char> *bytes;
    // Starts at 8, past the signature, and never exceeds the size of the bytes.
    size_t at;
};

// libpng's read callback: the next `n` bytes, or an error at the end.
void read_from_memory(png_structp png, png_bytep out, png_size_t n) {
    PngSource *source = (PngSource *)png_get_io_ptr(png);
    // Compares with what is left rather than adding n to the position, so a huge n cannot wrap
    // round and pass.
    if (source->bytes->size() - source->at < n)
        png_error(png, "cut short");
    std::memcpy(out, source->bytes->data() + source->at, n);
    source->at += n;
}

// libpng's write callback: appends to the growing file.
void write_to_memory(png_structp png, png_bytep bytes, png_size_t n) {
    std::vector<unsigned char> *out = (std::vector<unsigned char> *)png_get_io_ptr(png);
    out->insert(out->end(), bytes, bytes + n);
}

// Nothing to flush: the bytes go to the file in one safe write.
void flush_memory(png_structp) {}

} // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The whole file at `path`, read once and known to be a PNG by its
// signature; "" or why not.
static std::string read_png_bytes(const std::string &path, std::vector<unsigned char> &bytes) {
    // The reason is taken from errno, so no other call may come between the read and strerror.
    if (!read_whole_file(path.c_str(), bytes, PNG_FILE_LIMIT))
        return std::string("cannot open: ") + std::strerror(errno);
    // The length is tested first, so that png_sig_cmp has eight bytes to look at.
    if (bytes.size() < PNG_SIGNATURE_BYTES || png_sig_cmp(bytes.data(), 0, PNG_SIGNATURE_BYTES) != 0)
        return "not a PNG image";
    return "";
}

// The image is untouched until its type and depth are accepted, but damage found later leaves it
// partly filled, so use it only after an empty result. The transparent and srgb fields are not set
// from the file.
std::string read_indexed_png(const std::string &path, IndexedImage &image) {
    std::vector<unsigned char> bytes;
    std::string unread = read_png_bytes(path, bytes);
    if (!unread.empty())
        return unread;
    PngErrors errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers the failure of either create call; the destroy call accepts a null png.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    std::string fault;
    // Declared before setjmp, because a longjmp runs no destructors: a vector made inside the
    // branch below could leak its memory.
    std::vector<png_bytep> rows;
    PngSource source = {&bytes, PNG_SIGNATURE_BYTES};
    // setjmp gives 0 when first called; a libpng error in the branch below returns here with a
    // non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        fault = std::string("damaged PNG (") + errors.text + ")";
    } else {
        png_set_read_fn(png, &source, read_from_memory);
        // Must agree with the cursor's start of 8, or libpng would look for the signature in the
        // first chunk.
        png_set_sig_bytes(png, PNG_SIGNATURE_BYTES);
        png_read_info(png, info);
        int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
        // A 16-colour image stored at 4 bits is refused as "paletted, 4 bits a pixel".
        if (type != PNG_COLOR_TYPE_PALETTE || depth != 8) {
            fault = "not an 8-bit paletted image (" + colour_type_name(type) + ", " +
                    std::to_string(depth) +
                    (type == PNG_COLOR_TYPE_PALETTE ? " bits a pixel)" : " bits a channel)");
        } else {
            image.w = (int)png_get_image_width(png, info);
            image.h = (int)png_get_image_height(png, info);
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            image.palette.clear();
            for (int i = 0; i < count; i++) {
                image.palette.push_back(colours[i].red);
                image.palette.push_back(colours[i].green);
                image.palette.push_back(colours[i].blue);
            }
            // Interlaced images come out whole from png_read_image.
            png_set_interlace_handling(png);
            // Settles the requested conversions, so it follows the last png_set call and precedes
            // the first row read.
            png_read_update_info(png, info);
            // One byte a pixel, as the depth is 8. The row pointers below point into this buffer,
            // so it must not be resized before reading ends.
            image.pixels.assign((size_t)image.w * image.h, 0);
            rows.resize(image.h);
            for (int y = 0; y < image.h; y++)
                rows[y] = image.pixels.data() + (size_t)y * image.w;
            png_read_image(png, rows.data());
            // Reads on to the end chunk, so a file cut short after its pixels still counts as
            // damaged.
            png_read_end(png, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return fault;
}

// The caller keeps x and y inside the image; they are not checked. In a truecolour image 5 wide,
// pixel (2, 1) is number 7 and its bytes start at 28.
void colour_at(const ColourImage &image, int x, int y, unsigned char rgba[4]) {
    size_t at = (size_t)y * image.w + x;
    if (!image.paletted) {
        std::memcpy(rgba, image.rgba.data() + at * 4, 4);
        return;
    }
    size_t index = image.pixels[at];
    // With a 48-byte palette, index 15 ends at byte 47 and is found; index 16 would end at byte 50
    // and gives zeros.
    for (int c = 0; c < 3; c++)
        rgba[c] = index * 3 + 2 < image.palette.size() ? image.palette[index * 3 + c] : 0;
    rgba[3] = OPAQUE;
}

std::string read_colour_png(const std::string &path, ColourImage &image, const PngSizeLimit &limit) {
    std::vector<unsigned char> bytes;
    std::string unread = read_png_bytes(path, bytes);
    if (!unread.empty())
        return unread;
    PngErrors errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    std::string fault;
    std::vector<png_bytep> rows;
    PngSource source = {&bytes, PNG_SIGNATURE_BYTES};
    // Emptied first, because the palette is appended to and only one of the two pixel buffers is
    // filled; a reused image would otherwise keep old data.
    image = ColourImage();
    if (setjmp(png_jmpbuf(png))) {
        fault = std::string("damaged PNG (") + errors.text + ")";
    } else {
        png_set_read_fn(png, &source, read_from_memory);
        png_set_sig_bytes(png, PNG_SIGNATURE_BYTES);
        png_read_info(png, info);
        int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
        png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        bool known = depth == 8 && (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_RGB ||
                                    type == PNG_COLOR_TYPE_RGB_ALPHA);
        if (!known) {
            fault = "not an 8-bit paletted, RGB or RGBA image (" + colour_type_name(type) + ", " +
                    std::to_string(depth) +
                    (type == PNG_COLOR_TYPE_PALETTE ? " bits a pixel)" : " bits a channel)");
        } else if (w > (png_uint_32)limit.w || h > (png_uint_32)limit.h ||
                   (long long)w * h > limit.pixels) {
            // Refused on its header alone: nothing is allocated for it.
            fault = std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
                    std::to_string(limit.w) + " x " + std::to_string(limit.h) +
                    (limit.pixels < (long long)limit.w * limit.h
                         ? " (" + std::to_string(limit.pixels) + " pixels)"
                         : std::string()) +
                    ", the most it can hold";
        } else {
            // The casts cannot overflow: both sides have just been held against limits that are
            // ints themselves.
            image.w = (int)w;
            image.h = (int)h;
            image.paletted = type == PNG_COLOR_TYPE_PALETTE;
            int channels = 1;
            if (image.paletted) {
                png_colorp colours = nullptr;
                int count = 0;
                png_get_PLTE(png, info, &colours, &count);
                for (int i = 0; i < count; i++)
                    for (png_byte c : {colours[i].red, colours[i].green, colours[i].blue})
                        image.palette.push_back(c);
            } else {
                // RGB gains an opaque alpha, so both come out as RGBA.
                if (type == PNG_COLOR_TYPE_RGB)
                    png_set_filler(png, OPAQUE, PNG_FILLER_AFTER);
                // Must match what libpng now delivers: a row 10 pixels wide takes 40 bytes here,
                // against 10 for a paletted one.
                channels = 4;
            }
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            std::vector<unsigned char> &out = image.paletted ? image.pixels : image.rgba;
            out.assign((size_t)w * h * channels, 0);
            rows.resize(h);
            for (png_uint_32 y = 0; y < h; y++)
                rows[y] = out.data() + (size_t)y * w * channels;
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return fault;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::string encode_indexed_png_rows(const IndexedImage &image, const unsigned char *const *rows,
                                    std::vector<unsigned char> &out, int compression) {
    // write_to_memory only appends, so old contents would end up before the signature. After a
    // fault, the vector may hold the beginning of a file.
    out.clear();
    PngErrors errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    std::string fault;
    // Zeroed, so entries the image's palette does not reach are written as black.
    png_color colours[PALETTE_COLOURS] = {};
    png_byte alpha[PALETTE_COLOURS];
    if (setjmp(png_jmpbuf(png))) {
        fault = std::string("cannot write the PNG (") + errors.text + ")";
    } else {
        png_set_write_fn(png, &out, write_to_memory, flush_memory);
        // The default of -1 skips the call and leaves libpng's own level in place.
        if (compression != PNG_COMPRESSION_LIBPNG_DEFAULT)
            png_set_compression_level(png, compression);
        png_set_IHDR(png, info, (png_uint_32)image.w, (png_uint_32)image.h, 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Stops at the last whole triple: a 50-byte palette gives 16 colours and its last two
        // bytes are ignored.
        for (int i = 0; i < PALETTE_COLOURS && (size_t)i * 3 + 2 < image.palette.size(); i++)
            colours[i] =
                png_color{image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
        png_set_PLTE(png, info, colours, PALETTE_COLOURS);
        if (image.srgb)
            png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        // The alpha of every index up to the see-through one; the rest are
        // opaque without being listed.
        if (image.transparent >= 0 && image.transparent < PALETTE_COLOURS) {
            // With index 3 see-through, the list is 255, 255, 255, 0 and four entries are written.
            for (int i = 0; i <= image.transparent; i++)
                alpha[i] = i == image.transparent ? SEE_THROUGH : OPAQUE;
            png_set_tRNS(png, info, alpha, image.transparent + 1, nullptr);
        }
        // The size, palette, sRGB mark and transparency must all be set by now, since they go out
        // ahead of the pixels.
        png_write_info(png, info);
        // The cast drops const only to suit libpng's signature; writing does not alter the rows.
        png_write_image(png, (png_bytepp)rows);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return fault;
}

std::string encode_indexed_png(const IndexedImage &image, std::vector<unsigned char> &out,
                               int compression) {
    // The pointers borrow the image's pixels, which must hold at least w x h indices.
    std::vector<const unsigned char *> rows((size_t)image.h);
    for (int y = 0; y < image.h; y++)
        rows[y] = image.pixels.data() + (size_t)y * image.w;
    return encode_indexed_png_rows(image, rows.data(), out, compression);
}

std::string write_indexed_png(const std::string &path, const IndexedImage &image, int compression) {
    std::vector<unsigned char> png;
    std::string fault = encode_indexed_png(image, png, compression);
    // Returning here leaves whatever is at the path as it was.
    if (!fault.empty())
        return fault;
    int written = safe_write(path.c_str(), png.data(), png.size(), WRITE_REPLACING_ANY_LINK);
    if (written != 0)
        return std::string("cannot write: ") + file_fault_reason(written);
    return "";
}
