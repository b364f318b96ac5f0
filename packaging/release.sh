# Shared by scripts/package and scripts/check-release: what a release holds.
# Expects $root, the repository's top folder.

# Everything inside the Quorvantel folder of the archive, in archive order.
RELEASE_FILES=(
    Quorvantel.dll
    Quorvantel.txt
    QuorvantelEng.hlf
    QuorvantelEng.lng
    QuorvantelRus.hlf
    QuorvantelRus.lng
    file_id.diz
)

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
