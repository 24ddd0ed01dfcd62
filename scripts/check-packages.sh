#!/usr/bin/env bash
# The Debian packages as a plant's IT department meets them: lintian finds no error; apt
# installs them; a new user with a fresh home runs the installed programs on the simulated bus
# (no LD_LIBRARY_PATH, no build tree); apt removes them and nothing of them is left.
# Needs root or sudo; changes the machine's installed packages while it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
packages=(dunmere libpagoline1 libpagoline-dev)
debs=()
for p in "${packages[@]}"; do
  debs+=("$(realpath "$build"/packages/"$p"_*.deb)")
done

if ! command -v lintian >/dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lintian
fi
lintian --fail-on error "${debs[@]}"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${debs[@]}"
owned=$(mktemp)
user=dunmere-check-$$
cleanup() {
  $sudo rm -rf "/tmp/runtime-$user"
  $sudo userdel -r "$user" 2>/dev/null || true
  rm -f "$owned"
}
trap cleanup EXIT
dpkg -L "${packages[@]}" | grep -vx "/." | sort -u > "$owned"

# A user as a plant would add one; the programs run in a network of their own, and a run
# that has not ended after ten minutes has hung: it fails here rather than take CI's time.
$sudo useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() {
  $sudo timeout -k 10 600 unshare -n sh -c 'ip link set lo up 2>/dev/null || true; exec "$@"' sh \
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
found=$(as_user dunmere-cli --simulate search)
echo "$found"
grep -q "^1	" <<<"$found" || { echo "dunmere-cli found no sensor at address 1"; exit 1; }
as_user dunmere --simulate --screenshot "$home/screenshots"
shots=$(find "$home/screenshots" -name '*.png' | wc -l)
echo "dunmere wrote $shots screenshots"
[ "$shots" -gt 0 ] || { echo "dunmere wrote no screenshot"; exit 1; }
[ -f "$home/.local/share/Quelmar/Dunmere/config.ini" ] ||
  { echo "the installed config.ini did not seed the user's data folder"; exit 1; }

DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq "${packages[@]}"
left=0
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  case "$status" in ""|un*) ;; *) echo "$p is still known to dpkg: $status"; left=1 ;; esac
done
# What still stands of the packages' files must belong to another package (such as /usr/bin).
while IFS= read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 || { echo "left behind: $path"; left=1; }
  fi
done < "$owned"
[ "$left" -eq 0 ] && echo "packages installed, ran and removed cleanly"
exit "$left"
