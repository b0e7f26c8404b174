/*
 * Encodes a StripSource as a baseline JPEG straight into a file descriptor. write sets libjpeg up
 * with an error manager whose handler longjmps back into Guarded, and with a destination manager
 * that flushes its 64 KiB buffer to the fd through WriteAll, recording errno when a write fails.
 * Strips are asked for top to bottom, converted to RGB32 when needed and fed in as row pointers.
 * Every failure after setup goes through fail, which prefers the write errno over libjpeg's
 * message and destroys the compressor only if it was created.
 */
#include "export/still/JpegWriter.h"

#include "export/still/StripRows.h"

// libjpeg's headers need FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace mimora {

namespace {

// Qt's 32-bit pixels in memory order, read by libjpeg directly: no conversion pass.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Layout = JCS_EXT_XRGB;
#endif

// pub must stay the first member: OnError casts cinfo->err back to the whole struct to reach jump
// and message.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into err->message before jumping, because fail reads it once Guarded
// has returned false.
[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings change nothing in what we write; keep them off stderr.
void OnMessage(j_common_ptr, int) {}

// pub must stay first, since the callbacks cast cinfo->dest back to this struct; writeErrno stays
// 0 unless a write to fd failed.
struct FdDestination
{
    jpeg_destination_mgr pub;
    int fd = -1;
    int writeErrno = 0;
    JOCTET buffer[64 * 1024];
};

// Retries on EINTR; any other error is kept in writeErrno, which fail then reports ahead of
// libjpeg's own message.
bool WriteAll(FdDestination *dest, size_t count)
{
    const JOCTET *data = dest->buffer;
    while (count > 0) {
        const ssize_t written = ::write(dest->fd, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            dest->writeErrno = errno;
            return false;
        }
        data += written;
        count -= size_t(written);
    }
    return true;
}

void InitDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<FdDestination *>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof dest->buffer;
}

// ERREXIT reaches OnError and longjmps out; returning TRUE tells libjpeg the buffer is empty
// again.
boolean EmptyBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<FdDestination *>(cinfo->dest);
    // libjpeg asks for the whole buffer to be written, whatever free_in_buffer says.
    if (!WriteAll(dest, sizeof dest->buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}

// Writes only the filled part: for example 65536 bytes minus 60000 still free leaves 5536 to
// write.
void TermDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<FdDestination *>(cinfo->dest);
    if (!WriteAll(dest, sizeof dest->buffer - dest->pub.free_in_buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Runs libjpeg calls and says whether they went through. Only plain data lives in this
// frame and in call's, so a longjmp out of libjpeg skips no destructor.
template <typename Call> bool Guarded(ErrorManager &err, Call &&call)
{
    // setjmp returns nonzero only when OnError jumps back, and the call is then abandoned midway.
    if (setjmp(err.jump) != 0)
        return false;
    call();
    return true;
}

} // namespace

bool JpegWriter::write(StripSource &source, int fd)
{
    m_error.clear();
    m_writeErrno = 0;
    const QSize size = source.size();
    if (size.isEmpty()) {
        m_error = QStringLiteral("empty picture");
        return false;
    }
    const int width = size.width();
    const int height = size.height();

    ErrorManager err{};
    jpeg_compress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    // The 64 KiB buffer goes on the heap rather than into this frame.
    auto dest = std::make_unique<FdDestination>();
    dest->fd = fd;
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyBuffer;
    dest->pub.term_destination = TermDestination;

    // Set inside the guarded call, so an error in jpeg_create_compress itself leaves it false and
    // fail skips jpeg_destroy_compress.
    bool created = false;
    const auto fail = [&] {
        m_writeErrno = dest->writeErrno;
        m_error = dest->writeErrno != 0 ? QString::fromLocal8Bit(std::strerror(dest->writeErrno))
                                        : QString::fromLocal8Bit(err.message);
        if (created)
            jpeg_destroy_compress(&cinfo);
        return false;
    };

    const bool started = Guarded(err, [&] {
        jpeg_create_compress(&cinfo);
        created = true;
        cinfo.dest = &dest->pub;
        cinfo.image_width = JDIMENSION(width);
        cinfo.image_height = JDIMENSION(height);
        cinfo.input_components = 4;
        cinfo.in_color_space = kRgb32Layout;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, m_quality, TRUE);
        // Optimised Huffman tables would need the whole picture's coefficients held.
        cinfo.optimize_coding = FALSE;
        // Sampling factor 1 for every component means no chroma subsampling (4:4:4).
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
        jpeg_start_compress(&cinfo, TRUE);
    });
    if (!started)
        return fail();

    // For width 4096, 16 MiB / 16384 bytes per row gives 1024 rows per strip; for a height of 500
    // the pointer array then holds only 500.
    const int stripRows = StripRows(width);
    std::vector<JSAMPROW> rowPointers(size_t(std::min(stripRows, height)));
    for (int top = 0; top < height; top += stripRows) {
        const int rows = std::min(stripRows, height - top);
        QImage strip = source.renderStrip(top, rows);
        if (strip.format() != QImage::Format_RGB32)
            strip = strip.convertToFormat(QImage::Format_RGB32);
        // A source that returns the wrong size fails with this message, since writeErrno is still
        // 0.
        if (strip.width() != width || strip.height() != rows) {
            std::snprintf(err.message, sizeof err.message, "strip of the wrong size");
            return fail();
        }
        for (int y = 0; y < rows; ++y)
            rowPointers[size_t(y)] = const_cast<JSAMPROW>(strip.constScanLine(y));
        const bool written = Guarded(err, [&] {
            JDIMENSION done = 0;
            // jpeg_write_scanlines may accept fewer rows than offered, so it is called until the
            // whole strip is consumed while the strip is still alive.
            while (done < JDIMENSION(rows))
                done += jpeg_write_scanlines(&cinfo, rowPointers.data() + done,
                                             JDIMENSION(rows) - done);
        });
        if (!written)
            return fail();
    }

    // Finishing flushes the last buffer through TermDestination, so a write failure can still
    // surface here.
    if (!Guarded(err, [&] { jpeg_finish_compress(&cinfo); }))
        return fail();
    // Reached only on success; on every other path fail does the destroying.
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace mimora
