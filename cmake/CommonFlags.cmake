# Flags shared by every target of the project.
add_library(ravelune_flags INTERFACE)
target_compile_features(ravelune_flags INTERFACE cxx_std_20)
target_compile_options(ravelune_flags INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(ravelune_flags INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_KEYWORDS
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)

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
