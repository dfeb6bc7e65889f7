# One static library per folder under src/, each linked only to the one below
# it, so that a call against the layering fails to link. The folder is the
# library: src/<folder>/... builds into vt_<folder>, nothing else does, and
# an include names the library first ("document/model/document.hpp"), so the
# layer check (scripts/check-layers) can read every edge from the text.

set(VT_LIBRARIES base media document export terminal editor cli)

set(previous "")
foreach(name IN LISTS VT_LIBRARIES)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/${name}/*.S)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/cli/main.cpp)
  # An empty library still needs one translation unit.
  set(stub ${PROJECT_BINARY_DIR}/stubs/vt_${name}_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// placeholder translation unit\n")
  endif()
  add_library(vt_${name} STATIC ${sources} ${stub})
  target_include_directories(vt_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(previous)
    target_link_libraries(vt_${name} PUBLIC ${previous})
  endif()
  set(previous vt_${name})
endforeach()

target_link_libraries(vt_base PUBLIC PkgConfig::UTF8PROC Threads::Threads)
include(cmake/startup_linking.cmake)
target_link_libraries(vt_media PUBLIC PkgConfig::FREETYPE PkgConfig::HARFBUZZ ICU::uc ICU::i18n ICU::data
                      PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_link_libraries(vt_export PUBLIC nlohmann_json::nlohmann_json cmark_gfm_extensions)
