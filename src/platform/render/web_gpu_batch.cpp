// SPDX-License-Identifier: MIT
// The browser's batch: WebGL through emscripten's OpenGL ES 2 calls, on the context of SDL's
// renderer, with SDL's textures bound by SDL itself.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/render/gpu_batch.h"

namespace platform {

namespace {

constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

// Canvas units to clip space by u_map; SDL's ARGB8888 textures hold blue, green, red, alpha in
// the red, green, blue, alpha channels, turned back by u_swap. Straight alpha, as SDL blends.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_map;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_map.xy + u_map.zw, 0.0, 1.0);
  v_texCoord = a_texCoord;
  v_color = a_color;
}
)";
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_swap;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  gl_FragColor = mix(t, t.bgra, u_swap) * v_color;
}
)";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::fprintf(stderr, "ricochet: the batch's shader does not compile: %s\n", log);
  glDeleteShader(shader);
  return 0;
}

class WebGpuBatch final : public GpuBatch {
 public:
  bool Init() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
    if (!fs) {
      if (vs) glDeleteShader(vs);
      return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kTexCoord, "a_texCoord");
    glBindAttribLocation(program_, kColor, "a_color");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      std::fprintf(stderr, "ricochet: the batch's shaders do not link\n");
      return false;
    }
    map_ = glGetUniformLocation(program_, "u_map");
    swap_ = glGetUniformLocation(program_, "u_swap");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    // Every quad is two triangles of its four vertices; the indices never change.
    std::vector<GLushort> indices;
    indices.reserve(QuadBatch::kMaxQuads * 6);
    for (int q = 0; q < QuadBatch::kMaxQuads; ++q) {
      const auto v = static_cast<GLushort>(q * 4);
      for (GLushort i : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<GLushort>(v + i));
    }
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertices_);
    return glGetError() == GL_NO_ERROR;
  }

  ~WebGpuBatch() override {
    if (vertices_) glDeleteBuffers(1, &vertices_);
    if (indices_) glDeleteBuffers(1, &indices_);
    if (program_) glDeleteProgram(program_);
  }

  void Begin(int outW, int outH, float scale, float offsetX, float offsetY, Color clear) override {
    batch_.Clear();
    SetState();
    outW = outW > 0 ? outW : 1;
    outH = outH > 0 ? outH : 1;
    // Whole pixels, as SDL places its viewport: textures drawn 1:1 stay sharp.
    offsetX = std::floor(offsetX);
    offsetY = std::floor(offsetY);
    if (outW != outW_ || outH != outH_) glViewport(0, 0, outW, outH);
    if (outW != outW_ || outH != outH_ || scale != scale_ || offsetX != offsetX_ || offsetY != offsetY_)
      glUniform4f(map_, 2.0f * scale / outW, -2.0f * scale / outH, 2.0f * offsetX / outW - 1.0f,
                  1.0f - 2.0f * offsetY / outH);
    outW_ = outW;
    outH_ = outH;
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    // The scissor test stays on: the clear covers the whole output, bands included.
    glScissor(0, 0, outW_, outH_);
    scissor_ = {-1, -1, -1, -1};
    if (!(clear == clearColor_)) {
      clearColor_ = clear;
      glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void SetClip(QuadBatch::Clip clip) override { batch_.SetClip(clip); }
  QuadBatch::Clip CurrentClip() const override { return batch_.CurrentClip(); }

  void Add(SDL_Texture* texture, const SDL_Rect* src, float dstX, float dstY, float dstW, float dstH, double degrees,
           bool flipY, Color color) override {
    int w = 0, h = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return;
    const SDL_Rect whole{0, 0, w, h};
    if (!src) src = &whole;
    if (!batch_.Add(texture, w, h, src->x, src->y, src->w, src->h, dstX, dstY, dstW, dstH, degrees, flipY, color)) {
      Flush();
      batch_.Add(texture, w, h, src->x, src->y, src->w, src->h, dstX, dstY, dstW, dstH, degrees, flipY, color);
    }
  }

  void Flush() override {
    if (batch_.Empty()) return;
    // SDL binds its own vertex buffer and textures as it updates textures between flushes; the
    // rest of the state is the batch's alone.
    const std::vector<QuadBatch::Vertex>& v = batch_.Vertices();
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof v[0]), v.data(), GL_STREAM_DRAW);
    const void* bound = nullptr;
    for (const QuadBatch::Run& run : batch_.Runs()) {
      if (run.clip.w <= 0 || run.clip.h <= 0) continue;
      if (!(run.clip == scissor_)) {
        // Output pixels from the bottom left, rounded outwards as SDL rounds its own clip.
        scissor_ = run.clip;
        const int x0 = static_cast<int>(std::floor(offsetX_ + scale_ * run.clip.x));
        const int y0 = static_cast<int>(std::floor(offsetY_ + scale_ * run.clip.y));
        const int x1 = static_cast<int>(std::ceil(offsetX_ + scale_ * (run.clip.x + run.clip.w)));
        const int y1 = static_cast<int>(std::ceil(offsetY_ + scale_ * (run.clip.y + run.clip.h)));
        glScissor(x0, outH_ - y1, x1 - x0, y1 - y0);
      }
      if (run.texture != bound) {
        auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(run.texture));
        if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) continue;
        bound = run.texture;
        Uint32 format = 0;
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
        const float swap = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? 1.0f : 0.0f;
        if (swap != swapped_) glUniform1f(swap_, swapped_ = swap);
      }
      glDrawElements(GL_TRIANGLES, run.count * 6, GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(run.first) * 6 * sizeof(GLushort)));
    }
    batch_.Clear();
  }

 private:
  // What stays set from frame to frame: SDL's renderer changes none of it while it only makes,
  // updates and shows textures.
  void SetState() {
    if (stateSet_) return;
    stateSet_ = true;
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    constexpr GLsizei stride = sizeof(QuadBatch::Vertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_SCISSOR_TEST);
    outW_ = outH_ = -1;  // the viewport and the mapping are set by the next Begin
  }

  QuadBatch batch_;
  bool stateSet_ = false;
  QuadBatch::Clip scissor_{-1, -1, -1, -1};  // the clip the scissor holds
  Color clearColor_{0, 0, 0, 0};
  float swapped_ = -1;
  GLuint program_ = 0, vertices_ = 0, indices_ = 0;
  GLint map_ = -1, swap_ = -1;
  int outW_ = -1, outH_ = -1;
  float scale_ = 1, offsetX_ = 0, offsetY_ = 0;
};

}  // namespace

std::unique_ptr<GpuBatch> GpuBatch::Create(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::string_view(info.name) != "opengles2")
    return nullptr;
  auto batch = std::make_unique<WebGpuBatch>();
  if (!batch->Init()) return nullptr;
  return batch;
}

}  // namespace platform
