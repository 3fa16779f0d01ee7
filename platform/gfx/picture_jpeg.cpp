#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <new>

#include "platform/gfx/picture_codecs.h"

namespace plat {
namespace {

// A progressive picture is refined scan by scan, each over the whole picture: more scans
// than any encoder writes only cost time.
constexpr int kMaxJpegScans = 500;

struct JpegErrors {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void OnError(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); }

// Warnings are passed over but one: coded data that a marker cuts off (a scan broken off and
// closed by a marker, as a file put together from part of a copy is), where libjpeg would fill
// in the rest of the picture grey. Bytes before a marker that no segment holds are harmless.
void OnMessage(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_HIT_MARKER) c->err->error_exit(c);
}

// The whole file as the source. A whole file ends in its end marker, where libjpeg stops
// reading, so a call for more bytes means the file was cut short: an error, where libjpeg's
// own memory source would make up an end marker and fill in the rest of the picture itself.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr d) {
  d->err->error_exit(reinterpret_cast<j_common_ptr>(d));  // does not return
  return FALSE;
}

void SkipInput(j_decompress_ptr d, long n) {
  jpeg_source_mgr& src = *d->src;
  if (n <= 0) return;
  if (static_cast<unsigned long>(n) > src.bytes_in_buffer) {
    FillInput(d);
    return;
  }
  src.next_input_byte += n;
  src.bytes_in_buffer -= static_cast<size_t>(n);
}

void SetWholeFileSource(jpeg_decompress_struct& d, jpeg_source_mgr& src, const uint8_t* bytes, size_t size) {
  src.next_input_byte = bytes;
  src.bytes_in_buffer = size;
  src.init_source = InitSource;
  src.fill_input_buffer = FillInput;
  src.skip_input_data = SkipInput;
  src.resync_to_restart = jpeg_resync_to_restart;
  src.term_source = TermSource;
  d.src = &src;
}

void OnProgress(j_common_ptr c) {
  const auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > kMaxJpegScans) {
    c->err->error_exit(c);
  }
}

uint8_t MulDiv255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return static_cast<uint8_t>(((t >> 8) + t) >> 8);
}

// C, M, Y, K samples (inverted when the Adobe marker says so) to B, G, R and opaque, in
// place: each colour is its ink's complement darkened by the black ink.
void CmykRowToArgb(uint8_t* p, uint32_t width, bool inverted) {
  for (uint32_t x = 0; x < width; ++x, p += 4) {
    uint32_t ink[4] = {p[0], p[1], p[2], p[3]};
    if (inverted)
      for (uint32_t& v : ink) v = 255 - v;
    const uint32_t notBlack = 255 - ink[3];
    const uint8_t r = static_cast<uint8_t>(notBlack - MulDiv255(ink[0], notBlack));
    const uint8_t g = static_cast<uint8_t>(notBlack - MulDiv255(ink[1], notBlack));
    const uint8_t b = static_cast<uint8_t>(notBlack - MulDiv255(ink[2], notBlack));
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 0xFF;
  }
}

// Every libjpeg call of a decode; an error jumps back to DecodeJpeg's setjmp, so this frame
// holds no object with a destructor.
bool ReadJpeg(jpeg_decompress_struct& d, Picture& out) {
  if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK) return false;
  const uint32_t w = d.image_width, h = d.image_height;
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  // The whole-picture buffers of a progressive picture are at most 2 bytes a sample.
  d.mem->max_memory_to_use = static_cast<long>(w) * h * 2 * 4 + (16l << 20);
  const bool cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
  d.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  try {
    out.argb.resize(static_cast<size_t>(w) * h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.width = w;
  out.height = h;
  jpeg_start_decompress(&d);
  if (d.output_width != w || d.output_height != h || d.output_components != 4) return false;
  while (d.output_scanline < h) {
    const uint32_t y = d.output_scanline;
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.argb[static_cast<size_t>(y) * w]);
    if (jpeg_read_scanlines(&d, &row, 1) != 1) return false;
    if (cmyk) CmykRowToArgb(row, w, d.saw_Adobe_marker);
  }
  // On to the end marker: a file cut after the data of its last rows is cut all the same.
  jpeg_finish_decompress(&d);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* bytes, size_t size, Picture& out) {
  if (size == 0) return false;
  jpeg_decompress_struct d{};
  JpegErrors errors{};
  d.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = OnError;
  errors.mgr.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  jpeg_source_mgr source{};
  bool read = false;
  if (setjmp(errors.jump) == 0) {
    jpeg_create_decompress(&d);
    d.progress = &progress;
    SetWholeFileSource(d, source, bytes, size);
    read = ReadJpeg(d, out);
  }
  jpeg_destroy_decompress(&d);
  return read;
}

}  // namespace plat
