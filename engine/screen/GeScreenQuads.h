// The Direct3D side of the 2D draw queue: one dynamic vertex buffer, one index buffer of quads and
// one vertex declaration shared by every screen object. So far their creation and release and the
// frame flush's reset of the queue; the upload and the drawing of the records come with the
// screen-quad drawing.
#pragma once
#include <cstdint>

struct IDirect3DIndexBuffer9;
struct IDirect3DVertexBuffer9;
struct IDirect3DVertexDeclaration9;

// 43688 vertices of 24 bytes; 10922 quads of six 16-bit indices.
constexpr uint32_t GE_SCREEN_VB_BYTES = 1048512;
constexpr uint32_t GE_SCREEN_QUADS = 10922;

// Creates whatever of the three resources is missing and writes the index pattern again; a
// failure shows its message box and leaves that resource missing.
void GeCreateScreenQuadBuffers();
// Releases the dynamic vertex buffer only (before a device reset).
void GeReleaseScreenVertexBuffer();
// Releases all three (the screen module's end).
void GeReleaseScreenQuadResources();
// The frame flush: hands the queued records to the drawing while batching is on, then resets the
// queue either way. The number of records handed to the drawing.
uint32_t GeDrawScreenQuadQueue();

IDirect3DVertexBuffer9* GeScreenVertexBuffer();
IDirect3DIndexBuffer9* GeScreenIndexBuffer();
IDirect3DVertexDeclaration9* GeScreenVertexDeclaration();
