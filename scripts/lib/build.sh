# Shared by the scripts that build: source it from the top of the checkout.

# kelvora_configure DIR [cmake options...]: configures the build folder DIR with
# Ninja when it is there, unless DIR is configured already (a later build
# reconfigures by itself when a CMakeLists.txt changes). The options count only
# for the first configure; they stay in DIR's cache.
kelvora_configure() {
  local dir=$1
  shift
  if [ -f "$dir/build.ninja" ] || [ -f "$dir/Makefile" ]; then
    return 0
  fi
  local generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$dir" "${generator[@]}" "$@"
}
