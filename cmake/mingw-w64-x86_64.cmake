# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread and
# GoogleTest need). scripts/test-windows uses this file for the rooms without Qt:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKELVORA_DOMAIN_ONLY=ON
# and, with KELVORA_QT_WINDOWS naming the Qt of scripts/build-qt-windows, for the
# whole program (scripts/test-windows --whole, scripts/package-windows). The same
# file builds that Qt.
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

# The rooms without Qt link the C and C++ runtimes in, so a test program runs without
# MinGW's DLLs beside it. Beside Qt's DLLs a program takes the runtime DLLs Qt uses,
# so that one C++ runtime serves both.
if(KELVORA_DOMAIN_ONLY)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()

# The Qt built for Windows, and the host tools (moc, rcc, uic) Debian installs.
if(KELVORA_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KELVORA_QT_WINDOWS})
  list(APPEND CMAKE_PREFIX_PATH ${KELVORA_QT_WINDOWS})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# CTest starts the test programs through Wine (WINEPREFIX and WINEDEBUG come from
# the environment; scripts/test-windows sets them).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
