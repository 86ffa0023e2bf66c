# Shared by run.sh and test.sh: installing what is missing and building.
# Sourced from the repository root.

# Installs the Debian packages that are missing. A package whose command is
# already on PATH counts as present (node and npm may come from elsewhere).
fp_install() {
  local missing=() p cmd
  for p in "$@"; do
    case "$p" in
      nodejs) cmd=node ;;
      npm) cmd=npm ;;
      cmake) cmd=cmake ;;
      make) cmd=make ;;
      g++) cmd=g++ ;;
      emscripten) cmd=emcc ;;
      chromium) cmd=chromium ;;
      python3) cmd=python3 ;;
      *) cmd="" ;;
    esac
    if [ -n "$cmd" ] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then continue; fi
    missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

# Builds the web host into build/web (site in build/web/site).
fp_build_web() {
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  if [ ! -f build/web/CMakeCache.txt ] || [ ! -f build/web/Makefile ]; then
    emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release \
      -Dnlohmann_json_DIR="$PWD/hosts/web/cmake"
  fi
  cmake --build build/web -j"$(nproc)"
}
