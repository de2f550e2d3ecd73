# How the programs are linked.
# - So that they start quickly (all programs): before main the dynamic loader applies every
#   relocation of the executable and loads every library it names. Libraries named but never
#   used are not recorded as needed, so they are not loaded; sections nothing reaches are
#   dropped, with the relocations that pointed into them. Link options only: compile options
#   would change every object file of the build. Sanitizer and fuzzing builds keep the defaults.
# - The programs users run (verolant_link_as_shipped) also have their relative relocations
#   packed (DT_RELR, glibc 2.36 and binutils 2.38 onwards): applied from a bitmap instead of one
#   24-byte record each. They keep the default linker, the one that packs them correctly here:
#   Debian 12's lld 14 ignores the option, and mold 1.10 writes packed relocations without the
#   glibc version need, so the loader refuses the program.
# - The test programs and benchmarks link with a faster linker than the default when one is
#   installed (VEROLANT_FAST_LINKER): each links 100-200 MB of static libraries with debug
#   information. Linking the executable took the default linker 18-19 CPU seconds, mold 10,
#   lld 6.4.
include(CheckLinkerFlag)
option(VEROLANT_FAST_LINKER "Link the test programs and benchmarks with lld, or mold, when one is installed" ON)
set(VEROLANT_SHIPPED_LINK_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT VEROLANT_FUZZ AND NOT VEROLANT_TSAN)
  add_link_options(LINKER:-O1 LINKER:--as-needed LINKER:--gc-sections)
  # Warnings fatal: a linker that does not know the option only warns.
  set(CMAKE_REQUIRED_LINK_OPTIONS LINKER:--fatal-warnings)
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" VEROLANT_DEFAULT_LINKER_PACKS_RELATIVE_RELOCS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(VEROLANT_DEFAULT_LINKER_PACKS_RELATIVE_RELOCS)
    list(APPEND VEROLANT_SHIPPED_LINK_OPTIONS LINKER:-z,pack-relative-relocs)
  endif()
endif()
if(VEROLANT_FAST_LINKER)
  foreach(linker lld mold)
    check_linker_flag(CXX "-fuse-ld=${linker}" VEROLANT_LINKER_${linker}_WORKS)
    if(VEROLANT_LINKER_${linker}_WORKS)
      add_link_options("-fuse-ld=${linker}")
      # The last -fuse-ld on the command line wins, so a shipped program's own option below
      # brings the default linker back.
      list(PREPEND VEROLANT_SHIPPED_LINK_OPTIONS "-fuse-ld=bfd")
      message(STATUS "Linking the test programs and benchmarks with ${linker}")
      break()
    endif()
  endforeach()
endif()

# verolant_link_as_shipped(<target>): link a program users run as described above.
function(verolant_link_as_shipped target)
  if(VEROLANT_SHIPPED_LINK_OPTIONS)
    target_link_options(${target} PRIVATE ${VEROLANT_SHIPPED_LINK_OPTIONS})
  endif()
endfunction()

# verolant_name_libraries_first(<target> <imported library targets...>): the loader looks each
# symbol the program and its libraries use up in the libraries in the order the program names
# them, so the ones that answer nearly every lookup are named first, followed by the C++
# library. For the designer, Qt's widget, GUI and core libraries first took a ninth off the
# loader's work before main (callgrind: 24.8 M instructions, 21.6 M after).
function(verolant_name_libraries_first target)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR VEROLANT_FUZZ OR VEROLANT_TSAN)
    return()
  endif()
  set(files "")
  foreach(library IN LISTS ARGN)
    list(APPEND files "$<TARGET_LINKER_FILE:${library}>")
  endforeach()
  # Options come before the object files on the command line, so these are named first.
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${files} -lstdc++ "LINKER:--pop-state")
endfunction()
