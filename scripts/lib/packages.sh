# Shared by the scripts that install Debian packages: source it.

# kelvora_missing_packages PACKAGE...: prints those of the packages that are not installed.
kelvora_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# kelvora_install PACKAGE...: installs those of the packages that are missing
# (apt's lists are refreshed once per script). As root it installs; as any
# other user it prints the one line to run and fails.
kelvora_install() {
  local missing
  mapfile -t missing < <(kelvora_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kelvora needs these packages; install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  [ "${KELVORA_APT_UPDATED:-no}" = yes ] || { apt-get update -qq; KELVORA_APT_UPDATED=yes; }
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
