// SPDX-License-Identifier: MIT
#include "platform/render/gpu_batch.h"

namespace platform {

// On the desktop SDL's OpenGL and Direct3D renderers draw the pieces; only the browser's WebGL
// one is batched (web_gpu_batch.cpp).
std::unique_ptr<GpuBatch> GpuBatch::Create(SDL_Renderer*) { return nullptr; }

}  // namespace platform
