# SPDX-License-Identifier: MIT
# The browser build (WebAssembly): emcmake cmake -S . -B build-web -DRICOCHET_WEB_DEPS=PREFIX, where
# PREFIX is what scripts/install-web-deps.sh printed. Only the game, its platform layer with the
# browser's backends and the page are built; the tools and tests stay with the desktop build.

set(RICOCHET_WEB_DEPS "" CACHE PATH "The prefix scripts/install-web-deps.sh built")
if(NOT RICOCHET_WEB_DEPS OR NOT EXISTS "${RICOCHET_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "set -DRICOCHET_WEB_DEPS to the prefix printed by scripts/install-web-deps.sh")
endif()
# emscripten looks for packages under its sysroot only, and the sysroot's own SDL2 files are the
# downloading port: point both at the prefix.
list(APPEND CMAKE_FIND_ROOT_PATH "${RICOCHET_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${RICOCHET_WEB_DEPS}")
set(SDL2_DIR "${RICOCHET_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
# Debian's python3 with python3-fonttools' subsetter; looked for on the host, not under the sysroot.
find_program(RICOCHET_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
execute_process(COMMAND ${RICOCHET_HOST_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "${RICOCHET_HOST_PYTHON} has no fontTools: install python3-fonttools")
endif()

# Header-only libraries from the machine's /usr/include, through links: -I/usr/include itself would
# bring glibc's headers.
set(RICOCHET_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${RICOCHET_WEB_HEADERS}")
foreach(lib nlohmann toml++)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing (install nlohmann-json3-dev and libtomlplusplus-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${RICOCHET_WEB_HEADERS}/${lib}" SYMBOLIC)
endforeach()

if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
endif()
# libc++ 13's missing pieces (web/compat) come before the system headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
include_directories(SYSTEM "${RICOCHET_WEB_HEADERS}")
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Optimised links run emscripten's JavaScript tools, which need Debian's acorn when node is not Debian's.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# The platform layer: everything but the desktop-only backends, plus the browser's (web_*.cpp,
# fetch_http.cpp).
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX
  "/platform/(store/(sqlite_store|save_backup|data_dir)|net/http|base/(sha256|threads)|render/(png_file|font_fontconfig|gpu_batch)|window/error_dialog)\\.cpp$")
add_library(ricochet_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(ricochet_platform PUBLIC src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(ricochet_platform PUBLIC SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static
                      SDL2_mixer::SDL2_mixer-static box2d::box2d)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/game/*.cpp src/battle/*.cpp src/weapons/*.cpp src/progression/*.cpp
  src/rewards/*.cpp src/ui/*.cpp src/services/*.cpp src/screen/*.cpp)
add_library(ricochet_game STATIC ${GAME_SOURCES})
target_link_libraries(ricochet_game PUBLIC ricochet_platform)

# The page's font: Noto Sans CJK SC cut down to the characters the game can show.
set(RICOCHET_NOTO_DIR "/usr/share/fonts/opentype/noto" CACHE PATH "Where fonts-noto-cjk put its collections")
set(RICOCHET_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(RICOCHET_FONT_DIR "${CMAKE_BINARY_DIR}/fonts")
file(GLOB_RECURSE RICOCHET_TEXT_SOURCES CONFIGURE_DEPENDS src/*.cpp src/*.h)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/glyphs.txt"
  COMMAND ${RICOCHET_HOST_PYTHON} "${CMAKE_SOURCE_DIR}/tools/web/glyphs.py" "${CMAKE_BINARY_DIR}/glyphs.txt"
          "${CMAKE_SOURCE_DIR}/src"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/glyphs.py" ${RICOCHET_TEXT_SOURCES}
  COMMENT "Listing the characters the page's font needs")
set(RICOCHET_FONT_FILES)
foreach(weight Regular Bold)
  set(out "${RICOCHET_FONT_DIR}/NotoSansCJKsc-${weight}-subset.otf")
  # Face 2 of each collection is Noto Sans CJK SC.
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${RICOCHET_FONT_DIR}"
    COMMAND ${RICOCHET_HOST_PYTHON} -m fontTools.subset "${RICOCHET_NOTO_DIR}/NotoSansCJK-${weight}.ttc" --font-number=2
            "--text-file=${CMAKE_BINARY_DIR}/glyphs.txt" --layout-features=* --output-file=${out}
    DEPENDS "${CMAKE_BINARY_DIR}/glyphs.txt" "${RICOCHET_NOTO_DIR}/NotoSansCJK-${weight}.ttc"
    COMMENT "Cutting Noto Sans CJK SC ${weight} down to the game's characters")
  list(APPEND RICOCHET_FONT_FILES "${out}")
endforeach()
add_custom_target(ricochet-web-fonts DEPENDS ${RICOCHET_FONT_FILES})

# The build id: a digest of everything the page is built from, compiled into the module and written
# into the page's app.js, so that a page never runs a module of another build (see web/page/sw.js).
file(GLOB_RECURSE RICOCHET_BUILD_INPUTS CONFIGURE_DEPENDS src/* app/* web/* tools/web/*)
list(FILTER RICOCHET_BUILD_INPUTS EXCLUDE REGEX "\\.md$")
list(APPEND RICOCHET_BUILD_INPUTS "${CMAKE_SOURCE_DIR}/CMakeLists.txt" "${CMAKE_SOURCE_DIR}/cmake/web.cmake"
     "${CMAKE_SOURCE_DIR}/cmake/web_maskable_icon.cmake" "${CMAKE_SOURCE_DIR}/dist/ricochet-squad.svg")
list(TRANSFORM RICOCHET_FONT_FILES PREPEND "--generated=" OUTPUT_VARIABLE RICOCHET_GENERATED_ARGS)
set(RICOCHET_BUILD_ID_FILE "${CMAKE_BINARY_DIR}/build-id.txt")
set(RICOCHET_BUILD_ID_HEADER "${CMAKE_BINARY_DIR}/generated/web_build_id.h")
add_custom_command(OUTPUT "${RICOCHET_BUILD_ID_HEADER}" "${RICOCHET_PAGE_DIR}/app.js" "${RICOCHET_BUILD_ID_FILE}"
  COMMAND ${RICOCHET_HOST_PYTHON} "${CMAKE_SOURCE_DIR}/tools/web/page_build.py" id
          --header "${RICOCHET_BUILD_ID_HEADER}" --app-template "${CMAKE_SOURCE_DIR}/web/page/app.js"
          --app "${RICOCHET_PAGE_DIR}/app.js" --id-out "${RICOCHET_BUILD_ID_FILE}" --root "${CMAKE_SOURCE_DIR}"
          ${RICOCHET_GENERATED_ARGS} ${RICOCHET_BUILD_INPUTS}
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/page_build.py" ${RICOCHET_BUILD_INPUTS} ${RICOCHET_FONT_FILES}
  COMMENT "Stamping the page's build id")

add_executable(ricochet web/main.cpp app/scenario.cpp app/dump.cpp app/save_question.cpp "${RICOCHET_BUILD_ID_HEADER}")
target_include_directories(ricochet PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(ricochet PRIVATE ricochet_game)
add_dependencies(ricochet ricochet-web-fonts)
set_target_properties(ricochet PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${RICOCHET_PAGE_DIR}")
target_link_options(ricochet PRIVATE
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_ricochet_run,_ricochet_dump,_ricochet_set_online,_ricochet_quit,_ricochet_fit_page,_ricochet_frame_times,_ricochet_offer_import,_ricochet_picked_import,_ricochet_idle"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--preload-file ${RICOCHET_FONT_DIR}@/fonts")
# For Chromium's CPU profiler (bench/web_frames.js --profile): keeps the functions' names in the module.
option(RICOCHET_WEB_PROFILING "Keep function names in the browser build, for profiling" OFF)
if(RICOCHET_WEB_PROFILING)
  target_link_options(ricochet PRIVATE --profiling-funcs)
endif()
set_property(TARGET ricochet APPEND PROPERTY LINK_DEPENDS ${RICOCHET_FONT_FILES} ${CMAKE_SOURCE_DIR}/web/library.js)

# The page around the module, and the font's licence beside the font.
foreach(file index.html page.js)
  configure_file("${CMAKE_SOURCE_DIR}/web/page/${file}" "${RICOCHET_PAGE_DIR}/${file}" COPYONLY)
endforeach()
configure_file("/usr/share/doc/fonts-noto-cjk/copyright" "${RICOCHET_PAGE_DIR}/fonts/LICENSE-NotoSansCJK.txt" COPYONLY)

# The installable app: its manifest and icons, drawn from the game's own vector icon (dist/) by
# librsvg's converter. The maskable one bleeds the tile's colour to the edges and keeps the picture
# inside the middle 80 %, the part every launcher's mask leaves.
find_program(RICOCHET_RSVG rsvg-convert PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file("${CMAKE_SOURCE_DIR}/web/page/manifest.webmanifest" "${RICOCHET_PAGE_DIR}/manifest.webmanifest" COPYONLY)
set(RICOCHET_ICON_SVG "${CMAKE_SOURCE_DIR}/dist/ricochet-squad.svg")
set(RICOCHET_MASKABLE_SVG "${CMAKE_BINARY_DIR}/icon-maskable.svg")
add_custom_command(OUTPUT "${RICOCHET_MASKABLE_SVG}"
  COMMAND ${CMAKE_COMMAND} -DIN=${RICOCHET_ICON_SVG} -DOUT=${RICOCHET_MASKABLE_SVG}
          -P "${CMAKE_SOURCE_DIR}/cmake/web_maskable_icon.cmake"
  DEPENDS "${RICOCHET_ICON_SVG}" "${CMAKE_SOURCE_DIR}/cmake/web_maskable_icon.cmake"
  COMMENT "Framing the icon for launchers that mask it")
set(RICOCHET_WEB_ICONS)
foreach(icon "192;${RICOCHET_ICON_SVG};icon-192" "512;${RICOCHET_ICON_SVG};icon-512"
             "512;${RICOCHET_MASKABLE_SVG};icon-maskable-512")
  list(GET icon 0 size)
  list(GET icon 1 svg)
  list(GET icon 2 name)
  set(png "${RICOCHET_PAGE_DIR}/icons/${name}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${RICOCHET_PAGE_DIR}/icons"
    COMMAND ${RICOCHET_RSVG} --width ${size} --height ${size} --format png --output "${png}" "${svg}"
    DEPENDS "${svg}"
    COMMENT "Drawing ${name}.png")
  list(APPEND RICOCHET_WEB_ICONS "${png}")
endforeach()

# The offline worker, written once everything it keeps is built: each file's digest goes in.
set(RICOCHET_OFFLINE_FILES index.html page.js app.js ricochet.js ricochet.wasm ricochet.data manifest.webmanifest
    icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
add_custom_command(OUTPUT "${RICOCHET_PAGE_DIR}/sw.js"
  COMMAND ${RICOCHET_HOST_PYTHON} "${CMAKE_SOURCE_DIR}/tools/web/page_build.py" worker
          --template "${CMAKE_SOURCE_DIR}/web/page/sw.js" --page "${RICOCHET_PAGE_DIR}"
          --id-file "${RICOCHET_BUILD_ID_FILE}" ${RICOCHET_OFFLINE_FILES}
  DEPENDS ricochet "${CMAKE_SOURCE_DIR}/tools/web/page_build.py" "${CMAKE_SOURCE_DIR}/web/page/sw.js"
          "${RICOCHET_BUILD_ID_FILE}" "${RICOCHET_PAGE_DIR}/app.js" ${RICOCHET_WEB_ICONS}
          "${RICOCHET_PAGE_DIR}/index.html" "${RICOCHET_PAGE_DIR}/page.js" "${RICOCHET_PAGE_DIR}/manifest.webmanifest"
  COMMENT "Writing the offline worker")
add_custom_target(ricochet-offline ALL DEPENDS "${RICOCHET_PAGE_DIR}/sw.js")
