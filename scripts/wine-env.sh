# Sourced: the environment that runs the programs of a Windows cross build
# (scripts/build-windows.sh) under Wine, with a Wine prefix of the build's own.
# Usage: source scripts/wine-env.sh <Windows build folder>
# Sets WINEPREFIX, WINEPATH (Qt's and MinGW's DLLs), QT_PLUGIN_PATH and keeps
# Wine quiet.
wine_build="$(realpath -m "$1")"
wine_kit="$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=\(.*\)\/qt$/\1/p' "$wine_build/CMakeCache.txt")"
export WINEPREFIX="$wine_build/wine"
export WINEDEBUG=-all
# Wine's browser and .NET stand-ins are never needed; leaving them out spares
# the new prefix their installation.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="Z:$wine_kit/qt/bin;Z:$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll | xargs dirname);Z:/usr/x86_64-w64-mingw32/lib"
export QT_PLUGIN_PATH="Z:$wine_kit/qt/plugins"
