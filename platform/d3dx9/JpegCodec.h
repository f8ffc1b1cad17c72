/* JPEG through libjpeg, kept in C: libjpeg reports errors by longjmp, which must not cross C++
   frames. Pixels are BGR (or grey) rows without padding, allocated with malloc. */
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 1 with the sizes and components (1 or 3); 0 for a damaged or unsupported file (data that
   libjpeg would only warn about included). When pixels is not null, decodes too, refusing images
   of more than maxTexels texels. */
int GeJpegDecode(const unsigned char* data, size_t size, unsigned maxTexels, unsigned* width, unsigned* height,
                 unsigned* components, unsigned char** pixels);
/* Returns 1 with a malloc'ed file of *outSize bytes. */
int GeJpegEncode(const unsigned char* bgr, unsigned width, unsigned height, int quality, unsigned char** out,
                 unsigned long* outSize);

#ifdef __cplusplus
}
#endif
