# Start-up of the program: every shared library costs the loader its mapping
# and relocations, which dominate a short command such as --version. fmt's
# functions are built into vt_base (src/base/fmt_functions.cpp), so the
# headers are enough and libfmt.so is not loaded; outside the sanitizer
# builds the C++ runtime, ICU, utf8proc and libjpeg are linked from the
# static archives their Debian -dev packages ship, when they are there (so
# are libcmark-gfm and its extensions).
# FreeType and HarfBuzz stay shared: their own dependencies load anyway.
target_compile_definitions(vt_base PUBLIC $<TARGET_PROPERTY:fmt::fmt,INTERFACE_COMPILE_DEFINITIONS>)

if(VT_SANITIZE OR VT_FUZZ)
  return()
endif()

add_link_options(-static-libstdc++ -static-libgcc LINKER:--as-needed LINKER:-O1)

# Points an imported target at the static archive `archive` when it exists.
function(vt_prefer_static target archive)
  find_library(found NAMES ${archive} NO_CACHE)
  if(NOT found)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${found})
  else()
    set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION ${found})
    set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION_RELEASE ${found})
  endif()
endfunction()

vt_prefer_static(ICU::uc libicuuc.a)
vt_prefer_static(ICU::i18n libicui18n.a)
vt_prefer_static(ICU::data libicudata.a)
vt_prefer_static(JPEG::JPEG libjpeg.a)
vt_prefer_static(PkgConfig::UTF8PROC libutf8proc.a)
vt_prefer_static(PkgConfig::CMARK_GFM libcmark-gfm.a)
vt_prefer_static(cmark_gfm_extensions libcmark-gfm-extensions.a)
# Static archives are searched in order: each ICU part before the ones it
# needs; ICU needs the loader's functions and threads of its own.
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data ${CMAKE_DL_LIBS} Threads::Threads)
