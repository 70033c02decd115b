# Helpers shared by the library targets and the tests.

# atlasmith_add_test(<name> [LIBS <targets>...] [SOURCES <extra sources>...] [GUI])
# Builds tests/<dir>/<name>.cpp into one Qt Test executable and registers it with CTest.
# GUI tests run on the offscreen platform so that no display is needed.
function(atlasmith_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    ATLASMITH_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp"
    TIMEOUT 300)
endfunction()

# atlasmith_add_tests_in_folder(LIBS <targets>... [GUI]): one test per tst_*.cpp file here.
function(atlasmith_add_tests_in_folder)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # Shared test helpers (headers beside the tests) are compiled into every test here.
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(test IN LISTS tests)
    get_filename_component(name ${test} NAME_WE)
    atlasmith_add_test(${name} LIBS ${ARG_LIBS} SOURCES ${helpers})
  endforeach()
endfunction()

# atlasmith_add_screenshot_tests_in_folder(LIBS <targets>...): one program per shot_*.cpp
# file here. They run under Xvfb on the xcb platform, as a person would see the program,
# and save their pictures in build/screenshots/ for a person to look at. Each runs under
# an Xvfb of its own (tests/run-under-xvfb.sh), which picks a free display by itself;
# they still take turns with the end-to-end run (RESOURCE_LOCK xvfb), whose xdotool
# steps wait on the program's windows.
find_program(XVFB Xvfb)
set(ATLASMITH_RUN_UNDER_XVFB ${PROJECT_SOURCE_DIR}/tests/run-under-xvfb.sh)

function(atlasmith_add_screenshot_tests_in_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB shots CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shot_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(shot IN LISTS shots)
    get_filename_component(name ${shot} NAME_WE)
    add_executable(${name} ${name}.cpp ${helpers})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
      ATLASMITH_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
      ATLASMITH_SAMPLE_SPRITES="${PROJECT_SOURCE_DIR}/examples/sprites"
      ATLASMITH_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
    if(XVFB)
      add_test(NAME ${name} COMMAND ${ATLASMITH_RUN_UNDER_XVFB} $<TARGET_FILE:${name}>)
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_LOGGING_RULES=*.debug=false"
        RESOURCE_LOCK xvfb LABELS screenshot TIMEOUT 300)
    endif()
  endforeach()
endfunction()
