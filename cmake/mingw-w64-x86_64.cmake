# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread and
# GoogleTest need). Only the rooms without Qt build this way (KELVORA_DOMAIN_ONLY);
# their tests run under Wine. scripts/test-windows uses this file:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKELVORA_DOMAIN_ONLY=ON
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELVORA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVORA_MINGW}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVORA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes linked in, so a program runs without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# CTest starts the test programs through Wine (WINEPREFIX and WINEDEBUG come from
# the environment; scripts/test-windows sets them).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
