# Shared by scripts/package and scripts/check-release: what a release holds.
# Expects $root, the repository's top folder.

# Everything inside the Quorvantel folder of each archive, in archive order.
RELEASE_FILES=(
    LICENSE.txt
    Quorvantel.dll
    Quorvantel.txt
    QuorvantelEng.hlf
    QuorvantelEng.lng
    QuorvantelRus.hlf
    QuorvantelRus.lng
    file_id.diz
)

# The releases, one a line: the folder below dist/ that holds Quorvantel/, the
# archive in dist/, the build preset, the library target, its folder in the
# build, the PE machine, the edition (ansi or unicode), its name in the readme
# and its tag in file_id.diz.
RELEASES=(
    ".|Quorvantel.zip|win32|Quorvantel|bin|0x14C|ansi|ANSI edition (32-bit, 1.x plugin interface)|"
    "unicode-x86|Quorvantel-unicode-x86.zip|win32|QuorvantelUnicode|bin/unicode|0x14C|unicode|Unicode edition for x86 (32-bit)| (Unicode x86)"
    "unicode-x64|Quorvantel-unicode-x64.zip|win64|QuorvantelUnicode|bin/unicode|0x8664|unicode|Unicode edition for x64 (64-bit)| (Unicode x64)"
    "unicode-arm64|Quorvantel-unicode-arm64.zip|win-arm64|QuorvantelUnicode|bin/unicode|0xAA64|unicode|Unicode edition for ARM64 (64-bit ARM)| (Unicode ARM64)"
)

# The top-level LICENSE, as each platform names its texts: CRLF for Windows.
RELEASE_LICENSE=LICENSE.txt

# LICENSE's holder, "YEAR NAME", as Debian's copyright format writes it: its
# Copyright line without the "(c)".
license_holder() {
    sed -nE 's/^Copyright \([cC]\) +//p' "$root/LICENSE" | head -1
}

# Reads one line of RELEASES into release_folder, release_zip, release_preset,
# release_target, release_bin, release_machine, release_edition, release_name
# and release_tag.
read_release() {
    IFS='|' read -r release_folder release_zip release_preset release_target release_bin \
        release_machine release_edition release_name release_tag <<<"$1"
}

# The far2l edition's releases, one a line: the machine as the folder and
# archive name it (uname -m), Debian's name for it, the build preset, the ELF
# class as readelf -h names it, the machine as cmake/CheckElfTables.cmake
# does, and the plugin's size bound in bytes, if it has one. aarch64 has none:
# its RELRO segment ends on a 64 KiB page, as some of its kernels page, and the
# padding before it is up to 64 KiB of the file.
FAR2L_RELEASES=(
    "x86_64|amd64|far2l-release|ELF64|X86-64|16384"
    "aarch64|arm64|far2l-release-aarch64|ELF64|AArch64|"
)

# Reads one line of FAR2L_RELEASES into far2l_arch, far2l_deb_arch,
# far2l_preset, far2l_class, far2l_machine and far2l_max_size; names the row's
# folder, archive and package in far2l_folder, far2l_tar and far2l_deb.
read_far2l_release() {
    IFS='|' read -r far2l_arch far2l_deb_arch far2l_preset far2l_class far2l_machine \
        far2l_max_size <<<"$1"
    far2l_folder=far2l-$far2l_arch
    far2l_tar=Quorvantel-far2l-$far2l_arch.tar.gz
    far2l_deb=${FAR2L_PACKAGE}_${version}_$far2l_deb_arch.deb
}

# The far2l edition for macOS: one universal bundle for Intel and Apple
# Silicon Macs, made of the slices of the Mac presets (MAC_PRESETS and
# MAC_BUNDLE in scripts/lib/setup.sh), laid out as the Linux folders are, with
# a readme of its own (packaging/far2l/Quorvantel-macos.txt.in); its folder
# below dist/ and its archive. Each slice as cmake/CheckMachOTables.py takes
# it, ARCH:MINOS:MAX_SIZE (its oldest macOS and size bound), and the libSystem
# stub, whose symbols are all that the bundle may import. The native build's
# Far2lMachOTables test reads the slices from this line too.
FAR2L_MAC_FOLDER=far2l-macos
FAR2L_MAC_TAR=Quorvantel-far2l-macos.tar.gz
FAR2L_MAC_README=Quorvantel-macos.txt
FAR2L_MAC_SLICES=(x86_64:10.13:24576 arm64:11.0:36864)
FAR2L_MAC_TBD=plugin/far2l/libSystem.tbd

