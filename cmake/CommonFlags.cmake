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
  target_include_directories(${name} ${_scope} ${CMAKE_SOURCE_DIR}/src)
  set_property(TARGET ${name} PROPERTY RAVELUNE_SCOPE ${_scope})
endfunction()

# lld links in half the time of the default linker; without it the default one serves.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld RAVELUNE_HAVE_LLD)
if(RAVELUNE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
