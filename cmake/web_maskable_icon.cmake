# SPDX-License-Identifier: MIT
# cmake -DIN=ICON.svg -DOUT=MASKABLE.svg -P web_maskable_icon.cmake: the icon at 80 % on a square of
# the tile's colours that fills the whole picture, for launchers that cut icons to their own shape.
file(READ "${IN}" svg)
string(REGEX REPLACE "<\\?xml[^>]*\\?>" "" svg "${svg}")
string(REPLACE "width=\"512\" height=\"512\"" "x=\"10\" y=\"10\" width=\"80\" height=\"80\"" inner "${svg}")
if(inner STREQUAL svg)
  message(FATAL_ERROR "${IN}: no width=\"512\" height=\"512\" on its svg element")
endif()
file(WRITE "${OUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 100 100\">
  <defs>
    <linearGradient id=\"bleed\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">
      <stop offset=\"0\" stop-color=\"#4654a8\"/>
      <stop offset=\"1\" stop-color=\"#282e70\"/>
    </linearGradient>
  </defs>
  <rect width=\"100\" height=\"100\" fill=\"url(#bleed)\"/>
${inner}
</svg>
")