# The library target and where the build puts it, with its message and help
# files beside it.
FAR2L_TARGET=QuorvantelFar2l
FAR2L_BIN=bin/far2l
# The folder the host scans and the files in it, in the
# host's layout: the plugin and its files in plug/, the readme at the top.
FAR2L_FOLDER=quorvantel
FAR2L_FILES=(
    LICENSE
    Quorvantel.txt
    plug/QuorvantelEng.hlf
    plug/QuorvantelEng.lng
    plug/QuorvantelRus.hlf
    plug/QuorvantelRus.lng
    plug/quorvantel.far-plug-wide
)
FAR2L_PLUGIN=plug/quorvantel.far-plug-wide
# The top-level LICENSE, with LF line ends. The Debian package has it as its
# copyright file instead: a second licence file there is one too many.
FAR2L_LICENSE=LICENSE
FAR2L_EXPORTS=(ConfigureW ExitFARW GetMinFarVersionW GetPluginInfoW OpenPluginW
    ProcessEditorEventW SetStartupInfoW)
# The oldest glibc the plugin loads with: no symbol may need a later version.
FAR2L_GLIBC=2.17

# The Debian package: its name, where it installs the folder, and its
# documentation folder with the readme, the changelog (from CHANGELOG.md's
# entry for the version) and the copyright file (its head a template in
# packaging/far2l/, the licence from LICENSE). Its control file and readme are
# templates there too.
FAR2L_PACKAGE=quorvantel-far2l
FAR2L_INSTALL_DIR=usr/lib/far2l/Plugins
FAR2L_DOC_DIR=usr/share/doc/$FAR2L_PACKAGE
FAR2L_DOC_FILES=(Quorvantel.txt changelog.gz copyright)

# FAR2L_FILES as the package installs them in the plugins folder.
far2l_package_files() {
    local file
    for file in "${FAR2L_FILES[@]}"; do
        [ "$file" = "$FAR2L_LICENSE" ] || echo "$file"
    done
}
# Who answers for the package: kept here only.
FAR2L_MAINTAINER="Quorvantel developers <quorvantel@users.noreply.invalid>"

# The entry points each edition exports, and the system DLLs it may import.
edition_exports() {
    case $1 in
        ansi) echo "ExitFAR;GetPluginInfo;OpenPlugin;ProcessEditorEvent;SetStartupInfo" ;;
        unicode) echo "ConfigureW;ExitFARW;GetGlobalInfoW;GetPluginInfoW;OpenW;ProcessEditorEventW;SetStartupInfoW" ;;
    esac
}
edition_imports() {
    case $1 in
        ansi) echo "KERNEL32.dll;ADVAPI32.dll" ;;
        unicode) echo "KERNEL32.dll" ;;
    esac
}
# The ANSI DLL's bound: a 1.x plugin of this size has no business being larger.
edition_max_size() {
    case $1 in
        ansi) echo 8192 ;;
        unicode) echo 16384 ;;
    esac
}

# The mingw-w64 tools that read a DLL of this PE machine; for ARM64 the
# aarch64 binutils, since mingw-w64's objdumps do not know the machine.
machine_triple() {
    case $1 in
        0x14C) echo i686-w64-mingw32 ;;
        0x8664) echo x86_64-w64-mingw32 ;;
        0xAA64) echo aarch64-linux-gnu ;;
    esac
}
# The ARM64 DLL imports nothing (Debian has no import library for the target)
# and stays within the x64 DLL's size.
ARM64_MAX_SIZE=8704

# The one version, as project() in the top-level CMakeLists.txt gives it.
release_version() {
    local version
    version=$(sed -nE 's/^project\(Quorvantel VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' \
        "$root/CMakeLists.txt")
    if [ -z "$version" ]; then
        echo "no 'project(Quorvantel VERSION X.Y.Z ...)' line in CMakeLists.txt" >&2
        return 1
    fi
    echo "$version"
}

# Prints template FILE with each @KEY@ replaced by its value, for every
# KEY=value given after it.
fill_template() {
    local file=$1 pair script=()
    shift
    for pair in "$@"; do
        # The value may hold / and &, which sed would read as its own.
        local value=${pair#*=}
        value=${value//\\/\\\\}
        value=${value//\//\\/}
        value=${value//&/\\&}
        script+=(-e "s/@${pair%%=*}@/$value/g")
    done
    sed "${script[@]}" "$file"
}

# The date of version $1's entry in CHANGELOG.md, YYYY-MM-DD; nothing if it
# has none.
release_date() {
    sed -nE "s/^## ${1//./\\.} \(([0-9]{4}-[0-9]{2}-[0-9]{2})\).*/\1/p" "$root/CHANGELOG.md"
}

# The release's timestamp, on every file of every archive so an archive changes
# only when its contents do: SOURCE_DATE_EPOCH if set, else midnight UTC of the
# version's date in CHANGELOG.md, else the last commit's time.
release_stamp() {
    local date
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
        return
    fi
    date=$(release_date "$1")
    if [ -n "$date" ]; then
        date -u -d "$date" +%s
    else
        git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s
    fi
}

# Windows users read these: CRLF line ends, whatever the template has.
to_crlf() {
    sed -e 's/\r$//' -e 's/$/\r/' "$@"
}
