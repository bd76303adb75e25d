#!/usr/bin/env bash
# Runs a command on this source tree inside a fresh Debian root (default: the suite
# `make test` in Debian 13, "trixie"), the way a new user's machine has it.
#
#   scripts/debian-root.sh [--suite trixie|bookworm] [--out DIR] [COMMAND...]
#
# The bare root (debootstrap --variant=minbase with git, make and certificates) is
# made once and kept as a tarball in $TESSIVAL_ROOT_CACHE (default
# /var/cache/tessival-roots), beside the .deb files apt fetched into it, so that
# only the first run on a machine downloads the system. Every run unpacks a new copy,
# copies the tree into /src (tracked and untracked files, no build folders), runs the
# command there as root and throws the copy away. Needs root, or sudo.
set -euo pipefail

suite=trixie
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --suite) suite=$2; shift 2 ;;
    --out) out=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;  # a folder seen as /out inside
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- env -u LANG -u LANGUAGE -u LC_ALL make test

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    exec sudo --preserve-env=TESSIVAL_ROOT_CACHE "$0" --suite "$suite" ${out:+--out "$out"} "$@"
  fi
  echo "debian-root: needs root; run it as root (su -c '$0 --suite $suite')" >&2
  exit 1
fi

tree=$(cd "$(dirname "$0")/.." && pwd)
cache=${TESSIVAL_ROOT_CACHE:-/var/cache/tessival-roots}
tarball="$cache/$suite-minbase.tar.gz"
debs="$cache/$suite-apt"
mkdir -p "$cache" "$debs"

# The system's own Debian mirror, so that the root comes from where the machine's
# packages come from.
mirror() {
  local uri
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v security | head -n 1)
  [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list | awk '{print $2}' | grep -v security | head -n 1)
  echo "${uri:-http://deb.debian.org/debian}"
}

if [ ! -s "$tarball" ]; then
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  }
  fresh=$(mktemp -d /var/tmp/tessival-bootstrap.XXXXXX)
  echo "debian-root: making a bare $suite root from $(mirror)"
  debootstrap --variant=minbase --include=git,make,ca-certificates "$suite" "$fresh" "$(mirror)" \
    >"$cache/$suite-debootstrap.log" 2>&1 || { tail -n 20 "$cache/$suite-debootstrap.log"; rm -rf "$fresh"; exit 1; }
  tar -C "$fresh" -czf "$tarball.part" . && mv "$tarball.part" "$tarball"
  rm -rf "$fresh"
fi

root=$(mktemp -d /var/tmp/tessival-root.XXXXXX)
mounts=()
cleanup() {
  local m
  for ((m = ${#mounts[@]} - 1; m >= 0; m--)); do
    umount -l "${mounts[m]}" 2>/dev/null || true
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

tar -C "$root" -xzf "$tarball"
for d in dev dev/pts proc sys; do
  mkdir -p "$root/$d"
done
mount --bind /dev "$root/dev" && mounts+=("$root/dev")
mount -t devpts -o newinstance devpts "$root/dev/pts" 2>/dev/null && mounts+=("$root/dev/pts") || true
mount -t tmpfs -o size=4g tmpfs "$root/dev/shm" && mounts+=("$root/dev/shm")
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount --bind -o ro /sys "$root/sys" 2>/dev/null && mounts+=("$root/sys") || true
mkdir -p "$root/var/cache/apt/archives"
mount --bind "$debs" "$root/var/cache/apt/archives" && mounts+=("$root/var/cache/apt/archives")
if [ -n "$out" ]; then
  mkdir -p "$root/out"
  mount --bind "$out" "$root/out" && mounts+=("$root/out")
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# Packages installed in the root start no services (cups would), and the fetched .deb
# files are kept for the next run.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/01keep-debs"

mkdir -p "$root/src"
git -C "$tree" ls-files -z --cached --others --exclude-standard \
  | (cd "$tree" && tar --null --ignore-failed-read -T - -cf -) | tar -C "$root/src" -xf -

echo "debian-root: $(cat "$root/etc/debian_version") in $root: $*"
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root TERM=dumb CI="${CI:-}" /bin/bash -c 'cd /src && exec "$@"' bash "$@"
