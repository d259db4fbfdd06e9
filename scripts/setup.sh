# SPDX-License-Identifier: MIT
# Installs what the build (and, with "test", the tests) need from Debian's packages. Sourced.
# Quick when everything is there: it asks dpkg first and runs apt-get only for what is missing.

tickora_packages_build=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
                        libgl-dev libxcb1-dev libxcb-xinput-dev libxcb-randr0-dev libxcb-xfixes0-dev libdbus-1-dev fonts-liberation fontconfig tzdata)
tickora_packages_test=(xvfb xauth openbox xdotool x11-utils imagemagick trayer dbus-daemon python3
                       python3-dbus python3-gi procps wmctrl xfce4-panel x11-session-utils x11-xserver-utils
                       xfce4-session xfwm4 xfconf
                       appstream desktop-file-utils gnome-shell gnome-shell-extension-appindicator xwayland xinput e2fsprogs
                       sway wayvnc grim dosfstools fusefat at-spi2-core gir1.2-atspi-2.0)
# The package test: dpkg-buildpackage with debhelper, lintian, man's check of the manual page, and
# autopkgtest, whose test looks at the clock's window with x11-apps' xwd.
tickora_packages_test+=(build-essential dpkg-dev debhelper fakeroot lintian man-db autopkgtest x11-apps)
# The address tests' links in a network namespace of their own, made with iproute2's ip.
tickora_packages_test+=(iproute2)

tickora_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tickora_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  tickora_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  tickora_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tickora_build TOP [TARGET...]: a Release build in TOP/build, of the given targets or of all.
tickora_build() {
  local top=$1
  shift
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$top/build" -j"$(nproc)" --target "$@"
  else
    cmake --build "$top/build" -j"$(nproc)"
  fi
}
