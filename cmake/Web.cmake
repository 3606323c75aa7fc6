# The browser build, included by the top-level CMakeLists.txt under Emscripten's toolchain
# (scripts/web.sh configures it): the page alone, from the same frames, player and window
# rules as the desktop program, with window/web/ in place of window/sdl/. No tests or
# benchmarks are built here: the page's tests run in the desktop build against this one's
# output.

# libjpeg-turbo for the browser lies under Emscripten's sysroot (local/), where scripts/web.sh installs
# it; its pkg-config file is the only one wanted, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${EMSCRIPTEN_SYSROOT}/local/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)

# Emscripten catches no C++ exception unless asked to; the program ends by one (End).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_subdirectory(frames)
add_subdirectory(player)
add_subdirectory(window)

# The page with frame 9 cut off in the middle of its picture data, for the page's test of a
# frame that does not decode: <build folder>/truncated-frame/.
set(broken "${PROJECT_BINARY_DIR}/truncated-frame-frames")
file(GLOB frames "${RADIAL_FRAMES_DIR}/frame*.jpg")
file(COPY ${frames} DESTINATION "${broken}")
execute_process(COMMAND truncate --size=12000 frame09.jpg WORKING_DIRECTORY "${broken}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot cut frame 9 of ${broken} short")
endif()
radial_embed_frames(radial_truncated_frame_frames "${broken}")
radial_add_page(radial_truncated_frame radial_truncated_frame_frames
                "${PROJECT_BINARY_DIR}/truncated-frame")
