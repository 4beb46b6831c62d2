# Shared build settings for every Korvane target.

add_library(korvane_options INTERFACE)
target_compile_options(korvane_options INTERFACE -Wall -Wextra)
if(KORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(korvane_options INTERFACE -Werror)
endif()
if(KORVANE_INTERNAL_BUILD)
  target_compile_definitions(korvane_options INTERFACE KORVANE_INTERNAL_BUILD=1)
endif()
target_compile_definitions(korvane_options INTERFACE
  KORVANE_VERSION="${PROJECT_VERSION}"
  KORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  KORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  KORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  KORVANE_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})

if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# korvane_library(NAME DIR [DEPS ...]): a static library of every .cpp below DIR.
# Sources are globbed so that a new unit of the design is one new file, not a list edit.
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The admin menu is a library of its own, built into internal builds only.
  list(FILTER sources EXCLUDE REGEX "/AdminMenu/")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC korvane_options ${ARG_DEPS})
endfunction()

# korvane_test(NAME LABEL [DEPS ...]): one GoogleTest executable of every *.cpp below the calling folder.
function(korvane_test name label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE korvane_options ${ARG_DEPS} korvane_test_support GTest::gmock GTest::gtest_main)
  # Fixture files are found from here: __FILE__ is relative where ccache rewrites paths.
  target_compile_definitions(${name} PRIVATE KORVANE_TESTS_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  # The component's helper programs, which its imports run.
  add_dependencies(${name} korvane-assembly-reader korvane-design-reader)
endfunction()
