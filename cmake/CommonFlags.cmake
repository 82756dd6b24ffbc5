# Flags shared by every target of the project.
#
# Warnings and Qt's strictness defines are set for the whole source tree at once (directory
# scope, before any add_subdirectory), so that a library or test added anywhere below gets them
# without asking; the third-party code the project uses comes in as system headers, outside
# their reach.
option(RAVELUNE_WERROR "Treat compiler warnings as errors (scripts/test.sh turns it on)" OFF)

function(ravelune_project_defaults)
  add_compile_options(
    -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
    -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wunused -Wformat=2
    -Wold-style-cast)
  if(RAVELUNE_WERROR)
    add_compile_options(-Werror)
  endif()
  add_compile_definitions(
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
endfunction()
ravelune_project_defaults()

add_library(ravelune_flags INTERFACE)
target_compile_features(ravelune_flags INTERFACE cxx_std_20)

if(RAVELUNE_SANITIZE)
  target_compile_options(ravelune_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ravelune_flags INTERFACE -fsanitize=address,undefined)
endif()

# Gives a target the headers of one folder of src/ and no others: the folder is reached through a
# link in the build tree (include/<target>/<folder> -> src/<folder>), and that link's root is the
# target's include path. A library then sees only its own headers and those of the libraries it
# links, so an include of a layer or area above it fails to compile instead of adding a cycle.
# Where links cannot be made (a Windows account without the right to), the build falls back to the
# whole of src/: only the tests' area check (scripts/check-areas.py) then stops a cycle.
function(ravelune_own_headers name scope dir)
  file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR}/src ${dir})
  set(_root ${CMAKE_BINARY_DIR}/include/${name})
  set(_link ${_root}/${_folder})
  get_filename_component(_parent ${_link} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(IS_SYMLINK ${_link})
    file(READ_SYMLINK ${_link} _target)
    if(NOT _target STREQUAL dir)
      file(REMOVE ${_link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${_link})
    file(CREATE_LINK ${dir} ${_link} RESULT _failed SYMBOLIC)
    if(_failed)
      message(WARNING "${name}: no link to ${_folder} (${_failed}); it sees every header of src/")
      set(_root ${CMAKE_SOURCE_DIR}/src)
      set_property(GLOBAL PROPERTY RAVELUNE_ALL_HEADERS_REACHABLE ON)
    endif()
  endif()
  target_include_directories(${name} ${scope} ${_root})
endfunction()

# Adds one library per layer from the sources of its folder (recursively).
function(ravelune_layer_library name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _srcs INCLUDE REGEX ".*\\.cpp$")
  if(_srcs)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    add_library(${name} STATIC ${_srcs})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(_scope PUBLIC)
  else()
    # A layer without sources yet still carries its include path and links.
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_link_libraries(${name} ${_scope} ravelune_flags ravelune_identity)
  ravelune_own_headers(${name} ${_scope} ${dir})
  set_property(TARGET ${name} PROPERTY RAVELUNE_SCOPE ${_scope})
endfunction()

# lld links in half the time of the default linker; without it the default one serves.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld RAVELUNE_HAVE_LLD)
if(RAVELUNE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
