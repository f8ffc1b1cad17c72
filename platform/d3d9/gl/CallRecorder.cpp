/*
 * Builds a table of OpenGL entry points that forward to the driver's table and, while a recorder
 * is active, also store each call as a closure that owns copies of the data it read. The
 * constructor fills every listed slot with a generic template entry, then replaces those whose
 * pointers or state need handling of their own. The entries are plain functions, so they find the
 * recorder and the driver's table through two file-level pointers. A call that cannot be repeated
 * is still forwarded, but marks the recording refused. Stop has to come before Replay, which runs
 * the closures in order against a table the caller chooses.
 */
#include "platform/d3d9/gl/CallRecorder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace platform::d3d9::gl {

namespace {

CallRecorder* g_active = nullptr;  // the recorder whose entries keep calls
// Stop leaves this set, so a table taken from Recording() keeps forwarding afterwards. It holds
// the address of the caller's table, which therefore has to outlive every use of the entries.
const Api* g_real = nullptr;       // where the entries pass every call on

// Entries that only ask the driver: passed on, not kept.
template <auto M>
inline constexpr bool kAsks = false;
// Entries whose pointer argument is an offset into a bound buffer (the backend sends vertices and
// indices from buffers only): kept as they are.
template <auto M>
inline constexpr bool kOffsets = false;
// The mark is tested before the signature is. GetIntegerv, for example, has a pointer parameter
// and would otherwise be refused, spoiling a recording over a mere query.
#define GE_ASKS(name) \
  template <>         \
  inline constexpr bool kAsks<&Api::name> = true;
GE_ASKS(GetError)
GE_ASKS(GetString)
GE_ASKS(GetIntegerv)
GE_ASKS(GetShaderiv)
GE_ASKS(GetShaderInfoLog)
GE_ASKS(GetProgramiv)
GE_ASKS(GetProgramInfoLog)
GE_ASKS(GetUniformLocation)
GE_ASKS(GetUniformBlockIndex)
GE_ASKS(GetActiveUniformBlockiv)
GE_ASKS(CheckFramebufferStatus)
#undef GE_ASKS
// Entries that make, build or delete objects or use queries: a replay would not repeat them.
template <auto M>
inline constexpr bool kRefused = false;
// Needed for entries whose signature alone would let them through: CompileShader returns nothing
// and takes no pointer, so without the mark it would be kept by value.
#define GE_REFUSED(name) \
  template <>            \
  inline constexpr bool kRefused<&Api::name> = true;
GE_REFUSED(CompileShader)
GE_REFUSED(AttachShader)
GE_REFUSED(LinkProgram)
GE_REFUSED(DeleteShader)
GE_REFUSED(DeleteProgram)
GE_REFUSED(ProgramParameteri)
GE_REFUSED(BeginQuery)
GE_REFUSED(EndQuery)
#undef GE_REFUSED
template <>
inline constexpr bool kOffsets<&Api::VertexAttribPointer> = true;
// The index argument is kept as a bare pointer value, which stays meaningful at replay only
// because the kept BindBuffer calls put the same buffer back first.
template <>
inline constexpr bool kOffsets<&Api::DrawElementsBaseVertex> = true;

// Declared for use inside decltype only: it turns a pointer to a table member into the member's
// own function pointer type, which Entry then takes apart.
template <class C, class F>
F MemberType(F C::*);

// The generic entry: a call without a result and without a pointer to read is kept by value;
// any other call the replay could not repeat as it was makes the recording incomplete.
template <auto M, const char* Name, class F>
struct Entry;
// Splits the function pointer type into result and parameters, so that Call has exactly the
// signature of the slot it is stored in.
template <auto M, const char* Name, class R, class... A>
struct Entry<M, Name, R (*)(A...)> {
  static R Call(A... a) {
    if constexpr (!kAsks<M>) {
      if (CallRecorder* r = g_active) {
        // Decided per entry at compile time. A void entry taking only integers and floats is kept;
        // one pointer among its parameters, or any result, sends it to Refuse unless kOffsets is
        // set. An entry without parameters folds to false and is kept.
        if constexpr (!kRefused<M> && std::is_void_v<R> && (kOffsets<M> || !(std::is_pointer_v<A> || ...)))
          r->Keep([a...](const Api& gl) { (gl.*M)(a...); });
        else
          r->Refuse(Name);
      }
    }
    return (g_real->*M)(a...);
  }
};

// Named arrays are needed because a string literal cannot be a template argument, while a constant
// array with static storage can.
#define GE_NAME(name) constexpr char kName##name[] = #name;
GE_GL_FUNCTIONS(GE_NAME)
#undef GE_NAME

std::vector<uint8_t> Bytes(const void* data, size_t size) {
  // Callers rule out a null pointer and a negative size first; a negative size converted to size_t
  // would ask for an enormous copy.
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// A null pointer gives an empty vector whatever the count is, so callers can forward a null
// argument without a test of their own.
template <class T>
std::vector<T> Values(const T* data, size_t count) {
  return data ? std::vector<T>(data, data + count) : std::vector<T>();
}

// Size of one pixel in client memory, or 0 for a combination not listed, which makes the upload
// refuse the recording rather than copy a wrong amount. Packed types fix the size by themselves
// and return before the format is looked at; otherwise it is channel size times channel count, so
// GL_RGBA with GL_HALF_FLOAT gives 4 * 2 = 8.
size_t PixelBytes(GLenum format, GLenum type) {
  switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
      return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
      return 4;
    // A 32-bit float depth is followed by a second 32-bit word that carries the stencil bits.
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
      return 8;
    default:
      break;
  }
  size_t channel = 0;
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
      channel = 1;
      break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
      channel = 2;
      break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
      channel = 4;
      break;
    default:
      return 0;
  }
  switch (format) {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX:
      return channel;
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
      return 2 * channel;
    case GL_RGB:
    case GL_BGR:
      return 3 * channel;
    case GL_RGBA:
    case GL_BGRA:
      return 4 * channel;
    default:
      return 0;
  }
}

