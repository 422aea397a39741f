#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Installs every Debian package Stagora needs to build, run, test and benchmark.
# Quick when everything is already there: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev
  qt6-translations-l10n
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5svg5-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libturbojpeg0-dev
  libpipewire-0.3-dev pipewire pipewire-bin wireplumber dbus dbus-bin
  pipewire-v4l2 gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  portaudio19-dev libasound2-dev alsa-utils pulseaudio libasound2-plugins
  ffmpeg
  fonts-wqy-microhei
  xvfb x11-apps imagemagick xdotool
  clang libclang-rt-14-dev clang-format
  libopencv-dev libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr poppler-utils
  librsvg2-bin
  qttranslations5-l10n
  help2man desktop-file-utils appstream dpkg-dev file
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
