# Build settings of the Linux build.
# Debian's hardening flags for optimised builds (fortified libc calls need optimisation, and get in
# the sanitizers' way): checked string and memory calls, and a read-only GOT.
if(NOT QUILLPOST_SANITIZE AND NOT QUILLPOST_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
