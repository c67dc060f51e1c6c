# Build settings of the Windows build (cross-built with cmake/toolchain-mingw64.cmake).
if(QUILLPOST_SANITIZE OR QUILLPOST_FUZZ)
  message(FATAL_ERROR "the sanitizers and fuzzers are for the Linux build")
endif()
# Fortified string and memory calls as on Linux: mingw-w64's checked calls live in libssp, linked
# in (-static) like the rest of the runtime. A PE file has no GOT to make read-only; its
# counterparts are a relocatable image, no executable data and the 64-bit address space, which
# binutils sets by default and which are named here so that no default can drop them.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
link_libraries($<$<NOT:$<CONFIG:Debug>>:ssp>)
add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)

# Test programs run under wine (the toolchain's emulator) in a wine prefix of this build tree, with
# no display and no debug chatter. The prefix is made once by the build (`qp_wine_prefix`): wine
# programs started in parallel on a prefix that does not exist yet would each try to make it.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "(^|/)wine(64)?$")
  set(QP_WINE ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(QP_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
  set(QP_WINE_ENV env -u DISPLAY WINEPREFIX=${QP_WINEPREFIX} WINEDEBUG=-all)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QP_WINE_ENV} ${QP_WINE})
  # No Mono or Gecko in the prefix: console programs need neither, and wine would offer to fetch
  # them.
  add_custom_command(OUTPUT ${QP_WINEPREFIX}/system.reg
    COMMAND ${QP_WINE_ENV} WINEDLLOVERRIDES=mscoree,mshtml= ${QP_WINE} wineboot --init
    COMMENT "Making the wine prefix for the tests" VERBATIM)
  add_custom_target(qp_wine_prefix ALL DEPENDS ${QP_WINEPREFIX}/system.reg)
endif()

# Tests of what only the POSIX side has: a pty, pipes and signals as the key source sees them, the
# XDG position path and its file times, a file size limit on a child, the folders' modes, the
# editions' workers, node on a pipe. Of the remote callers' tests the codecs, the drop-file parser,
# the log's words and the limits' notices run here too; left out are the remote callers' harness
# (caller.cpp: the magazine on one end of an AF_UNIX socket pair, polled) and every test that calls
# through it, the log's lines in a forked child under a file size limit and on an AF_UNIX log
# socket, drop files behind symbolic links and the POSIX error texts, and a real rz forked on a
# pipe.
set(QP_PLATFORM_TEST_EXCLUDE
  "console/(terminal|key_source)_test\\.cpp$"
  "program/(position|replace)_test\\.cpp$"
  "remote/caller\\.cpp$"
  "remote/(caller_log|flood|guest_saves|handover|limits|local_save)_test\\.cpp$"
  "remote/(random_caller|save|save_race|telnet|terminal_type|zmodem)_test\\.cpp$"
  "remote/(caller_log_lines|dropfile_disk|zmodem_rz)_test\\.cpp$"
  "export/output_dir_test\\.cpp$"
  "edition/(html_search|parallel)_test\\.cpp$")
