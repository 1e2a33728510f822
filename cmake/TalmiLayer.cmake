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
    test_toolkit test_ui test_editors test_devices test_app)
set(TALMI_UI_TEST_PROGRAMS test_toolkit test_ui test_editors test_devices test_app)
function(talmi_configure_test_programs)
  foreach(_t IN LISTS TALMI_TEST_PROGRAMS)
    if(NOT TARGET ${_t})
      continue()
    endif()
    target_compile_options(${_t} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    if(TALMI_UNITY)
      set_target_properties(${_t} PROPERTIES UNITY_BUILD ON)
    endif()
    if(TALMI_PCH)
      talmi_precompile_test_headers(${_t})
    endif()
  endforeach()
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
