# Sourced by the installation tests.
#
#   install_tree BUILD-DIR DIR   installs the build with the prefix /usr under
#                                DIR (DESTDIR); sets ROOT to DIR
#   layout DIR                   the files and links under DIR, one a line,
#                                sorted, without the leading DIR/

install_tree() {
    ROOT=$2
    DESTDIR=$ROOT cmake --install "$1" --prefix /usr >/dev/null
}

layout() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}
