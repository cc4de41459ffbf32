# Shared by the scripts that fetch Debian source packages: source it after packages.sh.

# kelvora_enable_deb_src: makes apt's source packages reachable from the machine's own
# mirror and suite (the first "deb" entry of its lists), through a file of its own
# under /etc/apt/sources.list.d/, and refreshes apt's lists when it adds that file.
kelvora_enable_deb_src() {
  local list=/etc/apt/sources.list.d/kelvora-deb-src.sources uri suite signed
  grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kelvora needs apt's source packages; add a deb-src entry for your mirror as root." >&2
    exit 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    suite=$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    signed=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  else
    read -r uri suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
    signed=/usr/share/keyrings/debian-archive-keyring.gpg
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$suite" "${signed:-/usr/share/keyrings/debian-archive-keyring.gpg}" > "$list"
  apt-get update -qq
}
