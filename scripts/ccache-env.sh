# Compiler cache settings of the build scripts (sourced by them, POSIX sh).
# Set through the environment, so they hold on a fresh machine whatever its
# ccache.conf says: a clone in another folder hits what an earlier clone
# compiled. Paths under the clone's root are hashed relative to it, the
# build folder's own path is not hashed (debug info then names the folder of
# whichever clone compiled first), and the sloppiness that precompiled
# headers need. The cache lives in the user's cache folder.
# Sets TALMI_CMAKE_LAUNCHER to the cmake argument that turns it on (empty
# without ccache).
TALMI_CMAKE_LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  CCACHE_BASEDIR=$(pwd -P)
  CCACHE_NOHASHDIR=1
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
  export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS CCACHE_DIR
  TALMI_CMAKE_LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
