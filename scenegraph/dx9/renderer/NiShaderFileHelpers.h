// Small helpers of the shader program factory and the shader libraries: path parts, owned
// texts with a capacity, length-prefixed texts and buffers on an engine stream (a 4-byte
// count, then the bytes), a debug print, and the expansion of 16-bit quantised values.
#pragma once
#include <cstdint>

class NiBinaryStream;

// Parts of a path as the C runtime splits it, into buffers of 3, 260, 260 and 256 characters;
// false (every part empty) when a part does not fit.
bool NiPathSplit(const char* path, char* drive, char* directory, char* fileName, char* extension);
// The extension with its dot (empty without one); false (empty) when it does not fit in size.
bool NiPathGetExtension(const char* path, char* destination, uint32_t size);
// The file name without directory and extension; false, nothing written, when it and its
// terminator do not fit in size.
bool NiPathGetFileName(const char* path, char* destination, uint32_t size);

// Stores a copy of text in *field, reusing the buffer when the text and its terminator are
// shorter than capacity; returns the new capacity (0 and a null field for null or empty text).
uint32_t NiSetOwnedText(char*& field, uint32_t capacity, const char* text);

// Reads (void*) or writes (const void*) count bytes through the stream; returns the bytes moved.
uint32_t NiStreamTransferBytes(NiBinaryStream& stream, void* buffer, uint32_t count);
uint32_t NiStreamTransferBytes(NiBinaryStream& stream, const void* buffer, uint32_t count);
// The text's length (0 for null), then its characters.
bool NiStreamSaveText(NiBinaryStream& stream, const char* text);
bool NiStreamSaveBuffer(NiBinaryStream& stream, const void* buffer, uint32_t count);
// Replaces *field with the text read (null for length 0) and sets capacity; false, the field
// freed and null, when the stream ends early or holds fewer bytes than the length says.
bool NiStreamLoadText(NiBinaryStream& stream, char*& field, uint32_t& capacity);
// The same for a buffer (NiMemAlloc'd) and its byte count.
bool NiStreamLoadBuffer(NiBinaryStream& stream, void*& buffer, uint32_t& count);

// Formats the message into 1024 bytes and drops it.
void NiShaderDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The shader text kept process-wide (null or empty keeps none).
void NiSetShaderGlobalText(const char* text);
const char* NiGetShaderGlobalText();

// output[i] = offset + scale * (values[i] * q), q the float nearest 1/32767 (0x38000100).
void NiDequantizeShorts(const int16_t* values, float offset, float scale, float* output, uint32_t count);
