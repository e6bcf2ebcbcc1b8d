# Cross-building the logic and velmora-cli for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread needs). Programs and
# tests run under wine64 through the cross-compiling emulator.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# Programs come from the build machine; libraries and headers only from the MinGW tree, except
# the header-only libraries (CLI11, nlohmann-json), which the CLI finds by their config files.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The C and C++ runtimes go into each program, so nothing has to be copied beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# LLVM's linker when it is there: GNU ld takes half a minute for each statically linked test
# program, lld a fraction of a second. Debian's compiler names its linker by full path, which
# -fuse-ld cannot override, so a specs file replaces the link step's program; lld takes
# collect2's arguments as they are.
find_program(VELMORA_LLD NAMES ld.lld)
if(VELMORA_LLD)
  set(lld_specs ${CMAKE_BINARY_DIR}/lld-linker.specs)
  file(WRITE ${lld_specs} "*linker:\n${VELMORA_LLD}\n\n")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -specs=${lld_specs}")
endif()

find_program(VELMORA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VELMORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
