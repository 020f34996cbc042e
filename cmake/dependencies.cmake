# Debian's shared libraries, found through pkg-config (their static archives are not PIC).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEPS REQUIRED IMPORTED_TARGET
  sdl2 SDL2_image SDL2_ttf zlib minizip libmpeg2 vorbisfile vorbis ogg
  libavformat libavcodec libavutil libswresample lua5.1)

# Debian's Lua C modules do not link liblua; the core links them and registers their openers itself.
set(LORVEK_LUA_MODULES lpeg cjson bitop md5)
set(LORVEK_LUA_MODULE_LIBS)
foreach(m ${LORVEK_LUA_MODULES})
  find_library(LUA_MOD_${m} NAMES lua5.1-${m} REQUIRED)
  list(APPEND LORVEK_LUA_MODULE_LIBS ${LUA_MOD_${m}})
endforeach()

find_path(LIBRETRO_INCLUDE_DIR libretro.h PATHS /usr/include/libretro-common/include /usr/include/libretro-common REQUIRED)

# LuaSocket's MIME core is reached by name at run time (the core exports an opener of the same
# name), never through a symbol, so it is kept linked explicitly; Lua, which it needs, comes after it.
find_library(LUA_MOD_mime NAMES lua5.1-mime REQUIRED)

add_library(lorvek_deps INTERFACE)
target_include_directories(lorvek_deps INTERFACE ${LIBRETRO_INCLUDE_DIR})
target_link_libraries(lorvek_deps INTERFACE -Wl,--no-as-needed ${LUA_MOD_mime} -Wl,--as-needed PkgConfig::DEPS
  ${LORVEK_LUA_MODULE_LIBS} Threads::Threads ${CMAKE_DL_LIBS})
