# One static library per subsystem, each linked only to the one below it, so
# that a call against the layering fails to link.
#
# A subsystem owns whole folders under src/. Where a folder of one subsystem
# holds a subfolder of another, the subfolder is listed as the other
# subsystem's root and excluded from the first; docs/architecture.md has the
# same map in prose.

set(VT_SUBSYSTEM_ROOTS_vt_base     src/base)
set(VT_SUBSYSTEM_ROOTS_vt_media    src/equation src/graphic src/fonts src/terminal/equation_image)
set(VT_SUBSYSTEM_ROOTS_vt_document src/document src/structure src/formatting src/history src/wp5 src/wp6
                                   src/files src/equation/box src/graphic/originals/packet)
set(VT_SUBSYSTEM_ROOTS_vt_export   src/document/latex src/document/open src/markdown src/print_preview
                                   src/process src/spelling src/font_service)
set(VT_SUBSYSTEM_ROOTS_vt_terminal src/terminal src/theme)
set(VT_SUBSYSTEM_ROOTS_vt_editor   src/editor)
set(VT_SUBSYSTEM_ROOTS_vt_cli      src/main src/probes)

set(VT_SUBSYSTEMS vt_base vt_media vt_document vt_export vt_terminal vt_editor vt_cli)

# Every root that some subsystem claims, to exclude nested roots of others.
set(VT_ALL_ROOTS "")
foreach(lib IN LISTS VT_SUBSYSTEMS)
  list(APPEND VT_ALL_ROOTS ${VT_SUBSYSTEM_ROOTS_${lib}})
endforeach()

function(vt_subsystem_sources lib out)
  set(sources "")
  foreach(root IN LISTS VT_SUBSYSTEM_ROOTS_${lib})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${root}/*.cpp ${PROJECT_SOURCE_DIR}/${root}/*.S)
    foreach(file IN LISTS found)
      # Skip files under a deeper root that belongs to another subsystem.
      set(keep TRUE)
      foreach(other IN LISTS VT_ALL_ROOTS)
        if(NOT other STREQUAL root)
          string(FIND "${other}/" "${root}/" at)
          if(at EQUAL 0 AND file MATCHES "^${PROJECT_SOURCE_DIR}/${other}/")
            set(keep FALSE)
          endif()
        endif()
      endforeach()
      if(keep)
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/main/main.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

set(previous "")
foreach(lib IN LISTS VT_SUBSYSTEMS)
  vt_subsystem_sources(${lib} sources)
  # An empty library still needs one translation unit.
  set(stub ${PROJECT_BINARY_DIR}/stubs/${lib}_stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// placeholder translation unit\n")
  endif()
  add_library(${lib} STATIC ${sources} ${stub})
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(previous)
    target_link_libraries(${lib} PUBLIC ${previous})
  endif()
  set(previous ${lib})
endforeach()

target_link_libraries(vt_base PUBLIC fmt::fmt PkgConfig::UTF8PROC Threads::Threads)
target_link_libraries(vt_media PUBLIC PkgConfig::FREETYPE PkgConfig::HARFBUZZ ICU::uc ICU::i18n ICU::data
                      PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_link_libraries(vt_export PUBLIC nlohmann_json::nlohmann_json)