// The bytes an upload of w x h pixels reads under the recorder's unpack state; 0 when unknown.
size_t ImageBytes(const CallRecorder& r, GLsizei w, GLsizei h, GLenum format, GLenum type) {
  const size_t pixel = PixelBytes(format, type);
  if (!pixel || w <= 0 || h <= 0) return 0;
  // A row length of 0 means the rows are as wide as the upload itself.
  const size_t rowPixels = r.unpackRowLength > 0 ? size_t(r.unpackRowLength) : size_t(w);
  const size_t align = r.unpackAlignment > 0 ? size_t(r.unpackAlignment) : 1;
  // Rounds the row up to the unpack alignment: 3 GL_RGB byte pixels take 9 bytes, and with
  // alignment 4 the next row starts at 12.
  const size_t row = (rowPixels * pixel + align - 1) / align * align;
  // The last row counts only up to its last pixel, since its padding may lie outside the caller's
  // memory. For 3 x 2 GL_RGB bytes at alignment 4 this gives 1 * 12 + 3 * 3 = 21, not 24.
  return (size_t(std::max(0, r.unpackSkipRows)) + size_t(h) - 1) * row +
         (size_t(std::max(0, r.unpackSkipPixels)) + size_t(w)) * pixel;
}

// ---- entries that keep what their pointers point to

void KeptBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  if (CallRecorder* r = g_active) {
    if (size < 0) {
      r->Refuse("BufferData");
    } else {
      std::vector<uint8_t> bytes = data ? Bytes(data, size_t(size)) : std::vector<uint8_t>();
      // Null data asks for storage without contents, so the replay has to pass null again and not
      // the pointer of an empty vector.
      const bool none = data == nullptr;
      r->Keep([=](const Api& gl) { gl.BufferData(target, size, none ? nullptr : bytes.data(), usage); });
    }
  }
  g_real->BufferData(target, size, data, usage);
}

void KeptBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  if (CallRecorder* r = g_active) {
    if (size < 0 || !data) {
      r->Refuse("BufferSubData");
    } else {
      // The copy is taken during the call because the caller may reuse or free its memory as soon
      // as the call returns, long before a replay.
      std::vector<uint8_t> bytes = Bytes(data, size_t(size));
      r->Keep([=](const Api& gl) { gl.BufferSubData(target, offset, size, bytes.data()); });
    }
  }
  g_real->BufferSubData(target, offset, size, data);
}

void* KeptMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
  // The real mapping is made first because its pointer is what has to be remembered. No call is
  // kept here: map, write and unmap become one closure when the buffer is unmapped.
  void* pointer = g_real->MapBufferRange(target, offset, length, access);
  if (CallRecorder* r = g_active) {
    // A failed mapping has nothing to repeat, and a readable one lets the program depend on buffer
    // contents that the recording does not hold.
    if (!pointer || length < 0 || (access & GL_MAP_READ_BIT))
      r->Refuse("MapBufferRange");
    else
      r->mapped.push_back({target, offset, length, access, pointer});
  }
  return pointer;
}

// The mapped range's bytes, as they stand when it is unmapped, are written again through the same
// mapping by the replay.
GLboolean KeptUnmapBuffer(GLenum target) {
  if (CallRecorder* r = g_active) {
    // Searches from the newest mapping back, so the latest entry for the target is the one
    // matched.
    auto it = std::find_if(r->mapped.rbegin(), r->mapped.rend(),
                           [target](const CallRecorder::Mapped& m) { return m.target == target; });
    if (it == r->mapped.rend()) {
      r->Refuse("UnmapBuffer");
    } else {
      const CallRecorder::Mapped m = *it;
      // The base of a reverse iterator points one element past it, so the next one's base is the
      // forward iterator to this very element. The entry is copied out first because erasing ends
      // its life.
      r->mapped.erase(std::next(it).base());
      // Has to happen before the real unmap below, after which the pointer is no longer valid.
      std::vector<uint8_t> bytes = Bytes(m.pointer, size_t(m.length));
      r->Keep([m, bytes](const Api& gl) {
        // The replay writes through a pointer of its own, as the recorded address means nothing by
        // then. If the mapping fails, the copy and the unmap are both skipped.
        if (void* p = gl.MapBufferRange(m.target, m.offset, m.length, m.access)) {
          std::memcpy(p, bytes.data(), bytes.size());
          gl.UnmapBuffer(m.target);
        }
      });
    }
  }
  return g_real->UnmapBuffer(target);
}

// M picks the table slot and kFloats the floats in one array element: Uniform4fv with count 2
// copies 2 * 4 = 8. A count of zero or less copies nothing, and the replay passes null with the
// same count.
template <void (*Api::*M)(GLint, GLsizei, const GLfloat*), size_t kFloats>
void KeptUniformArray(GLint location, GLsizei count, const GLfloat* value) {
  if (CallRecorder* r = g_active) {
    std::vector<GLfloat> values = Values(value, count > 0 ? size_t(count) * kFloats : 0);
    r->Keep([=](const Api& gl) { (gl.*M)(location, count, values.empty() ? nullptr : values.data()); });
  }
  (g_real->*M)(location, count, value);
}

// The same scheme for matrices, 16 or 9 floats each. The values are stored untransposed and the
// flag is kept beside them, so the driver does the same conversion at replay.
template <void (*Api::*M)(GLint, GLsizei, GLboolean, const GLfloat*), size_t kFloats>
void KeptUniformMatrices(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  if (CallRecorder* r = g_active) {
    std::vector<GLfloat> values = Values(value, count > 0 ? size_t(count) * kFloats : 0);
    r->Keep([=](const Api& gl) { (gl.*M)(location, count, transpose, values.empty() ? nullptr : values.data()); });
  }
  (g_real->*M)(location, count, transpose, value);
}

void KeptDrawBuffers(GLsizei n, const GLenum* buffers) {
  if (CallRecorder* r = g_active) {
    std::vector<GLenum> values = Values(buffers, n > 0 ? size_t(n) : 0);
    r->Keep([=](const Api& gl) { gl.DrawBuffers(n, values.data()); });
  }
  g_real->DrawBuffers(n, buffers);
}

void KeptTexParameteriv(GLenum target, GLenum name, const GLint* params) {
  if (CallRecorder* r = g_active) {
    // The length depends on the name: the RGBA swizzle reads four integers, any other name is
    // taken to read one.
    std::vector<GLint> values = Values(params, name == GL_TEXTURE_SWIZZLE_RGBA ? 4 : 1);
    r->Keep([=](const Api& gl) { gl.TexParameteriv(target, name, values.data()); });
  }
  g_real->TexParameteriv(target, name, params);
}

