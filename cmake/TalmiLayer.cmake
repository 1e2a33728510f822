# One static library per layer folder; every .cpp in the folder and in its
# subfolders (one level: a layer groups its files by concern) belongs to it,
# so adding a file needs no edit here.
function(talmi_layer name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Under ThreadSanitizer a test program is built from the named files alone:
# the ones whose tests start threads (TSan runs nothing else), besides the
# program's main. srcs_var names the caller's list of sources.
function(talmi_tsan_only srcs_var)
  if(NOT TALMI_TSAN)
    return()
  endif()
  set(_keep)
  foreach(_s IN LISTS ${srcs_var})
    get_filename_component(_n ${_s} NAME)
    if(_n IN_LIST ARGN)
      list(APPEND _keep ${_s})
    endif()
  endforeach()
  set(${srcs_var} ${_keep} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
# Extra ctest properties (environment, wrapper) are set by the caller.
function(talmi_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} talmi_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
endfunction()

# How the test programs (made by talmi_test or by a test folder's own
# CMakeLists) are compiled, for a short build: line tables only (-g1, all a
# failure's stack needs), a few unity batches instead of one compile per file,
# and precompiled headers: GoogleTest for all, the heavy Qt headers for those
# that link the UI. Each program gets its own, as their flags differ.
set(TALMI_TEST_PROGRAMS test_platform test_hidraw test_sim test_transport test_profiles
    test_toolkit test_ui test_editors test_devices test_update test_app test_sdk)
set(TALMI_UI_TEST_PROGRAMS test_toolkit test_ui test_editors test_devices test_update test_app)
function(talmi_configure_test_programs)
  foreach(_t IN LISTS TALMI_TEST_PROGRAMS)
    if(NOT TARGET ${_t})
      continue()
    endif()
    target_compile_options(${_t} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    if(TALMI_UNITY)
      talmi_unity_batches(${_t})
    endif()
    if(TALMI_PCH)
      talmi_precompile_test_headers(${_t})
    endif()
  endforeach()
endfunction()

# Unity batches of our own rather than CMake's UNITY_BUILD: CMake's batch
# files include the sources by absolute path, which differs per clone and
# keeps the compiler cache from serving one clone what another compiled.
# Ours include them relative to the source root (an include directory of
# every target). Each batch is rewritten only when its list changes.
set(TALMI_UNITY_BATCH_SIZE 8)
function(talmi_unity_batches _t)
  get_target_property(_srcs ${_t} SOURCES)
  get_target_property(_srcdir ${_t} SOURCE_DIR)
  get_target_property(_bindir ${_t} BINARY_DIR)
  set(_units)
  set(_batch "")
  set(_count 0)
  foreach(_s IN LISTS _srcs)
    if(NOT _s MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_srcdir})
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_abs})
    string(APPEND _batch "#include \"${_rel}\"\n")
    set_source_files_properties(${_abs} TARGET_DIRECTORY ${_t} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR _count "${_count} + 1")
    math(EXPR _full "${_count} % ${TALMI_UNITY_BATCH_SIZE}")
    if(_full EQUAL 0)
      list(LENGTH _units _i)
      set(_unit ${_bindir}/${_t}_unity/unity_${_i}.cpp)
      file(CONFIGURE OUTPUT ${_unit} CONTENT "${_batch}" @ONLY)
      list(APPEND _units ${_unit})
      set(_batch "")
    endif()
  endforeach()
  if(NOT _batch STREQUAL "")
    list(LENGTH _units _i)
    set(_unit ${_bindir}/${_t}_unity/unity_${_i}.cpp)
    file(CONFIGURE OUTPUT ${_unit} CONTENT "${_batch}" @ONLY)
    list(APPEND _units ${_unit})
  endif()
  target_sources(${_t} PRIVATE ${_units})
endfunction()

function(talmi_precompile_test_headers _t)
  target_precompile_headers(${_t} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>
                            <memory> <functional>)
  # GCC 12 loses the system-header mark of libstdc++'s inline code read
  # from a precompiled header, and its known false -Warray-bounds and
  # -Wstringop-overflow in std::string copies then reach the tests. The
  # checks stay on for the layers and the program; ASan checks the tests'
  # bounds as they run.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${_t} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread)
  endif()
  if(_t IN_LIST TALMI_UI_TEST_PROGRAMS)
    target_precompile_headers(${_t} PRIVATE <QtCore/QString> <QtGui/QImage> <QtGui/QPainter>
                              <QtWidgets/QApplication> <QtWidgets/QWidget>)
  endif()
endfunction()
