# Shared by scripts/package and scripts/check-release: what a release holds.
# Expects $root, the repository's top folder.

# Everything inside the Quorvantel folder of each archive, in archive order.
RELEASE_FILES=(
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
)

# Reads one line of RELEASES into release_folder, release_zip, release_preset,
# release_target, release_bin, release_machine, release_edition, release_name
# and release_tag.
read_release() {
    IFS='|' read -r release_folder release_zip release_preset release_target release_bin \
        release_machine release_edition release_name release_tag <<<"$1"
}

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

# The mingw-w64 tools that read a DLL of this PE machine.
machine_triple() {
    case $1 in
        0x14C) echo i686-w64-mingw32 ;;
        0x8664) echo x86_64-w64-mingw32 ;;
    esac
}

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

# Windows users read these: CRLF line ends, whatever the template has.
to_crlf() {
    sed -e 's/\r$//' -e 's/$/\r/' "$@"
}