void KeptSamplerParameterfv(GLuint sampler, GLenum name, const GLfloat* params) {
  if (CallRecorder* r = g_active) {
    // The border colour is the four-float case; any other name is copied as a single float.
    std::vector<GLfloat> values = Values(params, name == GL_TEXTURE_BORDER_COLOR ? 4 : 1);
    r->Keep([=](const Api& gl) { gl.SamplerParameterfv(sampler, name, values.data()); });
  }
  g_real->SamplerParameterfv(sampler, name, params);
}

void KeptPixelStorei(GLenum name, GLint value) {
  if (CallRecorder* r = g_active) {
    // These copies feed ImageBytes, so they have to follow each change made while recording; a
    // stale value would make a later upload copy the wrong number of bytes.
    if (name == GL_UNPACK_ALIGNMENT) r->unpackAlignment = value;
    if (name == GL_UNPACK_ROW_LENGTH) r->unpackRowLength = value;
    if (name == GL_UNPACK_SKIP_ROWS) r->unpackSkipRows = value;
    if (name == GL_UNPACK_SKIP_PIXELS) r->unpackSkipPixels = value;
    r->Keep([=](const Api& gl) { gl.PixelStorei(name, value); });
  }
  g_real->PixelStorei(name, value);
}

void KeptBindBuffer(GLenum target, GLuint buffer) {
  if (CallRecorder* r = g_active) {
    // While this is nonzero, the pixel pointers of uploads are offsets into the buffer and must
    // not be read as memory.
    if (target == GL_PIXEL_UNPACK_BUFFER) r->unpackBuffer = GLint(buffer);
    r->Keep([=](const Api& gl) { gl.BindBuffer(target, buffer); });
  }
  g_real->BindBuffer(target, buffer);
}

// The pixels an upload reads: none, an offset into the unpack buffer, or a copy; false when their
// size is not known.
bool KeepPixels(CallRecorder& r, const void* pixels, GLsizei w, GLsizei h, GLenum format, GLenum type,
                std::vector<uint8_t>& bytes, const void*& offset) {
  // With no pixels at all, both outputs stay empty and the replay passes null, which for
  // TexImage2D means storage without contents.
  offset = nullptr;
  if (!pixels) return true;
  // Tested before any size is worked out, because copying would dereference what is really an
  // offset.
  if (r.unpackBuffer) {
    offset = pixels;
    return true;
  }
  const size_t size = ImageBytes(r, w, h, format, type);
  if (!size) return false;
  bytes = Bytes(pixels, size);
  return true;
}

void KeptTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,
                    GLenum type, const void* pixels) {
  if (CallRecorder* r = g_active) {
    std::vector<uint8_t> bytes;
    const void* offset = nullptr;
    if (!KeepPixels(*r, pixels, w, h, format, type, bytes, offset)) {
      r->Refuse("TexImage2D");
    } else {
      r->Keep([=](const Api& gl) {
        // Copied bytes win when there are any; otherwise the offset is passed, which is null when
        // the call had no pixels.
        gl.TexImage2D(target, level, internal, w, h, border, format, type, bytes.empty() ? offset : bytes.data());
      });
    }
  }
  g_real->TexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

void KeptTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                       const void* pixels) {
  if (CallRecorder* r = g_active) {
    std::vector<uint8_t> bytes;
    const void* offset = nullptr;
    // Null is refused here before KeepPixels could accept it, offset zero into a bound unpack
    // buffer included.
    if (!pixels || !KeepPixels(*r, pixels, w, h, format, type, bytes, offset)) {
      r->Refuse("TexSubImage2D");
    } else {
      r->Keep([=](const Api& gl) {
        gl.TexSubImage2D(target, level, x, y, w, h, format, type, bytes.empty() ? offset : bytes.data());
      });
    }
  }
  g_real->TexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}

void KeptCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border,
                              GLsizei size, const void* data) {
  if (CallRecorder* r = g_active) {
    // The caller states the byte count, so ImageBytes is not needed. Data taken from an unpack
    // buffer is refused, not kept as an offset.
    if (size < 0 || (!data && size > 0) || r->unpackBuffer) {
      r->Refuse("CompressedTexImage2D");
    } else {
      std::vector<uint8_t> bytes = data ? Bytes(data, size_t(size)) : std::vector<uint8_t>();
      r->Keep([=](const Api& gl) {
        gl.CompressedTexImage2D(target, level, internal, w, h, border, size, bytes.empty() ? nullptr : bytes.data());
      });
    }
  }
  g_real->CompressedTexImage2D(target, level, internal, w, h, border, size, data);
}

}  // namespace

// Starting from a copy of the real table leaves the slots outside GE_GL_FUNCTIONS pointing
// straight at the driver.
CallRecorder::CallRecorder(const Api& real) : recording_(real) {
#define GE_ENTRY(name) recording_.name = &Entry<&Api::name, kName##name, decltype(MemberType(&Api::name))>::Call;
  GE_GL_FUNCTIONS(GE_ENTRY)
#undef GE_ENTRY
  recording_.BufferData = &KeptBufferData;
  // These assignments have to follow the macro pass, which would otherwise put the generic entries
  // back, and those refuse pointer arguments.
  recording_.BufferSubData = &KeptBufferSubData;
  recording_.MapBufferRange = &KeptMapBufferRange;
  recording_.UnmapBuffer = &KeptUnmapBuffer;
  recording_.Uniform4fv = &KeptUniformArray<&Api::Uniform4fv, 4>;
  recording_.Uniform3fv = &KeptUniformArray<&Api::Uniform3fv, 3>;
  recording_.UniformMatrix4fv = &KeptUniformMatrices<&Api::UniformMatrix4fv, 16>;
  recording_.UniformMatrix3fv = &KeptUniformMatrices<&Api::UniformMatrix3fv, 9>;
  recording_.DrawBuffers = &KeptDrawBuffers;
  recording_.TexParameteriv = &KeptTexParameteriv;
  recording_.SamplerParameterfv = &KeptSamplerParameterfv;
  // The generic entry could keep this call and BindBuffer by value, but would not update the
  // unpack state that uploads depend on.
  recording_.PixelStorei = &KeptPixelStorei;
  recording_.BindBuffer = &KeptBindBuffer;
  recording_.TexImage2D = &KeptTexImage2D;
  recording_.TexSubImage2D = &KeptTexSubImage2D;
  recording_.CompressedTexImage2D = &KeptCompressedTexImage2D;
  // Returns before the shared pointers change, so the recorder already running is undisturbed.
  // With stopped_ set, this object's Stop does nothing either.
  if (g_active) {
    refused_ = "another recording";
    stopped_ = true;
    return;
  }
  // The unpack state the frame starts with (the context is current on the calling thread).
  if (real.GetIntegerv) {
    // Asked of the real table directly. Without GetIntegerv the members keep their defaults, which
    // are OpenGL's own initial values.
    real.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    real.GetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
    real.GetIntegerv(GL_UNPACK_SKIP_ROWS, &unpackSkipRows);
    real.GetIntegerv(GL_UNPACK_SKIP_PIXELS, &unpackSkipPixels);
    real.GetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
  }
  // Set ahead of g_active, so an entry that finds a recorder also has a table to forward to.
  g_real = &real;
  g_active = this;
}

// Stopping here keeps g_active from pointing at a destroyed recorder while the entries are still
// in use.
CallRecorder::~CallRecorder() { Stop(); }

void CallRecorder::Stop() {
  if (stopped_) return;
  stopped_ = true;
  // A range still mapped has not had its bytes captured, as that happens at unmap, so the
  // recording cannot be complete.
  if (!mapped.empty()) Refuse("MapBufferRange");
  if (g_active == this) g_active = nullptr;
}

bool CallRecorder::Active() const { return !stopped_; }

bool CallRecorder::Replay(const Api& api) const {
  // Requiring a stop first means calls_ cannot grow while it is being walked, even if api leads
  // back to the recording entries.
  if (!stopped_ || !Complete()) return false;
  for (const Call& call : calls_) call(api);
  return true;
}

}  // namespace platform::d3d9::gl
