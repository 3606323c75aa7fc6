# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread and std::async need). Programs built here run on
# this machine under Wine: CTest starts every test through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(RADIAL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RADIAL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RADIAL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RADIAL_MINGW_PREFIX}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Headers and libraries of the target only from mingw-w64's tree (and what the build adds).
set(CMAKE_FIND_ROOT_PATH /usr/${RADIAL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(RADIAL_WINE wine)
if(RADIAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RADIAL_WINE})
endif()
