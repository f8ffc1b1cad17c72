// The Direct3D side of the 2D draw queue: one dynamic vertex buffer, one index buffer of quads and
// one vertex declaration shared by every screen object; the queued records are copied into the
// vertex buffer as a ring and drawn with their objects' shaders, textures and blends.
#pragma once
#include <cstdint>

struct IDirect3DIndexBuffer9;
struct IDirect3DVertexBuffer9;
struct IDirect3DVertexDeclaration9;

// 43688 vertices of 24 bytes; 10922 quads of six 16-bit indices.
constexpr uint32_t GE_SCREEN_VB_BYTES = 1048512;
constexpr uint32_t GE_SCREEN_QUADS = 10922;

// Creates whatever of the three resources is missing and writes the index pattern again; a failure
// shows its message box and leaves that resource missing.
void GeCreateScreenQuadBuffers();
// Releases the dynamic vertex buffer only (before a device reset).
void GeReleaseScreenVertexBuffer();
// Releases all three and every cached shader pair (the screen module's end).
void GeReleaseScreenQuadResources();
// The frame flush: draws the queued records while batching is on, then resets the queue either way.
// The number of records handed to the drawing.
uint32_t GeDrawScreenQuadQueue();
// Copies records from first on, as many as fit one buffer, into the vertex buffer and sets their
// first vertex and count; the index of the first record not taken (the queue's length when the
// device is lost or the lock fails).
uint32_t GeUploadScreenDrawRecords(uint32_t first);
// Uploads from first and draws what was uploaded; the index of the first record not handled.
uint32_t GeDrawScreenDrawRecords(uint32_t first);
// Where the next upload starts in the vertex buffer.
uint32_t GeScreenVertexWriteOffset();

IDirect3DVertexBuffer9* GeScreenVertexBuffer();
IDirect3DIndexBuffer9* GeScreenIndexBuffer();
IDirect3DVertexDeclaration9* GeScreenVertexDeclaration();
