// SPDX-License-Identifier: MIT
#include "platform/render/font.h"

namespace platform {

// A page has no fontconfig: the build puts the subset of Noto Sans CJK SC (both weights) into the
// page's data at these paths.
std::optional<FontFace> FindCjkFont(bool bold) {
  return FontFace{bold ? "/fonts/NotoSansCJKsc-Bold-subset.otf" : "/fonts/NotoSansCJKsc-Regular-subset.otf", 0};
}

}  // namespace platform
