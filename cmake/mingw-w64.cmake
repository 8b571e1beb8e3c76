# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the posix
# thread model, which has std::thread).  Programs built during the build, and
# the tests, run under Wine in a prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No DLL beside the .exe: the C and C++ runtimes and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CARDTAG_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's loader for 64-bit programs")
set(CARDTAG_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The build's own Wine prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CARDTAG_WINEPREFIX} WINEDEBUG=-all ${CARDTAG_WINE})
