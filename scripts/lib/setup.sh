# Shared by the scripts: what a fresh Debian machine needs, installed once.

# Debian packages the build and the tests use; name:arch where it matters.
QUORVANTEL_PACKAGES=(
    cmake make g++ clang googletest libncurses-dev tmux clang-format
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine32:i386 wine64
    g++-aarch64-linux-gnu libncurses-dev:arm64 qemu-user
    lld llvm
    python3 lintian
)

# A plain name means the machine's own architecture (or none): with a foreign
# one added, dpkg also answers for the same package of that architecture.
package_missing() {
    local arch=${1#*:}
    [ "$arch" = "$1" ] && arch="$(dpkg --print-architecture)|all"
    ! dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null |
        grep -qE "^($arch) install ok installed$"
}

install_missing() {
    local missing=() package
    for package in "${QUORVANTEL_PACKAGES[@]}" "$@"; do
        package_missing "$package" && missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "== installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    # Packages of another architecture (name:arch) need it added to dpkg first.
    local arch
    for arch in i386 arm64; do
        if [[ " ${missing[*]} " == *":$arch "* ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            $sudo dpkg --add-architecture "$arch"
        fi
    done
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The far2l edition for macOS: a slice per preset, made one universal bundle,
# TREE/mac/far2l/quorvantel.far-plug-wide with its message and help files
# beside it, from the slices built in TREE/<preset> (TREE: build/, where the
# presets build).
MAC_PRESETS=(mac-x86_64 mac-arm64)
MAC_BUNDLE=mac/far2l/quorvantel.far-plug-wide
mac_universal() {
    cmake -DTREE="$1" -P "$root/cmake/UniversalBundle.cmake"
}

# Debian keeps the 64-bit loader off the PATH; its package says where.
wine64_loader() {
    dpkg -L wine64 2>/dev/null | grep -m1 '/wine64$'
}

# A prefix's architecture and loader follow from its folder's name: one in
# build/win64/ is a 64-bit prefix run by wine64, any other a 32-bit one.
wine_env() {
    local settings=(WINEARCH=win32) command=$2
    if [[ "$1" == */win64/* ]]; then
        local loader
        loader=$(wine64_loader) || loader=wine64
        settings=(WINEARCH=win64 "WINELOADER=$loader")
        [ "$command" = wine ] && command=$loader
    fi
    env WINEPREFIX="$1" "${settings[@]}" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" \
        "$command" "${@:3}"
}

# A private prefix inside the build folder, made before tests run in parallel.
prepare_wine() {
    if [ ! -f "$1/system.reg" ]; then
        echo "== making a Wine prefix in ${1#"$root"/}"
        wine_env "$1" wine wineboot -i >/dev/null 2>&1
    fi
    wine_env "$1" wineserver -w
}

stop_wine() {
    [ -d "$1" ] && wine_env "$1" wineserver -k 2>/dev/null
    return 0
}

# The plugin and standin-editor, natively and without sanitizers, in build/demo;
# the build's output goes to build/demo.log and is shown only if it fails.
build_standin_editor() {
    local build=build/demo
    mkdir -p build
    { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVANTEL_TESTS=OFF &&
        cmake --build "$build" -j "$(nproc)" --target standin-editor; } >"$build.log" 2>&1 ||
        { cat "$build.log"; return 1; }
}
