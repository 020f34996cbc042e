// The OpenGL entry points the renderer uses, taken from the front end at each context reset; the
// core never links an OpenGL library. Eight of them (framebuffer, clear and finish calls) are not
// called, but a front end that lacks them is not trusted with the rest.
#pragma once
#include <GL/glcorearb.h>
#include <libretro.h>

#include "gpu/lr_gpu.h"

#define GL_RENDERER_ENTRY_POINTS(X)                 \
  X(ActiveTexture, ACTIVETEXTURE)                   \
  X(AttachShader, ATTACHSHADER)                     \
  X(BindFramebuffer, BINDFRAMEBUFFER)               \
  X(BindTexture, BINDTEXTURE)                       \
  X(BindVertexArray, BINDVERTEXARRAY)               \
  X(BlitFramebuffer, BLITFRAMEBUFFER)               \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) \
  X(Clear, CLEAR)                                   \
  X(ClearColor, CLEARCOLOR)                         \
  X(CompileShader, COMPILESHADER)                   \
  X(CreateProgram, CREATEPROGRAM)                   \
  X(CreateShader, CREATESHADER)                     \
  X(DeleteFramebuffers, DELETEFRAMEBUFFERS)         \
  X(DeleteProgram, DELETEPROGRAM)                   \
  X(DeleteShader, DELETESHADER)                     \
  X(DeleteTextures, DELETETEXTURES)                 \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS)         \
  X(Disable, DISABLE)                               \
  X(DrawArrays, DRAWARRAYS)                         \
  X(Finish, FINISH)                                 \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)     \
  X(GenFramebuffers, GENFRAMEBUFFERS)               \
  X(GenTextures, GENTEXTURES)                       \
  X(GenVertexArrays, GENVERTEXARRAYS)               \
  X(GetError, GETERROR)                             \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG)           \
  X(GetProgramiv, GETPROGRAMIV)                     \
  X(GetShaderInfoLog, GETSHADERINFOLOG)             \
  X(GetShaderiv, GETSHADERIV)                       \
  X(GetString, GETSTRING)                           \
  X(GetUniformLocation, GETUNIFORMLOCATION)         \
  X(LinkProgram, LINKPROGRAM)                       \
  X(PixelStorei, PIXELSTOREI)                       \
  X(ReadPixels, READPIXELS)                         \
  X(ShaderSource, SHADERSOURCE)                     \
  X(TexImage2D, TEXIMAGE2D)                         \
  X(TexParameteri, TEXPARAMETERI)                   \
  X(TexSubImage2D, TEXSUBIMAGE2D)                   \
  X(Uniform1i, UNIFORM1I)                           \
  X(Uniform2i, UNIFORM2I)                           \
  X(Uniform4i, UNIFORM4I)                           \
  X(UseProgram, USEPROGRAM)                         \
  X(Viewport, VIEWPORT)

// gl.Name is the front end's glName.
struct gl_api {
#define GL_RENDERER_FIELD(name, upper) PFNGL##upper##PROC name = nullptr;
  GL_RENDERER_ENTRY_POINTS(GL_RENDERER_FIELD)
#undef GL_RENDERER_FIELD
};

// Fills every entry from the front end's get_proc_address; an answer of 0 to 3 or -1 counts as
// missing, and then the export of an OpenGL library already loaded in the process is taken. The
// first entry still missing is logged and ends the resolution with false.
bool gl_resolve(gl_api& gl, retro_hw_get_proc_address_t get_proc_address, gpu_log_fn log);
