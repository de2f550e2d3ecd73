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
  # Packing needs a linker that also records the GLIBC_ABI_DT_RELR version, without which
  # glibc refuses to start the program. lld 14 does not know the option (it only warns, so a
  # plain check passes) and mold 1.10 packs without the version; GNU ld 2.38 onwards does both.
  # So the shipped executable alone is linked by GNU ld with packing (verolant_pack_relocations);
  # the test programs keep the faster linker.
  check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs;LINKER:--fatal-warnings"
                    VEROLANT_GNU_LD_PACKS_RELATIVE_RELOCS)
endif()

# verolant_pack_relocations(<target>): links <target> with its relative relocations packed,
# where the GNU linker can.
function(verolant_pack_relocations target)
  if(VEROLANT_GNU_LD_PACKS_RELATIVE_RELOCS)
    # The last -fuse-ld wins, so this overrides the project's faster linker for this target.
    target_link_options("${target}" PRIVATE -fuse-ld=bfd LINKER:-z,pack-relative-relocs)
  endif()
endfunction()
