# Helpers that keep each module's CMakeLists.txt to a few lines.
# Sources are globbed per folder so that adding a file needs no edit here.

# tavik_library(NAME DIR [SHARED] [EXCLUDE_REGEX re] [DEPS targets...] [PRIVATE_DEPS targets...]
#               [PKG pkg-config-modules...])
#   One library from every .cpp under DIR; headers are included as "Kit/Header.h" from the
#   tree root of DIR's layer (Platform/, QuillhammerComponents/, Tavik/).
function(tavik_library name dir)
  cmake_parse_arguments(ARG "SHARED" "INCLUDE_ROOT;EXCLUDE_REGEX" "DEPS;PKG;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX ${ARG_EXCLUDE_REGEX})
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  elseif(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(NOT ARG_INCLUDE_ROOT)
    get_filename_component(ARG_INCLUDE_ROOT ${dir} DIRECTORY)
  endif()
  set(scope PUBLIC)
  set(private_scope PRIVATE)
  if(NOT sources AND NOT ARG_SHARED)
    set(scope INTERFACE)
    set(private_scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${ARG_INCLUDE_ROOT})
  if(ARG_DEPS)
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} ${private_scope} ${ARG_PRIVATE_DEPS})
  endif()
  foreach(pkg ${ARG_PKG})
    string(MAKE_C_IDENTIFIER "PKG_${pkg}" var)
    string(TOUPPER ${var} var)
    if(NOT TARGET PkgConfig::${var})
      pkg_check_modules(${var} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    # Heavy third-party headers stay out of public headers, so they link privately.
    target_link_libraries(${name} ${private_scope} PkgConfig::${var})
  endforeach()
endfunction()

# tavik_test(NAME DIR DEPS targets...)
#   One GoogleTest executable for one module; each test case runs in its own process so that
#   the process-wide clock, run loop and XDG folders start fresh.
function(tavik_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE TavikTestSupport ${ARG_DEPS})
  # Sanitized debug builds run the program several times slower: tests that drive whole screens
  # through real frames need the longer limit there.
  set(timeout 120)
  if(TAVIK_SANITIZE)
    set(timeout 400)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${timeout})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
function(tavik_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
