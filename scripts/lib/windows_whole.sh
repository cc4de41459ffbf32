# Shared by the scripts that build the whole program for Windows: source it from the
# top of the checkout after packages.sh and build.sh.

kelvora_mingw=x86_64-w64-mingw32
# The MinGW runtime DLLs (posix threads) that the Qt DLLs and the programs use.
kelvora_mingw_dlls=(/usr/lib/gcc/$kelvora_mingw/12-posix /usr/$kelvora_mingw/lib)

# kelvora_third_party_folder: prints the folder of the third-party sources that Qt
# for Windows is built from: KELVORA_THIRD_PARTY when set, else shared/third-party
# beside the checkout, else beside the checkout this one was cloned from (a fresh
# clone in a scratch folder). Fails when none of them is there.
kelvora_third_party_folder() {
  local origin candidates=()
  if [ -n "${KELVORA_THIRD_PARTY:-}" ]; then
    candidates=("$KELVORA_THIRD_PARTY")
  else
    candidates=(../shared/third-party)
    origin=$(git config --get remote.origin.url 2>/dev/null || true)
    [ -n "$origin" ] && [ -d "$origin" ] && candidates+=("$origin/../shared/third-party")
  fi
  local folder
  for folder in "${candidates[@]}"; do
    if [ -f "$folder/README.md" ]; then
      realpath "$folder"
      return 0
    fi
  done
  return 1
}

# kelvora_build_windows_whole DIR TARGET...: builds Qt for Windows when its cache is
# out of date (scripts/build-qt-windows, from kelvora_third_party_folder), then
# configures DIR as the whole program's Windows build with that Qt and builds the
# targets. Sets kelvora_qt to the Qt folder.
kelvora_build_windows_whole() {
  local dir=$1 third_party
  shift
  kelvora_qt=${KELVORA_QT_WINDOWS:-/var/cache/kelvora/qt-6.4.2-mingw-net}
  third_party=$(kelvora_third_party_folder) || {
    echo "No third-party sources for Qt for Windows: set KELVORA_THIRD_PARTY or put them in ../shared/third-party" >&2
    return 1
  }
  KELVORA_QT_WINDOWS=$kelvora_qt scripts/build-qt-windows "$third_party"
  kelvora_configure "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DKELVORA_QT_WINDOWS="$kelvora_qt" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$dir" --parallel "${KELVORA_JOBS:-$(nproc)}" --target "$@"
}

# kelvora_dll_imports FILE: the DLLs a Windows program or DLL imports, one a line.
kelvora_dll_imports() {
  "$kelvora_mingw-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

# kelvora_copy_dlls FOLDER FILE...: copies into FOLDER every DLL the files need, and what
# those need, from Qt's bin folder and the MinGW runtime; the system's DLLs are Windows' own.
kelvora_copy_dlls() {
  local folder=$1 file dll where
  shift
  local queue=("$@")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(kelvora_dll_imports "$file"); do
      [ -f "$folder/$dll" ] && continue
      for where in "$kelvora_qt/bin" "${kelvora_mingw_dlls[@]}"; do
        if [ -f "$where/$dll" ]; then
          cp "$where/$dll" "$folder/"
          queue+=("$folder/$dll")
          break
        fi
      done
    done
  done
}
