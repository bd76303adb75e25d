#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running Tessival
# need, on Debian 12 and Debian 13 alike. Runs as root, or through sudo.
# Idempotent: packages already present are skipped, and nothing is done when all are.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libsqlcipher-dev sqlcipher libssl-dev
  fonts-arphic-uming qt6-translations-l10n
  desktop-file-utils file lintian appstream clang-format
  xvfb xdotool openbox x11-apps x11-utils imagemagick
  poppler-utils cups printer-driver-cups-pdf
  libxlsxwriter-dev libzip-dev python3-openpyxl libreoffice-calc-nogui locales
  # Debian 13's xlsxwriter.pc requires minizip's, which its -dev package does not pull in.
  libminizip-dev
)
# The .xlsx export is read back by LibreOffice under these locales.
locales=(en_US zh_CN)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

missing_locales=()
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$l.utf-\?8" || missing_locales+=("$l")
done

[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: not root and no sudo; as root run: apt-get install ${missing[*]}" \
      "and localedef for ${missing_locales[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  echo "install-deps: generating the locale $l.UTF-8"
  # localedef may end non-zero over mere warnings; what counts is that the locale is there.
  $sudo localedef -i "$l" -c -f UTF-8 "$l.UTF-8" || true
  locale -a | grep -qix "$l.utf-\?8" || { echo "install-deps: no locale $l.UTF-8" >&2; exit 1; }
done
