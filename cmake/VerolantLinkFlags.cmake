# How the programs are linked so that they start quickly: before main the dynamic loader
# applies every relocation of the executable and loads every library it names.
# - Relative relocations packed (DT_RELR, glibc 2.36 and binutils 2.38 onwards): applied
#   from a bitmap instead of one 24-byte record each.
# - Libraries named but never used are not recorded as needed, so they are not loaded.
# - Sections nothing reaches are dropped, with the relocations that pointed into them.
# Link options only: compile options would change every object file of the build.
# Sanitizer and fuzzing builds keep the defaults.
include(CheckLinkerFlag)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT VEROLANT_FUZZ AND NOT VEROLANT_TSAN)
  add_link_options(LINKER:-O1 LINKER:--as-needed LINKER:--gc-sections)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" VEROLANT_LINKER_PACKS_RELATIVE_RELOCS)
  if(VEROLANT_LINKER_PACKS_RELATIVE_RELOCS)
    add_link_options(LINKER:-z,pack-relative-relocs)
  endif()
endif()
