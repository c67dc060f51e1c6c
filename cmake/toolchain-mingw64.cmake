# Cross-building quillpost.exe on Debian: 64-bit Windows with mingw-w64's POSIX-threads compilers
# (Debian: g++-mingw-w64-x86-64-posix), test programs run under wine (Debian: wine, wine64).
#   cmake --preset windows && cmake --build --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(qp_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${qp_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${qp_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${qp_triple}-windres)
set(CMAKE_AR ${qp_triple}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${qp_triple}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Headers and libraries of the target only; programs (cmake's own tools, the host's) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${qp_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs nothing beside it: libgcc, libstdc++ and winpthread linked in, so the only
# DLLs it loads are the system's (kernel32, msvcrt, ws2_32, ...).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs, the discovery of their tests and the content checks run under wine. The
# wrapper `wine` picks wine64 for 64-bit programs (Debian installs wine64 outside PATH).
find_program(QP_WINE wine)
if(QP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QP_WINE})
endif()
