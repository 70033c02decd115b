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
