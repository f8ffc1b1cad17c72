// The EGL and OpenGL entry points the drawing backend calls, loaded at run time: libEGL through
// dlopen, everything else through eglGetProcAddress (the program never links libEGL or libGL).
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace platform::d3d9::gl {

#define GE_EGL_FUNCTIONS(X)                                                                                  \
  X(GetPlatformDisplay) X(Initialize) X(BindAPI) X(CreateContext) X(DestroyContext) X(MakeCurrent)         \
  X(GetCurrentContext) X(GetError) X(QueryString)

#define GE_GL_FUNCTIONS(X)                                                                                   \
  X(GetError) X(GetString) X(GetIntegerv) X(Enable) X(Disable) X(Viewport) X(DepthRange) X(Scissor)          \
  X(ClearColor) X(ClearDepth) X(ClearStencil) X(Clear) X(ColorMask) X(DepthMask) X(DepthFunc)                \
  X(StencilFuncSeparate) X(StencilOpSeparate) X(StencilMaskSeparate) X(BlendFuncSeparate)                   \
  X(BlendEquationSeparate) X(BlendColor) X(CullFace) X(FrontFace) X(PolygonMode) X(PolygonOffset)           \
  X(PixelStorei) X(ReadPixels) X(GenTextures) X(DeleteTextures) X(BindTexture) X(TexImage2D)               \
  X(TexSubImage2D) X(CompressedTexImage2D) X(TexParameteri) X(TexParameteriv) X(ActiveTexture)            \
  X(GenFramebuffers) X(DeleteFramebuffers) X(BindFramebuffer) X(FramebufferTexture2D)                      \
  X(CheckFramebufferStatus) X(DrawBuffers) X(ReadBuffer) X(BlitFramebuffer) X(GenBuffers) X(DeleteBuffers) \
  X(BindBuffer) X(BufferData) X(BufferSubData) X(GenVertexArrays) X(BindVertexArray) X(DeleteVertexArrays) \
  X(EnableVertexAttribArray) X(DisableVertexAttribArray) X(VertexAttribPointer) X(VertexAttrib4f)         \
  X(DrawArrays) X(DrawElementsBaseVertex) X(CreateShader) X(ShaderSource) X(CompileShader) X(GetShaderiv)  \
  X(GetShaderInfoLog) X(CreateProgram) X(AttachShader) X(LinkProgram) X(GetProgramiv)                      \
  X(GetProgramInfoLog) X(DeleteShader) X(DeleteProgram) X(UseProgram) X(GetUniformLocation) X(Uniform1i)   \
  X(Uniform1f) X(Uniform4fv) X(Uniform3fv) X(Uniform4f) X(UniformMatrix4fv) X(UniformMatrix3fv)             \
  X(ClipControl) X(GenSamplers) X(DeleteSamplers) X(BindSampler) X(SamplerParameteri) X(SamplerParameterf)  \
  X(SamplerParameterfv) X(MapBufferRange) X(UnmapBuffer) X(Finish) X(PointSize) X(ColorMaski) X(BindBufferBase) X(Uniform2f) X(GetUniformBlockIndex) X(GetActiveUniformBlockiv) \
  X(GenQueries) X(DeleteQueries) X(BeginQuery) X(EndQuery) X(GetQueryObjectui64v) X(ProgramParameteri)       \
  X(GetProgramBinary) X(ProgramBinary) X(GenerateMipmap) X(Flush)

struct Api {
#define GE_EGL_MEMBER(name) decltype(&::egl##name) egl##name = nullptr;
#define GE_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
  GE_EGL_FUNCTIONS(GE_EGL_MEMBER)
  GE_GL_FUNCTIONS(GE_GL_MEMBER)
#undef GE_EGL_MEMBER
#undef GE_GL_MEMBER
  EGLDisplay display = EGL_NO_DISPLAY;
};

// The process-wide EGL display and entry points, made once; null with the reason when this
// machine has no EGL, no surfaceless display or no entry point. libraryName is the EGL library.
const Api* LoadApi(const std::string& libraryName, std::string& reason);

// The OpenGL entry points of the window system's contexts (the EGL members stay null), read
// through getProc once per process; null with the missing names.
const Api* LoadWindowApi(void* (*getProc)(const char* name, const void* user), const void* user,
                         std::string& reason);

}  // namespace platform::d3d9::gl
