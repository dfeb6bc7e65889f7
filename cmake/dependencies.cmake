# Platform libraries, all from Debian's packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
# The Markdown reader: CommonMark with GitHub's extensions. The extensions
# library ships no pkg-config file.
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)
find_library(CMARK_GFM_EXTENSIONS_LIBRARY NAMES cmark-gfm-extensions REQUIRED)
add_library(cmark_gfm_extensions UNKNOWN IMPORTED)
set_property(TARGET cmark_gfm_extensions PROPERTY IMPORTED_LOCATION ${CMARK_GFM_EXTENSIONS_LIBRARY})
set_property(TARGET cmark_gfm_extensions PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::CMARK_GFM)
