/* libjpeg calls with their error recovery (setjmp in the same C frame as the calls). */
#include "platform/d3dx9/JpegCodec.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

/* Decodes JPEG data to grey or BGR bytes and encodes BGR bytes to JPEG, returning 1 on success and
   0 on failure. libjpeg reports fatal errors through a callback that must not return, so each
   function sets a jump point first and the callback jumps back to it for cleanup. The error
   manager is the first member, so the pointer libjpeg holds can be cast to the whole struct.
   Decoding also counts warnings and rejects damaged images. */
struct GeJpegError {
  struct jpeg_error_mgr manager;
  jmp_buf jump;
  int warnings; /* damaged data libjpeg would have papered over */
};

static void GeJpegErrorExit(j_common_ptr info) {
  struct GeJpegError* error = (struct GeJpegError*)info->err;
  longjmp(error->jump, 1);
}

/* libjpeg passes -1 for corrupt-data warnings and 0 or more for trace messages, which are dropped. */
static void GeJpegMessage(j_common_ptr info, int level) {
  if (level < 0) ((struct GeJpegError*)info->err)->warnings++;
}

/* With pixels null only the header is read, and maxTexels is not applied. Otherwise the caller
   receives a malloc buffer of tightly packed rows, top row first, and must free it. */
int GeJpegDecode(const unsigned char* data, size_t size, unsigned maxTexels, unsigned* width, unsigned* height,
                 unsigned* components, unsigned char** pixels) {
  struct jpeg_decompress_struct info;
  struct GeJpegError error;
  /* Volatile because it changes after setjmp and is read after a longjmp; otherwise its value
     there would be indeterminate. */
  unsigned char* volatile buffer = NULL;
  if (!data || size == 0 || size > 0x7FFFFFFF) return 0;
  /* Zeroed so that the destroy call in the error path works even if creating the decompressor
     fails. */
  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = GeJpegErrorExit;
  error.manager.emit_message = GeJpegMessage;
  error.warnings = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    free(buffer);
    return 0;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, (unsigned long)size);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK || info.image_width == 0 ||
      info.image_height == 0) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  *width = info.image_width;
  *height = info.image_height;
  *components = info.num_components == 1 ? 1u : 3u;
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return 1;
  }
  /* Multiplied in 64 bits, so large dimensions cannot wrap below the limit. */
  if ((unsigned long long)info.image_width * info.image_height > maxTexels) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  info.out_color_space = *components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  if (info.output_components != (int)*components || info.output_width != *width || info.output_height != *height) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  size_t rowBytes = (size_t)info.output_width * *components;
  buffer = (unsigned char*)malloc(rowBytes * info.output_height);
  if (!buffer) {
    jpeg_destroy_decompress(&info);
    return 0;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = buffer + rowBytes * info.output_scanline;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
  }
  /* Missing rows or a warning mean damaged data, so a partly decoded picture is not returned. */
  if (info.output_scanline < info.output_height || error.warnings) {
    jpeg_destroy_decompress(&info);
    free(buffer);
    return 0;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  /* Finishing reads on to the end of the image and can raise new warnings, hence a second test. */
  if (error.warnings) {
    free(buffer);
    return 0;
  }
  *pixels = buffer;
  return 1;
}

/* Takes tightly packed BGR rows, top row first. On success the caller owns the buffer in out and
   must free it. */
int GeJpegEncode(const unsigned char* bgr, unsigned width, unsigned height, int quality, unsigned char** out,
                 unsigned long* outSize) {
  struct jpeg_compress_struct info;
  struct GeJpegError error;
  /* Where libjpeg writes: on the heap, so that its values survive a longjmp. */
  struct GeJpegSink {
    unsigned char* buffer;
    unsigned long bytes;
  }* sink;
  if (!bgr || width == 0 || height == 0 || !out || !outSize) return 0;
  sink = (struct GeJpegSink*)calloc(1, sizeof *sink);
  if (!sink) return 0;
  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = GeJpegErrorExit;
  error.manager.emit_message = GeJpegMessage;
  error.warnings = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    free(sink->buffer);
    free(sink);
    return 0;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &sink->buffer, &sink->bytes);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  /* TRUE keeps the quantisation tables within baseline JPEG range. */
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    /* Widened to size_t before multiplying, so the offset is not computed in 32 bits on 64-bit
       builds. */
    JSAMPROW row = (JSAMPROW)(bgr + (size_t)info.next_scanline * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  *out = sink->buffer;
  *outSize = sink->bytes;
  free(sink);
  return 1;
}
