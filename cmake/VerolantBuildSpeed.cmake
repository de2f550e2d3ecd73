# Cold-build speed: a faster linker, lighter debug information for the test programs, and on
# request precompiled Qt and GoogleTest headers with the ccache settings that keep them cached.
# Everything is decided per target at configure time, so a new source file, library or test
# program needs no edit here. docs/architecture.md ("Build speed") gives the measurements.
#
# Include this file before the first add_subdirectory (the linker and launcher settings apply to
# targets created afterwards) and call verolant_speed_up_targets() after the last one.

include_guard(GLOBAL)
include(CheckLinkerFlag)

# Off by default: measured on the project's build machine a GCC header image (150-180 MB even for
# QtCore alone) costs about as much to load as it saves in parsing, and it holds the build
# folder's paths, so ccache no longer shares compiles between checkouts. Where memory faults are
# cheap it may pay; docs/architecture.md ("Build speed") has the figures.
option(VEROLANT_PCH "Precompile the Qt and GoogleTest headers (GCC header images)" OFF)
# Compiling the source files of a target in batches, each batch one compile, parses the Qt and
# GoogleTest headers once per batch instead of once per file: the front end is 55-60 % of each
# compile. docs/architecture.md ("Build speed") gives the measurements behind the batch size.
option(VEROLANT_UNITY_BUILD "Compile the source files of each library and program in batches (unity build)" ON)
set(VEROLANT_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Source files per batch of a unity build")
# The test programs are batched too: their files' own helpers and fixtures have names unique
# within the program (docs/architecture.md, "Tests and benchmarks"). Off compiles them file by
# file, which finds a test quicker after one edit.
option(VEROLANT_UNITY_BUILD_TESTS "With VEROLANT_UNITY_BUILD, batch the test programs' sources as well" ON)
option(VEROLANT_LIGHT_TEST_DEBUG_INFO
       "Compile the test programs' own sources with line tables only (-g1); the libraries keep full debug information"
       ON)

# --- Linker ---------------------------------------------------------------------------------------
# The faster linker (option VEROLANT_FAST_LINKER) is chosen in cmake/VerolantLinkFlags.cmake, beside
# the link options that depend on which linker it is.

# --- ccache and precompiled headers ------------------------------------------------------------
# ccache caches compiles that use a precompiled header only when it may ignore the macros the
# header defines and the time macros (which the project does not use); the header itself comes in
# through -include, the form ccache understands. The setting travels with the launcher, so a
# build started by hand (cmake --build) caches as well as scripts/build.sh does.
if(VEROLANT_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros"
                                  ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Headers worth precompiling: those most of the project's sources include, grouped by the Qt
# module (or test library) a target must link to see them.
set(VEROLANT_PCH_STD <algorithm> <functional> <map> <memory> <optional> <string> <vector>)
set(VEROLANT_PCH_CORE
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
    <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(VEROLANT_PCH_GUI <QColor> <QFont> <QFontMetrics> <QGuiApplication> <QImage> <QPainter>)
set(VEROLANT_PCH_WIDGETS
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QRadioButton> <QVBoxLayout> <QWidget>)
set(VEROLANT_PCH_GTEST <gtest/gtest.h> "${PROJECT_SOURCE_DIR}/tests/support/qt_printers.h")

# verolant_linked_names(<out-var> <target>): every target name <target> links, directly or
# through the interface of what it links (imported targets such as Qt6::Widgets included).
function(verolant_linked_names out target)
  set(seen "")
  set(queue "${target}")
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET "${current}")
      continue()
    endif()
    list(APPEND seen "${current}")
    get_target_property(aliased "${current}" ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}")
    endif()
    set(links "")
    get_target_property(type "${current}" TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct "${current}" LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface "${current}" INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      # Keep the target inside $<LINK_ONLY:...>; other generator expressions name no target here.
      if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(link "${CMAKE_MATCH_1}")
      endif()
      if(NOT link MATCHES "^\\$<" AND TARGET "${link}")
        list(APPEND queue "${link}")
      endif()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# verolant_targets_below(<out-var> <dir>): the build-system targets of <dir> and its sub-folders.
function(verolant_targets_below out dir)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    verolant_targets_below(more "${sub}")
    list(APPEND found ${more})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# verolant_speed_up_targets(): the test programs get their lighter debug information and, with
# VEROLANT_PCH, every library and program a precompiled header that fits what it links. Test
# programs of the same kind share one header image (REUSE_FROM): one for those with widgets, one
# for the others; a library or other program has its own, built with its own flags.
function(verolant_speed_up_targets)
  verolant_targets_below(targets "${PROJECT_SOURCE_DIR}")
  foreach(target IN LISTS targets)
    get_target_property(type "${target}" TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$" OR target STREQUAL "verolant_test_support")
      # The test support library's own few sources force-include qt_printers.h (tests/CMakeLists.txt).
      continue()
    endif()
    verolant_linked_names(linked "${target}")
    set(is_test FALSE)
    if("verolant_test_support" IN_LIST linked)
      set(is_test TRUE)
      if(VEROLANT_LIGHT_TEST_DEBUG_INFO)
        # Placed after the build type's -g, so this level wins.
        target_compile_options("${target}" PRIVATE -g1)
      endif()
    endif()
    if(VEROLANT_UNITY_BUILD AND (NOT is_test OR VEROLANT_UNITY_BUILD_TESTS))
      # Files are batched in the order the target lists them, which is by folder and name: files
      # of one subject, which include the same headers, share a batch. CMake keeps the sources
      # AUTOMOC generates (one mocs_compilation.cpp per target) out of the batches, and the
      # compiled resources are an object library of their own (one file).
      set_target_properties("${target}" PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                                   UNITY_BUILD_BATCH_SIZE "${VEROLANT_UNITY_BUILD_BATCH_SIZE}")
    endif()
    if(NOT VEROLANT_PCH OR NOT "Qt6::Core" IN_LIST linked)
      continue()
    endif()
    # A test program needs the header in any case: it brings qt_printers.h. Elsewhere a header
    # image pays from a few sources on.
    get_target_property(sources "${target}" SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources cpp_count)
    if(NOT is_test AND cpp_count LESS 3)
      continue()
    endif()

    set(headers ${VEROLANT_PCH_STD} ${VEROLANT_PCH_CORE})
    set(kind "core")
    if("Qt6::Gui" IN_LIST linked)
      list(APPEND headers ${VEROLANT_PCH_GUI})
      set(kind "gui")
    endif()
    if("Qt6::Widgets" IN_LIST linked)
      list(APPEND headers ${VEROLANT_PCH_WIDGETS})
      set(kind "widgets")
    endif()
    if(is_test)
      list(APPEND headers ${VEROLANT_PCH_GTEST})
      if(DEFINED donor_${kind})
        target_precompile_headers("${target}" REUSE_FROM "${donor_${kind}}")
        continue()
      endif()
      set(donor_${kind} "${target}")
    endif()
    target_precompile_headers("${target}" PRIVATE ${headers})
  endforeach()
endfunction()
